#pragma once
#include <QFlags>
#include <QHash>
#include <QString>
#include <QStringList>

// Who may send a command with effect. A program fills one table, command by
// command, with the senders it takes that command from; a command without a
// row takes the table's fallback. The table only compares the message's
// sender id with the ids it is given: acknowledging, logging and ignoring a
// refused command is the caller's.
class SenderTable
{
public:
    enum Sender {
        Anyone = 0x1,
        Teacher = 0x2, // the lesson's teacher, by user id
        Server = 0x4,  // the classroom server, by the sender form its own messages carry
        Self = 0x8,    // the own user
    };
    Q_DECLARE_FLAGS(Senders, Sender)

    // Who is who in the lesson, as sender ids.
    struct Ids
    {
        QString self;
        // Every id that counts as the teacher (a program may know more than one).
        QStringList teachers;
        // The sender ids of the server's own messages ("" and "0" in the
        // compact form, for example); an empty id matches only when listed.
        QStringList server;
    };

    explicit SenderTable(Senders fallback = Anyone);

    // Sets the row of each command in cmds.
    SenderTable &allow(const QStringList &cmds, Senders senders);

    Senders rule(const QString &cmd) const;
    bool allows(const QString &cmd, const QString &senderId, const Ids &ids) const;

private:
    QHash<QString, Senders> m_rows;
    Senders m_fallback;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SenderTable::Senders)
