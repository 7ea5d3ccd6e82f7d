/*
 * Reads typed members from a JSON object and remembers the first that fails. Absent and null
 * members give the default without an error, while unreadable ones give it and also mark the
 * reader, so callers read what they need and then check ok() once.
 */
#include "ContentReader.h"

#include "pc-common/json/JsonNumber.h"

#include <QJsonValue>

#include <limits>

ContentReader::ContentReader(const QJsonObject &object) : m_object(object) {}

bool ContentReader::has(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    return !v.isUndefined() && !v.isNull();
}

bool ContentReader::toInteger64(const QJsonValue &value, qint64 *out)
{
    // A fraction rounds to the nearest integer; beyond 64 bits there is none.
    if (value.isDouble())
        return JsonNumber::roundedOf(value.toDouble(), out);
    return value.isString() && JsonNumber::toInt64OrText(value, out);
}

qint64 ContentReader::integer64(const QString &key, qint64 absent)
{
    if (!has(key))
        return absent;
    qint64 v = 0;
    if (!toInteger64(m_object.value(key), &v)) {
        markBad(key);
        return absent;
    }
    return v;
}

int ContentReader::integer(const QString &key, int absent)
{
    if (!has(key))
        return absent;
    qint64 v = 0;
    // Reading 64 bits first lets 3000000000 be detected as out of range instead of wrapping to a
    // negative int.
    if (!toInteger64(m_object.value(key), &v) || v < std::numeric_limits<int>::min()
        || v > std::numeric_limits<int>::max()) {
        markBad(key);
        return absent;
    }
    return int(v);
}

QString ContentReader::text(const QString &key)
{
    if (!has(key))
        return QString();
    const QJsonValue v = m_object.value(key);
    if (!v.isString()) {
        markBad(key);
        return QString();
    }
    return v.toString();
}

QString ContentReader::id(const QString &key)
{
    if (!has(key))
        return QString();
    const QJsonValue v = m_object.value(key);
    if (v.isString())
        return v.toString();
    // A text id is returned unchanged, even when empty; the number 12 becomes "12".
    qint64 n = 0;
    if (v.isDouble() && toInteger64(v, &n))
        return QString::number(n);
    markBad(key);
    return QString();
}

void ContentReader::markBad(const QString &key)
{
    // Later failures do not overwrite the first key, so bad() names the earliest one.
    if (m_bad.isEmpty())
        m_bad = key;
}
