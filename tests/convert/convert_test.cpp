// zarvelin-convert as a user runs it: the real binary, its exit status, its
// messages and the files it leaves.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

// Starts the converter binary as a child process and checks what can be observed from outside:
// exit status, both output streams, and the files in a temporary folder. Tests put their input in
// that folder or pass it as standard input, call `run`, which blocks until the child has ended,
// and then compare the `Result` and the bytes on disk. The failure cases are rows of a table that
// one parameterised test runs through over the same set of prepared files. The progress test does
// not use `run`, because it needs a real terminal and control over when input arrives.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;  // exit status, or -1 when it did not exit
    std::string out;
    std::string err;
};

// Runs the converter with `args`, feeding `input` to its standard input,
// its standard output into `stdoutTo` when given; gives up (and fails) after
// 60 s.
Result run(const std::vector<std::string>& args, const std::string& input = "", int stdoutTo = -1)
{
    // In each pair index 0 is the reading end and index 1 the writing end, so the parent keeps
    // in[1], out[0] and err[0].
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, stdoutTo >= 0 ? stdoutTo : out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // All six originals are closed in the child once the copies on 0, 1 and 2 exist. If the child
    // kept in[1], its own standard input would never reach its end. The order matters: closing
    // before the adddup2 actions would leave nothing to copy.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> all{ZV_CONVERT_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings held by `all`, so `all` must not grow or change between
    // here and the spawn.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    const int spawned = posix_spawn(&pid, ZV_CONVERT_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // The parent has to give up its writing ends, or the reads below would never see end of file
    // after the child exits. With `stdoutTo` given nobody holds out[1] any longer, so out[0] ends
    // at once and `Result::out` stays empty.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " ZV_CONVERT_BINARY);
    // A converter that refuses its arguments may exit without reading its input. Writing to that
    // pipe would then kill the test process; with the signal ignored, the write returns an error
    // and the loop closes the pipe. The setting stays in force for the whole test process.
    signal(SIGPIPE, SIG_IGN);
    Result r;
    std::size_t written = 0;
    // With nothing to send, the pipe is closed now so that the child sees an empty standard input.
    // The -1 also keeps it out of the poll set.
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop ends when both output streams have ended, not when the input has been delivered.
    // Both are drained in the same loop, so a child filling one of them is not held up while the
    // test waits on the other.
    while (out[0] >= 0 || err[0] >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "the converter did not finish in 60 s";
            break;
        }
        pollfd fds[3];
        int n = 0;
        if (in[1] >= 0) fds[n++] = {in[1], POLLOUT, 0};
        if (out[0] >= 0) fds[n++] = {out[0], POLLIN, 0};
        if (err[0] >= 0) fds[n++] = {err[0], POLLIN, 0};
        // A timeout or an interrupted poll only leads back to the deadline check, so a silent
        // child is noticed within about a second of the limit.
        if (poll(fds, nfds_t(n), 1000) <= 0) continue;
        for (int k = 0; k < n; ++k) {
            // Any event counts, not just POLLIN or POLLOUT: a closed far end may be reported as a
            // hang-up or an error alone, and the read or write below then finds that out.
            if (!fds[k].revents) continue;
            if (fds[k].fd == in[1]) {
                const ssize_t w = write(in[1], input.data() + written, input.size() - written);
                if (w > 0) written += std::size_t(w);
                // Closing on the last byte is what gives the child its end of input. A failed
                // write closes too, since the child no longer reads.
                if (w < 0 || written == input.size()) {
                    close(in[1]);
                    in[1] = -1;
                }
                continue;
            }
            char buffer[65536];
            const ssize_t got = read(fds[k].fd, buffer, sizeof buffer);
            std::string& to = fds[k].fd == out[0] ? r.out : r.err;
            if (got > 0) {
                to.append(buffer, std::size_t(got));
            } else {
                close(fds[k].fd);
                (fds[k].fd == out[0] ? out[0] : err[0]) = -1;
            }
        }
    }
    // Still open when the child ended its output before taking all the input, or when the deadline
    // broke the loop.
    if (in[1] >= 0) close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal, the SIGKILL above included, gives -1, which matches no status a
    // test expects.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// From here on this function and `write` below hide the POSIX calls of the same names within the
