#pragma once
#include "pc-common/engine/SendQueue.h"

#include <functional>

namespace onetoone_sitin {

// The send queue with the text-frame rules of the one-to-one link (the
// one-to-one classrooms and the previewer): every queued command waits, takes
// its number as it leaves ("<n>#" and the command), and is resent by the pump
// once older than the resend age until any server response releases it; the
// room entry carries 1, so the counter starts at 2 and the entry chain's
// requests take their numbers from it too.
class FrameQueue : public SendQueue
{
    Q_OBJECT
public:
    FrameQueue(int pumpMs, int resendAfterMs, const std::function<qint64()> &now, QObject *parent = nullptr);

    // The number the next entry-chain request carries.
    int nextNumber() { return int(takeNumber(QString())); }
};

} // namespace onetoone_sitin
