/*
 * Converts stored compact messages to the board form and reads either form into the values a board
 * paints. wireTrail() first tries the small PlainTrail reader and falls back to QJsonDocument when
 * that refuses the text, so both ways have to agree on every value they share. boardText() extends
 * the parsed message and splices the point list into its finished text. Wire numbers pass through
 * one rule, division by 10^6 at six decimals, whichever path handles them.
 */
#include "WhiteBoardMsg.h"

#include "classroom/core/ClassroomWords.h"

#include <QDebug>
#include <QJsonParseError>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// text6(fromWire(wire)) appended: a whole wire number below 2^52 in size is
// written from its digits (its quotient by 10^6 is the double nearest the
// exact one, whose six decimals are those digits); anything else as text6 writes it.
void appendText6(QByteArray *out, double wire)
{
    // The comparison with trunc() sends fractions and NaN to the general formatting below, and the
    // limit keeps the cast to qint64 exact.
    if (wire == std::trunc(wire) && std::fabs(wire) < 4.0e15) {
        const qint64 v = qint64(wire);
        // The sign is written apart from the digits because the integer quotient would lose it: -5
        // has quotient 0 and must come out as "-0.000005".
        if (std::signbit(wire))
            *out += '-';
        const quint64 magnitude = quint64(v < 0 ? -v : v);
        *out += QByteArray::number(magnitude / 1000000);
        // Filled from the right so that leading zeros stay: 1234567 gives "1" and ".234567", while
        // 50 gives "0" and ".000050".
        char fraction[8] = {'.', 0, 0, 0, 0, 0, 0, 0};
        quint64 rest = magnitude % 1000000;
        for (int i = 6; i >= 1; --i) {
            fraction[i] = char('0' + rest % 10);
            rest /= 10;
        }
        out->append(fraction, 7);
        return;
    }
    *out += QByteArray::number(wire / 1000000.0, 'f', 6);
}

