/*
 * Exercises the calls that open, measure, read and close files by number, against real files that
 * the fixture writes, and checks the exact bytes and error numbers that come back. Open numbers
 * are state that lasts from call to call: a number must be opened before it is read and closed
 * before it is opened again, and each read goes on where the last successful one ended. ErrorOf
 * turns a statement into the number of the error it raises, 0 for none. The later tests cover
 * reads too large for memory, in a child process under a lowered limit, and the line index of a
 * large read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/runtime/error.h"
#include "platform/runtime/file_input.h"
#include "platform/runtime/text_document.h"
#include "platform/runtime/text.h"
#include "tests/support/expect_runtime_error.h"
#include "tests/support/input_files.h"

using testing_support::ErrorOf;

namespace fs = std::filesystem;

namespace {

// Adds nothing to its base; it gives the tests their suite name. The helpers write and path and
// the folder dir_ are inherited.
class FileInput : public testing_support::InputFiles {};

std::string allBytes()
{
    std::string bytes;
    // The counter is an int because a char cannot hold 256, the value that ends the loop.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

}  // namespace

TEST_F(FileInput, ReadsBytesAsTheyAreInSteps)
{
    // 256 + 4 = 260 bytes. A read that treated the file as text would show here, by folding the CR
    // LF or by stopping at a 0x1A, which stands at 26 and again at 258.
    const std::string bytes = allBytes() + "\r\n\x1a\xff";
    const rt::Text name = write("all.bin", bytes);
    EXPECT_EQ(rt::FileLen(name), static_cast<int64_t>(bytes.size()));
    rt::OpenForInput(name, 1);
    // A count of zero is valid and does not move the position, so the next read still begins at
    // byte 0.
    EXPECT_EQ(rt::Input(0, 1), "");
    EXPECT_EQ(rt::Input(100, 1), bytes.substr(0, 100));
    // 260 - 100 = 160 bytes, exactly what is left; reaching the end is no error, only asking
    // beyond it is.
    EXPECT_EQ(rt::Input(static_cast<int64_t>(bytes.size()) - 100, 1), bytes.substr(100));
    EXPECT_EQ(ErrorOf([] { rt::Input(1, 1); }), rt::errInputPastEnd);
    rt::Close(1);
    // Even a read of nothing needs an open number, so this shows that Close released it.
    EXPECT_EQ(ErrorOf([] { rt::Input(0, 1); }), rt::errBadFileNameOrNumber);
}

TEST_F(FileInput, InputPastEndReadsNothing)
{
    const rt::Text name = write("short.txt", "abcdef");
    rt::OpenForInput(name, 7);
    EXPECT_EQ(rt::Input(2, 7), "ab");
    // Two of six bytes are taken, so four are left and five are too many. The failed read must
    // leave the position at 2, which the next line proves by reading all four.
    EXPECT_EQ(ErrorOf([] { rt::Input(5, 7); }), rt::errInputPastEnd);
    EXPECT_EQ(rt::Input(4, 7), "cdef");
}

TEST_F(FileInput, PersianAndSpacedNamesOpen)
{
    const rt::Text name = write("\xd9\x86\xd8\xa7\xd9\x85\xd9\x87 one.txt", "x");  // "letter"
    EXPECT_EQ(rt::FileLen(name), 1);
    rt::OpenForInput(name, 1);
    EXPECT_EQ(rt::Input(1, 1), "x");
}

TEST_F(FileInput, BytesKnowTheFileTheyCameFromUnderAnyOfItsNames)
{
    const rt::Text name = write("letter.txt", "abc");
    // The same bytes as letter.txt, so a source that differs below can only come from the file and
    // not from its content.
    write("other.txt", "abc");
    fs::create_hard_link(dir_ / "letter.txt", dir_ / "hard");
    fs::create_symlink(dir_ / "letter.txt", dir_ / "soft");
    // Closes the number before it returns, so that each call can open number 1 again; the source
    // is therefore asked of the bytes after their file is closed.
    auto read = [](const rt::Text& n) {
        rt::OpenForInput(n, 1);
        rt::Bytes b = rt::Input(2, 1);
        rt::Close(1);
        return b;
    };
    const rt::Bytes original = read(name);
    ASSERT_TRUE(original.source().has_value());
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "letter.txt").c_str(), &st), 0);
    // The identity is the device and inode pair. A hard link shares the inode and opening a
    // symbolic link follows it, so both must give the same pair as the first name.
    EXPECT_EQ(*original.source(), (rt::FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)}));
    EXPECT_EQ(read(path("hard")).source(), original.source());
    EXPECT_EQ(read(path("soft")).source(), original.source());
    EXPECT_NE(read(path("other.txt")).source(), original.source());

    // Moving must carry the identity along and clear it in the object left behind, which is why
    // the moved-from object is looked at on purpose.
    rt::Bytes moved = read(name);
    rt::Bytes to = std::move(moved);
    EXPECT_EQ(to.source(), original.source());
    EXPECT_FALSE(moved.source().has_value()) << "a moved-from text names no file";
    EXPECT_FALSE(rt::Bytes(std::string("typed")).source().has_value());
}

TEST_F(FileInput, ErrorsOfTheRuntime)
{
    const rt::Text file = write("file.txt", "hello");
    const rt::Text missing = path("missing.txt");
    const rt::Text fifo = path("fifo");
    // Nothing ever writes to this FIFO, and an ordinary blocking open for reading would wait for a
    // writer without end. The cases that use it thus also show that the calls return.
    ASSERT_EQ(mkfifo(rt::ToUtf8(fifo).c_str(), 0600), 0);
    const rt::Text dir = rt::FromUtf8(dir_.string());
    // Cut at the NUL, this would be the name of file.txt, which exists, and the open would succeed
    // instead of failing.
    const rt::Text withNul = file + u'\0' + u"x";

    // The cases run in order and share the table of open numbers. Numbers 2, 4 and 5 stay open
    // after their cases, so a new case that opens a file needs a number of its own, and 3 and 9
    // must stay unopened for the cases that rely on it.
    struct Case {
        const char* name;
        std::function<void()> statement;
        int32_t error;
    } cases[] = {
        {"open an empty name", [] { rt::OpenForInput(u"", 1); }, rt::errBadFileNameOrNumber},
        {"open a name holding NUL", [&] { rt::OpenForInput(withNul, 1); }, rt::errBadFileNameOrNumber},
        {"open under number 0", [&] { rt::OpenForInput(file, 0); }, rt::errBadFileNameOrNumber},
        {"open under number 512", [&] { rt::OpenForInput(file, 512); }, rt::errBadFileNameOrNumber},
        {"open a missing file", [&] { rt::OpenForInput(missing, 1); }, rt::errFileNotFound},
        {"open in a missing folder", [&] { rt::OpenForInput(path("no/such.txt"), 1); }, rt::errFileNotFound},
        {"open below a file", [&] { rt::OpenForInput(file + u"/x", 1); }, rt::errFileNotFound},
        {"open a directory", [&] { rt::OpenForInput(dir, 1); }, rt::errPathFileAccess},
        {"open a FIFO", [&] { rt::OpenForInput(fifo, 1); }, rt::errPathFileAccess},
        {"open a device", [] { rt::OpenForInput(u"/dev/zero", 1); }, rt::errPathFileAccess},
        {"open a number twice", [&] { rt::OpenForInput(file, 2); rt::OpenForInput(file, 2); },
         rt::errFileAlreadyOpen},
        {"length of an empty name", [] { rt::FileLen(u""); }, rt::errBadFileNameOrNumber},
        {"length of a missing file", [&] { rt::FileLen(missing); }, rt::errFileNotFound},
        {"length of a directory", [&] { rt::FileLen(dir); }, rt::errPathFileAccess},
        {"length of a FIFO", [&] { rt::FileLen(fifo); }, rt::errPathFileAccess},
        {"length of a device", [] { rt::FileLen(u"/dev/zero"); }, rt::errPathFileAccess},
        {"input where nothing is open", [] { rt::Input(1, 3); }, rt::errBadFileNameOrNumber},
        {"input from number 512", [] { rt::Input(1, 512); }, rt::errBadFileNameOrNumber},
        {"input of a negative count", [&] { rt::OpenForInput(file, 4); rt::Input(-1, 4); },
         rt::errInvalidCall},
        {"input past the end", [&] { rt::OpenForInput(file, 5); rt::Input(6, 5); },
         rt::errInputPastEnd},
        {"close number 0", [] { rt::Close(0); }, rt::errBadFileNameOrNumber},
        {"close a number not open", [] { rt::Close(9); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.statement), c.error);
    }
}

// While a file is open, FileLen answers with its length at the open, here 4096, whatever happened
// to the name or the file since. The usual pair of asking the length and reading that many bytes
// then fits the open file.
TEST_F(FileInput, AnOpenFileIsReadWholeAsItWasOpened)
{
    std::string opened;
    for (int i = 0; i < 16; ++i) opened += allBytes();  // 4 KiB
    const auto size = static_cast<int64_t>(opened.size());
    struct Case {
        const char* name;
        // Done between the open and the length; returns the name to ask.
        std::function<rt::Text(const rt::Text& name)> change;
        int32_t error;  // of the read of that length; 0: it reads `opened`
    } cases[] = {
        {"unchanged", [](const rt::Text& n) { return n; }, 0},
        {"replaced by a 10-byte file",
         [&](const rt::Text& n) {
             // The rename points the name at another inode of 10 bytes, while the open file keeps
             // the old one. An answer taken from the file system would be 10, not 4096.
             const rt::Text other = write("other.txt", "0123456789");
             EXPECT_EQ(rename(rt::ToUtf8(other).c_str(), rt::ToUtf8(n).c_str()), 0);
             return n;
         },
         0},
        {"deleted",
         [](const rt::Text& n) {
             // The name is gone but the inode lives on while it is open, so both the length and
             // the read must still succeed.
             EXPECT_EQ(unlink(rt::ToUtf8(n).c_str()), 0);
             return n;
         },
         0},
        {"grown",
         [](const rt::Text& n) {
             // The file itself grows to 5096 bytes, yet the length stays 4096 and the read returns
             // only the bytes there at the open.
             std::ofstream(rt::ToUtf8(n), std::ios::binary | std::ios::app) << std::string(1000, 'g');
             return n;
         },
         0},
        {"grown, and asked by another name",
         [&](const rt::Text& n) {
             std::ofstream(rt::ToUtf8(n), std::ios::binary | std::ios::app) << std::string(1000, 'g');
             // The link was never passed to the open, so the open file has to be recognised by its
             // identity; the two cases before the growing ones need it recognised by its name.
             EXPECT_EQ(link(rt::ToUtf8(n).c_str(), rt::ToUtf8(path("link.txt")).c_str()), 0);
             return path("link.txt");
         },
         0},
        {"cut short",
         [](const rt::Text& n) {
             // The length is still given as 4096 but only 1000 bytes remain, so the full read must
             // fail rather than return a part.
             EXPECT_EQ(truncate(rt::ToUtf8(n).c_str(), 1000), 0);
             return n;
         },
         rt::errInputPastEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rt::Text name = write("opened.txt", opened);
        rt::OpenForInput(name, 1);
        const rt::Text asked = c.change(name);
        EXPECT_EQ(rt::FileLen(asked), size);
        if (c.error == 0) {
            const rt::Bytes read = rt::Input(rt::FileLen(asked), 1);
            EXPECT_EQ(read.size(), opened.size());
            EXPECT_TRUE(read.view() == opened) << "not the bytes that were opened";
        } else {
            EXPECT_EQ(ErrorOf([&] { rt::Input(rt::FileLen(asked), 1); }), c.error);
            EXPECT_EQ(rt::Input(5, 1), opened.substr(0, 5));  // the failed read took nothing
        }
        rt::Close(1);
        std::error_code ignored;
        // Only one case makes the link, so for the others there is nothing to remove and the
        // result does not matter.
        fs::remove(dir_ / "link.txt", ignored);
    }
    // Closed, the name is asked of the file system again.
    const rt::Text name = write("opened.txt", "0123456789");
    EXPECT_EQ(rt::FileLen(name), 10);
}

TEST_F(FileInput, UnreadableFileIsAnAccessError)
{
    const rt::Text locked = write("locked.txt", "secret");
    ASSERT_EQ(chmod(rt::ToUtf8(locked).c_str(), 0), 0);
    rt::Text unreadable = locked;
    // Permission bits do not stop root; a write-only control file does.
    if (const int fd = open(rt::ToUtf8(locked).c_str(), O_RDONLY); fd >= 0) {
        close(fd);
        unreadable = u"/proc/sys/vm/drop_caches";
        const int fd2 = open("/proc/sys/vm/drop_caches", O_RDONLY);
        // errno means something only after a failed open, so the descriptor is tested first. Any
        // failure other than EACCES would not lead to the error expected below.
        if (fd2 >= 0 || errno != EACCES) {
            if (fd2 >= 0) close(fd2);
            GTEST_SKIP() << "no file here is unreadable to this user";
        }
    }
    EXPECT_EQ(ErrorOf([&] { rt::OpenForInput(unreadable, 1); }), rt::errPathFileAccess);
    // The check above already demands that the error is raised, so this block looks only at its
    // text. The failed open left number 1 free for the second try.
    try {
        rt::OpenForInput(unreadable, 1);
    } catch (const rt::RuntimeError& e) {
        EXPECT_STREQ(e.what(), "Path/File access error (Permission denied)");
    }
}

// An access error says what stood in the way, for a report that names the
// reason; the number stays the runtime's.
TEST_F(FileInput, AccessErrorsSayWhatTheNameIs)
{
    const rt::Text fifo = path("fifo");
    ASSERT_EQ(mkfifo(rt::ToUtf8(fifo).c_str(), 0600), 0);
    const rt::Text dir = rt::FromUtf8(dir_.string());
    struct Case {
        const char* name;
        std::function<void()> statement;
        const char* description;
    } cases[] = {
        {"open a folder", [&] { rt::OpenForInput(dir, 1); }, "Path/File access error (a folder, not a file)"},
        {"length of a folder", [&] { rt::FileLen(dir); }, "Path/File access error (a folder, not a file)"},
        {"open a FIFO", [&] { rt::OpenForInput(fifo, 1); }, "Path/File access error (a FIFO, not a file)"},
        {"open a device", [] { rt::OpenForInput(u"/dev/null", 1); }, "Path/File access error (a device, not a file)"},
        {"a missing file keeps its plain description", [&] { rt::OpenForInput(path("gone"), 1); },
         "File not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.statement();
            // Without this a statement that raises nothing would pass, since the only other check
            // is in the handler.
            ADD_FAILURE() << "raised nothing";
        } catch (const rt::RuntimeError& e) {
            EXPECT_STREQ(e.what(), c.description);
        }
    }
}

TEST_F(FileInput, ReadThatComesUpShortReadsNothing)
{
    // sysfs reports a length of a page for files that hold a few bytes.
    const char* file = "/sys/kernel/mm/transparent_hugepage/enabled";
    struct stat st {};
    if (stat(file, &st) != 0 || st.st_size != 4096) GTEST_SKIP() << "no sysfs here";
    const rt::Text name = rt::FromUtf8(file);
    rt::OpenForInput(name, 1);
    // FileLen reports 4096 while the file yields only a few bytes, so the end comes before the
    // count is met.
    EXPECT_EQ(ErrorOf([&] { rt::Input(rt::FileLen(name), 1); }), rt::errInputPastEnd);
    std::string content;
    std::getline(std::ifstream(file), content);
    EXPECT_EQ(rt::Input(5, 1), content.substr(0, 5));  // the failed read took nothing
}

TEST_F(FileInput, FileLargerThanMemoryIsOutOfMemory)
{
    const rt::Text name = write("sparse.bin", "");
    if (truncate(rt::ToUtf8(name).c_str(), int64_t{1} << 42) != 0)
        GTEST_SKIP() << "this file system takes no file of 4 TiB";
    // The length is answered without memory for the content; only the read below has to hold all 4
    // TiB.
    EXPECT_EQ(rt::FileLen(name), int64_t{1} << 42);
    rt::OpenForInput(name, 1);
    EXPECT_EQ(ErrorOf([&] { rt::Input(rt::FileLen(name), 1); }), rt::errOutOfMemory);
}

namespace {

// Kilobytes after `key` in /proc/self/status.
int64_t statusKiB(const std::string& key)
{
    // A line counts only if it starts with the key. For "VmSize:   1234 kB" the conversion skips
    // the blanks, stops at the unit and gives 1234.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size()));
    // No such line; the caller accepts only values above 0.
    return -1;
}

// Runs `body` in a child process whose limit `resource` is lowered to what
// it uses now (`usedKey` in its status) and `roomMiB` more, and returns what
// the child wrote, or why it wrote nothing. Waits at most 60 s.
std::string inChildUnderLimit(int resource, const std::string& usedKey, int64_t roomMiB,
                              const std::function<std::string()>& body)
{
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    // The limit is lowered in the child alone, so the test process and the tests after it keep
    // theirs.
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        std::string report = "limit not set";
        const int64_t used = statusKiB(usedKey);
        struct rlimit limit {};
        getrlimit(resource, &limit);
        // Only the soft limit changes. With 100000 KiB in use and 64 MiB of room it becomes
        // 102400000 + 67108864 = 169508864 bytes.
        limit.rlim_cur = rlim_t(used * 1024 + (roomMiB << 20));
        if (used > 0 && setrlimit(resource, &limit) == 0) report = body();
        (void)!write(out[1], report.data(), report.size());
        // Leaves without exit handlers or flushing the stdio buffers copied from the parent, which
        // would otherwise run or print twice.
        _exit(0);
    }
    // The parent must give up its own writing end, or the read below would never see the end of
    // the pipe after the child exits.
    close(out[1]);
    std::string report;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (char buffer[256];;) {
        // Computed anew each round, so the deadline covers the whole wait and not each piece of
        // output.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) {
            report = "the child did not finish: " + report;
            kill(child, SIGKILL);
            break;
        }
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        // 0 means that the child's end is closed, by its exit or by a crash; a crash shows in the
        // status below.
        if (got <= 0) break;
        report.append(buffer, std::size_t(got));
    }
    close(out[0]);
    int status = 0;
    // Reaps the child on every path, also after the kill, where the report then gains signal 9.
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) report += " (killed by signal " + std::to_string(WTERMSIG(status)) + ")";
    return report;
}

}  // namespace

TEST_F(FileInput, FileLargerThanTheProcessMayHoldIsOutOfMemoryWhileASmallOneReads)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves address space beyond any such limit";
#endif
    const rt::Text big = write("big.bin", "");
    // 256 MiB cannot fit in the 64 MiB of room the child gets, while the small file easily does.
    ASSERT_EQ(truncate(rt::ToUtf8(big).c_str(), int64_t{256} << 20), 0);  // sparse: no disk
    const rt::Text small = write("small.txt", "a small file\r\n");
    // Each limit is paired with the status line that measures the same thing: the whole address
    // space, or the data and private writable mappings.
    struct Case {
        const char* name;
        int resource;
        const char* used;
    } cases[] = {
        {"address space", RLIMIT_AS, "VmSize:"},
        {"data", RLIMIT_DATA, "VmData:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The findings travel back as text because an expectation that failed in the child would
        // not count in the parent. Reading the small file last shows that the process still works
        // after the refused read.
        const std::string report = inChildUnderLimit(c.resource, c.used, 64, [&] {
            std::string r;
            rt::OpenForInput(big, 1);
            r += "big: " + std::to_string(ErrorOf([&] { rt::Input(rt::FileLen(big), 1); }));
            rt::Close(1);
            rt::OpenForInput(small, 2);
            r += ", small: " + std::string(rt::Input(rt::FileLen(small), 2).view());
            rt::Close(2);
            return r;
        });
        EXPECT_EQ(report, "big: 7, small: a small file\r\n");
    }
}

TEST_F(FileInput, ALargeReadIndexesItsBytesAsTheyArriveLikeTheDocumentDoes)
{
    // `before` ends and `after` begins where each piece of the read ends,
    // and a sample short of it, where the index waits for the next piece.
    const std::size_t large = rt::kIndexWhileReading + 3 * rt::kInputChunk + 4097;
    // Builds `size` bytes of `fill` with `before` and `after` laid against each boundary. With CR
    // and LF, byte end - 1 is CR and byte end is LF, so the pair is split between two pieces.
    const auto text = [](std::size_t size, const std::string& before, const std::string& after, char fill) {
        std::string s(size, fill);
        // The bound keeps `after` inside the text, and replacing equal lengths keeps the size, so
        // later boundaries do not shift.
        for (std::size_t end = rt::kInputChunk; end + after.size() < size; end += rt::kInputChunk)
            for (const std::size_t at : {end - rt::kIndexSampleBytes, end}) {
                s.replace(at - before.size(), before.size(), before);
                s.replace(at, after.size(), after);
            }
        return s;
    };
    std::string mixed = text(large, "\r", "\n", 'x');
    // The fixed seed gives the same text on every run. Steps of 1 to 97 bytes scatter the
    // replacements over the boundaries' CR LF pairs, most of which remain.
    std::mt19937 random(5);
    const char alphabet[] = {'a', '\t', '\n', '\r', '\0', ' '};
    for (std::size_t i = 0; i < mixed.size(); i += 1 + random() % 97) mixed[i] = alphabet[random() % sizeof alphabet];
    // The last case is one byte short of kIndexWhileReading, so both sides of that threshold are
    // covered.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF split by each piece's end", text(large, "\r", "\n", 'x')},
        {"a lone CR at each piece's end", text(large, "x\r", "x", 'x')},
        {"LF CR at each piece's end", text(large, "\n", "\r", 'x')},
        {"TABs across each piece's end", text(large, "\t\tx", "\t\t", 'x')},
        {"one line over every piece", std::string(large, 'x')},
        {"every kind of byte here and there", mixed},
        {"smaller than a read in pieces", text(rt::kIndexWhileReading - 1, "\r", "\n", 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rt::Text name = write("large.txt", c.bytes);
        rt::OpenForInput(name, 1);
        rt::Bytes read = rt::Input(rt::FileLen(name), 1);
        rt::Close(1);
        // Stops here on a mismatch, since comparing the indexes of different bytes would tell
        // nothing; compared as a bool, the large texts are not printed.
        ASSERT_TRUE(read.view() == c.bytes) << "not the file's bytes";
        // One document takes the bytes as Input returned them, the other a plain copy that never
        // went through a read. Equal indexes show that the pieces' ends left no trace in the lines
        // found.
        const rt::TextDocument fromRead(std::move(read));
        const rt::TextDocument whole{std::string(c.bytes)};
        EXPECT_TRUE(fromRead.index() == whole.index()) << "lines " << fromRead.lineCount() << " against "
                                                       << whole.lineCount();
    }
}
