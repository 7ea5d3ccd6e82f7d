#pragma once
#include "CrashRegistration.h"

#include <QString>

// One registered crash client as the server knows it: who it is and the
// entries it registered with. Handed to the server's callbacks by reference;
// a callback that keeps anything keeps a copy.
class CrashClientRecord
{
public:
    using Entries = CrashRegistration::Entries;

    qint64 pid() const { return m_pid; }
    uint uid() const { return m_uid; }
    // False when the entry block could not be read whole; entries() then
    // holds what was read.
    bool entriesComplete() const { return m_entriesComplete; }
    const Entries &entries() const { return m_entries; }

    CrashClientRecord() = default;
    CrashClientRecord(qint64 pid, uint uid, const Entries &entries, bool complete)
        : m_pid(pid), m_uid(uid), m_entries(entries), m_entriesComplete(complete)
    {
    }

private:
    qint64 m_pid = 0;
    uint m_uid = 0;
    Entries m_entries;
    bool m_entriesComplete = false;
};