// namespace, so later code has to say ::read and ::write. A file that cannot be opened reads as an
// empty string.
std::string read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of the statement and a
    // converter started next sees all the bytes. An existing file is truncated.
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string fixture(const char* name) { return read(fs::path(ZV_FIXTURES_DIR) / name); }

// The prose as typed, with the line ends of the Iran System file (CR LF).
std::string proseWithCrLf()
{
    // Expects bare LF in the fixture: "a\nb" becomes "a\r\nb", while a CR LF already there would
    // become CR CR LF.
    std::string text = fixture("persian-prose.txt"), out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

class Converter : public testing_support::TemporaryFolder {
protected:
    fs::path path(const char* name) const { return dir_ / name; }
    // No temporary file is left beside the output.
    void expectNothingLeftBehind() const
    {
        // Looks only at the folder itself, not inside its subfolders.
        for (const auto& e : fs::directory_iterator(dir_))
            EXPECT_EQ(e.path().filename().string().find(".zarvelin-"), std::string::npos) << e.path();
    }
};

TEST_F(Converter, ConvertsBothWaysBetweenFiles)
{
    const fs::path is = path("prose.is"), txt = path("prose.txt"), back = path("back.is");
    write(is, fixture("persian-prose.is"));
    Result r = run({"--to-unicode", is, txt});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read(txt), proseWithCrLf());
    r = run({"--to-iran-system", txt, back});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read(back), fixture("persian-prose.is"));
    expectNothingLeftBehind();
}

TEST_F(Converter, StandardInputAndOutputWithEveryLineEnd)
{
    // CR LF, LF, a lone CR, and a last line without an end: each kept.
    const std::string is = "\xF4\xF2\xA8\r\n\xF4\xF2\xA8\n12\r\xF4\xF2\xA8";
    // Three bytes make the four letters of the word because lam-alef is a single byte, the middle
    // one. The bytes stand in the order seen on the screen from the left, so the word's last
    // letter comes first.
    Result r = run({"--to-unicode", "-", "-"}, is);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "سلام\r\nسلام\n12\rسلام");
    r = run({"--to-iran-system", "-", "-"}, r.out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, is);
}

TEST_F(Converter, ALineEndSplitBetweenReadsStaysOne)
{
    // The CR of a CR LF at the end of the first MiB read, its LF at the start of the next.
    std::string is(1 << 20, 'a');
    // The CR takes index 1048575, the last of the first MiB, and the LF appended next takes index
    // 1048576. The text ends in a lone CR, so a CR held back to wait for an LF must also come out
    // when the input ends. Everything is ASCII, so the output must equal the input.
    is[(1 << 20) - 1] = '\r';
    is += "\nb\r";
    const Result r = run({"--to-unicode", "-", "-"}, is);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, is);
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's folder
    std::string input;
    int status;
    std::string message;  // a part of what it says on standard error
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages instead of
// printing the struct's contents.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ConverterFails : public Converter, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConverterFails, SaysWhyAndLeavesNoFile)
{
    const FailureCase& c = GetParam();
    // Every case gets the same files, whether it uses them or not, so a new row can refer to any
    // of them.
    write(path("in.txt"), "سلام\n");
    write(path("in.is"), "\xF4\xF2\xA8\r\n");
    fs::create_hard_link(path("in.is"), path("hard.is"));
    fs::create_symlink(path("in.is"), path("soft.is"));
    fs::create_directory(path("folder"));
    write(path("old.is"), "old");
    std::vector<std::string> args;
    for (std::string a : c.args) {
        // "@/in.is" becomes in.is in the test's folder; "-", options and absolute paths such as
        // /dev/full pass unchanged. The path is not normalised, which the "@/folder/../in.is" case
        // depends on.
        if (a.rfind("@/", 0) == 0) a = (dir_ / a.substr(2)).string();
        args.push_back(a);
    }
    const Result r = run(args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("zarvelin-convert: ", 0), 0u) << r.err;
    // Checked for every row: no output appears, and neither a file that was to be replaced nor the
    // input has changed.
    EXPECT_FALSE(fs::exists(path("out")));
    EXPECT_EQ(read(path("old.is")), "old");
    EXPECT_EQ(read(path("in.is")), "\xF4\xF2\xA8\r\n");
    expectNothingLeftBehind();
}

