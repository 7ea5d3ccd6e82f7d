// Inbound compact messages through the teacher's engine, one message per
// line, as the socket plug-in hands them over; its replies go to an
// in-process plug-in that keeps nothing.
#include "tests/fixtures/teacherplugin/FakeSocketCtrl.h"
#include "FuzzSupport.h"
#include "classroom/core/SettingFile.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "teacher/core/TeacherProfile.h"
#include "classroom/core/TemporaryParameter.h"

#include <QTemporaryDir>

namespace {
// Feeds each input, line by line, to a newly built teacher's engine whose outside effects are
// replaced by empty functions or a fake plug-in. Setup runs once per process and creates the
// temporary folder that all inputs share; record, state and engine are rebuilt per input, so one
// input's messages do not change the objects of the next.
QTemporaryDir *g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    ProgramProfile::setCurrent(TeacherProfile::make());
    g_dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SettingFile settings(g_dir->filePath(QStringLiteral("stuconfig.ini")));
    StudentData record(&settings);
    // The current user and the teacher share one id, so the engine acts as the teacher.
    record.currentUserId = QStringLiteral("10001");
    record.teacher.userId = QStringLiteral("10001");
    record.liveroomId = QStringLiteral("9001");
    record.lessonId = QStringLiteral("9001");
    Student b;
    b.userId = QStringLiteral("20002");
    b.type = QStringLiteral("B");
    Student a;
    a.userId = QStringLiteral("20003");
    a.type = QStringLiteral("A");
    record.students = {b, a};
    TemporaryParameter state;
    // Starts with the class already running, so messages meet that state without a start message
    // first.
    state.m_isHavingClass = true;

    // The engine gets pointers to record and state, which are declared earlier and therefore
    // destroyed after it.
    SocketHandler engine(&record, &state, QString());
    engine.setClassStartPath(g_dir->filePath(QStringLiteral("teaClassBegin.dll")));
    // A message that would end the program must not end the fuzzing process.
    engine.setProcessEnd([] {});
    engine.setHistorySync({[] {}, nullptr});
    engine.bindSocketPlugin(new FakeSocketCtrl, QStringLiteral("in-process"));
    // An empty input still makes one call, with an empty line, because split() keeps empty parts.
    for (const QString &line : fuzzLines(data, size))
        engine.readMessage(line);
    // Delivers queued events while the engine still exists.
    QCoreApplication::processEvents();
    return 0;
}
