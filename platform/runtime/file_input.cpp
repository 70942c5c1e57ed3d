#include "platform/runtime/file_input.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/error.h"
#include "platform/runtime/read_progress.h"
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
    // A read of it is under way: the progress service it reports to runs
    // the window's events, and what they run must not read or close it.
    bool reading = false;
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

constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();

// The first number after `key` on the line of `file` that starts with it, or
// -1 ("MemAvailable:" in /proc/meminfo, "VmSize:" in /proc/self/status, the
// counters of a cgroup's memory.stat).
int64_t fieldOf(const std::string& file, const std::string& key)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, key.size(), key) != 0 || line.size() == key.size() ||
            (line[key.size()] != ' ' && line[key.size()] != '\t'))
            continue;
        const char* p = line.c_str() + key.size();
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(p, &end, 10);
        return end == p || errno != 0 || v < 0 ? -1 : v;
    }
    return -1;
}

// The number a cgroup file holds alone; kUnlimited for "max"; -1 when there
// is no such file.
int64_t numberIn(const std::string& file)
{
    std::ifstream in(file);
    std::string word;
    if (!(in >> word)) return -1;
    if (word == "max") return kUnlimited;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    return *end != '\0' || errno != 0 || v < 0 ? -1 : v;
}

int64_t roomUnder(int64_t limit, int64_t used)
{
    if (limit < 0 || limit == kUnlimited) return kUnlimited;
    return used < 0 ? limit : std::max<int64_t>(0, limit - used);
}

// Room left by the limits of a memory cgroup folder: what its limit leaves
// above its use, counting the file cache it holds as room, since the kernel
// drops that before it fails an allocation.
int64_t cgroupRoom(const std::string& dir, bool v2)
{
    const int64_t limit = numberIn(dir + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
    // v1 reports "no limit" as a huge number, rounded down to a page.
    if (limit < 0 || limit == kUnlimited || limit >= (int64_t{1} << 62)) return kUnlimited;
    int64_t used = numberIn(dir + (v2 ? "/memory.current" : "/memory.usage_in_bytes"));
    if (used < 0) return limit;
    const std::string stat = dir + "/memory.stat";
    static const char* const v2Cache[] = {"active_file", "inactive_file"};
    static const char* const v1Cache[] = {"total_active_file", "total_inactive_file"};
    for (const char* key : v2 ? v2Cache : v1Cache)
        if (const int64_t cache = fieldOf(stat, key); cache > 0) used -= std::min(used, cache);
    return roomUnder(limit, used);
}

// The smallest room of the memory cgroups this process is in, from its own
// up to the root of each hierarchy: cgroup v2 (one hierarchy, "0::/path" in
// /proc/self/cgroup) and v1's memory controller ("N:memory:/path").
int64_t cgroupsRoom()
{
    struct Mount {
        std::string root, point;
        bool v2;
    };
    std::vector<Mount> mounts;
    {
        // Fields: id parent major:minor root point options ... - type source super-options
        std::ifstream in("/proc/self/mountinfo");
        for (std::string line; std::getline(in, line);) {
            std::istringstream f(line);
            std::string id, parent, device, root, point, word;
            f >> id >> parent >> device >> root >> point;
            while (f >> word && word != "-") {}
            std::string type, source, options;
            f >> type >> source >> options;
            const bool memory = ("," + options + ",").find(",memory,") != std::string::npos;
            if (type == "cgroup2" || (type == "cgroup" && memory)) mounts.push_back({root, point, type == "cgroup2"});
        }
    }
    int64_t room = kUnlimited;
    std::ifstream in("/proc/self/cgroup");
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const bool v2 = line.compare(0, first, "0") == 0 && controllers.empty();
        if (!v2 && ("," + controllers + ",").find(",memory,") == std::string::npos) continue;
        std::string path = line.substr(second + 1);
        for (const Mount& m : mounts) {
            if (m.v2 != v2) continue;
            // A mount of a sub-tree (in a container) shows the path below its root.
            std::string below = path;
            if (m.root != "/") {
                if (below.compare(0, m.root.size(), m.root) != 0) continue;
                below = below.substr(m.root.size());
            }
            for (;;) {
                room = std::min(room, cgroupRoom(m.point + below, v2));
                if (below.empty() || below == "/") break;
                below = below.substr(0, below.rfind('/'));
            }
            break;
        }
    }
    return room;
}