// Texts of the board form, numbers where a panel hands numbers.
double number(const QJsonValue &value)
{
    // A missing member or a text that is no number reads as 0.
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

// Reads a stored trail in its plain form, the form the server relays: ASCII
// texts without escapes, integer numbers of up to 18 digits, no repeated
// member among those read. Every board repaint reads each stroke of the page,
// and this costs a fraction of building a document. Whatever is not in that
// form is left to QJsonDocument (read() false), so both give the same values.
class PlainTrail
{
public:
    // Both pointers go straight into the buffer of text, with no copy made, so that string has to
    // outlive the reader.
    explicit PlainTrail(const QString &text)
        : p(reinterpret_cast<const ushort *>(text.constData())), e(p + text.size())
    {
    }

    // Fills *t while it walks the text, so t must come in freshly constructed: points are appended
    // and members that are absent stay as they were. After a false return t may be half filled.
    bool read(WhiteBoardMsg::Trail *t)
    {
        bool sawCmd = false, sawContent = false, isTrail = false;
        if (!take('{'))
            return false;
        if (!take('}')) {
            do {
                const ushort *k = nullptr, *kEnd = nullptr;
                if (!string(&k, &kEnd) || !take(':'))
                    return false;
                if (is(k, kEnd, "cmd")) {
                    if (sawCmd)
                        return false;
                    sawCmd = true;
                    const ushort *v = nullptr, *vEnd = nullptr;
                    if (peek() == '"') {
                        if (!string(&v, &vEnd))
                            return false;
                        // A cmd that is not a text is skipped as a value and leaves isTrail false.
                        isTrail = is(v, vEnd, "trail");
                    } else if (!value()) {
                        return false;
                    }
                } else if (is(k, kEnd, "content")) {
                    if (sawContent)
                        return false;
                    sawContent = true;
                    // An object is read into t; content of another kind is skipped, and the
                    // message can still be a valid trail without points.
                    if (peek() == '{' ? !content(t) : !value())
                        return false;
                } else if (!value()) {
                    return false;
                }
            } while (take(','));
            if (!take('}'))
                return false;
        }
        // Anything but white space after the closing brace is refused.
        space();
        if (p != e)
            return false;
        // Content may stand before cmd, so t can already be filled when the message proves to be
        // no trail; it is emptied here. The answer is still true, because the text was understood
        // and a second parse would find nothing more.
        if (!isTrail) {
            *t = WhiteBoardMsg::Trail();
            return true;
        }
        t->valid = true;
        return true;
    }

private:
    static bool is(const ushort *from, const ushort *to, const char *word)
    {
        for (; from < to && *word; ++from, ++word)
            if (*from != ushort(uchar(*word)))
                return false;
        // Both ends must be reached together, so neither a prefix nor a longer key matches: "pt"
        // and "ptsx" are not "pts".
        return from == to && !*word;
    }
    void space()
    {
        while (p < e && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    ushort peek()
    {
        space();
        // The 0 given at the end of the text equals no character the callers look for, so running
        // out of text fails like a wrong token.
        return p < e ? *p : 0;
    }
    bool take(char c)
    {
        // On a mismatch the position moves past white space but not past the character, which lets
        // callers try one token after another.
        if (peek() != ushort(c))
            return false;
        ++p;
        return true;
    }
    bool string(const ushort **from, const ushort **to)
    {
        if (!take('"'))
            return false;
        *from = p;
        while (p < e && *p != '"') {
            // With escapes and non-ASCII characters refused, the raw range between the quotes is
            // already the value and needs no decoding.
            if (*p < 0x20 || *p > 0x7e || *p == '\\')
                return false;
            ++p;
        }
        if (p == e)
            return false;
        *to = p++;
        return true;
    }
    // After the number comes a separator: a fraction or exponent is not the plain form.
    bool integer(qint64 *v)
    {
        const bool negative = take('-');
        // Looks at *p directly, so a space after the minus fails. "0" is accepted, "05" is not.
        if (p == e || *p < '0' || *p > '9' || (*p == '0' && p + 1 < e && p[1] >= '0' && p[1] <= '9'))
            return false;
        qint64 n = 0;
        int digits = 0;
        for (; p < e && *p >= '0' && *p <= '9'; ++p) {
            // Eighteen digits stay below 2^63, so n cannot overflow.
            if (++digits > 18)
                return false;
            n = n * 10 + (*p - '0');
        }
        if (p < e && (*p == '.' || *p == 'e' || *p == 'E'))
            return false;
        *v = negative ? -n : n;
        return true;
    }
    bool word(const char *w)
    {
        // A mismatch leaves the position inside the word; that does no harm, since a false from
        // here ends the whole read.
        for (; *w; ++w, ++p)
            if (p == e || *p != ushort(uchar(*w)))
                return false;
        return true;
    }
    bool value()
    {
        // Bounds the recursion: the 65th level is refused and the text goes to QJsonDocument.
        // Depth stays raised on this return, which does not matter once the read has failed.
        if (++depth > 64)
            return false;
        bool ok = false;
        switch (peek()) {
        case '"': {
            const ushort *a = nullptr, *b = nullptr;
            ok = string(&a, &b);
            break;
        }
        case '{':
            ++p;
            ok = true;
            // The empty object is settled before the loop, so a comma must be followed by another
            // member and a trailing one is refused.
            if (!take('}')) {
                do {
                    const ushort *a = nullptr, *b = nullptr;
                    ok = string(&a, &b) && take(':') && value();
                } while (ok && take(','));
                ok = ok && take('}');
            }
            break;
        case '[':
            ++p;
            ok = true;
            if (!take(']')) {
                do
                    ok = value();
                while (ok && take(','));
                ok = ok && take(']');
            }
            break;
        case 't':
            ok = word("true");
            break;
        case 'f':
            ok = word("false");
            break;
        case 'n':
            ok = word("null");
            break;
        default: {
            qint64 n = 0;
            ok = integer(&n);
        }
        }
        --depth;
        return ok;
    }
    // A member read as a number: an integer, or 0 (toDouble() of what is none).
    bool numberOrNone(bool *isNumber, qint64 *n)
    {
        const ushort c = peek();
        *isNumber = c == '-' || (c >= '0' && c <= '9');
        // For a value that is no number, *n keeps what the caller put there, and the value is
        // still checked and stepped over.
        return *isNumber ? integer(n) : value();
    }
    bool content(WhiteBoardMsg::Trail *t)
    {
        bool sawPts = false, sawWidth = false, sawType = false, sawColor = false;
        // read() has already seen this brace through peek(), so the take cannot fail.
        take('{');
        if (take('}'))
            return true;
        do {
            const ushort *k = nullptr, *kEnd = nullptr;
            if (!string(&k, &kEnd) || !take(':'))
                return false;
            if (is(k, kEnd, "pts")) {
                if (sawPts)
                    return false;
                sawPts = true;
                if (peek() != '[') {
                    if (!value())
                        return false;
                    // In a do-while loop, continue goes to the take(',') test, so the next member
                    // is still looked for.
                    continue;
                }
                ++p;
                if (take(']'))
                    continue;
                qint64 x = 0, y = 0;
                bool haveX = false;
                do {
                    if (!integer(haveX ? &y : &x))
                        return false;
                    // A point is stored when its y arrives. [100000,200000,300000] gives the
                    // single point (0.1, 0.2), and the unpaired last x is dropped as in
                    // wireTrail().
                    if (haveX)
                        t->points.append(QPointF(WhiteBoardMsg::boardValue(double(x)),
                                                 WhiteBoardMsg::boardValue(double(y))));
                    haveX = !haveX;
                } while (take(','));
                if (!take(']'))
                    return false;
            } else if (is(k, kEnd, "width")) {
                bool isNumber = false;
                qint64 n = 0;
                if (sawWidth || !numberOrNone(&isNumber, &n))
                    return false;
                sawWidth = true;
                t->width = WhiteBoardMsg::boardValue(isNumber ? double(n) : 0.0);
            } else if (is(k, kEnd, "type")) {
                bool isNumber = false;
                qint64 n = 0;
                if (sawType || !numberOrNone(&isNumber, &n))
                    return false;
                sawType = true;
                // The number 1 alone means pencil; a text "1" or a missing type leaves the eraser,
                // as the fallback in wireTrail() does.
                t->pencil = isNumber && n == 1;
            } else if (is(k, kEnd, "color")) {
                if (sawColor)
                    return false;
                sawColor = true;
                if (peek() == '"') {
                    const ushort *v = nullptr, *vEnd = nullptr;
                    if (!string(&v, &vEnd))
                        return false;
                    // This constructor copies the characters, so the colour remains valid after
                    // the message text is gone.
                    t->color = QString(reinterpret_cast<const QChar *>(v), int(vEnd - v));
                } else if (!value()) {
                    return false;
                }
            } else if (!value()) {
                return false;
            }
        } while (take(','));
        return take('}');
    }

    const ushort *p;
    const ushort *const e;
    int depth = 0;
};

} // namespace

WhiteBoardMsg::~WhiteBoardMsg() = default;

qint64 WhiteBoardMsg::toWire(double value)
{
    // Example: 0.1234567 scales to 123456.7 and is sent as 123456.
    const double scaled = value * 1000000.0;
    // NaN or out of range would make the cast undefined.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.0e18)
        return 0;
    return static_cast<qint64>(std::trunc(scaled));
}

double WhiteBoardMsg::fromWire(double wire)
{
    return wire / 1000000.0;
}

QString WhiteBoardMsg::text6(double value)
{
    return QString::number(value, 'f', 6);
}

QString WhiteBoardMsg::general6(double value)
{
    return QString::number(value, 'g', 6);
}

double WhiteBoardMsg::viewToContentY(double y, double boardHeight, double contentHeight, double offsetY)
{
    // With board height 500, content height 2000 and offset 1, the view's y 0.5 becomes 500 * 1.5
    // / 2000 = 0.375. Without a content height there is nothing to divide by, and y is returned
    // unchanged.
    if (contentHeight <= 0)
        return y;
    return boardHeight * (offsetY + y) / contentHeight;
}

double WhiteBoardMsg::contentToViewY(double y, double boardHeight, double contentHeight, double offsetY)
{
    // Inverse of the above: (2000 * 0.375 - 500 * 1) / 500 = 0.5.
    if (boardHeight <= 0)
        return y;
    return (contentHeight * y - boardHeight * offsetY) / boardHeight;
}

double WhiteBoardMsg::boardValue(double wire)
{
    // An integer below 2^53 divided by 10^6 is the double nearest the exact
    // quotient, and so is the six-decimal text of it read back: no text needed.
    if (wire == std::trunc(wire) && std::fabs(wire) < 9.0e15)
        return fromWire(wire);
    // A fractional wire value is rounded by the text: 1234.5678 becomes "0.001235" and then
    // 0.001235.
    return text6(fromWire(wire)).toDouble();
}

WhiteBoardMsg::Trail WhiteBoardMsg::boardTrail(const QString &boardText)
{
    Trail t;
    const QJsonDocument doc = QJsonDocument::fromJson(boardText.toUtf8());
    if (!doc.isObject())
        return t;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("domain")).toString() != QLatin1String("draw")
        || o.value(QStringLiteral("command")).toString() != QLatin1String("trail"))
        return t;
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();
    const QJsonArray trail = content.value(QStringLiteral("trail")).toArray();
    t.points.reserve(trail.size());
    for (const QJsonValue &p : trail) {
        const QJsonObject point = p.toObject();
        t.points.append(QPointF(number(point.value(QStringLiteral("x"))), number(point.value(QStringLiteral("y")))));
    }
    t.width = number(content.value(QStringLiteral("width")));
    t.pencil = content.value(QStringLiteral("type")).toString() == QLatin1String("pencil");
    t.color = content.value(QStringLiteral("color")).toString();
    t.valid = true;
    return t;
}

