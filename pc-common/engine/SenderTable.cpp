/*
 * Decides whether a command counts from a given sender: allow() fills the rows, and allows() looks
 * up the command's flags and accepts at the first one the sender id satisfies.
 */
#include "SenderTable.h"

SenderTable::SenderTable(Senders fallback) : m_fallback(fallback) {}

SenderTable &SenderTable::allow(const QStringList &cmds, Senders senders)
{
    // A later call replaces a command's senders instead of adding to them.
    for (const QString &cmd : cmds)
        m_rows.insert(cmd, senders);
    return *this;
}

SenderTable::Senders SenderTable::rule(const QString &cmd) const
{
    return m_rows.value(cmd, m_fallback);
}

bool SenderTable::allows(const QString &cmd, const QString &senderId, const Ids &ids) const
{
    const Senders senders = rule(cmd);
    if (senders.testFlag(Anyone))
        return true;
    // An empty id names nobody, but the server may send without one.
    if (senders.testFlag(Self) && !senderId.isEmpty() && senderId == ids.self)
        return true;
    if (senders.testFlag(Teacher) && !senderId.isEmpty() && ids.teachers.contains(senderId))
        return true;
    return senders.testFlag(Server) && ids.server.contains(senderId);
}