// What the system can give this process now: free memory and swap (not
// the machine's size: what others hold is not ours to have), under the
// process's own limits on its address space and data and under those of
// its cgroups. Refused here rather than left to the allocator, which may
// promise it (overcommit) and have the program killed as the bytes arrive.
int64_t availableMemory()
{
    int64_t room = kUnlimited;
    const int64_t available = fieldOf("/proc/meminfo", "MemAvailable:"), swap = fieldOf("/proc/meminfo", "SwapFree:");
    if (available >= 0) room = (available + std::max<int64_t>(swap, 0)) * 1024;
    struct Limit {
        int resource;
        const char* used;  // in /proc/self/status
    } limits[] = {{RLIMIT_AS, "VmSize:"}, {RLIMIT_DATA, "VmData:"}};
    for (const Limit& l : limits) {
        struct rlimit r {};
        if (::getrlimit(l.resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) continue;
        const int64_t limit = r.rlim_cur > rlim_t(kUnlimited) ? kUnlimited : int64_t(r.rlim_cur);
        const int64_t used = fieldOf("/proc/self/status", l.used);
        room = std::min(room, roomUnder(limit, used < 0 ? -1 : used * 1024));
    }
    return std::min(room, cgroupsRoom());
}

// Builds the line index of `bytes` on a thread of its own while they are
// read, a piece behind the read. Ended early (the read failed), the thread
// stops and the index is dropped.
class IndexWhileReading {
public:
    IndexWhileReading(Bytes& bytes, bool wanted) : bytes_(bytes), builder_(bytes.size())
    {
        if (!wanted) return;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the document indexes the text itself.
        }
    }
    IndexWhileReading(const IndexWhileReading&) = delete;
    IndexWhileReading& operator=(const IndexWhileReading&) = delete;
    ~IndexWhileReading()
    {
        if (!thread_.joinable()) return;
        read_.store(kStopped, std::memory_order_release);
        read_.notify_one();
        thread_.join();
    }

    bool running() const { return thread_.joinable(); }

    void readUpTo(std::uint64_t done)
    {
        if (!running()) return;
        read_.store(done, std::memory_order_release);
        read_.notify_one();
    }

    // Every byte is read: waits for the index and gives it to the bytes.
    void finish()
    {
        if (!running()) return;
        thread_.join();
        if (failed_) Raise(errOutOfMemory);
        bytes_.setLineIndex(builder_.finish());
    }

private:
    static constexpr std::uint64_t kStopped = ~std::uint64_t(0);

    void run()
    {
        const std::uint64_t size = bytes_.size();
        try {
            for (std::uint64_t have = 0;;) {
                if (have > 0) {
                    // Up to a sample boundary short of what is read, so that
                    // the byte after it (an LF after a CR) is there too.
                    const std::uint64_t to =
                        have == size ? size : (have - 1) / kIndexSampleBytes * kIndexSampleBytes;
                    if (to > builder_.indexed()) builder_.add(bytes_.data(), to);
                    if (to == size) return;
                }
                read_.wait(have, std::memory_order_acquire);
                have = read_.load(std::memory_order_acquire);
                if (have == kStopped) return;
            }
        } catch (const std::bad_alloc&) {
            failed_ = true;
        }
    }

    Bytes& bytes_;
    LineIndexBuilder builder_;
    std::atomic<std::uint64_t> read_{0};
    bool failed_ = false;
    std::thread thread_;
};