bool WhiteBoardMsg::plainWireTrail(const QString &wireText, Trail *trail)
{
    return PlainTrail(wireText).read(trail);
}

WhiteBoardMsg::Trail WhiteBoardMsg::wireTrail(const QString &wireText)
{
    Trail t;
    if (plainWireTrail(wireText, &t))
        return t;
    // The refused quick read may have stored some points already; without this reset they would
    // appear twice.
    t = Trail();
    const QJsonDocument doc = QJsonDocument::fromJson(wireText.toUtf8());
    if (!doc.isObject())
        return t;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("cmd")).toString() != QLatin1String("trail"))
        return t;
    const QJsonObject content = o.value(QStringLiteral("content")).toObject();
    const QJsonArray pts = content.value(QStringLiteral("pts")).toArray();
    t.points.reserve(pts.size() / 2);
    for (int i = 0; i + 1 < pts.size(); i += 2)
        t.points.append(QPointF(boardValue(pts.at(i).toDouble()), boardValue(pts.at(i + 1).toDouble())));
    t.width = boardValue(content.value(QStringLiteral("width")).toDouble());
    // The fallback -1 keeps a missing or non-numeric type from counting as pencil.
    t.pencil = content.value(QStringLiteral("type")).toDouble(-1) == 1;
    t.color = content.value(QStringLiteral("color")).toString();
    t.valid = true;
    return t;
}

