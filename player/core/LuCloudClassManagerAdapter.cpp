/*
 * Sets up the shared cloud-class core for the player by handing it a set of switches, readers for
 * the lesson id and user type, a multipart POST function and the two platform bases. The core
 * calls back into these when it needs them.
 */
#include "LuCloudClassManagerAdapter.h"

#include "DebugLog.h"
#include "LuHttpClient.h"
#include "PlayerValues.h"

#include <QDebug>

namespace player {

namespace {
CloudClassAdapterCore::Variant playerVariant()
{
    CloudClassAdapterCore::Variant v;
    v.retryTimer = false;
    v.type100Structured = true;
    v.errorReasonsExactCase = true;
    v.statusByMessage = true;
    v.detailSingleAnswer = true;
    v.entryLines = true;
    // Passed as functions rather than copies, so a value set after construction is still the one
    // read.
    v.lessonId = [] { return PlayerValues::lessonId(); };
    v.userType = [] { return PlayerValues::userType(); };
    return v;
}
} // namespace

LuCloudClassManagerAdapter::LuCloudClassManagerAdapter(QObject *parent)
    : CloudClassAdapterCore(
          playerVariant(),
          [](const QString &url, const Params &params) {
              return LuHttpClient::getInstance()->httpPostMultipart(url, params);
          },
          LuHttpClient::getInstance(), parent)
{
    setBases(LuHttpClient::getRunUrl(0), LuHttpClient::getRunUrl(1));
}

void LuCloudClassManagerAdapter::doUpload_LogFile()
{
    qDebug() << "LuCloudClassManagerAdapter::doUpload_LogFile()";
    DebugLog::getInstance()->doUpgrade_LocalLogInfo_To_Server();
}

} // namespace player
