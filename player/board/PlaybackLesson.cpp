#include "PlaybackLesson.h"

#include "classroom/core/ScrambleFrame.h"
#include "pc-common/json/JsonNumber.h"
#include "platform/os/WholeFile.h"

#include <QDataStream>
#include <QFile>
#include <QJsonObject>
#include <QVector>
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
    const bool ok = forEachTextLine(path, [&lines](const QString &line) { lines.append(line); });
    if (opened)
        *opened = ok;
    return lines;
}

bool PlaybackLesson::forEachTextLine(const QString &path, const std::function<void(const QString &)> &take)
{
    QFile file(path);
    if (!WholeFile::withinCap(path, WholeFile::kLessonRecordCap, "PlaybackLesson::forEachTextLine")
        || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    // Bytes that look like a UTF-16 mark must not switch the codec.
    in.setAutoDetectUnicode(false);
    QString line;
    while (in.readLineInto(&line))
        take(line);
    return true;
}

QStringList PlaybackLesson::readEncryptedLines(const QString &path, bool *opened)
{
    QStringList lines;
    const bool ok = forEachEncryptedLine(path, [&lines](const QString &line) { lines.append(line); });
    if (opened)
        *opened = ok;
    return lines;
}

bool PlaybackLesson::forEachEncryptedLine(const QString &path, const std::function<void(const QString &)> &take)
{
    QFile file(path);
    if (!WholeFile::withinCap(path, WholeFile::kLessonRecordCap, "PlaybackLesson::forEachEncryptedLine")
        || !file.open(QIODevice::ReadOnly))
        return false;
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
            take(decodeLine(QString()));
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
        take(decodeLine(text));
    }
    return true;
}

namespace {
// Each name once for the whole lesson: its records share it.
struct Command
{
    QLatin1String name;
    QString shared;
};

const QVector<Command> &keptCommands()
{
    static const QVector<Command> kept = [] {
        QVector<Command> list;
        for (const char *name : {"trail", "point", "doc", "av", "page", "zoom", "playAnimation", "auth", "end", "images",
                                 "operation", "reward", "roll", "timer", "responder"})
            list.append({QLatin1String(name), QString::fromLatin1(name)});
        return list;
    }();
    return kept;
}

// The shared name of a kept command; null for any other.
QString keptName(const RecordScanner::Member &cmd)
{
    for (const Command &c : keptCommands()) {
        if (cmd.isString(c.name))
            return c.shared;
    }
    return QString();
}
} // namespace

bool PlaybackLesson::isKept(const QString &cmd)
{
    for (const Command &c : keptCommands()) {
        if (cmd == c.name)
            return true;
    }
    return false;
}

PlaybackRecord PlaybackLesson::recordOf(const QString &text, const RecordScanner::Fields &fields)
{
    QStringList uids;
    return recordOf(text, fields, &uids);
}

PlaybackRecord PlaybackLesson::recordOf(const QString &text, const RecordScanner::Fields &fields, QStringList *uids)
{
    PlaybackRecord record;
    record.text = text;
    // A lesson has a few users: their records share each one's text.
    for (const QString &known : qAsConst(*uids)) {
        if (fields.uid.isString(QStringView(known))) {
            record.uid = known;
            break;
        }
    }
    if (record.uid.isNull()) {
        // A string "uid" is its text as it is: no value needs making for it.
        record.uid = fields.uid.isString() ? fields.uid.string() : uidText(fields.uid.value());
        if (fields.uid.isString() && uids->size() < 16)
            uids->append(record.uid);
    }
    // Most stamps are plain integers: no value needs making for them.
    if (!fields.ts.isInteger(&record.ts))
        record.ts = wholeOf(fields.ts.value());
    const QString kept = keptName(fields.cmd);
    record.cmd = kept.isNull() ? fields.cmd.string() : kept;
    record.domain = fields.domain.string();
    return record;
}

QString PlaybackLesson::uidText(const QJsonValue &value)
{
    return textOf(value);
}

bool PlaybackLesson::load(const QString &folder, const QString &fileName, int protocolType)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    Adding adding{folder, segments.size() - 1, {}};
    const auto take = [this, &adding](const QString &line) { addLine(&adding, line); };
    const bool opened = protocolType == 1 ? forEachEncryptedLine(path, take) : forEachTextLine(path, take);
    computeDurations();
    return opened;
}

void PlaybackLesson::addLines(const QString &folder, const QStringList &lines)
{
    Adding adding{folder, segments.size() - 1, {}};
    for (const QString &line : lines)
        addLine(&adding, line);
}

void PlaybackLesson::addLine(Adding *adding, const QString &line)
{
    const RecordScanner::Fields fields = RecordScanner::scan(line);
    if (!fields.object || !fields.cmd.isString())
        return;
    if (fields.cmd.isString(QLatin1String("start"))) {
        segments.append({recordOf(line, fields, &adding->uids)});
        adding->segment = segments.size() - 1;
        const qint64 num = wholeOf(fields.num.value());
        audioFiles.append(adding->folder + QLatin1Char('/') + QString::number(num) + QStringLiteral(".mp3"));
    } else if (!keptName(fields.cmd).isNull()) {
        if (segments.isEmpty()) {
            segments.append(QVector<PlaybackRecord>());
            audioFiles.append(adding->folder + QStringLiteral("/0.mp3"));
            adding->segment = 0;
        }
        segments[adding->segment].append(recordOf(line, fields, &adding->uids));
    }
}

void PlaybackLesson::computeDurations()
{
    // One entry per segment, so that a duration's index is its segment's.
    segmentDurations.clear();
    totalTime = 0;
    bool started = false;
    for (const QVector<PlaybackRecord> &segment : qAsConst(segments)) {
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
