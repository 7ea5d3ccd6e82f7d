#pragma once
#include <functional>
#include <string>

// The kit's own log. Lines go to the Qt message handler unless a test
// installs its own sink.
class KitLog
{
public:
    enum Level { Debug, Info, Warning, Error };
    using Sink = std::function<void(Level, const std::string &function, const std::string &text)>;

    static void write(Level level, const char *function, const std::string &text);
    static void debug(const char *function, const std::string &text) { write(Debug, function, text); }
    static void info(const char *function, const std::string &text) { write(Info, function, text); }
    static void warning(const char *function, const std::string &text) { write(Warning, function, text); }
    // Empty restores the default.
    static void setSink(const Sink &sink);
};
