#pragma once
#include <QString>

// One running program per key: an exclusive flock held for the life of the
// process (the OS drops it when the process dies, however it dies).
class SingleInstanceLock
{
public:
    explicit SingleInstanceLock(const QString &key);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // False when another process holds the key or the lock file cannot be opened.
    bool tryLock();
    bool isLocked() const { return m_fd >= 0; }
    void unlock();
    QString lockFilePath() const;

private:
    QString m_key;
    int m_fd = -1;
};
