// Inbound text frames of the one-to-one link, one per line, through the frame
// reader and the dispatch of both one-to-one engines: the observer's and the
// student's (which shares the record and adds its own commands).
#include "FuzzSupport.h"
#include "classroom/core/MessageTransport.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "onetoone-sitin/link/TextFrame.h"
#include "onetoone-student/DuopupilProfile.h"
#include "onetoone-student/SocketHandler.h"
#include "onetoone-student/StudentData.h"

// Feeds each input line as an arriving text frame to two engines, the observer's and the
// student's, with no network between: the link drops what an engine sends, and push() raises the
// signal that brings a frame in. The lesson record is reset first, then both engines are built
// with their timers set far off, so leftovers of an earlier input do not decide how the next one
// starts.
class FrameLink : public MessageTransport
{
public:
    void sendMsg(const QString &) override {}
    void push(const QString &text) { emit readMsg(text); }
};

namespace {
void lessonRecord()
{
    // The student's record is handled through the observer's type, so one reset serves both
    // engines.
    onetoone_sitin::StudentData *d = onetoone_student::StudentData::gestance();
    d->m_selfInfo.userId = QStringLiteral("900101");
    d->m_teacher.userId = QStringLiteral("501");
    d->m_teacher.roomTeacherId = QStringLiteral("501");
    // A new list of one drops students left by an earlier input and makes index 0 valid for the
    // lines below.
    d->m_studentList = {Student()};
    d->m_studentList[0].userId = QStringLiteral("8001");
    d->m_studentList[0].type = QStringLiteral("A");
    d->m_teacherVersion.clear();
    d->m_address = QStringLiteral("127.0.0.1");
    onetoone_sitin::TemporaryParameter *t = onetoone_sitin::TemporaryParameter::gestance();
    t->m_pageRight = QStringLiteral("0");
    t->m_classStarted = false;
    t->m_lessonStarted = false;
    t->m_pageIndexes.clear();
}

// The two engines have different timing types that share these field names; fields only the
// student has are set by the caller.
template <typename Timing>
Timing farTimers()
{
    Timing timing;
    // 1,000,000 ms is about 17 minutes, longer than an input should take.
    timing.pumpMs = timing.networkPollMs = timing.audioQualityMs = 1000000;
    timing.networkName = [] { return QStringLiteral("eth0"); };
    return timing;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    ProgramProfile::setCurrent(DuopupilProfile::make());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    lessonRecord();
    const auto reporter = [](const QString &, const QJsonObject &) {};
    // Each engine owns its link.
    auto *sitinLink = new FrameLink;
    onetoone_sitin::SocketHandler sitin(nullptr, sitinLink, farTimers<onetoone_sitin::SessionTiming>(), reporter);
    auto studentTiming = farTimers<onetoone_student::SocketHandler::Timing>();
    studentTiming.answerMs = studentTiming.joinTimeOutMs = 1000000;
    auto *studentLink = new FrameLink;
    onetoone_student::SocketHandler student(nullptr, studentLink, studentTiming, reporter);
    for (const QString &line : fuzzLines(data, size)) {
        (void)onetoone_sitin::readFrame(line);
        // The observer gets a line before the student does, and both keep their state from line to
        // line, so a later frame meets what earlier ones changed.
        sitinLink->push(line);
        studentLink->push(line);
    }
    // Posted events are delivered here, while both engines still exist.
    QCoreApplication::processEvents();
    return 0;
}
