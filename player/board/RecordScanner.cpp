#include "RecordScanner.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Qt's reader refuses documents nested deeper than this.
constexpr int kNestingLimit = 1024;

bool isDigit(QChar c)
{
    return unsigned(c.unicode()) - '0' < 10u;
}

// Names are compared by the dozen on every line: their lengths first.
inline bool sameText(const QChar *begin, const QChar *end, QLatin1String text)
{
    if (end - begin != text.size())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        if (begin[i].unicode() != uchar(text.data()[i]))
            return false;
    }
    return true;
}

// The runs that make up most of a line (the digits of stroke points, the
// text of strings) eight characters at a time where the processor can.
const QChar *afterDigits(const QChar *p, const QChar *e)
{
#if defined(__SSE2__)
    const __m128i belowZero = _mm_set1_epi16('0' - 1);
    const __m128i aboveNine = _mm_set1_epi16('9' + 1);
    while (e - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int digits = _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi16(v, belowZero), _mm_cmplt_epi16(v, aboveNine)));
        if (digits != 0xffff)
            return p + __builtin_ctz(~digits) / 2;
        p += 8;
    }
#endif
    while (p < e && isDigit(*p))
        ++p;
    return p;
}

// The first quote or backslash from p, or e.
const QChar *toQuoteOrEscape(const QChar *p, const QChar *e)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i backslash = _mm_set1_epi16('\\');
    while (e - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, backslash)));
        if (found)
            return p + __builtin_ctz(found) / 2;
        p += 8;
    }
#endif
    while (p < e && p->unicode() != '"' && p->unicode() != '\\')
        ++p;
    return p;
}

bool isHex(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u <= '9')
        return u - '0';
    return (u | 0x20) - 'a' + 10;
}

// A string as written: its value is made only when asked for.
QString unescape(QStringView text, bool escaped)
{
    if (!escaped) {
        // As Qt's reader gives a string value: one without escapes loses a
        // leading byte order mark (a name keeps it).
        if (!text.isEmpty() && text.front().unicode() == 0xfeff)
            text = text.mid(1);
        return text.toString();
    }
    QString out;
    out.reserve(int(text.size()));
    const QChar *end = text.data() + text.size();
    for (const QChar *c = text.data(); c < end; ++c) {
        if (c->unicode() != '\\') {
            out.append(*c);
            continue;
        }
        ++c;
        switch (c->unicode()) {
        case 'b': out.append(QLatin1Char('\b')); break;
        case 'f': out.append(QLatin1Char('\f')); break;
        case 'n': out.append(QLatin1Char('\n')); break;
        case 'r': out.append(QLatin1Char('\r')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 'u': {
            ushort u = 0;
            for (int i = 1; i <= 4; ++i)
                u = ushort((u << 4) | hexValue(c[i]));
            out.append(QChar(u));
            c += 4;
            break;
        }
        default: out.append(*c); break;
        }
    }
    return out;
}

} // namespace

// The grammar and leniencies of Qt 5's JSON reader, over UTF-16: white space
// is blank, tab, line feed and carriage return; a byte order mark may lead;
// an escape of any other ASCII character stands for that character; numbers
// are what QByteArray's conversions take, and out of double's range refused.
// Each step takes the position and gives the one after what it read, or
// null where the line stops being what Qt's reader takes.
class RecordScannerParse
{
public:
    using Member = RecordScanner::Member;
    using Fields = RecordScanner::Fields;

    explicit RecordScannerParse(const QChar *end) : e(end) {}

    bool document(const QChar *p, Fields *fields) const
    {
        if (p < e && p->unicode() == 0xfeff)
            ++p;
        p = space(p);
        if (p == e || p->unicode() != '{')
            return false;
        p = topObject(p + 1, fields);
        return p && space(p) == e;
    }

private:
    struct Text
    {
        const QChar *begin = nullptr;
        const QChar *end = nullptr;
        bool escaped = false;

        bool is(QLatin1String name) const
        {
            if (escaped)
                return unescape(QStringView(begin, end), true) == name;
            return sameText(begin, end, name);
        }
    };

    const QChar *space(const QChar *p) const
    {
        while (p < e) {
            const ushort u = p->unicode();
            if (u > ' ' || (u != ' ' && u != '\t' && u != '\n' && u != '\r'))
                break;
            ++p;
        }
        return p;
    }

    // The next structural character, taken (*t; 0 for anything else).
    const QChar *token(const QChar *p, ushort *t) const
    {
        p = space(p);
        if (p == e) {
            *t = 0;
            return p;
        }
        const ushort u = p->unicode();
        switch (u) {
        case '{': case '}': case '[': case ']': case ':': case ',': case '"':
            *t = u;
            break;
        default:
            *t = 0;
            break;
        }
        return p + 1;
    }

