#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>

class LuHttpClient;
class QJsonValue;

// What every platform call of the homework, cloud-class and small-group
// services shares: the parameter map, its signature, the reply tests and
// the reading of ids and numbers out of outside JSON. The common parameters
// themselves are CommonParams'.
class LuServiceRequest
{
public:
    using Params = QMap<QString, QVariant>;

    // Upper-case signature over exactly the entries of params, inserted as "sign".
    static void sign(Params &params);

    static QByteArray post(LuHttpClient *client, const QString &url, const Params &params);
    // The call as most platform endpoints take it: token and timestamp added,
    // then the signature when asked, then posted.
    static QByteArray postWithToken(LuHttpClient *client, const QString &url, Params params, bool signIt = true);
    static QByteArray get(LuHttpClient *client, const QString &url, const Params &params);

    // Top-level object of the body; empty when the body is empty or not JSON.
    static QJsonObject toObject(const QByteArray &body);
    // reply[key] is the text "success" in any letter case.
    static bool isSuccess(const QJsonObject &reply, const QString &key);
    // The exact characters "result":"success" somewhere in the body.
    static bool bodyHasSuccessText(const QByteArray &body);

    // An id as the platform sends it: a whole JSON number read at 64 bits,
    // anything else 0. Ids of live rooms and plans do not fit 32 bits.
    static qint64 idOf(const QJsonValue &value);
    static QString idText(const QJsonValue &value);
    // A decimal id text; 0 when it is not one.
    static qint64 idFromText(const QString &text);
    // A whole JSON number that fits an int, else 0.
    static int wholeInt(const QJsonValue &value);

    // The parameters for a log line, with the token and the signature masked.
    static QString loggable(const Params &params);
    static QString compact(const QJsonObject &object);
};
