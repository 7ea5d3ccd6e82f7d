#pragma once
#include <QString>

// The line form of a message text (TCP lines, replay files): Base64 of the
// scrambled UTF-8 bytes, without the "AES" prefix and line end.
QString encodeLine(const QString &text);
// Base64 (characters outside the alphabet skipped), unscrambled, UTF-8; the
// text ends at a zero byte.
QString decodeLine(const QString &line);
