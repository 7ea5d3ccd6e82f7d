/*
 * Turns classroom messages into compact JSON text and back, and fills text templates whose values
 * land inside JSON strings. build() goes through a QJsonObject, while buildAck() joins fixed
 * pieces and must yield the same text. The functions keep no state, so they can be called in any
 * order.
 */
#include "CompactMessage.h"

#include "ClassroomWords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

QString CompactMessage::build(const QString &cmd, qint64 sn, quint64 lid, quint64 uid, const QJsonObject &content)
{
    QJsonObject o;
    o.insert(ClassroomWords::keyCmd, cmd);
    if (!content.isEmpty())
        o.insert(ClassroomWords::keyContent, content);
    // Both ids go out as quoted decimal text so that all 64 bits survive readers that hold numbers
    // as doubles.
    o.insert(ClassroomWords::keyLid, QString::number(lid));
    o.insert(ClassroomWords::keySn, sn);
    o.insert(ClassroomWords::keyUid, QString::number(uid));
    o.insert(ClassroomWords::keyV, 1);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString CompactMessage::buildAck(qint64 sn, quint64 lid, quint64 uid, qint64 ackedSn)
{
    // Up to 2^53 (9007199254740992) a double holds every integer, so plain decimal digits match
    // what build() writes; larger values are left to build().
    constexpr qint64 kExact = qint64(1) << 53;
    if (sn > kExact || sn < -kExact || ackedSn > kExact || ackedSn < -kExact)
        return build(ClassroomWords::keyAck, sn, lid, uid,
                     QJsonObject{{ClassroomWords::keyRwnd, 1}, {ClassroomWords::keySn, ackedSn}});
    QString text;
    text.reserve(96);
    // The pieces follow the sorted key order of build(): cmd, content, lid, sn, uid, v.
    text += QLatin1String(R"({"cmd":"ack","content":{"rwnd":1,"sn":)");
    text += QString::number(ackedSn);
    text += QLatin1String(R"(},"lid":")");
    text += QString::number(lid);
    text += QLatin1String(R"(","sn":)");
    text += QString::number(sn);
    text += QLatin1String(R"(,"uid":")");
    text += QString::number(uid);
    text += QLatin1String(R"(","v":1})");
    return text;
}

quint64 CompactMessage::wireId(const QString &id)
{
    bool ok = false;
    // "-1" becomes 18446744073709551615; an empty text or one above 9223372036854775807 fails and
    // gives 0.
    const qint64 v = id.toLongLong(&ok);
    return ok ? quint64(v) : 0;
}

bool CompactMessage::parse(const QString &text, QJsonObject *object)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A valid top-level array is refused too, and *object stays untouched on failure.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    *object = doc.object();
    return true;
}

QString CompactMessage::jsonEscaped(const QString &text)
{
    // Printable ASCII but the quote and the backslash is written as it is: most
    // values (numbers, ids) need no JSON writer.
    const auto plain = [](QChar c) {
        const ushort u = c.unicode();
        return u >= 0x20 && u < 0x7f && u != '"' && u != '\\';
    };
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    // For a"b the writer gives ["a\"b"], 8 bytes; 4 bytes from offset 2 leave a\"b.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // ["..."]: drop the brackets and the quotes.
    return QString::fromUtf8(array.mid(2, array.size() - 4));
}

QString CompactMessage::fillFrame(const QString &frame, const QStringList &values)
{
    QString out;
    out.reserve(frame.size() + 64);
    // The text between two values is copied as one piece.
    int literal = 0;
    for (int i = 0; i < frame.size(); ++i) {
        if (frame.at(i) != QLatin1Char('%') || i + 1 >= frame.size() || !frame.at(i + 1).isDigit())
            continue;
        int n = frame.at(i + 1).digitValue();
        // With 11 values %11 is the eleventh; with 5 values it is the first value followed by the
        // character 1.
        int end = i + 2;
        // Two digits only where such a value exists (%10, %11).
        if (end < frame.size() && frame.at(end).isDigit() && n * 10 + frame.at(end).digitValue() <= values.size()) {
            n = n * 10 + frame.at(end).digitValue();
            ++end;
        }
        // A number without a value, such as %7 with three values, stays in the text. Inserted
        // values are not scanned again, so a %2 inside one is kept.
        if (n >= 1 && n <= values.size()) {
            out += frame.midRef(literal, i - literal);
            out += jsonEscaped(values.at(n - 1));
            literal = end;
            i = end - 1;
        }
    }
    out += frame.midRef(literal);
    return out;
}
