/*
 * Stores what connectWriteBoard returns as the shared status, which decides whether later ticks
 * retry.
 */
#include "PanDuConnectThead.h"

#include "PanDuWriteBoard.h"

PanDuConnectThead::PanDuConnectThead(PanDuWriteBoard *pad)
    : QThread(nullptr)
    , m_pad(pad)
{
}

void PanDuConnectThead::run()
{
    PanDuWriteBoard::setConnectionStatus(m_pad->connectWriteBoard());
}
