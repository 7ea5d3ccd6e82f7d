// The small-group student classrooms' launch file: the lesson and the
// connection, two JSON documents split at "###", read into the record with
// groupdesk's rules and with the sit-in observer's, then into the engine's
// session; the connection the start-up's server list request reads; and the
// lesson and connection as the quality reporter takes them.
// Qt's JSON reader loses the earlier value of a repeated key when it is an
// object or an array, so inputs with such keys leak inside Qt (about 1 MB in
// 900,000 inputs here): far below the run's memory limit, and nothing of ours.
#include "FuzzEngine.h"
#include "classroom/core/ResetIpSettingFile.h"
#include "pc-common/pingback/PingbackManager.h"
#include "pc-common/qos/LuQosManager.h"
#include "sitin-small/SitinMiniProfile.h"

#include <QTemporaryDir>

namespace {
LuQosManager *g_quality = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzInitialise(argc, argv);
    // Nothing it sends leaves: the hosts are closed ports on 127.0.0.1.
    auto *dir = new QTemporaryDir;
    lumopingback::PingbackManager::Config usage;
    usage.environmentFile = dir->filePath(QStringLiteral("Dodud.dll"));
    usage.formalHost = usage.testHost = QStringLiteral("127.0.0.1:1");
    LuQosManager::Config quality;
    quality.environmentFile = usage.environmentFile;
    quality.bufferFile = dir->filePath(QStringLiteral("crash.dll"));
    quality.formalHost = quality.testHost = QStringLiteral("127.0.0.1:1");
    quality.apiAddress = QStringLiteral("127.0.0.1:1/v2.4");
    quality.pumpIntervalMs = 3600 * 1000;
    quality.timeRequestTimeoutMs = 200;
    quality.sender = new lumopingback::PingbackManager(usage);
    g_quality = new LuQosManager(quality);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    (void)ResetIpSettingFile::connectionOf(text);
    StudentData *record = StudentData::gestance();
    for (const StudentData::ReaderOptions &options : {StudentData::ReaderOptions(), SitinMiniProfile::launchReader()}) {
        record->setReaderOptions(options);
        record->setDocumentParsing(text);
        const SocketHandlerSession session = StudentSession::read();
        (void)session;
    }
    g_quality->initQosManager(text, QStringLiteral("STU"));
    return 0;
}