// Tells the progress service in force how a read goes, from its first
// piece to its end, and stops the read when the service asks.
class ProgressReport {
public:
    explicit ProgressReport(int64_t total)
        : service_(total > 0 ? ServiceSlot<ReadProgressService>::get().current() : nullptr)
    {
        if (service_) service_->ReadBegins(total);
    }
    ProgressReport(const ProgressReport&) = delete;
    ProgressReport& operator=(const ProgressReport&) = delete;
    ~ProgressReport()
    {
        if (service_) service_->ReadEnds();
    }

    void advanced(int64_t done)
    {
        if (service_ && service_->ReadAdvanced(done) == ReadChoice::Cancel) Raise(errUserInterrupt);
    }

private:
    ReadProgressService* service_;
};

// Marks a file as being read for as long as the read lasts.
class ReadUnderWay {
public:
    explicit ReadUnderWay(OpenFile& file) : file_(file) { file_.reading = true; }
    ReadUnderWay(const ReadUnderWay&) = delete;
    ReadUnderWay& operator=(const ReadUnderWay&) = delete;
    ~ReadUnderWay() { file_.reading = false; }

private:
    OpenFile& file_;
};

[[noreturn]] void raiseBeingRead() { Raise(errPathFileAccess, "a read of it is under way"); }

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

Bytes Input(int64_t number, int32_t fileNumber)
{
    if (number < 0) Raise(errInvalidCall);
    OpenFile& file = slot(fileNumber);
    if (file.fd < 0) Raise(errBadFileNameOrNumber);
    if (file.reading) raiseBeingRead();

    struct stat st {};
    if (::fstat(file.fd, &st) != 0) Raise(errPathFileAccess);
    if (st.st_size - file.position < number) Raise(errInputPastEnd);
    // The storage with its rounding up to huge pages and their alignment.
    // A small read is left to the allocator (std::bad_alloc below): asking
    // the system what it has takes longer than reading a megabyte.
    constexpr int64_t slack = 2 * int64_t(Bytes::kHugePage);
    constexpr int64_t kAskedFrom = int64_t(kIndexWhileReading);
    if (number > std::numeric_limits<std::ptrdiff_t>::max() - slack ||
        (number >= kAskedFrom && number + slack > availableMemory()))
        Raise(errOutOfMemory);

    // Reported from before the storage is had until after it is let go of
    // again, should the read fail: a large one takes a while to unmap.
    ProgressReport progress(number);
    Bytes bytes;
    try {
        bytes = Bytes::uninitialized(static_cast<std::size_t>(number));
    } catch (const std::bad_alloc&) {
        Raise(errOutOfMemory);
    }
    // pread keeps the file position where it was should the read come up
    // short (the file shrank, or a file system reports more than it holds)
    // or be stopped. The text is read a piece at a time, each piece
    // reported to the progress service, and the line index of a large one
    // is built on a second thread as the pieces arrive: the read (the
    // kernel's copy) and the index then take the time of the longer of the
    // two.
    const ReadUnderWay underWay(file);
    const std::size_t size = bytes.size();
    IndexWhileReading indexer(bytes, size >= kIndexWhileReading);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(file.fd, bytes.data() + done, std::min(kInputChunk, size - done),
                                    static_cast<off_t>(file.position + static_cast<int64_t>(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Raise(errPathFileAccess);
        if (got == 0) Raise(errInputPastEnd);
        done += static_cast<std::size_t>(got);
        indexer.readUpTo(done);
        progress.advanced(static_cast<int64_t>(done));
    }
    indexer.finish();
    file.position += number;
    bytes.setSource(FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)});
    return bytes;
}

void Close(int32_t fileNumber)
{
    OpenFile& file = slot(fileNumber);
    if (file.fd < 0) return;
    if (file.reading) raiseBeingRead();
    ::close(file.fd);
    file = OpenFile{};
}

}  // namespace rt