    // After the opening quote; a quote at the line's very end does not close.
    const QChar *string(const QChar *p, Text *text) const
    {
        text->begin = p;
        text->escaped = false;
        for (;;) {
            p = toQuoteOrEscape(p, e);
            if (p >= e)
                return nullptr;
            if (p->unicode() == '"') {
                text->end = p++;
                return p < e ? p : nullptr;
            }
            text->escaped = true;
            if (++p >= e)
                return nullptr;
            const ushort escaped = p->unicode();
            if (escaped == 'u') {
                if (e - p < 5 || !isHex(p[1]) || !isHex(p[2]) || !isHex(p[3]) || !isHex(p[4]))
                    return nullptr;
                p += 5;
            } else if (escaped >= 0x80) {
                // Qt's reader takes one byte after the backslash and then
                // finds the rest of the character's UTF-8 broken.
                return nullptr;
            } else {
                ++p;
            }
        }
    }

    static void setInteger(Member *out, qint64 n)
    {
        *out = Member();
        out->m_type = QJsonValue::Double;
        out->m_integral = true;
        out->m_integer = n;
    }

    const QChar *number(const QChar *p, Member *out) const
    {
        const QChar *start = p;
        if (p < e && p->unicode() == '-')
            ++p;
        const QChar *digits = p;
        if (p < e && p->unicode() == '0')
            ++p;
        else
            p = afterDigits(p, e);
        const int digitCount = int(p - digits);
        bool isInt = true;
        if (p < e && p->unicode() == '.') {
            isInt = false;
            p = afterDigits(p + 1, e);
        }
        if (p < e && (p->unicode() == 'e' || p->unicode() == 'E')) {
            isInt = false;
            ++p;
            if (p < e && (p->unicode() == '-' || p->unicode() == '+'))
                ++p;
            p = afterDigits(p, e);
        }
        if (p >= e)
            return nullptr;
        // Up to 18 digits always fit; longer ones take the exact conversion below.
        if (isInt && digitCount >= 1 && digitCount <= 18) {
            if (out) {
                qint64 whole = 0;
                for (const QChar *d = digits; d < digits + digitCount; ++d)
                    whole = whole * 10 + (d->unicode() - '0');
                setInteger(out, start->unicode() == '-' ? -whole : whole);
            }
            return p;
        }
        // The rare forms: exactly Qt's conversions of the text.
        const QByteArray text = QStringView(start, p).toLatin1();
        bool ok = false;
        if (isInt) {
            const qlonglong n = text.toLongLong(&ok);
            if (ok) {
                if (out)
                    setInteger(out, qint64(n));
                return p;
            }
        }
        const double d = text.toDouble(&ok);
        if (!ok)
            return nullptr;
        if (out) {
            *out = Member();
            out->m_type = QJsonValue::Double;
            out->m_double = d;
        }
        return p;
    }

    const QChar *literal(const QChar *p, QLatin1String word, QJsonValue::Type type, bool truth, Member *out) const
    {
        if (e - p < word.size() || QStringView(p, word.size()) != word)
            return nullptr;
        if (out) {
            *out = Member();
            out->m_type = type;
            out->m_bool = truth;
        }
        return p + word.size();
    }

    static void setKind(Member *out, QJsonValue::Type type)
    {
        if (out) {
            *out = Member();
            out->m_type = type;
        }
    }

    // At the value's first character; out, when given, takes the value
    // (arrays and objects as empty ones of their type: nothing here reads more).
    const QChar *value(const QChar *p, int depth, Member *out) const
    {
        if (p >= e)
            return nullptr;
        switch (p->unicode()) {
        case '"': {
            Text text;
            p = string(p + 1, &text);
            if (p && out) {
                *out = Member();
                out->m_type = QJsonValue::String;
                out->m_text = QStringView(text.begin, text.end);
                out->m_escaped = text.escaped;
            }
            return p;
        }
        case '{':
            setKind(out, QJsonValue::Object);
            return object(p + 1, depth + 1, nullptr);
        case '[':
            setKind(out, QJsonValue::Array);
            return array(p + 1, depth + 1);
        case 't':
            return literal(p, QLatin1String("true"), QJsonValue::Bool, true, out);
        case 'f':
            return literal(p, QLatin1String("false"), QJsonValue::Bool, false, out);
        case 'n':
            return literal(p, QLatin1String("null"), QJsonValue::Null, false, out);
        case ']':
        case '}':
            return nullptr;
        default:
            return number(p, out);
        }
    }

    // A plain whole number of up to 18 digits, passed over; null for any
    // other value. Most of a record is stroke points.
    const QChar *plainInteger(const QChar *p) const
    {
        if (p->unicode() == '-')
            ++p;
        const QChar *digits = p;
        if (p < e && p->unicode() == '0')
            ++p;
        else
            p = afterDigits(p, e);
        const qptrdiff n = p - digits;
        if (n < 1 || n > 18 || p >= e)
            return nullptr;
        const ushort next = p->unicode();
        return next == '.' || next == 'e' || next == 'E' ? nullptr : p;
    }

