#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QUrl;

// A GET that blocks its caller in a local event loop, bounded in time and
// size (NetRequest), and the matching write: only a complete reply reaches
// the disk, through a temporary file renamed into place, so no cache ever
// keeps a broken file.
class BlockingDownload
{
public:
    using Header = QPair<QByteArray, QByteArray>;
    // Page images, pictures and animations; anything larger fails.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    struct Result
    {
        bool ok = false;      // finished, no network error, body as long as announced
        QByteArray body;      // with get() only
        qint64 size = 0;      // bytes of the body
        QString error;        // for the log line when !ok
        bool timedOut = false; // no answer within the time
        qint64 arrived = 0;   // bytes that came, whole or not
    };

    static Result get(const QUrl &url, int timeoutMs, const QList<Header> &headers = QList<Header>());
    // The body goes to a temporary file beside `path` as it arrives and
    // replaces `path` only when whole and not empty; nothing is left otherwise.
    static Result getToFile(const QUrl &url, int timeoutMs, const QString &path,
                            const QList<Header> &headers = QList<Header>());

    static bool writeComplete(const QString &path, const QByteArray &data);

    // The emotion picture of url (url + "_pad.gif"), kept in the documents'
    // emotion folder and fetched when not there yet: its local address, or
    // empty when it cannot be had.
    static QString emotionPicture(const QString &url, int timeoutMs);
};
