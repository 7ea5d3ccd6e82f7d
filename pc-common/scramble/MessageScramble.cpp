/*
 * Scrambles and unscrambles byte arrays in place by XORing a range with one byte folded from the
 * configured key. XOR undoes itself, so both directions share xorRange(), and a text comes back
 * only while the folded key is the same as when it was scrambled.
 */
#include "MessageScramble.h"

#include "platform/os/LumoSettings.h"

#include <QDebug>
#include <QMutex>

namespace {

// XORing with each key byte in turn equals one XOR with all of them folded.
char foldedKey()
{
    static QMutex mutex;
    static QString readFrom;
    static char folded = 0;
    static bool read = false;
    const QString path = LumoSettings::filePath();
    QMutexLocker lock(&mutex);
    // The key is cached per settings path: a key changed within the same file stays unseen while
    // the path is the same.
    if (!read || path != readFrom) {
        const QByteArray key = LumoSettings::text(QStringLiteral("MessageScramble/key")).toLatin1();
        if (key.size() != 8)
            qCritical() << "MessageScramble::key is not 8 characters in" << path;
        folded = 0;
        for (char c : key)
            folded = char(folded ^ c);
        readFrom = path;
        read = true;
    }
    return folded;
}

void xorRange(QByteArray &bytes, int begin, int end)
{
    const char k = foldedKey();
    // Clamped to the array: 2 to 50 on 10 bytes covers positions 2 to 9.
    if (end < 0 || end > bytes.size())
        end = bytes.size();
    if (begin < 0)
        begin = 0;
    if (k == 0 || begin >= end)
        return;
    char *p = bytes.data();
    for (int i = begin; i < end; ++i)
        p[i] = char(p[i] ^ k);
}

} // namespace

QByteArray MessageScramble::key()
{
    return LumoSettings::text(QStringLiteral("MessageScramble/key")).toLatin1();
}

void MessageScramble::scramble(QByteArray &bytes, int begin, int end)
{
    xorRange(bytes, begin, end);
}

void MessageScramble::unscramble(QByteArray &bytes)
{
    xorRange(bytes, 0, -1);
}

QString MessageScramble::unscrambleToText(const QByteArray &bytes)
{
    QByteArray plain = bytes;
    unscramble(plain);
    return QString::fromUtf8(plain);
}