    const QChar *array(const QChar *p, int depth) const
    {
        if (depth > kNestingLimit)
            return nullptr;
        p = space(p);
        if (p == e)
            return nullptr;
        if (p->unicode() == ']')
            return p + 1;
        for (;;) {
            p = space(p);
            if (p == e)
                return nullptr;
            const QChar *after = isDigit(*p) || p->unicode() == '-' ? plainInteger(p) : nullptr;
            p = after ? after : value(p, depth, nullptr);
            if (!p)
                return nullptr;
            ushort t = 0;
            p = token(p, &t);
            if (t == ']')
                return p;
            if (t != ',')
                return nullptr;
        }
    }

    // One member's name, its separator and the start of its value.
    const QChar *memberName(const QChar *p, Text *key) const
    {
        p = string(p, key);
        if (!p)
            return nullptr;
        ushort t = 0;
        p = token(p, &t);
        if (t != ':')
            return nullptr;
        p = space(p);
        return p == e ? nullptr : p;
    }

    // What follows a member: the next member's name (*more) or the end.
    const QChar *afterMember(const QChar *p, bool *more) const
    {
        ushort t = 0;
        p = token(p, &t);
        *more = false;
        if (t == '}')
            return p;
        if (t != ',')
            return nullptr;
        p = token(p, &t);
        *more = t == '"';
        return *more ? p : nullptr;
    }

    // After "{": each member's name, and read(name, start of its value)
    // giving the position after the value.
    template<typename Read>
    const QChar *members(const QChar *p, Read read) const
    {
        ushort t = 0;
        p = token(p, &t);
        if (t == '}')
            return p;
        if (t != '"')
            return nullptr;
        bool more = true;
        while (more) {
            Text key;
            p = memberName(p, &key);
            if (!p)
                return nullptr;
            p = read(key, p);
            if (!p || !(p = afterMember(p, &more)))
                return nullptr;
        }
        return p;
    }

    // After "{"; num, when given, takes the object's "num".
    const QChar *object(const QChar *p, int depth, Member *num) const
    {
        if (depth > kNestingLimit)
            return nullptr;
        return members(p, [&](const Text &key, const QChar *at) {
            return value(at, depth, num && key.is(QLatin1String("num")) ? num : nullptr);
        });
    }

    const QChar *topObject(const QChar *p, Fields *f) const
    {
        return members(p, [&](const Text &key, const QChar *at) {
            if (key.is(QLatin1String("content"))) {
                // A later "content" replaces an earlier one, "num" and all.
                f->num = Member();
                return at->unicode() == '{' ? object(at + 1, 2, &f->num) : value(at, 1, nullptr);
            }
            Member *into = nullptr;
            if (key.is(QLatin1String("cmd")))
                into = &f->cmd;
            else if (key.is(QLatin1String("uid")))
                into = &f->uid;
            else if (key.is(QLatin1String("ts")))
                into = &f->ts;
            else if (key.is(QLatin1String("domain")))
                into = &f->domain;
            return value(at, 1, into);
        });
    }

    const QChar *e;
};

QString RecordScanner::Member::string() const
{
    return m_type == QJsonValue::String ? unescape(m_text, m_escaped) : QString();
}

namespace {
template<typename Text>
bool stringIs(QJsonValue::Type type, QStringView written, bool escaped, const Text &text)
{
    if (type != QJsonValue::String)
        return false;
    if (escaped || (!written.isEmpty() && written.front().unicode() == 0xfeff))
        return unescape(written, escaped) == text;
    return written == text;
}

template<>
bool stringIs(QJsonValue::Type type, QStringView written, bool escaped, const QLatin1String &text)
{
    if (type != QJsonValue::String)
        return false;
    if (escaped || (!written.isEmpty() && written.front().unicode() == 0xfeff))
        return unescape(written, escaped) == text;
    return sameText(written.data(), written.data() + written.size(), text);
}
} // namespace

bool RecordScanner::Member::isString(QLatin1String text) const
{
    return stringIs(m_type, m_text, m_escaped, text);
}

bool RecordScanner::Member::isString(QStringView text) const
{
    return stringIs(m_type, m_text, m_escaped, text);
}

QJsonValue RecordScanner::Member::value() const
{
    switch (m_type) {
    case QJsonValue::String:
        return QJsonValue(string());
    case QJsonValue::Double:
        return m_integral ? QJsonValue(m_integer) : QJsonValue(m_double);
    case QJsonValue::Bool:
        return QJsonValue(m_bool);
    default:
        return QJsonValue(m_type);
    }
}

RecordScanner::Fields RecordScanner::scan(QStringView line)
{
    Fields fields;
    const RecordScannerParse scan(line.data() + line.size());
    if (!scan.document(line.data(), &fields))
        return Fields();
    fields.object = true;
    return fields;
}
