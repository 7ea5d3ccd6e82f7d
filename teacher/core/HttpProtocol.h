#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class StudentData;

// A classroom message channel over plain HTTP: each message is posted as a
// signed form to the class server's "/httpMsg"; the answer carries the
// server's messages. Nothing in the program creates one yet.
class HttpProtocol : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kHeartBeat = "0#SYSTEM{\"domain\":\"server\",\"command\":\"heartBeat\"}";
    static constexpr const char *kTimeoutMarker = "Timeoutqzv";

    // Port and wait from lumo.ini ([TeacherHttpMessage] port 5121, timeoutMs 15000).
    explicit HttpProtocol(StudentData *record, QObject *parent = nullptr);

    // One exchange: the answer's body, empty, or the time-out marker.
    QByteArray getServerData(const QString &message);
    // The message as it goes out: numbered unless it is framed already.
    QString numbered(const QString &message);
    // The form body: the pairs in key order and the upper-case MD5 "sign".
    QByteArray formBody(const QString &numberedMessage) const;

    void setServerAddress(const QString &address) { m_serverAddress = address; }
    void setPort(int port) { m_port = port; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    void setServerNumber(int number) { m_serverNumber = number; }
    int failureCount() const { return m_failures; }

public slots:
    void heartBeat();
    void httpDealDataContral();
    void sendMessage(const QString &message);

signals:
    void readMessage(const QString &message);
    void timeOut(const QString &timeOutMsg);
    void hasNetConnects(bool hasNetConnect);

private:
    StudentData *m_record = nullptr;
    QString m_serverAddress;
    int m_port = 5121;
    int m_timeoutMs = 15000;
    int m_failures = 0;
    bool m_connected = false;
    int m_sequence = 0;
    int m_serverNumber = 0;
    QStringList m_queue;
    int m_idleRounds = 0;
};
