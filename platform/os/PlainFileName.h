#pragma once
#include <QString>

// Names taken from outside input (URLs, ids) become plain file names inside
// the caller's fixed folder: no "/" or "\", no "..", no leading ".", no
// control characters. Where nothing is left, the MD5 of hashSource (hex)
// followed by fallbackSuffix stands in.
class PlainFileName
{
public:
    static QString reduce(const QString &name, const QString &hashSource,
                          const QString &fallbackSuffix = QString());
    // True when name is already plain in the sense above.
    static bool isPlain(const QString &name);
};
