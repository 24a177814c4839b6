/*
 * Removes whatever link or regular file stands at the name, then creates the file afresh and hands
 * the new descriptor to the QFile.
 */
#include "cardfile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CardFile::create(QFile* file)
{
    const QByteArray path = QFile::encodeName(file->fileName());
    struct stat status = {};
    // Only links and regular files are removed; a folder or other node stays, and the exclusive
    // open below then fails.
    if (::lstat(path.constData(), &status) == 0 && (S_ISLNK(status.st_mode) || S_ISREG(status.st_mode)))
        ::unlink(path.constData());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // QFile did not take the descriptor, so it is closed here rather than leaked.
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}
