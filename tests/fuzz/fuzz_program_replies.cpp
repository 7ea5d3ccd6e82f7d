// The platform replies of the previewer and the player, every request
// answered with the input over real HTTP on 127.0.0.1: the previewer's
// homework and lesson plans (with its trail download, whose address the
// reply names), the player's cloud-disk file look-up, and the one-to-one
// student's reading of a failed plan list.
#include "FuzzSupport.h"
#include "onetoone-student/LuCloudClassManagerAdapter.h"
#include "player/core/LuDovirerazManagerAdapter.h"
#include "player/core/LuHttpClient.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/PreviewerValues.h"
#include "previewer/services/LuCloudClassManagerAdapter.h"
#include "previewer/services/LuHomeWorkManagerAdapter.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// One input is the body of every reply of a local HTTP server, and three groups of calls fetch it
// through the previewer's and the player's own clients; only the reading of a failed plan list
// takes the bytes directly. Start-up writes two settings files that name the server's address, so
// the server must exist before them and they before the first client.
FuzzPlatform *g_platform = nullptr;
QTemporaryDir *g_dir = nullptr;

// True only when the file opened and took every byte; a short write counts as failure. Truncating
// drops longer content left from before.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void previewerHomework()
{
    previewer::LuHomeWorkManagerAdapter h;
    const QString id = QStringLiteral("77");
    h.getLessonWorkList(QStringLiteral("1"), QStringLiteral("0"));
    h.getAnswerCard(id);
    h.getQuestionStatus(id);
    h.saveStudentAnswer(id, QStringLiteral("q1"), QStringLiteral("A"), QStringLiteral("12"), QString(), QString());
}

void previewerLessonPlans()
{
    previewer::LuCloudClassManagerAdapter p;
    // The bases come before the first request: the bare address and the same address with "/v2.4"
    // added.
    p.setBases(g_platform->address(), g_platform->address() + QStringLiteral("/v2.4"));
    // About 17 minutes, so no retry falls due while one input runs.
    p.setRetryInterval(1000000);
    // The trail's address comes out of the input and may name a peer that stays silent, hence the
    // short limit.
    p.setTrailStallMs(500);
    p.setMarkerFolder(g_dir->filePath(QStringLiteral("glancer")));
    p.getLessonList();
    p.getLessonPlanQuestionInfo(QStringLiteral("7001"), QStringLiteral("4"), QStringLiteral("41"));
    p.getErrorReasons(7001, 4);
    p.getCoursewareList(4);
    (void)p.getLessonWriteTrail(QStringLiteral("7001"));
}

void playerCloudDisk()
{
    LuDovirerazManagerAdapter disk;
    (void)disk.getCloudDiskFileInfo(QStringLiteral("f1"));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    fuzzProfile(QStringLiteral("glancer"), QStringLiteral("TEA"));
    g_platform = new FuzzPlatform;
    g_dir = new QTemporaryDir;
    const QByteArray address = g_platform->address().toLatin1();
    const QString settings = g_dir->filePath(QStringLiteral("lumo.ini"));
    const QString environment = g_dir->filePath(QStringLiteral("Dodud.dll"));
    if (!writeFile(settings, "[Services]\nhomeworkAddress=http://" + address + "\n")
        || !writeFile(environment, "[EnvironmentType]\ntype=1\n[Study]\nformal=" + address + "\n[V2.4]\nformal="
                                       + address + "/v2.4\n[DoviReraz]\nminiUrl=http://" + address + "\n"))
        return 1;
    LumoSettings::setFilePath(settings);
    previewer::LuHttpClient::setEnvironmentFilePath(environment);
    player::LuHttpClient::setEnvironmentFilePath(environment);
    PreviewerValues::lessonId() = QStringLiteral("7001");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzzBytes(data, size);
    g_platform->setBody(body);
    previewerHomework();
    previewerLessonPlans();
    playerCloudDisk();
    // The same body is read under three statuses: 0, which is no HTTP status at all, 200 for
    // success and 502 for a gateway error.
    for (int status : {0, 200, 502})
        (void)onetoone_student::LuCloudClassManagerAdapter::failureText(status, body);
    return 0;
}
