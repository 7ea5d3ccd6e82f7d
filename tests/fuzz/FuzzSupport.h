#pragma once
// What every fuzz target shares: the application object, a private settings
// file, the input as text or lines, and a platform stand-in that answers every
// request with the input.
#include "platform/os/LumoSettings.h"
#include "pc-common/profile/ProgramProfile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QHostAddress>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <memory>

// One application for the whole run; App is QCoreApplication or QGuiApplication.
// Log lines are dropped: written, they would cost more than the parse.
template <typename App = QCoreApplication>
void fuzzApplication(int *argc, char ***argv)
{
    static App app(*argc, *argv);
    if (!qEnvironmentVariableIsSet("LUMO_FUZZ_LOG"))
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QStandardPaths::setTestModeEnabled(true);
    LumoSettings::setFilePath(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"));
}

inline void fuzzProfile(const QString &programName, const QString &roomUserType = QStringLiteral("STU"))
{
    ProgramProfile profile;
    profile.programName = programName;
    profile.roomUserType = roomUserType;
    ProgramProfile::setCurrent(profile);
}

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// The input as UTF-8 text.
inline QString fuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
}

// One message per line, as a server pushes them.
inline QStringList fuzzLines(const uint8_t *data, size_t size)
{
    return fuzzText(data, size).split(QLatin1Char('\n'));
}

// Answers every HTTP request on 127.0.0.1 with 200 and the body it holds,
// then closes the connection. It keeps nothing of the requests.
class FuzzPlatform : public QObject
{
public:
    FuzzPlatform()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
                QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    m_pending.remove(s);
                    s->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    QString baseUrl() const { return QStringLiteral("http://") + address(); }
    void setBody(const QByteArray &body) { m_body = body; }

private:
    void answer(QTcpSocket *s)
    {
        QByteArray &seen = m_pending[s];
        seen += s->readAll();
        const int end = seen.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // The whole request is read first: closing on unread bytes would reset the connection.
        int length = 0;
        for (const QByteArray &line : seen.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        }
        if (seen.size() < end + 4 + length)
            return;
        m_pending.remove(s);
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_body;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
