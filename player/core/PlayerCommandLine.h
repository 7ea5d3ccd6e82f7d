#pragma once
#include <QStringList>

// The player's command line as the home application writes it: the program
// path and nine arguments (live-room id, hex title, hex folder, record file,
// user type, token, API version, application version, user id).
class PlayerCommandLine
{
public:
    static constexpr int kEntries = 10;
    // The variable that carries the token when argument 6 is empty.
    static const char *const kTokenVariable;

    // UTF-8 text of hex digits, two a byte, either case; other characters skipped.
    static QString fromHexText(const QString &hex);

    // Entries 0-4: lesson id, title, folder, record file name, user type.
    static QStringList boardList(const QStringList &arguments);

    // Sets the process-wide values from arguments 5, 6, 7, 8, 1 and 9. An empty
    // argument 6 takes the token from kTokenVariable and removes it from this
    // process's environment. False unless there are exactly kEntries.
    static bool apply(const QStringList &arguments);
};
