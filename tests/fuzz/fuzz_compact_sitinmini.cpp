// Inbound compact messages through the sit-in observer's engine (the
// small-group engine with the observer's rules), one message per line.
#include "FuzzEngine.h"
#include "sitin-small/SitinMiniProfile.h"
#include "sitin-small/sitin_small/SocketHandler.h"

#include <QStringList>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzRoomRecord();
    FuzzTransport transport;
    sitin_small::SocketHandler engine(nullptr, &transport, fuzzTiming());
    engine.setServices(fuzzServices());
    transport.link(true);
    for (const QString &line : fuzzLines(data, size))
        transport.push(line);
    QCoreApplication::processEvents();
    return 0;
}
