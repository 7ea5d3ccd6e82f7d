// The player's command line: the program path and its nine arguments, the
// input split at line feeds (so any count of entries comes).
#include "FuzzSupport.h"
#include "pc-common/log/mask/LogMask.h"
#include "player/core/PlayerCommandLine.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    fuzzProfile(QStringLiteral("rewinder"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList arguments = fuzzLines(data, size);
    (void)PlayerCommandLine::boardList(arguments);
    for (const QString &a : arguments)
        (void)PlayerCommandLine::fromHexText(a);
    PlayerCommandLine::apply(arguments);
    // A run has one token; the mask's list of them would grow with every input.
    LogMask::clearSecretValues();
    return 0;
}
