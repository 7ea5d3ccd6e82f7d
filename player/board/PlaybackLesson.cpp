#include "PlaybackLesson.h"

#include "classroom/core/ScrambleFrame.h"
#include "pc-common/json/JsonNumber.h"

#include <QDataStream>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>

#include <limits>

namespace {
// A whole number from a number or a numeric text; anything else (a fraction,
// out of 64 bits, not a number) is the record's "none", 0.
qint64 wholeOf(const QJsonValue &value)
{
    qint64 n = 0;
    if (JsonNumber::toInt64OrText(value, &n))
        return n;
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok && JsonNumber::wholeOf(d, &n))
            return n;
    }
    return 0;
}

// A user as text: a text as it is, a whole number in decimal, else none.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return JsonNumber::integerText(value);
}
} // namespace

QStringList PlaybackLesson::readTextLines(const QString &path, bool *opened)
{
    QStringList lines;
    QFile file(path);
    const bool ok = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (opened)
        *opened = ok;
    if (!ok)
        return lines;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    // Bytes that look like a UTF-16 mark must not switch the codec.
    in.setAutoDetectUnicode(false);
    QString line;
    while (in.readLineInto(&line))
        lines.append(line);
    return lines;
}

QStringList PlaybackLesson::readEncryptedLines(const QString &path, bool *opened)
{
    QStringList lines;
    QFile file(path);
    const bool ok = file.open(QIODevice::ReadOnly);
    if (opened)
        *opened = ok;
    if (!ok)
        return lines;
    // Qt 5's string form: a 32-bit byte length (0xffffffff for a null string)
    // and UTF-16 big-endian. The length is checked against what is left, so a
    // broken file never makes us allocate what it claims.
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_15);
    while (!in.atEnd()) {
        quint32 bytes = 0;
        in >> bytes;
        if (in.status() != QDataStream::Ok)
            break;
        if (bytes == 0xffffffffu) {
            lines.append(decodeLine(QString()));
            continue;
        }
        if ((bytes & 1u) || qint64(bytes) > file.bytesAvailable())
            break;
        QByteArray raw(int(bytes), Qt::Uninitialized);
        if (in.readRawData(raw.data(), int(bytes)) != int(bytes))
            break;
        QString text(int(bytes / 2), Qt::Uninitialized);
        const uchar *p = reinterpret_cast<const uchar *>(raw.constData());
        for (int i = 0; i < text.size(); ++i)
            text[i] = QChar(ushort((p[2 * i] << 8) | p[2 * i + 1]));
        lines.append(decodeLine(text));
    }
    return lines;
}

bool PlaybackLesson::isKept(const QString &cmd)
{
    static const QSet<QString> kept = {
        QStringLiteral("trail"),  QStringLiteral("point"),  QStringLiteral("doc"),       QStringLiteral("av"),
        QStringLiteral("page"),   QStringLiteral("zoom"),   QStringLiteral("playAnimation"), QStringLiteral("auth"),
        QStringLiteral("end"),    QStringLiteral("images"), QStringLiteral("operation"), QStringLiteral("reward"),
        QStringLiteral("roll"),   QStringLiteral("timer"),  QStringLiteral("responder")};
    return kept.contains(cmd);
}

PlaybackRecord PlaybackLesson::recordOf(const QString &text, const QJsonObject &object)
{
    PlaybackRecord record;
    record.text = text;
    record.uid = uidText(object.value(QStringLiteral("uid")));
    record.ts = wholeOf(object.value(QStringLiteral("ts")));
    return record;
}

QString PlaybackLesson::uidText(const QJsonValue &value)
{
    return textOf(value);
}

bool PlaybackLesson::load(const QString &folder, const QString &fileName, int protocolType)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    bool opened = false;
    const QStringList lines = protocolType == 1 ? readEncryptedLines(path, &opened) : readTextLines(path, &opened);
    addLines(folder, lines);
    computeDurations();
    return opened;
}

void PlaybackLesson::addLines(const QString &folder, const QStringList &lines)
{
    int s = segments.size() - 1;
    for (const QString &line : lines) {
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
        if (!doc.isObject())
            continue;
        const QJsonObject object = doc.object();
        const QJsonValue cmdValue = object.value(QStringLiteral("cmd"));
        if (!cmdValue.isString())
            continue;
        const QString cmd = cmdValue.toString();
        if (cmd == QLatin1String("start")) {
            segments.append({recordOf(line, object)});
            s = segments.size() - 1;
            const qint64 num = wholeOf(object.value(QStringLiteral("content")).toObject().value(QStringLiteral("num")));
            audioFiles.append(folder + QLatin1Char('/') + QString::number(num) + QStringLiteral(".mp3"));
        } else if (isKept(cmd)) {
            if (segments.isEmpty()) {
                segments.append(QList<PlaybackRecord>());
                audioFiles.append(folder + QStringLiteral("/0.mp3"));
                s = 0;
            }
            segments[s].append(recordOf(line, object));
        }
    }
}

void PlaybackLesson::computeDurations()
{
    // One entry per segment, so that a duration's index is its segment's.
    segmentDurations.clear();
    totalTime = 0;
    bool started = false;
    for (const QList<PlaybackRecord> &segment : qAsConst(segments)) {
        int seconds = 0;
        if (!segment.isEmpty() && segment.first().ts != 0) {
            if (!started && segment.first().text.contains(QLatin1String("start")))
                started = true;
            if (started) {
                // Stamps that run backwards count nothing; a jump of years stays in range,
                // and so does one from one end of 64 bits to the other.
                qint64 span = 0;
                if (__builtin_sub_overflow(segment.last().ts, segment.first().ts, &span))
                    span = segment.last().ts > segment.first().ts ? std::numeric_limits<qint64>::max() : 0;
                const qint64 d = span / 1000;
                seconds = int(qBound<qint64>(0, d, std::numeric_limits<int>::max() / 4));
            }
        }
        segmentDurations.append(seconds);
        if (qint64(totalTime) + seconds <= std::numeric_limits<int>::max() / 2)
            totalTime += seconds;
    }
}
