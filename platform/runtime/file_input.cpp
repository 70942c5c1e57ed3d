#include "platform/runtime/file_input.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <new>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/error.h"
#include "platform/runtime/text.h"

namespace rt {
namespace {

struct OpenFile {
    int fd = -1;
    int64_t position = 0;
    // What was opened: its name as given, its identity and its size then.
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    int64_t sizeAtOpen = 0;
};

std::array<OpenFile, kMaxFileNumber + 1>& files()
{
    static std::array<OpenFile, kMaxFileNumber + 1> table;
    return table;
}

OpenFile& slot(int32_t fileNumber)
{
    if (fileNumber < 1 || fileNumber > kMaxFileNumber) Raise(errBadFileNameOrNumber);
    return files()[static_cast<std::size_t>(fileNumber)];
}

// The path in the platform's 8-bit form; a name the file system cannot take
// (empty, or with a NUL inside) is a bad file name.
std::string pathOf(std::u16string_view pathName)
{
    if (pathName.empty() || pathName.find(u'\0') != std::u16string_view::npos)
        Raise(errBadFileNameOrNumber);
    return ToAnsi(pathName);
}

[[noreturn]] void raiseFor(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: Raise(errFileNotFound);
    case ENAMETOOLONG: Raise(errBadFileNameOrNumber);
    case EMFILE:
    case ENFILE: Raise(errTooManyFiles);
    case ENOMEM: Raise(errOutOfMemory);
    // "Path/File access error" alone does not tell a lock from a bad disk.
    default: Raise(errPathFileAccess, std::system_category().message(error));
    }
}

[[noreturn]] void raiseNotAFile(mode_t mode)
{
    const char* what = S_ISDIR(mode)                    ? "a folder, not a file"
                       : S_ISFIFO(mode)                 ? "a FIFO, not a file"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device, not a file"
                       : S_ISSOCK(mode)                 ? "a socket, not a file"
                                                        : "not a regular file";
    Raise(errPathFileAccess, what);
}

struct stat statOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) raiseFor(errno);
    return st;
}

// More than the machine's memory can never be held. Refused here rather
// than left to the allocator, which may promise it (overcommit) and have
// the program killed as the bytes arrive.
int64_t physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return std::numeric_limits<int64_t>::max();
    if (pages > std::numeric_limits<int64_t>::max() / pageSize) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(pages) * pageSize;
}

}  // namespace

void OpenForInput(std::u16string_view pathName, int32_t fileNumber)
{
    OpenFile& file = slot(fileNumber);
    const std::string path = pathOf(pathName);
    if (file.fd >= 0) Raise(errFileAlreadyOpen);

    // A FIFO would block the open, a device may never end: refuse by name
    // before opening, and again on the opened file in case the name was
    // swapped in between (O_NONBLOCK keeps that open from blocking).
    if (const mode_t mode = statOf(path).st_mode; !S_ISREG(mode)) raiseNotAFile(mode);
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) raiseFor(errno);
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        Raise(errPathFileAccess);
    }
    file = OpenFile{fd, 0, path, st.st_dev, st.st_ino, st.st_size};
}

int64_t FileLen(std::u16string_view pathName)
{
    // An open file answers with its size as it was opened, so that reading
    // that many bytes reads the file that was opened, whole: asked by name,
    // a file replaced since would give the new file's size (a short one cut
    // the old text as if it were whole), and a deleted one no size at all.
    const std::string path = pathOf(pathName);
    for (const OpenFile& file : files())
        if (file.fd >= 0 && file.path == path) return file.sizeAtOpen;
    const struct stat st = statOf(path);
    if (!S_ISREG(st.st_mode)) raiseNotAFile(st.st_mode);
    for (const OpenFile& file : files())  // the open file under another name
        if (file.fd >= 0 && file.device == st.st_dev && file.inode == st.st_ino) return file.sizeAtOpen;
    return st.st_size;
}

std::string Input(int64_t number, int32_t fileNumber)
{
    if (number < 0) Raise(errInvalidCall);
    OpenFile& file = slot(fileNumber);
    if (file.fd < 0) Raise(errBadFileNameOrNumber);

    struct stat st {};
    if (::fstat(file.fd, &st) != 0) Raise(errPathFileAccess);
    if (st.st_size - file.position < number) Raise(errInputPastEnd);
    if (static_cast<uint64_t>(number) > std::string().max_size() || number > physicalMemory())
        Raise(errOutOfMemory);

    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(number));
    } catch (const std::bad_alloc&) {
        Raise(errOutOfMemory);
    } catch (const std::length_error&) {
        Raise(errOutOfMemory);
    }
    // pread keeps the file position where it was should the read come up
    // short (the file shrank, or a file system reports more than it holds).
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(file.fd, bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(file.position + static_cast<int64_t>(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Raise(errPathFileAccess);
        if (got == 0) Raise(errInputPastEnd);
        done += static_cast<std::size_t>(got);
    }
    file.position += number;
    return bytes;
}

void Close(int32_t fileNumber)
{
    OpenFile& file = slot(fileNumber);
    if (file.fd < 0) return;
    ::close(file.fd);
    file = OpenFile{};
}

}  // namespace rt
