/*
 * Supplies the shared ProgramHttpClient with the previewer's log texts and its message for a
 * missing environment file.
 */
#include "LuHttpClient.h"

#include "platform/os/LumoSettings.h"
#include "platform/os/MessageBox.h"

namespace previewer {

LuHttpClient::LuHttpClient(QObject *parent)
    : ProgramHttpClient(parent)
{
}

RunBaseCache::Program LuHttpClient::runBaseProgram()
{
    // Captures nothing, so the returned Program may keep and call it after this function has
    // ended.
    const auto showMissing = [](const QString &path) {
        MessageBox::show(QMessageBox::Critical, LumoSettings::text(QStringLiteral("Environment/displayName")),
                         QStringLiteral("文件: %1, 不存在, 程序将退出.").arg(path));
    };
    return {QStringLiteral("LuHttpClient::getRunUrl"), QStringLiteral("LuHttpClient::getRunUrl file not exist, file: "),
            QStringLiteral("=====LuHttpClient::getRunUrl==== "), showMissing, nullptr};
}

} // namespace previewer
