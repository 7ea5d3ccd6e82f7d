#pragma once
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

namespace onetoone_sitin {

// Hands one request to the process server on its local socket: connect,
// write one block, disconnect. The delivery owns itself: a caller's client
// that goes out of scope right after sendToServer still delivers, and a
// socket that cannot connect is released (within the connect bound).
class IpcClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int kConnectMs = 3000;

    explicit IpcClient(QObject *parent = nullptr);
    ~IpcClient() override;

    // name: a bare socket name ("server-listen"), resolved in the user's
    // socket folder. Always 0.
    int sendToServer(const QString &name, const QString &text);

    // The server's request block: a version-7 stream of a 16-bit count of
    // the bytes that follow, then the text.
    static QByteArray requestBlock(const QString &text);
    // The log-upload request of the record: API base; log file; token;
    // lesson id "_" user name; app version; API version; each ";"-terminated,
    // a ";" inside a value written "_".
    static QString logUploadRequest();
    // Deliveries still under way (a test sees none left behind).
    static int pendingDeliveries();

public slots:
    void clientConnected();
    void clientErro(QLocalSocket::LocalSocketError error);

private:
    QPointer<QLocalSocket> m_socket;
    QString m_text;
};

} // namespace onetoone_sitin
