#pragma once
#include <QString>

// Keeps secrets out of log text: the values of secret keys (tokens, password
// digests, keys, signatures) in key=value, "key": value and header forms, and
// every registered secret value wherever it stands, become "***".
// Thread-safe: the message handler calls it from any thread.
class LogMask
{
public:
    static QString apply(const QString &text);

    // A secret known by value (the user's token, say). Values under 6
    // characters are ignored: masking them would shred ordinary text.
    static void addSecretValue(const QString &value);
    static void clearSecretValues();
};
