// The teacher classroom's launch file "miniTemp.ini": read into the teacher's
// record, its connection document as the server list request reads it, and
// the text the quality reporter is started with.
#include "FuzzSupport.h"
#include "classroom/core/ResetIpSettingFile.h"
#include "classroom/core/SettingFile.h"
#include "teacher/core/StudentData.h"
#include "teacher/core/TeacherProfile.h"
#include "teacher/core/TeacherReporting.h"

#include <QTemporaryDir>

namespace {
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
    const QString text = fuzzText(data, size);
    (void)ResetIpSettingFile::connectionOf(text);
    (void)TeacherReporting::qosLaunchText(text);
    SettingFile settings(g_dir->filePath(QStringLiteral("stuconfig.ini")));
    StudentData record(&settings);
    record.setDocumentParsing(text);
    return 0;
}
