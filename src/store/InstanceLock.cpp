#include "store/InstanceLock.h"

#include "store/Integrity.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella {

namespace {

// Every instance makes the lock file it holds readable to all, so that any other instance
// that can reach the database can open it and find it held, and never takes it for a stray
// file to be replaced.
constexpr mode_t kFileMode = 0644;
constexpr mode_t kFolderMode = 0755;

// A few tries are enough: another try is needed only when a holder that quit removed the
// file between this open and this lock, or a fault was put right.
constexpr int kTries = 16;

int openFile(const char* path, int flags, mode_t mode)
{
    return InstanceLock::OpenFile ? InstanceLock::OpenFile(path, flags, mode) : ::open(path, flags, mode);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the descriptor is the file that the path names now.
bool namesFile(const QByteArray& path, int fd)
{
    struct stat mine, named;
    return ::fstat(fd, &mine) == 0 && ::stat(path.constData(), &named) == 0 && sameFile(mine, named);
}

// The lock of a folder, taken by the instances that replace or remove a file in it so that
// they take turns: none replaces a lock file that another has just made.
class FolderLock {
public:
    explicit FolderLock(const QByteArray& path)
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
        m_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        int locked;
        do
            locked = ::flock(m_fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int refusal = errno;
            ::close(m_fd);
            m_fd = -1;
            errno = refusal;
        }
    }
    ~FolderLock()
    {
        if (m_fd < 0)
            return;
        const int kept = errno;
        ::close(m_fd);
        errno = kept;
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace

// Opens the lock file, making it when it is not there; a folder, or a file that may be read
// but not written, is opened read-only: such a descriptor holds the lock just the same.
int InstanceLock::openPath(const QByteArray& path, bool* writable)
{
    // Non-blocking, so that a named pipe in the lock file's place never holds up the start.
    // A link in the lock file's place is never followed (see removeLink).
    const int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    *writable = true;
    int fd = openFile(path.constData(), O_RDWR | O_CREAT | common, kFileMode);
    if (fd >= 0)
        return fd;
    const int refusal = errno;
    if (refusal != EISDIR && refusal != EACCES && refusal != EPERM && refusal != EROFS && refusal != ETXTBSY)
        return -1;
    *writable = false;
    fd = openFile(path.constData(), O_RDONLY | common, 0);
    // With nothing there to open, the refusal to make it says why.
    if (fd < 0 && errno == ENOENT)
        errno = refusal;
    return fd;
}

// A lock file that cannot be opened is made usable: given read permission when it is this
// user's alone, else replaced by a file of this user's (the modes of a file it shares with
// another name are that file's, and stay as they are). No running instance holds a file that
// cannot be opened, since each makes its lock file readable to all.
bool InstanceLock::makeUsable(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return false;
    const bool regular = S_ISREG(st.st_mode);
    if (st.st_uid == ::geteuid() && !(regular && st.st_nlink > 1))
        return ::chmod(path.constData(), (st.st_mode & 07777) | (S_ISDIR(st.st_mode) ? kFolderMode : kFileMode)) == 0;
    return regular && replaceFile(path, st);
}

// Puts a new empty file of this user's, readable to all, in the place of the file `found`,
// made beside it and renamed over it: the file found is never written, and any other name it
// has keeps it as it was. Done under the lock of the folder, and only while the path still
// names the file found; when it no longer does, another instance was first, and the next try
// meets what it made.
bool InstanceLock::replaceFile(const QByteArray& path, const struct stat& found)
{
    const FolderLock folder(path);
    if (!folder.held())
        return false;
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (!sameFile(st, found))
        return true;
    QByteArray temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool made = ::fchmod(fd, kFileMode) == 0;
    ::close(fd);
    if (made && ::rename(temp.constData(), path.constData()) == 0)
        return true;
    const int refusal = errno;
    ::unlink(temp.constData());
    errno = refusal;
    return false;
}

// A symbolic link in the lock file's place (left by a copy, or pointing nowhere) is a leftover
// like any other: it is removed, and a file of this user's made in its place. Instances that
// meet the same link take turns on the lock of its folder, so that none removes a lock file
// that another has just made.
bool InstanceLock::removeLink(const QByteArray& path)
{
    const FolderLock folder(path);
    if (!folder.held())
        return false;
    // Gone, or no longer a link, since the open: another instance was first, and the next try
    // meets what it made.
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    return !S_ISLNK(st.st_mode) || ::unlink(path.constData()) == 0;
}

InstanceLock::Outcome InstanceLock::Take(const QString& databaseFile)
{
    Release();
    m_errno = 0;
    const QFileInfo info(databaseFile);
    const QString real = info.canonicalFilePath();
    m_path = (real.isEmpty() ? info.absoluteFilePath() : real) + QStringLiteral(".lock");
    const QByteArray path = QFile::encodeName(m_path);

    bool madeUsable = false;
    for (int i = 0; i < kTries; ++i) {
        bool writable = false;
        const int fd = openPath(path, &writable);
        if (fd < 0) {
            m_errno = errno;
            if (m_errno == EACCES && !madeUsable) {
                madeUsable = true;
                if (makeUsable(path))
                    continue;
            }
            if (m_errno == ELOOP) {
                if (removeLink(path))
                    continue;
                m_errno = errno;
            }
            return Failed;
        }
        int locked;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int refusal = errno;
            ::close(fd);
            if (refusal == EWOULDBLOCK)
                return HeldElsewhere;
            m_errno = refusal;
            return Failed;
        }
        // The lock counts only on the file that the path names now: a holder that quit may
        // have removed its file after this open and before this lock.
        if (!namesFile(path, fd)) {
            m_errno = errno;
            ::close(fd);
            continue;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            m_errno = errno;
            ::close(fd);
            return Failed;
        }
        // A file with another name as well (a hard link to the database, say, left by a copy
        // of the folder) is a leftover: it is replaced, never written. That is seen only now,
        // holding its lock, so that a file another instance holds is found held and kept,
        // and the new file is taken on the next try.
        if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
            const bool replaced = replaceFile(path, st);
            m_errno = errno;
            ::close(fd);
            if (replaced)
                continue;
            return Failed;
        }
        m_fd = fd;
        m_errno = 0;
        m_regular = S_ISREG(st.st_mode);
        const mode_t readable = S_ISDIR(st.st_mode) ? kFolderMode : kFileMode;
        if ((st.st_mode & readable) != readable)
            ::fchmod(fd, (st.st_mode & 07777) | readable);
        // The process number, for people to read; it is never read back.
        if (m_regular && writable) {
            const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
            if (::ftruncate(fd, 0) == 0) {
                // A full disk leaves the file empty; the lock holds all the same.
                const ssize_t written = ::pwrite(fd, pid.constData(), std::size_t(pid.size()), 0);
                Q_UNUSED(written);
            }
        }
        return Held;
    }
    if (m_errno == 0)
        m_errno = EAGAIN;
    return Failed;
}

void InstanceLock::Release()
{
    if (m_fd < 0)
        return;
    // The file goes while the lock still keeps every other instance off it; one that opened
    // it meanwhile finds after its own lock that the path no longer names it, and tries again.
    const QByteArray path = QFile::encodeName(m_path);
    if (m_regular && namesFile(path, m_fd))
        ::unlink(path.constData());
    ::close(m_fd);
    m_fd = -1;
    m_regular = false;
}

QString InstanceLock::reason() const
{
    switch (m_errno) {
    case EACCES:
    case EPERM: return QStringLiteral("permission is denied");
    case ENOLCK:
    case EOPNOTSUPP:
    case ENOSYS:
    case EINVAL: return QStringLiteral("the disk does not allow locks");
    default: return SystemReason(m_errno);
    }
}

} // namespace corvella
