/*
 * Turns the start arguments into the board's list and the process-wide values. The two paths are
 * separate: boardList() only reads, while apply() writes PlayerValues and may change the
 * environment.
 */
#include "PlayerCommandLine.h"

#include "pc-common/log/mask/LogMask.h"
#include "PlayerValues.h"

#include <QByteArray>

const char *const PlayerCommandLine::kTokenVariable = "LUMO_REWINDER_TOKEN";

QString PlayerCommandLine::fromHexText(const QString &hex)
{
    // QByteArray::fromHex pairs digits across skipped characters as well.
    return QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
}

QStringList PlayerCommandLine::boardList(const QStringList &arguments)
{
    // Index 5 is the highest one read below, so six entries are enough here, while apply() insists
    // on the full count.
    if (arguments.size() < 6)
        return QStringList();
    // Title and folder arrive as hex: "4869" becomes "Hi".
    return {arguments.at(1), fromHexText(arguments.at(2)), fromHexText(arguments.at(3)), arguments.at(4),
            arguments.at(5)};
}

bool PlayerCommandLine::apply(const QStringList &arguments)
{
    if (arguments.size() != kEntries)
        return false;
    PlayerValues::userType() = arguments.at(5);
    QString token = arguments.at(6);
    if (token.isEmpty() && qEnvironmentVariableIsSet(kTokenVariable)) {
        token = qEnvironmentVariable(kTokenVariable);
        // Nothing this program starts later inherits it.
        qunsetenv(kTokenVariable);
    }
    PlayerValues::token() = token;
    // Registered with the log mask as soon as it is known, whichever source it came from.
    LogMask::addSecretValue(token);
    PlayerValues::apiVersion() = arguments.at(7);
    PlayerValues::appVersion() = arguments.at(8);
    PlayerValues::lessonId() = arguments.at(1);
    PlayerValues::userId() = arguments.at(9);
    return true;
}
