// Inbound compact messages through the engine's dispatch: the input is one
// message per line, as the server pushes them, to a fresh engine.
#include "FuzzEngine.h"

#include <QStringList>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzInitialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEngine f;
    const QStringList lines = fuzzText(data, size).split(QLatin1Char('\n'));
    for (const QString &line : lines)
        f.transport.push(line);
    QCoreApplication::processEvents();
    return 0;
}
