#pragma once
#include <QJsonArray>
#include <QString>

class SocketHandler;

// The teacher's class history after the own room entry: the shared history
// request and replay with the teacher's reply rules (success only with code
// 0, "data" and "msgs"; "sn" read only beside "mn"; the class flags into the
// run-time state), then the announcement of the state it restored.
class TeacherHistorySync
{
public:
    explicit TeacherHistorySync(SocketHandler &engine);

    // The commands a replay applies; every other entry is skipped.
    static const QStringList &replayed();

    QString buildSyncRequest(bool includeSelf) const;
    // True with msgs filled when the reply holds them.
    bool syncUserHistoryRequest(QJsonArray &msgs);
    // Request, "synFin", replay.
    void run();
    // "synFin", then the entries through the command map, a heartbeat after every hundredth.
    void replay(const QJsonArray &msgs);
    // The restored state to the board and the window.
    void syncUserHistoryComplete();

    // lumo.ini TeacherClassroom/historyTimeoutMs (15000 when unset).
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    SocketHandler &m_engine;
    int m_timeoutMs = 15000;
};
