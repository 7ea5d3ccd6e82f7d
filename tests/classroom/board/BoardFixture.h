#pragma once
// The lesson record and layout the board tests run with, an engine on a fake
// link, and small helpers for page images served by the HTTP stub.

#include "tests/classroom/core/FakeTransport.h"
#include "GroupdeskProfile.h"
#include "GroupdeskRecords.h"
#include "HttpStub.h"
#include "classroom/core/SocketHandler.h"
#include "classroom/core/StudentData.h"
#include "StudentSession.h"
#include "classroom/core/TemporaryParameter.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <memory>

namespace BoardTest {

constexpr const char *self = "1001";
constexpr const char *teacher = "2002";
constexpr const char *lesson = "9001";
constexpr double midWidth = 1536;
constexpr double midHeight = 864;
constexpr double fullWidth = 1696;
constexpr double fullHeight = 954;

// Call before the first use of any board singleton: the page-image cache
// takes its folder from the lesson id.
inline void setRecords()
{
    StudentData *sd = StudentData::gestance();
    sd->m_currentUserId = self;
    sd->m_self.userId = self;
    sd->m_self.type = "A";
    sd->m_liveroomId = lesson;
    sd->m_lessonId = lesson;
    sd->m_userName = "Li Lei";
    sd->m_teacher.userId = teacher;
    sd->midWidth = midWidth;
    sd->midHeight = midHeight;
    sd->fullWidth = fullWidth;
    sd->fullHeight = fullHeight;
    TemporaryParameter::gestance()->m_networkName = "eth0";
    // The board runs as groupdesk: its requests carry groupdesk's user type.
    ProgramProfile::setCurrent(GroupdeskProfile::make());
    GroupdeskRecords::handOut();
}

// An engine on a fake link; its timers never fire during a test.
struct Engine
{
    FakeTransport transport;
    std::unique_ptr<SocketHandler> engine;

    Engine()
    {
        SocketHandlerTiming timing;
        timing.sendIntervalMs = timing.resendCheckMs = timing.audioQualityMs = 3600 * 1000;
        engine.reset(new SocketHandler(&transport, timing));
        engine->setSession(StudentSession::read());
    }
    SocketHandler *get() { return engine.get(); }

    // A message as the server pushes it.
    void push(const QString &cmd, const QString &uid, const QJsonObject &content, qint64 sn)
    {
        QJsonObject o{{"cmd", cmd}, {"uid", uid}, {"lid", lesson}, {"v", 1}, {"sn", sn}, {"content", content}};
        transport.push(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }

    QList<QJsonObject> queuedWithCmd(const QString &cmd) const
    {
        QList<QJsonObject> out;
        for (const QString &text : engine->queued()) {
            const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
            if (o.value("cmd").toString() == cmd)
                out.append(o);
        }
        return out;
    }
};

// Horizontal bands of the given colours, each bandHeight tall.
inline QImage bands(int width, int bandHeight, const QList<QColor> &colours)
{
    QImage image(width, bandHeight * colours.size(), QImage::Format_RGB32);
    QPainter p(&image);
    for (int i = 0; i < colours.size(); ++i)
        p.fillRect(0, i * bandHeight, width, bandHeight, colours.at(i));
    return image;
}

inline QByteArray encoded(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline void serveImage(HttpStub &stub, const QString &path, const QImage &image, const char *format = "PNG")
{
    HttpStub::Reply reply;
    reply.headers.append(HttpStub::Header("Content-Type", format == QByteArray("PNG") ? "image/png" : "image/jpeg"));
    reply.body = encoded(image, format);
    stub.setReply(path, reply);
}

// Empties a folder below the Documents folder (a cache left by an earlier run).
inline void clearDocumentsFolder(const QString &relative)
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" + relative).removeRecursively();
}

// Every file below the Documents folder, as absolute paths.
inline QSet<QString> documentsFiles()
{
    QSet<QString> files;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDirIterator it(docs, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(it.next());
    return files;
}

} // namespace BoardTest
