#pragma once
#include <QByteArray>
#include <QString>

#include "pc-common/scramble/LineCodec.h"

// The scramble frame: 2-byte little-endian frame length, 6-byte user id and
// 6-byte lesson id (little-endian, from the lesson record handed in:
// EngineRecord::current()), the UTF-8 text, a line feed; ids and text
// scrambled. GUI thread (it reads the record).
QByteArray encodeDatagram(const QString &text);
// The same frame with the two ids handed in (decimal texts; 0 when not a number).
QByteArray encodeDatagram(const QString &text, const QString &userId, const QString &lessonId);

// Removes the scramble from every byte and reads them as UTF-8; hand in only
// the scrambled part of a frame.
QString xorScrambleReverse(const QByteArray &bytes);

