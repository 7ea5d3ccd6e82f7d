/*
 * Turns outside text into a single plain file name, or tests whether a name is one already.
 * reduce() works in a fixed order: characters first, then double dots, then leading dots, then the
 * hash when nothing remains.
 */
#include "PlainFileName.h"

#include <QCryptographicHash>

QString PlainFileName::reduce(const QString &name, const QString &hashSource, const QString &fallbackSuffix)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            out.append(QLatin1Char('_'));
        else
            out.append(c);
    }
    // One pass is not enough: "a....b" becomes "a..b" and only then "a.b".
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("."));
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    if (out.isEmpty()) {
        const QByteArray digest = QCryptographicHash::hash(hashSource.toUtf8(), QCryptographicHash::Md5).toHex();
        out = QString::fromLatin1(digest) + fallbackSuffix;
    }
    return out;
}

bool PlainFileName::isPlain(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}
