#pragma once
#include "pc-common/net/ProgramHttpClient.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

namespace player {

// The player's process-wide HTTP client: the platform bases from the
// environment file beside the program (every read also sets the mini-class
// API and H5 bases from group "DoviReraz"), the multipart POST, and the token
// GET of the classroom. GUI thread only.
class LuHttpClient : public ProgramHttpClient<LuHttpClient>
{
    Q_OBJECT
public:
    // Token in X-AUTH-TOKEN, the parameters in Common-Params; one 302 followed.
    QByteArray httpGetRequest(const QString &url, const QMap<QString, QVariant> &params);

    static RunBaseCache::Program runBaseProgram();

private:
    friend class ProgramHttpClient<LuHttpClient>;
    explicit LuHttpClient(QObject *parent = nullptr);
    void made();
};

} // namespace player
