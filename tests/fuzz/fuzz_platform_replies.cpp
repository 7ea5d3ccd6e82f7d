// The classroom programs' platform replies, every request answered with the
// input: homework, lesson plans and their questions, the cloud disk, the
// lesson evaluation and the quality reporter's server time.
#include "classroom/cloudclass/CloudClassAdapterCore.h"
#include "FuzzSupport.h"
#include "classroom/board/LessonEvaluation.h"
#include "classroom/services/LuHomeWorkManagerAdapter.h"
#include "classroom/services/LuMiniLessonManager.h"
#include "onetoone-sitin/qos/QosRecordReporter.h"
#include "classroom/core/RequestValues.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// One input becomes the answer to everything asked: adapters that take a request function get
// g_body from answer(), while code that makes its own HTTP requests gets the same bytes from
// g_platform. The entry point sets both, then runs five groups of calls, each on objects built
// anew. The globals here and the values set at start-up live on from one input to the next.
QByteArray g_body;
FuzzPlatform *g_platform = nullptr;
QTemporaryDir *g_dir = nullptr;

// Address and parameters are ignored, so a body shaped for one request also reaches the readers of
// all the others.
QByteArray answer(const QString &, const QMap<QString, QVariant> &)
{
    return g_body;
}

class Homework : public LuHomeWorkManagerAdapter
{
public:
    Homework() : LuHomeWorkManagerAdapter(&answer, nullptr, nullptr) {}
};

class LessonPlans : public CloudClassAdapterCore
{
public:
    LessonPlans() : CloudClassAdapterCore(variant(), &answer, nullptr, nullptr) {}
    // Static, because the base constructor takes the result before there is a LessonPlans object
    // to call it on.
    static Variant variant()
    {
        Variant v;
        v.retryTimer = false;
        v.type100Structured = true;
        return v;
    }
};

// One object takes all the calls, so whatever an answer leaves in it is there for the next call.
void homework()
{
    Homework h;
    const QString id = QStringLiteral("77");
    h.getLessonWorkList(QStringLiteral("1"), QStringLiteral("0"));
    h.getAnswerCard(id);
    h.getQuestionStatus(id);
    h.getHomeworkDetailList(id);
    h.getDetailByOne(id, 1);
    h.getErrReason();
    h.getStudentIsFinish(id);
    h.getIsCommented(id);
    h.getLessonInfoStatus(id);
    h.getLessonList(id);
}

void lessonPlans()
{
    LessonPlans p;
    p.getLessonList();
    p.getLessonPlanQuestionInfo(QStringLiteral("7001"), QStringLiteral("4"), QStringLiteral("41"));
    p.getLessonInfoStatus(QStringLiteral("7001"));
    // The look-ups follow the list and question calls on the same object and repeat their ids
    // 7001, 4 and 41, so they can meet whatever those calls kept.
    p.findItemById(7001, 4, 41, QStringLiteral("c"));
    p.findQuestionDetailById(7001, 4, 41, QStringLiteral("c"));
    p.filterQuestionInfo(QStringLiteral("4"), QStringLiteral("41"), QStringLiteral("b"));
    p.getErrorReasons(7001, 4);
    p.getCoursewareList(4);
    p.getIdByColumnInfo(7001, 4, 1, QStringLiteral("handout"));
    (void)p.getIsOneQuestion();
}

void cloudDisk()
{
    LuMiniLessonManager mini;
    mini.getCloudDiskInitFileInfo();
    mini.getCloudDiskFolderInfo(QStringLiteral("f1"));
    mini.getCloudDiskFileInfo(QStringLiteral("f2"));
}

void evaluation()
{
    LessonEvaluation e;
    e.setValuesSource([] {
        LessonEvaluation::Values v;
        v.apiUrl = g_platform->address();
        v.token = QStringLiteral("tok-fuzz-1");
        v.lessonId = QStringLiteral("7001");
        v.ownUserId = QStringLiteral("1001");
        return v;
    },
                      [](const QString &) {});
    e.setWaitMs(2000);
    (void)e.checkReduceLesson();
    QEventLoop loop;
    QObject::connect(&e, &LessonEvaluation::sigGetUnsatisfactoryOptions, &loop, &QEventLoop::quit);
    // The timer bounds the wait to 2000 ms. It is needed when the signal never comes, and also
    // when it comes before exec(), since a quit() before the loop runs has no effect.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    e.getUnsatisfactoryOptions();
    loop.exec();
}

void serverTime()
{
    QosRecordReporter::Config c;
    c.environmentFile = g_dir->filePath(QStringLiteral("Dodud.dll"));
    c.bufferFile = g_dir->filePath(QStringLiteral("crash.dll"));
    c.formalHost = c.testHost = QStringLiteral("127.0.0.1:1");
    c.apiAddress = g_platform->address() + QStringLiteral("/v2.4");
    // One hour, far beyond the life of the reporter, which is destroyed when this function
    // returns.
    c.pumpIntervalMs = 3600 * 1000;
    c.timeRequestTimeoutMs = 2000;
    QosRecordReporter reporter(c);
    (void)reporter;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    fuzzProfile(QStringLiteral("groupdesk"));
    g_platform = new FuzzPlatform;
    g_dir = new QTemporaryDir;
    RequestValues::miniUrl() = g_platform->baseUrl();
    RequestValues::token() = QStringLiteral("tok-fuzz-1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    g_body = fuzzBytes(data, size);
    // Both routes need the new body before the first group runs, or part of the calls would read
    // the input before it.
    g_platform->setBody(g_body);
    homework();
    lessonPlans();
    cloudDisk();
    evaluation();
    serverTime();
    return 0;
}
