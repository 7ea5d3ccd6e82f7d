#pragma once
#include <QString>
#include <QVariantList>

// Moves the classroom link to another server after repeated link losses.
// It counts the losses, says what each link report means and picks the next
// entry of the preferred address list; the caller keeps the list and the
// current server, applies each move and shows the outcome.
//
// The walk is the program's rules. The small-group one: with n addresses a
// run of switches makes n moves, flips the transport mode with move n + 1,
// makes n more and reports failure with the last one, every later switch
// failing at once; the report after a move says whether the link came back;
// during a lesson the loss count starts again at every second loss, so a
// running lesson never switches. The one-to-one one: every third loss moves
// once, through one round of the list without a mode flip, and ports the
// list gains are written as text.
class ServerSwitcher
{
public:
    struct Rules
    {
        // Losses (link-ups between them do not count them off) that start a switch.
        int lossesPerSwitch = 3;
        // The report after the switch's move tells how it went; otherwise
        // the count simply starts again with the move.
        bool reportsOutcome = true;
        // During a lesson the count starts again at every second loss and on a poor line.
        bool lessonHoldsServer = true;
        // Rounds of the list before every move fails.
        int rounds = 2;
        // The transport mode flips at the first move of each further round.
        bool flipsMode = true;
        // prepare() writes the ports of an appended server as decimal text.
        bool portsAsText = false;
    };
    static Rules smallGroup();
    static Rules oneToOne();

    // The small-group walk.
    ServerSwitcher();
    explicit ServerSwitcher(const Rules &rules);

    // One server of the preferred list, whose entries are maps with "ip",
    // "port" and "udpPort".
    struct Server
    {
        QString ip;
        int port = 0;
        int udpPort = 0;
    };

    // Puts the current server last in items (appending it when missing,
    // its ports as text when portsAsText), so that a switch starts with another one.
    static void prepare(QVariantList &items, const Server &current, bool portsAsText = false);
    void prepareList(QVariantList &items, const Server &current) const { prepare(items, current, m_rules.portsAsText); }

    enum class Report {
        Nothing,
        StartSwitch,  // the third loss: show the switch and make a move
        Switched,     // the link came up after a move
        SwitchFailed, // the link stayed down after a move
    };
    // One report of the link going up or down. poorLine: the current
    // server's line is graded poor, which also starts the count again
    // during a lesson.
    Report linkReport(bool up, bool lessonRunning, bool poorLine = false);

    struct Move
    {
        enum Outcome {
            NoServers, // the list is empty: the switch failed, nothing moved
            Moved,     // server is the new current server
            Exhausted, // server is the new current server, but every round is done: the switch failed
        };
        Outcome outcome = NoServers;
        Server server;
        // The transport mode flips with this move.
        bool flipMode = false;
    };
    // The move after the server currentIp in items.
    Move move(const QVariantList &items, const QString &currentIp);

    bool switching() const { return m_switching; }
    bool switchDone() const { return m_switchDone; }
    int dropCount() const { return m_dropCount; }
    int moves() const { return m_moves; }

private:
    const Rules m_rules;
    int m_dropCount = 0;
    bool m_switching = false;
    bool m_switchDone = true;
    // Never reset: after the last round every switch fails.
    int m_moves = 0;
};
