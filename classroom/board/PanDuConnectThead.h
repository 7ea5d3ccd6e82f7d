#pragma once

#include <QThread>

class PanDuWriteBoard;

// Runs one reconnection attempt of the writing pad off the GUI thread.
class PanDuConnectThead : public QThread
{
    Q_OBJECT

public:
    explicit PanDuConnectThead(PanDuWriteBoard *pad);

protected:
    void run() override;

private:
    PanDuWriteBoard *m_pad;
};
