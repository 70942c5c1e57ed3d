// Save as Unicode text on the file system: the text lands whole or not at
// all, never over the file being shown, and every failure says why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/runtime/text.h"
#include "platform/runtime/unicode_text_file.h"
#include "tests/support/temporary_folder.h"

namespace fs = std::filesystem;
using namespace std::literals;

namespace {

// "سلام" padded, CR LF; "یک کتاب کوچک" LF; a Latin line, a lone CR, an
// empty last line.
const std::string kVisual = "        \xF4\xF2\xA8\r\n\xED\x9D\xF8\xEE \x92\x91\x97\xEE \xED\xFE\nHello\r"s;
// What kVisual must become: the eight spaces of margin are gone, while CR LF, LF and the lone CR
// each stay as they are.
const std::string kUnicode = "سلام\r\nیک کتاب کوچک\nHello\r";

// Opened in binary mode so that line ends and bytes arrive unchanged. A file that cannot be opened
// gives an empty string, just as an empty file does.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A path as the reason quotes it: isolated left to right, a left-to-right
// mark after each slash.
std::string quoted(const fs::path& path)
{
    std::string s = "\"\u2066";
    // Works byte by byte, which is sound for UTF-8 because "/" is never part of a longer
    // character. For "/a/b" a mark follows both slashes and nothing follows the letters.
    for (const char c : path.string()) (s += c) += c == '/' ? "\u200E" : "";
    return s + "\u2069\"";
}

// Device and inode together name a file whatever path leads to it. stat follows symbolic links, so
// a link yields the identity of its target.
rt::FileIdentity identityOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

// The error the save raised: its number and description; 0 for none.
struct Outcome {
    int32_t number = 0;
    std::string description;
};

// Turns the error into a value, so that one test can compare successes and failures alike. Other
// exceptions pass through and fail the test. Leaving out `shown` means that no file is protected.
Outcome save(const std::string& text, const fs::path& path, const std::optional<rt::FileIdentity>& shown = {})
{
    try {
        rt::SaveUnicodeText(text, rt::FromUtf8(path.string()), shown);
    } catch (const rt::RuntimeError& e) {
        return {e.Number(), e.what()};
    }
    return {};
}

class UnicodeTextFile : public testing_support::TemporaryFolder {
protected:
    fs::path write(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary, destroyed at the end of this statement, so the bytes are
        // flushed and the file closed before the path is returned.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }
    // The names in the folder: a temporary file left behind shows here.
    std::set<std::string> names(const fs::path& folder) const
    {
        // A set, because a directory is listed in no particular order; the tests can then compare
        // it with a fixed list.
        std::set<std::string> found;
        for (const auto& e : fs::directory_iterator(folder)) found.insert(e.path().filename().string());
        return found;
    }
};

}  // namespace

TEST_F(UnicodeTextFile, WritesTheLogicalTextUnderAPersianName)
{
    const fs::path target = dir_ / "نامه‌ها" / "گزارش سال.txt";
    // The folder is made first because a save does not create one: a missing folder is an error,
    // as a later test shows.
    fs::create_directory(target.parent_path());
    // Comparing the description rather than the number makes a failure print its reason.
    EXPECT_EQ(save(kVisual, target).description, "");
    EXPECT_EQ(readAll(target), kUnicode) << "UTF-8, no byte order mark, line ends as they were";
    EXPECT_EQ(names(target.parent_path()), std::set<std::string>{"گزارش سال.txt"});
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask can be read just by setting it, so it is set to 0 here and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022 this is 0644. A temporary file created as 0600 and then renamed would
    // fail here unless its permissions were widened.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "a new file as any program makes it";

    EXPECT_EQ(save("", dir_ / "empty.txt").number, 0);
    EXPECT_EQ(readAll(dir_ / "empty.txt"), "");
}

TEST_F(UnicodeTextFile, ReplacesAFileWholeKeepingItsPermissionsAndLinks)
{
    // Longer than the new text, so writing over it in place without cutting it short would leave a
    // tail of x.
    const fs::path target = write("old.txt", std::string(100000, 'x'));
    fs::permissions(target, fs::perms(0640));
    fs::create_symlink(target, dir_ / "link.txt");
    // Saved through the link: a rename onto the link's own name would replace the link and leave
    // old.txt with its old content.
    EXPECT_EQ(save(kVisual, dir_ / "link.txt").number, 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt")) << "the link stays a link";
    EXPECT_EQ(readAll(target), kUnicode) << "the file it names is replaced";
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(names(dir_), (std::set<std::string>{"link.txt", "old.txt"}));
}

TEST_F(UnicodeTextFile, RefusesTheShownFileUnderAnyNameAndWhatIsNoFile)
{
    const fs::path shown = write("shown.txt", kVisual);
    fs::create_hard_link(shown, dir_ / "hard.txt");
    fs::create_symlink(shown, dir_ / "soft.txt");
    fs::create_directory(dir_ / "folder");
    // Taken before any save, since it stands for the file as it was when shown.
    const rt::FileIdentity identity = identityOf(shown);
    struct stat before {};
    ASSERT_EQ(::stat(shown.c_str(), &before), 0);

    struct Case {
        const char* name;
        fs::path target;
        std::string reason;
    } cases[] = {
        {"the shown file", shown, "the file being shown"},
        {"a hard link to it", dir_ / "hard.txt", "the file being shown"},
        {"a symbolic link to it", dir_ / "soft.txt", "the file being shown"},
        {"the same by a roundabout name", dir_ / "folder" / ".." / "shown.txt", "the file being shown"},
        {"a folder", dir_ / "folder", "a folder"},
        {"a device", "/dev/null", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every target gets the same identity. A hard link has a different path but the same
        // inode, so comparing names would let it through.
        const Outcome o = save(kVisual, c.target, identity);
        EXPECT_EQ(o.number, rt::errPathFileAccess);
        EXPECT_NE(o.description.find(c.reason), std::string::npos) << o.description;
        EXPECT_EQ(readAll(shown), kVisual);
        struct stat after {};
        ASSERT_EQ(::stat(shown.c_str(), &after), 0);
        // Compared to the nanosecond, which also catches a write that puts the same bytes back and
        // so escapes the content check.
        EXPECT_TRUE(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
            << "the shown file was touched";
        // A replacement by rename would bring a new inode even if content and times matched.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(names(dir_), (std::set<std::string>{"folder", "hard.txt", "shown.txt", "soft.txt"}));
    }
    // A process with enough rights could rename a regular file over the device, so it is checked
    // that the device is still one.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // The identity bars one file and not its folder.
    EXPECT_EQ(save(kVisual, dir_ / "copy.txt", identity).number, 0) << "another file beside it is fine";
}

TEST_F(UnicodeTextFile, AFailureLeavesNoFileAndSaysWhy)
{
    const fs::path gone = dir_ / "gone";
    // Made and removed again, so the path is certain to be valid but absent.
    fs::create_directory(gone);
    fs::remove(gone);
    // Permission bits do not stop root: sysfs refuses it a new file all the same.
    fs::path locked = dir_ / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms(0555));
    // Tries a real write instead of asking for the user id. If it succeeds the permission bits do
    // not bind this process, and the probe is removed before the other folder is used.
    if (const int fd = ::open((locked / "probe").c_str(), O_WRONLY | O_CREAT, 0644); fd >= 0) {
        ::close(fd);
        fs::remove(locked / "probe");
        locked = "/sys/kernel";
    }
    struct Case {
        const char* name;
        fs::path target;
        int32_t number;
        std::string reason;
    } cases[] = {
        {"a folder that vanished", gone / "letter.txt", rt::errPathNotFound,
         "the folder " + quoted(gone) + " does not exist"},
        {"a file on the way to it", dir_ / "file.txt" / "letter.txt", rt::errPathNotFound, "does not exist"},
        {"no permission in the folder", locked / "letter.txt", rt::errPermissionDenied,
         "no permission to write in the folder " + quoted(locked)},
    };
    // A regular file in the middle of a path gives the same error number as a missing folder. The
    // cases above hold only paths, so creating it now is early enough.
    write("file.txt", "a file, not a folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = save(kVisual, c.target);
        EXPECT_EQ(o.number, c.number);
        EXPECT_NE(o.description.find(c.reason), std::string::npos) << o.description;
        EXPECT_FALSE(fs::exists(c.target));
    }
    // Also shows that the save did not make the vanished folder again.
    EXPECT_EQ(names(dir_), (std::set<std::string>{"file.txt", "locked"}));
    // sysfs has entries of its own, so emptiness can be asked just of the test's own folder.
    if (locked != "/sys/kernel") {
        EXPECT_TRUE(fs::is_empty(locked));
    }
    // An empty name has an error number of its own, apart from a path that is not found.
    EXPECT_EQ(save(kVisual, "").number, rt::errBadFileNameOrNumber);
}

TEST_F(UnicodeTextFile, AFullDiskLeavesTheOldFileAsItWas)
{
    // The process may write no more than 64 KiB to a file: as a disk that
    // fills up would, the write fails part way. In a child, so the limit
    // stays there; it reports the outcome through a pipe.
    const fs::path target = write("letter.txt", "the old letter");
    // Grows to a million bytes, far beyond the limit, so the write is cut off after part of it has
    // succeeded.
    std::string text;
    while (text.size() < 1000000) text += kVisual;
    // Made before the fork so that both processes hold its ends.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        // Soft and hard limit are the same, so the save cannot raise its limit again unless it is
        // privileged.
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Outcome o = save(text, target);
        // The number comes first and is followed by one space, so the parent can split it off even
        // though the description contains spaces.
        const std::string report = std::to_string(o.number) + " " + o.description;
        (void)!::write(out[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string report;
    char buffer[256];
    // read returns 0 once no write end is open, which is why the parent closes its own first.
    // Reading before waiting keeps the child from blocking on a full pipe.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, std::size_t(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Passing the limit raises SIGXFSZ, whose default action ends the process. WIFEXITED holds
    // only if the child reached its own exit, so the save has to survive the signal.
    EXPECT_TRUE(WIFEXITED(status)) << "the file size limit ended the program";
    EXPECT_EQ(report.substr(0, report.find(' ')), std::to_string(rt::errDiskFull)) << report;
    EXPECT_NE(report.find("larger than this program may write"), std::string::npos) << report;
    EXPECT_EQ(readAll(target), "the old letter");
    EXPECT_EQ(names(dir_), std::set<std::string>{"letter.txt"}) << "a temporary file was left";
}

TEST_F(UnicodeTextFile, ALongSaveReportsHowFarItIsAndCanBeStopped)
{
    // About 5 MiB of the letter's lines: reported a megabyte or so at a
    // time, the same file as an unreported save writes.
    std::string text;
    while (text.size() < (std::size_t(5) << 20)) text += kVisual + "\r\n";
    const fs::path plain = dir_ / "plain.txt";
    ASSERT_EQ(save(text, plain).description, "");

    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    const fs::path reported = dir_ / "reported.txt";
    // The callback gets the amount done and the total, and returns true to go on.
    rt::SaveUnicodeText(text, rt::FromUtf8(reported.string()), std::nullopt, rt::CharacterSet::IranSystem,
                        [&](std::uint64_t done, std::uint64_t total) {
                            reports.emplace_back(done, total);
                            return true;
                        });
    EXPECT_EQ(readAll(reported), readAll(plain));
    ASSERT_GE(reports.size(), 4u);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        // The total is the size of the visual text handed in, not of the UTF-8 written, which is a
        // different number.
        EXPECT_EQ(reports[i].second, text.size());
        if (i > 0) {
            // Strictly greater, so no report may repeat a position.
            EXPECT_GT(reports[i].first, reports[i - 1].first);
        }
    }
    // The last report has to reach the total, or a progress display would stop short of the end.
    EXPECT_EQ(reports.back().first, text.size());

    // Stopped at the second report: error 18, and neither the new file nor
    // its temporary one; a file that was there stays as it was.
    const fs::path kept = write("kept.txt", "as it was");
    // Listed after kept.txt was written, so the later comparison covers it and both finished
    // files.
    const std::set<std::string> before = names(dir_);
    int asked = 0;
    try {
        // Returns true on the first call, where 1 < 2, and false on the second, where 2 < 2 fails.
        rt::SaveUnicodeText(text, rt::FromUtf8(kept.string()), std::nullopt, rt::CharacterSet::IranSystem,
                            [&](std::uint64_t, std::uint64_t) { return ++asked < 2; });
        ADD_FAILURE() << "a stopped save went on";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), rt::errUserInterrupt);
    }
    // Once refused, the save must not ask again.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(readAll(kept), "as it was");
    EXPECT_EQ(names(dir_), before);
}
