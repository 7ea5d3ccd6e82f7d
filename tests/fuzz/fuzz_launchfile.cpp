// The small-group student classrooms' launch file: the lesson and the
// connection, two JSON documents split at "###", read into the record with
// groupdesk's rules and with the sit-in observer's, then into the engine's
// session; and the connection the start-up's server list request reads.
#include "FuzzEngine.h"
#include "classroom/core/ResetIpSettingFile.h"
#include "sitin-small/SitinMiniProfile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzInitialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    (void)ResetIpSettingFile::connectionOf(text);
    StudentData *record = StudentData::gestance();
    for (const StudentData::ReaderOptions &options : {StudentData::ReaderOptions(), SitinMiniProfile::launchReader()}) {
        record->setReaderOptions(options);
        record->setDocumentParsing(text);
        const SocketHandlerSession session = StudentSession::read();
        (void)session;
    }
    return 0;
}
