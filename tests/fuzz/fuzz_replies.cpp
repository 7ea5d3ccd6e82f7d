// The HTTP replies the classroom reads: the backup address list, and the room
// history, whose messages a fresh engine replays.
#include "FuzzEngine.h"
#include "classroom/core/ResetIpSettingFile.h"
#include "classroom/core/RoomHistoryFetcher.h"

#include <QByteArray>
#include <QJsonArray>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzInitialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    QJsonArray list;
    ResetIpSettingFile::ipListOf(body, &list);

    const RoomHistoryFetcher::Reply reply = RoomHistoryFetcher::parse(body);
    if (reply.answered && !reply.msgs.isEmpty()) {
        FuzzEngine f;
        f.engine->replayHistory(reply.msgs);
        QCoreApplication::processEvents();
    }
    return 0;
}