QString WhiteBoardMsg::boardText(const QString &message)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning() << "json trail msg  parse is failed!";
        return QString();
    }
    QJsonObject object = doc.object();
    if (object.value(ClassroomWords::keyCmd).toString() != ClassroomWords::cmdTrail)
        return QString();

    QJsonObject content = object.value(ClassroomWords::keyContent).toObject();
    const QJsonArray pts = content.value(QStringLiteral("pts")).toArray();
    const bool pencil = content.value(QStringLiteral("type")).toDouble(-1) == 1;
    // The parsed object is extended rather than built anew: pts stays, while type and width are
    // overwritten with their board texts.
    content.insert(QStringLiteral("type"), pencil ? QStringLiteral("pencil") : QStringLiteral("eraser"));
    content.insert(QStringLiteral("width"),
                   text6(fromWire(content.value(QStringLiteral("width")).toDouble())));
    object.insert(QStringLiteral("command"), QStringLiteral("trail"));
    object.insert(QStringLiteral("domain"), QStringLiteral("draw"));

    // The points are written here, as the document writes them
    // ({"x":"0.100000","y":"0.200000"}), in place of a marker value: an object
    // per point costs most of the whole text.
    static const QString markerValue = QStringLiteral("\x01trail\x02");
    // Taken from the JSON writer itself, with the array brackets cut off, so the search text has
    // exactly the escapes the writer gives the control characters.
    static const QByteArray markerText =
        QJsonDocument(QJsonArray{markerValue}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    static const QByteArray marker = "\"trail\":" + markerText;
    content.insert(QStringLiteral("trail"), markerValue);
    object.insert(ClassroomWords::keyContent, content);
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    const int at = text.indexOf(marker);
    // The splice needs exactly one hit, otherwise it could replace a part of the stroke's own
    // data.
    if (at >= 0 && text.indexOf(marker, at + 1) < 0) {
        QByteArray trail;
        // A point such as {"x":"0.100000","y":"0.200000"} is 31 bytes, 32 with its comma, hence 16
        // for each number in pts; the 2 are the brackets.
        trail.reserve(pts.size() * 16 + 2);
        trail += '[';
        for (int i = 0; i + 1 < pts.size(); i += 2) {
            if (i > 0)
                trail += ',';
            trail += "{\"x\":\"";
            appendText6(&trail, pts.at(i).toDouble());
            trail += "\",\"y\":\"";
            appendText6(&trail, pts.at(i + 1).toDouble());
            trail += "\"}";
        }
        trail += ']';
        // The start is moved past the key, so "trail": stays in the text and just the marker value
        // is replaced.
        text.replace(at + marker.size() - markerText.size(), markerText.size(), trail);
        return QString::fromUtf8(text);
    }
    // The stroke carries the marker itself somewhere: the whole document.
    QJsonArray trail;
    for (int i = 0; i + 1 < pts.size(); i += 2) {
        trail.append(QJsonObject{{QStringLiteral("x"), text6(fromWire(pts.at(i).toDouble()))},
                                 {QStringLiteral("y"), text6(fromWire(pts.at(i + 1).toDouble()))}});
    }
    content.insert(QStringLiteral("trail"), trail);
    object.insert(ClassroomWords::keyContent, content);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
