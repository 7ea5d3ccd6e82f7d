#pragma once
#include <QByteArray>
#include <QString>

// The scramble frame: 2-byte little-endian frame length, 6-byte user id and
// 6-byte lesson id (little-endian, from StudentData), the UTF-8 text, a line
// feed; ids and text scrambled. GUI thread (it reads StudentData).
QByteArray encodeDatagram(const QString &text);

// Removes the scramble from every byte and reads them as UTF-8; hand in only
// the scrambled part of a frame.
QString xorScrambleReverse(const QByteArray &bytes);

// The line form of a message text (TCP lines, replay files): Base64 of the
// scrambled UTF-8 bytes, without the "AES" prefix and line end.
QString encodeLine(const QString &text);
// Base64 (characters outside the alphabet skipped), unscrambled, UTF-8; the
// text ends at a zero byte.
QString decodeLine(const QString &line);
