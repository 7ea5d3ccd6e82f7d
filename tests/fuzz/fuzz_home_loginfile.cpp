// The home application's remembered-login file "Reza.dll", as the login
// screen reads it at start.
#include "FuzzSupport.h"
#include "home/LuAccountManager.h"
#include "home/LuHttpClient.h"
#include "platform/secret/UserSecret.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {
// Writes each input as the login file and lets a new account manager read it. The folder, key path
// and HTTP client are set up once and shared; the file is overwritten for each input.
QTemporaryDir *g_dir = nullptr;
LuHttpClient *g_client = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    fuzzProfile(QStringLiteral("lumopelk"));
    g_dir = new QTemporaryDir;
    // Keeps the key file inside the temporary folder, away from the user's own.
    UserSecret::setKeyFilePath(g_dir->filePath(QStringLiteral("cfg/lumo/user.key")));
    const QString env = g_dir->filePath(QStringLiteral("Dodud.dll"));
    {
        // The inner scope matters: QSettings writes the file when destroyed, before the client is
        // given its path.
        QSettings s(env, QSettings::IniFormat);
        s.setValue(QStringLiteral("EnvironmentType/type"), 1);
        s.setValue(QStringLiteral("V2.4/formal"), QStringLiteral("127.0.0.1:1/v2.4"));
    }
    g_client = new LuHttpClient(env);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = g_dir->filePath(QStringLiteral("Reza.dll"));
    QFile file(path);
    // A failed or short write aborts, since the reader would otherwise see something other than
    // the input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fuzzBytes(data, size)) != qint64(size))
        std::abort();
    // Closing flushes the buffered bytes, so the reader finds the whole file.
    file.close();
    LuAccountManager account(g_client);
    account.setLoginFilePath(path);
    (void)account.getUserLoginInfo();
    return 0;
}
