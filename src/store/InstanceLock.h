#pragma once
// The lock that keeps a second instance off a database file: an advisory lock (flock) on a
// file beside the database, held on an open descriptor for the whole run. The system lets
// it go when the process ends, however it ends, so what the file holds never matters: a
// lock file that is empty, holds anything at all, or is a folder never blocks a start.
#include <QString>
#include <sys/stat.h>
#include <sys/types.h>

namespace corvella {

class InstanceLock {
public:
    enum Outcome {
        Held,            // this process holds the lock
        HeldElsewhere,   // another open descriptor (another instance) holds it
        Failed,          // no lock can be made here: error() and reason() say why
    };

    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of the database file: the file "<real path>.lock", where the real path
    // is the database's canonical path, so that every name of the same file (a symbolic link
    // to it, say) meets the same lock. Never waits for a holder.
    Outcome Take(const QString& databaseFile);
    // Gives the lock back, removing its file while the lock still keeps others off it.
    void Release();

    bool held() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // Why the lock could not be made: the errno, and the same in the driver's words ("the
    // disk is full").
    int error() const { return m_errno; }
    QString reason() const;

    // Opens the lock path as open(2) does; replaceable so that tests can make it fail.
    inline static int (*OpenFile)(const char* path, int flags, mode_t mode) = nullptr;

private:
    int openPath(const QByteArray& path, bool* writable);
    bool makeUsable(const QByteArray& path);
    bool replaceFile(const QByteArray& path, const struct stat& found);
    bool removeLink(const QByteArray& path);

    int m_fd = -1;
    bool m_regular = false;
    int m_errno = 0;
    QString m_path;
};

} // namespace corvella
