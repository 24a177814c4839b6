/*
 * Copies a file from the card into an owner-only folder on the device and hashes it during the
 * copy, so the digest returned describes exactly the staged bytes. copy opens the source without
 * following links and checks that it is a regular file within the cap. It then creates the target
 * afresh and streams 64 KiB chunks through writeAll and the digest. Last it confirms with a second
 * fstat that the source did not change, and syncs the copy. FileDescriptor closes both descriptors
 * on every return.
 */
#include "updatestaging.h"

#include "devicepaths.h"
#include "sha256digest.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kChunk = 65536;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Size, modification time to the nanosecond and inode must all match between the two fstat calls.
bool sameFile(const struct stat& before, const struct stat& after)
{
    return before.st_size == after.st_size && before.st_mtim.tv_sec == after.st_mtim.tv_sec
        && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec && before.st_ino == after.st_ino;
}

bool writeAll(int fd, const char* bytes, qint64 size)
{
    while (size > 0) {
        // write may take fewer bytes than asked, and the loop resumes after them; a return of zero
        // or an error fails the copy.
        const ssize_t n = ::write(fd, bytes, static_cast<size_t>(size));
        if (n <= 0)
            return false;
        bytes += n;
        size -= n;
    }
    return true;
}
} // namespace

QString UpdateStaging::folder()
{
    const QString path = DevicePaths::onDevice(QStringLiteral("/var/lib/detector-ui/update"));
    QDir().mkpath(path);
    // Permissions are set on every call, not only when the folder is first made.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString UpdateStaging::path(const QString& name)
{
    return folder() + QLatin1Char('/') + name;
}

QByteArray UpdateStaging::copy(
    const QString& source, const QString& name, qint64 maxSize, const std::function<bool()>& keepGoing)
{
    const FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat before = {};
    if (in.get() < 0 || ::fstat(in.get(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size > maxSize)
        return QByteArray();
    // An old staged file is removed first so that O_EXCL can create a new one; if the name exists
    // again by the time of open, the copy is refused.
    remove(name);
    const FileDescriptor out(::open(QFile::encodeName(path(name)).constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (out.get() < 0)
        return QByteArray();
    Sha256Digest digest;
    QByteArray chunk(static_cast<int>(kChunk), '\0');
    qint64 copied = 0;
    ssize_t n;
    while ((n = ::read(in.get(), chunk.data(), static_cast<size_t>(chunk.size()))) > 0) {
        copied += n;
        // Reading past the size seen at open means the file grew, so the copy stops at once.
        // keepGoing is asked once per chunk.
        if (copied > before.st_size || !keepGoing() || !writeAll(out.get(), chunk.constData(), n))
            return QByteArray();
        digest.add(chunk.constData(), n);
    }
    struct stat after = {};
    // A read error, a short file or a changed stat refuses the copy; fsync puts the staged bytes
    // on storage before their hash is returned.
    if (n < 0 || copied != before.st_size || ::fstat(in.get(), &after) != 0 || !sameFile(before, after)
        || ::fsync(out.get()) != 0)
        return QByteArray();
    return digest.result();
}

void UpdateStaging::remove(const QString& name)
{
    QFile::remove(path(name));
}
