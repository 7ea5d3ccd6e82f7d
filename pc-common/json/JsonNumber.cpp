/*
 * Reads integers out of JSON values without losing digits or casting a double that does not fit.
 * The strict readers accept whole numbers only, the truncating ones drop a fraction, and the
 * variant ones turn whatever arrives into a number, with 0 for what has none. JSON numbers go
 * through exactOf() first and fall back to the double. A failed reader leaves its out parameter as
 * it was.
 */
#include "JsonNumber.h"

#include <QVariant>

#include <cmath>
#include <limits>

namespace {
// 2^63 is a double; every double strictly inside (-2^63 - 1, 2^63) fits.
constexpr double kTwo63 = 9223372036854775808.0;

bool inRange(double d)
{
    return d >= -kTwo63 && d < kTwo63;
}
} // namespace

bool JsonNumber::wholeOf(double d, qint64 *out)
{
    // NaN fails every comparison, infinities the range.
    if (!inRange(d) || std::trunc(d) != d)
        return false;
    *out = static_cast<qint64>(d);
    return true;
}

bool JsonNumber::truncatedOf(double d, qint64 *out)
{
    if (!std::isfinite(d))
        return false;
    return wholeOf(std::trunc(d), out);
}

bool JsonNumber::roundedOf(double d, qint64 *out)
{
    if (!std::isfinite(d))
        return false;
    // Halves go up: 2.5 gives 3 and -2.5 gives -2.
    return wholeOf(std::floor(d + 0.5), out);
}

namespace {
// The integer the parser kept for a number written without fraction or exponent.
bool exactOf(const QJsonValue &value, qint64 *out)
{
    const QVariant exact = value.toVariant();
    if (exact.type() != QVariant::LongLong)
        return false;
    *out = exact.toLongLong();
    return true;
}
} // namespace

bool JsonNumber::toInt64(const QJsonValue &value, qint64 *out)
{
    if (!value.isDouble())
        return false;
    return exactOf(value, out) || wholeOf(value.toDouble(), out);
}

bool JsonNumber::truncatedOf(const QJsonValue &value, qint64 *out)
{
    if (!value.isDouble())
        return false;
    return exactOf(value, out) || truncatedOf(value.toDouble(), out);
}

bool JsonNumber::toInt(const QJsonValue &value, int *out)
{
    qint64 v = 0;
    if (!toInt64(value, &v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *out = static_cast<int>(v);
    return true;
}

qint64 JsonNumber::int64Or(const QJsonValue &value, qint64 fallback)
{
    qint64 v = 0;
    return toInt64(value, &v) ? v : fallback;
}

int JsonNumber::intOr(const QJsonValue &value, int fallback)
{
    int v = 0;
    return toInt(value, &v) ? v : fallback;
}

bool JsonNumber::toInt64OrText(const QJsonValue &value, qint64 *out)
{
    if (value.isString()) {
        bool ok = false;
        // The whole trimmed text must be an integer: " 42 " gives 42, while "12.5" and an empty
        // string fail.
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            *out = v;
        return ok;
    }
    return toInt64(value, out);
}

QString JsonNumber::integerText(const QJsonValue &value)
{
    // A value of 2.5 gives an empty text here but "2" from truncatedText().
    qint64 v = 0;
    return toInt64(value, &v) ? QString::number(v) : QString();
}

QString JsonNumber::truncatedText(const QJsonValue &value)
{
    qint64 v = 0;
    return truncatedOf(value, &v) ? QString::number(v) : QString();
}

qint64 JsonNumber::variantInt64(const QJsonValue &value)
{
    qint64 v = 0;
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    // Text that is no integer gives 0, as toLongLong() does on failure; null, arrays and objects
    // reach the last return.
    if (value.isString())
        return value.toString().toLongLong();
    if (value.isDouble() && (exactOf(value, &v) || roundedOf(value.toDouble(), &v)))
        return v;
    return 0;
}

int JsonNumber::variantInt(const QJsonValue &value)
{
    const qint64 v = variantInt64(value);
    // Out of int range means 0, not the nearest limit: 3000000000 gives 0.
    return v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ? 0 : static_cast<int>(v);
}
