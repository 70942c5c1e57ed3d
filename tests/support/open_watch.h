#pragma once
// Sees whether code under test opens the entries of a folder, and keeps it
// from hanging when it does: inotify reports every open of a watched
// folder's entries (FIFOs and device nodes included), and a watchdog lets
// go of opens that would wait: a reader in a FIFO's open, and an open of a
// file under a write lease, which waits as a FIFO's does until the lease is
// released. The lease file stands for a listed file that a FIFO replaced.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>

namespace testing_support {

class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(fd_, 0) << std::strerror(errno);
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_OPEN), 0) << std::strerror(errno);
    }
    ~OpenWatch() { close(fd_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // The names opened since the last call, as one text; the folder's own
    // listing, which carries no name, is not among them.
    std::string opened()
    {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && e->name[0]) names.insert(e->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
        return text;
    }

private:
    int fd_;
};

// Opens `path` and takes a write lease on it; -1 where the file system
// takes no leases. The Watchdog closes it.
inline int OpenWithWriteLease(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

class Watchdog {
public:
    // leaseFd: from OpenWithWriteLease, or -1.
    Watchdog(std::string fifo, int leaseFd) : fifo_(std::move(fifo)), leaseFd_(leaseFd)
    {
        // A broken lease signals its holder with SIGIO, which would end the
        // program.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGIO, &ignore, &savedSigio_);
        thread_ = std::thread([this] { run(); });
    }
    ~Watchdog()
    {
        stop_ = true;
        thread_.join();
        if (leaseFd_ >= 0) close(leaseFd_);
        sigaction(SIGIO, &savedSigio_, nullptr);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    bool fifoOpened() const { return fifoOpened_; }
    bool leaseBroken() const { return leaseBroken_; }

private:
    void run()
    {
        while (!stop_) {
            // Opening for writing without waiting succeeds only while
            // someone has the FIFO open, or waits to, for reading; the
            // writer that comes and goes lets that reader on.
            const int w = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) {
                fifoOpened_ = true;
                close(w);
            }
            if (leaseFd_ >= 0 && fcntl(leaseFd_, F_GETLEASE) != F_WRLCK) {
                leaseBroken_ = true;
                fcntl(leaseFd_, F_SETLEASE, F_UNLCK);
                close(leaseFd_);
                leaseFd_ = -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string fifo_;
    int leaseFd_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> fifoOpened_{false};
    std::atomic<bool> leaseBroken_{false};
    struct sigaction savedSigio_ {};
    std::thread thread_;
};

}  // namespace testing_support
