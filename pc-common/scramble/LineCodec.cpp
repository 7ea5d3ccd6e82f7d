/*
 * Turns message text into a one-line Base64 form and back, leaving the scrambling itself to
 * MessageScramble.
 */
#include "LineCodec.h"

#include "MessageScramble.h"

QString encodeLine(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    MessageScramble::scramble(bytes);
    return QString::fromLatin1(bytes.toBase64());
}

QString decodeLine(const QString &line)
{
    return MessageScramble::unscrambleToText(QByteArray::fromBase64(line.toLatin1()));
}
