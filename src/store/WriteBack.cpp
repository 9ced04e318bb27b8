#include "store/WriteBack.h"

#include "store/Integrity.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella {

namespace {

// The files that a database at `path` would meet: the path itself and what SQLite keeps beside
// it. A name that cannot even be looked at counts as taken.
QStringList filesAt(const QString& path)
{
    QStringList found;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString name = path + QLatin1String(suffix);
        struct stat st {};
        if (::lstat(QFile::encodeName(name).constData(), &st) == 0 || errno != ENOENT)
            found << QFileInfo(name).fileName();
    }
    return found;
}

// Notes why nothing was written, from SQLite's result code and the system's error number.
void failed(WrittenBack& result, int sqliteCode, int systemErrno)
{
    result.failure = sqliteCode ? UnreadableReason(sqliteCode, systemErrno) : SystemReason(systemErrno);
}

// The fault a test asked for at this step, as the system would give it (errno set): 0 for none.
int fault(const char* step, const QString& folder)
{
    const int error = WriteBackFault ? WriteBackFault(step, folder) : 0;
    if (error)
        errno = error;
    return error;
}

// Copies what `source` reads into a new file in the folder, named after `name` and hidden; its
// path, or empty text with why not in `result`.
QString copyIntoFolder(sqlite3* source, const QString& folder, const QString& name, WrittenBack& result)
{
    QByteArray temp = QFile::encodeName(folder + QStringLiteral("/.") + name) + ".XXXXXX";
    const int fd = fault("make", folder) ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        failed(result, 0, errno);
        return QString();
    }
    ::close(fd);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(temp.constData(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(copy, 1);
        // The copy keeps no journal: one cut short is never moved into place.
        rc = sqlite3_exec(copy, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main")) {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        } else {
            rc = sqlite3_extended_errcode(copy);
        }
    }
    const int systemErrno = copy ? sqlite3_system_errno(copy) : 0;
    if (sqlite3_close(copy) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_IOERR;
    if (rc != SQLITE_OK) {
        ::unlink(temp.constData());
        failed(result, rc, systemErrno);
        return QString();
    }
    return QFile::decodeName(temp);
}

// Gives `from` the name `to` unless something stands at `to`: 0, or the system's error number
// (EEXIST when the name is taken).
int moveToFreeName(const QString& from, const QString& to)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (fault("name", QFileInfo(to).absolutePath()))
        return errno;
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot rename without replacing: a second name, then the first goes.
    if (::link(a.constData(), b.constData()) != 0)
        return errno;
    ::unlink(a.constData());
    return 0;
}

// The names go into the folder for good once the folder itself is on the disk.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

WrittenBack WriteRecordsBack(sqlite3* source, const QString& file)
{
    WrittenBack result;
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    // A folder that is gone is made again for the records: they have no other place to go.
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        std::error_code made;
        std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
        if (made) {
            failed(result, 0, made.value());
            return result;
        }
    }
    const QString copy = copyIntoFolder(source, folder, info.fileName(), result);
    if (copy.isEmpty())
        return result;

    // The path, while nothing of another file's stands there; else names beside it.
    result.inTheWay = filesAt(file);
    const QString stem = folder + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-recovered");
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = result.inTheWay.isEmpty() ? 0 : 1; n < 100; ++n) {
        const QString target = n == 0 ? file : stem + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + suffix;
        if (n > 0 && !filesAt(target).isEmpty())
            continue;
        const int error = moveToFreeName(copy, target);
        if (error == 0) {
            syncFolder(folder);
            result.file = target;
            return result;
        }
        if (error != EEXIST) {
            failed(result, 0, error);
            break;
        }
        // Taken meanwhile: the path by a file put back, or a name beside it.
        if (n == 0)
            result.inTheWay = filesAt(file);
    }
    ::unlink(QFile::encodeName(copy).constData());
    if (result.failure.isEmpty())
        result.failure = QStringLiteral("no free name was found for it in its folder");
    return result;
}

WrittenBack WriteRecordsTo(sqlite3* source, const QString& target)
{
    WrittenBack result;
    const QFileInfo info(target);
    if (!filesAt(target).isEmpty()) {
        failed(result, 0, EEXIST);
        return result;
    }
    const QString copy = copyIntoFolder(source, info.absolutePath(), info.fileName(), result);
    if (copy.isEmpty())
        return result;
    const int error = moveToFreeName(copy, target);
    if (error != 0) {
        ::unlink(QFile::encodeName(copy).constData());
        failed(result, 0, error);
        return result;
    }
    syncFolder(info.absolutePath());
    result.file = target;
    result.chosen = true;
    return result;
}

} // namespace corvella
