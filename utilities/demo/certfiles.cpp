/*
 * Opens files for the certificate tools and writes PEM files through a caller-given writer,
 * flushed to storage and closed with a checked result; secret files are created or forced to
 * owner-only permissions.
 */
#include "certfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
FilePtr openForWriting(const std::string& path, bool secret)
{
    const mode_t mode = secret ? 0600 : 0644;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    // An existing file keeps its mode through O_CREAT: a key is closed up here.
    if (fd < 0 || (secret && ::fchmod(fd, mode) != 0)) {
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "w");
    // A failing fdopen leaves the descriptor open, so it is closed here and an empty FilePtr
    // returned.
    if (!file)
        ::close(fd);
    return FilePtr(file);
}
} // namespace

FilePtr openForReading(const std::string& path)
{
    return FilePtr(std::fopen(path.c_str(), "r"));
}

bool writePemFile(const std::string& path, const PemWriter& writer, bool secret)
{
    FilePtr file = openForWriting(path, secret);
    bool written = file && writer(file.get()) && std::fflush(file.get()) == 0 && ::fsync(fileno(file.get())) == 0;
    // Closed by hand rather than by the deleter so that a failing fclose, which can lose buffered
    // data, counts as a failure.
    if (file && std::fclose(file.release()) != 0)
        written = false;
    if (!written)
        std::fprintf(stderr, "Can't write %s\n", path.c_str());
    return written;
}
