#pragma once
#include <QString>

// Outside text in a log line: a long one is cut, with its length, so that a
// huge value cannot swell the log.
class LogText
{
public:
    static constexpr int kKeep = 200;
    // The text itself when short; else its first `keep` characters and
    // "… (N characters)".
    static QString cut(const QString &text, int keep = kKeep);
};
