#pragma once
#include <QObject>

class QNetworkReply;
class QUrl;

namespace lumo_pelk_breakpad {

// Posts the crash records (JSON over HTTPS, peers verified) and logs each answer.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);

    void post(const QUrl &url, const QByteArray &json);

    static constexpr int kTimeoutMs = 15000;

public slots:
    void onFinished(QNetworkReply *reply);
};

} // namespace lumo_pelk_breakpad