// Status 2 goes with a wrong command line, 1 with a conversion that failed. Columns count
// characters from 1, not bytes: in the second line of the teh marbuta case three letters precede
// the first one, giving column 4, and another follows, giving 2 characters. In "ab\xC3(" the byte
// C3 needs a continuation byte and "(" is none, so the bad sequence is at column 3. Names must
// stay distinct after `failureName` has changed them.
const FailureCase kFailures[] = {
    {"no direction", {"@/in.is", "@/out"}, "", 2, "say --to-unicode or --to-iran-system"},
    {"one file only", {"--to-unicode", "@/in.is"}, "", 2, "give an input and an output file"},
    {"three files", {"--to-unicode", "@/in.is", "@/out", "@/more"}, "", 2, "give an input and an output file"},
    {"an unknown option", {"--to-unicode", "--fast", "@/in.is", "@/out"}, "", 2, "unknown option '--fast'"},
    {"both directions", {"--to-unicode", "--to-iran-system", "@/in.is", "@/out"}, "", 2, "exclude each other"},
    {"replace without its direction", {"--to-unicode", "--replace", "@/in.is", "@/out"}, "", 2,
     "--replace goes with --to-iran-system"},
    {"a missing input", {"--to-unicode", "@/missing.is", "@/out"}, "", 1, "No such file or directory"},
    {"an input that is a folder", {"--to-unicode", "@/folder", "@/out"}, "", 1, "Is a directory"},
    {"the same file", {"--to-unicode", "@/in.is", "@/in.is"}, "", 1, "the input and the output are the same file"},
    {"the same file by a hard link", {"--to-unicode", "@/in.is", "@/hard.is"}, "", 1, "are the same file"},
    {"the same file by a symbolic link", {"--to-unicode", "@/soft.is", "@/in.is"}, "", 1, "are the same file"},
    {"the same file by another path", {"--to-unicode", "@/in.is", "@/folder/../in.is"}, "", 1, "are the same file"},
    {"an output in a missing folder", {"--to-unicode", "@/in.is", "@/nowhere/out"}, "", 1,
     "No such file or directory"},
    {"an output that is a folder", {"--to-unicode", "@/in.is", "@/folder"}, "", 1, "Is a directory"},
    {"a full device", {"--to-unicode", "@/in.is", "/dev/full"}, "", 1, "cannot write '/dev/full': No space left"},
    {"a character with no Iran System form", {"--to-iran-system", "-", "@/out"}, "سلام\nکلمة و ة\n", 1,
     "2 characters have no Iran System form; the first at line 2, column 4 (U+0629)"},
    {"over an existing file, it stays as it was", {"--to-iran-system", "-", "@/old.is"}, "a\U0001F600\n", 1,
     "1 character has no Iran System form; the first at line 1, column 2 (U+1F600)"},
    {"malformed UTF-8", {"--to-iran-system", "-", "@/out"}, "ok\nab\xC3(\n", 1,
     "1 malformed UTF-8 sequence in standard input; the first at line 2, column 3"},
};

