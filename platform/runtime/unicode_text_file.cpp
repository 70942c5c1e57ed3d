#include "platform/runtime/unicode_text_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/error.h"
#include "platform/runtime/logical_text.h"
#include "platform/runtime/text.h"

namespace rt {
namespace {

// A write that failed, with the system's error number.
struct WriteFailed {
    int error;
};

// The caller stopped the save; as a failure, below every errno.
struct Stopped {};
constexpr int kStopped = -2;

// A path in quotes, isolated left to right (U+2066 ... U+2069), a
// left-to-right mark after each slash: it reads from its root in a message
// whatever the script of its folders' names (between two Persian names a
// slash would join them into one run, read from the right).
std::string quoted(const std::string& path)
{
    std::string s = "\"\u2066";
    for (const char c : path) (s += c) += c == '/' ? "\u200E" : "";
    return s + "\u2069\"";
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

[[noreturn]] void raiseFor(int error, const std::string& folder)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: Raise(errPathNotFound, "the folder " + quoted(folder) + " does not exist");
    case EACCES:
    case EPERM: Raise(errPermissionDenied, "no permission to write in the folder " + quoted(folder));
    case EROFS: Raise(errPermissionDenied, "the folder " + quoted(folder) + " is on a read-only file system");
    case ENOSPC: Raise(errDiskFull, "no space left on the disk");
    case EDQUOT: Raise(errDiskFull, "the disk quota is used up");
    case EFBIG: Raise(errDiskFull, "the file would be larger than this program may write");
    case ENOMEM: Raise(errOutOfMemory);
    default: Raise(errPathFileAccess, std::strerror(error));
    }
}

// The temporary file's name: hidden, beside the target, named after it
// (cut to fit the longest name a folder takes), with a random part.
std::string temporaryName(const std::string& folder, const std::string& target, std::mt19937_64& rng)
{
    std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    constexpr std::size_t kRoom = 200;
    if (base.size() > kRoom) {
        std::size_t cut = kRoom;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        base.resize(cut);
    }
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += kDigits[rng() % 36];
    return (folder == "/" ? "" : folder) + "/." + base + "." + suffix + ".tmp";
}

// SIGXFSZ would end the program at the process's file size limit; while
// it is ignored, the write fails with EFBIG instead and is reported.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    ~FileSizeSignalIgnored()
    {
        if (restore_) ::sigaction(SIGXFSZ, &previous_, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous_ {};
    bool restore_ = false;
};

void writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw WriteFailed{errno};
        if (n == 0) throw WriteFailed{EIO};
        data.remove_prefix(std::size_t(n));
    }
}

// What an existing target is, or nothing when there is none.
std::optional<struct stat> existing(const std::string& target, const std::string& folder)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st;
    if (errno == ENOENT) return std::nullopt;
    raiseFor(errno, folder);
}

void refuseToReplace(const std::optional<struct stat>& st, const std::optional<FileIdentity>& shown)
{
    if (!st) return;
    if (shown && FileIdentity{std::uint64_t(st->st_dev), std::uint64_t(st->st_ino)} == *shown)
        Raise(errPathFileAccess, "it is the file being shown, which is never written to");
    if (S_ISDIR(st->st_mode)) Raise(errPathFileAccess, "it is a folder");
    if (!S_ISREG(st->st_mode)) Raise(errPathFileAccess, "it is not a regular file");
}

}  // namespace

void SaveUnicodeText(std::string_view text, std::u16string_view fileName, const std::optional<FileIdentity>& shown,
                     CharacterSet set, const std::function<bool(std::uint64_t done, std::uint64_t total)>& going)
{
    if (fileName.empty() || fileName.find(u'\0') != std::u16string_view::npos) Raise(errBadFileNameOrNumber);
    std::string target = ToAnsi(fileName);
    // Through a symbolic link to the file it names, so that the link stays.
    struct stat named {};
    if (::lstat(target.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const std::string folder = folderOf(target);
    const std::optional<struct stat> before = existing(target, folder);
    refuseToReplace(before, shown);

    std::random_device seed;
    std::mt19937_64 rng((std::uint64_t(seed()) << 32) ^ seed());
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = temporaryName(folder, target, rng);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) raiseFor(errno, folder);
    }

    int failure = 0;
    std::string otherFailure;
    try {
        if (before) ::fchmod(fd, before->st_mode & 07777 & ~mode_t(S_ISUID | S_ISGID));
        FileSizeSignalIgnored fileSizeSignal;
        LogicalText(set).writeUtf8(
            text, Cut::None, [fd](std::string_view part) { writeAll(fd, part); },
            [&](std::size_t done) {
                if (going && !going(done, text.size())) throw Stopped{};
            });
        if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) throw WriteFailed{errno};
    } catch (const Stopped&) {
        failure = kStopped;
    } catch (const WriteFailed& e) {
        failure = e.error;
    } catch (const std::bad_alloc&) {
        failure = ENOMEM;
    } catch (const std::exception& e) {
        // The conversion's own failure (ICU's), not the file's.
        failure = -1;
        otherFailure = e.what();
    }
    if (::close(fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
    if (failure == 0) {
        // A name made for the shown file meanwhile (a hard link) is refused
        // as it would have been at the start.
        try {
            refuseToReplace(existing(target, folder), shown);
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
        if (::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
    }
    if (failure != 0) {
        ::unlink(temporary.c_str());
        if (failure == kStopped) Raise(errUserInterrupt);
        if (failure == -1) Raise(errPathFileAccess, otherFailure);
        if (failure == EISDIR) Raise(errPathFileAccess, "it is a folder");
        raiseFor(failure, folder);
    }
    // The rename itself on the disk; a folder that cannot be synced still
    // holds the file.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace rt
