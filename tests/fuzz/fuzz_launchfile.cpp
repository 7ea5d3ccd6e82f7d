// The launch file reader: the lesson and the connection, two JSON documents
// split at "###", read into the record and then into the engine's session.
#include "FuzzEngine.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzInitialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    StudentData::gestance()->setDocumentParsing(fuzzText(data, size));
    const SocketHandlerSession session = StudentSession::read();
    (void)session;
    return 0;
}
