/*
 * Generates the lesson's messages from nothing but stroke and page numbers. points() computes a
 * stroke's path, and compactTrail and frameTrail write that same path in their two wire forms. The
 * compact messages share one envelope built by compact(), the text frames another built by
 * object(); compactStart builds its own. Pages count from 0 in the arguments and from 1 on the
 * wire.
 */
#include "LongLesson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace long_lesson {

namespace {

QByteArray compact(const QString &cmd, const QJsonObject &content, qint64 sn, qint64 ts)
{
    QJsonObject o{{QStringLiteral("cmd"), cmd},  {QStringLiteral("content"), content},
                  {QStringLiteral("lid"), kLesson}, {QStringLiteral("sn"), sn},
                  {QStringLiteral("uid"), kTeacher}, {QStringLiteral("v"), 1}};
    // With ts at 0, the default of the public builders, the key is absent from the message rather
    // than sent as 0.
    if (ts > 0)
        o.insert(QStringLiteral("ts"), ts);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString object(const QString &domain, const QString &command, const QJsonObject &content)
{
    const QJsonObject o{{QStringLiteral("domain"), domain},
                        {QStringLiteral("command"), command},
                        {QStringLiteral("content"), content}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

QVector<QPointF> points(int stroke)
{
    // The seed depends on the stroke number alone, so separate processes and both wire forms get
    // identical points. The order of the draws below is part of the result: adding or swapping one
    // changes every stroke.
    QRandomGenerator rng(quint32(20261217 + stroke));
    QVector<QPointF> out;
    out.reserve(kPoints);
    // The start lies from 0.1 up to 0.8 on both axes, which leaves room for the walk.
    double x = 0.1 + rng.bounded(0.7), y = 0.1 + rng.bounded(0.7);
    // The drift is fixed per stroke: dx is always to the right, from 0.004 to 0.01 a step, while
    // dy runs from -0.004 to 0.004 and can go either way.
    const double dx = 0.004 + rng.bounded(0.006), dy = rng.bounded(0.008) - 0.004;
    for (int i = 0; i < kPoints; ++i) {
        // A step adds 0.004 to 0.012 to x, so 24 steps cover about 0.1 to 0.29 of the width. A
        // stroke starting near 0.8 can reach 0.99, and its remaining points then keep that x.
        x = qBound(0.01, x + dx + rng.bounded(0.002), 0.99);
        y = qBound(0.01, y + dy + rng.bounded(0.002), 0.99);
        // Six decimals, as every wire form carries them.
        out.append(QPointF(qRound64(x * 1e6) / 1e6, qRound64(y * 1e6) / 1e6));
    }
    return out;
}

QString pageUrl(const QString &base, int page)
{
    return QStringLiteral("%1/lesson90/p%2.png").arg(base).arg(page);
}

QStringList pageUrls(const QString &base)
{
    QStringList urls;
    for (int p = 0; p < kPages; ++p)
        urls << pageUrl(base, p);
    return urls;
}

int pageOfUrl(const QString &url)
{
    // Anchored at the end only, so the base does not matter: an address ending in
    // "/lesson90/p12.png" gives 12, while anything after ".png", such as a query, gives -1.
    static const QRegularExpression pattern(QStringLiteral("/lesson90/p(\\d+)\\.png$"));
    const QRegularExpressionMatch m = pattern.match(url);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QByteArray compactStartClass(qint64 sn, qint64 ts)
{
    return compact(QStringLiteral("startClass"), QJsonObject{{QStringLiteral("lessonId"), kLesson}}, sn, ts);
}

QByteArray compactDoc(const QStringList &urls, qint64 sn, qint64 ts)
{
    // The total counts the blank page as well: 40 addresses give 41, the same figure that
    // compactPage sends as kPages + 1.
    return compact(QStringLiteral("doc"),
                   QJsonObject{{QStringLiteral("dockId"), kDock},
                               {QStringLiteral("urls"), QJsonArray::fromStringList(urls)},
                               {QStringLiteral("pageNo"), 1},
                               {QStringLiteral("totalNum"), urls.size() + 1},
                               {QStringLiteral("docType"), 1}},
                   sn, ts);
}

QByteArray compactPage(int page, qint64 sn, qint64 ts)
{
    // Page 0 goes out as pageNo 1 and page 39 as pageNo 40, because number 0 belongs to the blank
    // page.
    return compact(QStringLiteral("page"),
                   QJsonObject{{QStringLiteral("type"), 1},
                               {QStringLiteral("pageNo"), page + 1},
                               {QStringLiteral("totalNum"), kPages + 1}},
                   sn, ts);
}

QByteArray compactTrail(int stroke, qint64 sn, qint64 ts)
{
    // One flat list of x and y in turn, in millionths: the point (0.25, 0.5) adds 250000 and
    // 500000, and 24 points make 48 numbers.
    QJsonArray pts;
    for (const QPointF &p : points(stroke)) {
        pts.append(qRound64(p.x() * 1e6));
        pts.append(qRound64(p.y() * 1e6));
    }
    // Stroke 134 is the last on page 0 and gets pageId "1"; stroke 135 opens page 1 and gets "2".
    // The width is in millionths like the points: 2000 is the 0.002 of frameTrail.
    return compact(QStringLiteral("trail"),
                   QJsonObject{{QStringLiteral("dockId"), kDock},
                               {QStringLiteral("pageId"), QString::number(pageOf(stroke) + 1)},
                               {QStringLiteral("pts"), pts},
                               {QStringLiteral("width"), 2000},
                               {QStringLiteral("color"), QStringLiteral("ff0000")},
                               {QStringLiteral("type"), 1}},
                   sn, ts);
}

QByteArray compactStart(int num, qint64 ts)
{
    // Built without compact(), as this record has no lid, sn or v, and its ts is written even when
    // it is 0.
    const QJsonObject o{{QStringLiteral("cmd"), QStringLiteral("start")},
                        {QStringLiteral("uid"), kTeacher},
                        {QStringLiteral("ts"), ts},
                        {QStringLiteral("content"), QJsonObject{{QStringLiteral("num"), num}}}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString frameStartClass()
{
    return object(QStringLiteral("server"), QStringLiteral("startClass"),
                  {{QStringLiteral("totalTime"), QStringLiteral("0")}});
}

QString frameCourseware(const QStringList &urls)
{
    return object(QStringLiteral("draw"), QStringLiteral("courware"),
                  {{QStringLiteral("docId"), kDock}, {QStringLiteral("urls"), QJsonArray::fromStringList(urls)}});
}

QString frameGoto(int page)
{
    // The page number travels as text here, where compactPage sends a number: page 0 is "1".
    return object(QStringLiteral("page"), QStringLiteral("goto"), {{QStringLiteral("page"), QString::number(page + 1)}});
}

QString frameTrail(int stroke)
{
    // Coordinates are text with six fixed decimals, so 0.25 is written "0.250000". No page is
    // named, unlike in compactTrail, so frameGoto has to be sent before the strokes of a new page.
    QJsonArray trail;
    for (const QPointF &p : points(stroke))
        trail.append(QJsonObject{{QStringLiteral("x"), QString::number(p.x(), 'f', 6)},
                                 {QStringLiteral("y"), QString::number(p.y(), 'f', 6)}});
    return object(QStringLiteral("draw"), QStringLiteral("trail"),
                  {{QStringLiteral("color"), QStringLiteral("ff0000")},
                   {QStringLiteral("trail"), trail},
                   {QStringLiteral("type"), QStringLiteral("pencil")},
                   {QStringLiteral("width"), QStringLiteral("0.002")}});
}

} // namespace long_lesson
