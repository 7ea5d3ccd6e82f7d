/*
 * Bounds a text for logging: with keep at 200, 250 characters become the first 200 plus "… (250
 * characters)".
 */
#include "LogText.h"

QString LogText::cut(const QString &text, int keep)
{
    if (text.size() <= keep)
        return text;
    return text.left(keep) + QStringLiteral("… (%1 characters)").arg(text.size());
}