std::string failureName(const ::testing::TestParamInfo<FailureCase>& info)
{
    std::string s;
    // Test names may hold only letters, digits and underscores, so "malformed UTF-8" becomes
    // malformed_UTF_8. The cast matters because isalnum is undefined for negative values.
    for (const char* p = info.param.name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConverterFails, ::testing::ValuesIn(kFailures), failureName);

TEST_F(Converter, ReplaceWritesAQuestionMarkAndSaysHowMany)
{
    const Result r = run({"--to-iran-system", "--replace", "-", "-"}, "کلمة\nأب\xFF\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Teh marbuta as '?', alef with hamza as alef, the malformed byte as '?'.
    EXPECT_EQ(r.out, "?\xF4\xF3\xEE\n?\x92\x90\n");
    // The two characters are the teh marbuta and the alef with hamza: a letter replaced by its
    // base letter counts as well as one replaced by '?'. The malformed byte is counted apart.
    EXPECT_NE(r.err.find("replaced 2 characters with no Iran System form and 1 malformed UTF-8 sequence"),
              std::string::npos)
        << r.err;
}

TEST_F(Converter, StandardOutputToTheInputFileIsRefused)
{
    const fs::path in = path("in.is");
    write(in, "\xF4\xF2\xA8\n");
    const int fd = open(in.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    // The shell's `zarvelin-convert --to-unicode in.is - >> in.is`.
    const Result r = run({"--to-unicode", in, "-"}, "", fd);
    close(fd);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("are the same file"), std::string::npos) << r.err;
    EXPECT_EQ(read(in), "\xF4\xF2\xA8\n");
}

TEST_F(Converter, AnOverlongLineIsRefused)
{
    // The line holds 1048586 bytes before its LF, ten more than 1 MiB.
    const Result r = run({"--to-unicode", "-", path("out")}, std::string((1 << 20) + 10, '\x93') + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 1 of standard input is longer than 1 MiB"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("out")));
    expectNothingLeftBehind();
}

TEST_F(Converter, ShowsItsProgressOnATerminalOnceASecondHasPassed)
{
    int feed[2];
    ASSERT_EQ(pipe(feed), 0);
    int terminal = -1;
    // forkpty makes the terminal the child's standard input, output and error; the child then
    // replaces the first two, so only standard error reaches `terminal`.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Standard error is the terminal; the text comes from the pipe.
        dup2(feed[0], 0);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(feed[0]);
        // Without this the child would hold a writing end of its own standard input and never see
        // it end.
        close(feed[1]);
        execl(ZV_CONVERT_BINARY, ZV_CONVERT_BINARY, "--to-unicode", "-", "-", static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit keeps the forked copy from running the test program's
        // exit handlers.
        _exit(127);
    }
    close(feed[0]);
    ASSERT_EQ(::write(feed[1], "\xF4\xF2\xA8\n", 4), 4);
    // The pause puts the second write more than a second after the first, so the converter has
    // input to handle once progress is due. The two writes total 8 bytes, hence the "0 MiB"
    // expected below.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    ASSERT_EQ(::write(feed[1], "\xF4\xF2\xA8\n", 4), 4);
    close(feed[1]);
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fd{terminal, POLLIN, 0};
        if (poll(&fd, 1, 1000) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0) break;  // the program ended: EIO
        shown.append(buffer, std::size_t(n));
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A size it cannot know (a pipe) is shown as what has been read; the
    // line is cleared when the conversion is done.
    EXPECT_NE(shown.find("\rzarvelin-convert: 0 MiB"), std::string::npos) << shown;
    // The last four bytes are CR, ESC, "[" and "K": back to the line's start, then erase to its
    // end.
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << shown;
}

TEST_F(Converter, HelpShowsBothDirections)
{
    const Result r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("zarvelin-convert --to-unicode IN OUT"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("zarvelin-convert --to-iran-system [--replace] IN OUT"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Exit status"), std::string::npos) << r.out;
}

TEST_F(Converter, AWrittenFileKeepsTheModeOfTheOneItReplaces)
{
    const fs::path in = path("in.is"), out = path("out.txt");
    write(in, "\xF4\xF2\xA8\n");
    write(out, "old");
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a mode
    // that was merely the default would show.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const Result r = run({"--to-unicode", in, out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read(out), "سلام\n");
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
