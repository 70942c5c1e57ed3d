// zarvelin-convert: Iran System text to logical-order UTF-8 and back, line by
// line, streaming with memory bounded whatever the file's size.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/unicode_conversion.h"

namespace {

// Reads IN in chunks, cuts them into lines, converts each line on its own and gathers the result
// in a buffer that is written out as it fills. main checks the arguments, opens the input, then
// the output, and runs the loop; `pending` carries an unfinished line from one chunk to the next.
// A regular OUT is built under the name in temporaryPath, which fail() and the signal handler
// remove, and takes its real name as the last step. A character that cannot be converted without
// --replace stops the writing but not the reading, so the error can give the full count.
constexpr const char* kName = "zarvelin-convert";
// 1,048,576 bytes: both the size of one read and the fill at which the output is written.
constexpr std::size_t kChunk = 1 << 20;
// The most one line may hold. A line is reordered whole (its reading order
// runs right to left), so it is held whole; this bounds the memory.
constexpr std::size_t kMaxLine = 1 << 20;

constexpr const char* kUsage = R"(Usage: zarvelin-convert --to-unicode IN OUT
       zarvelin-convert --to-iran-system [--replace] IN OUT

Converts a text file between the Iran System code page (the DOS-era Persian
encoding: one byte per visual letter form, stored in display order) and
UTF-8 in logical order, the Unicode text any modern program reads.

  --to-unicode       read Iran System bytes, write UTF-8. Each line is laid
                     out as the viewer shows it: a line holding Persian
                     letters becomes a right-to-left paragraph in reading
                     order, with Persian code points (U+06CC yeh, U+06A9
                     keheh), lam-alef as two letters, U+200C where a word
                     has a half-space, digit and Latin runs in their order;
                     any other line keeps its order. Spaces that only pad a
                     Persian line to the right margin are dropped. TAB stays
                     TAB; other control bytes become the code page 437
                     symbols the viewer shows (NUL becomes U+2400).
  --to-iran-system   read UTF-8 in logical order, write Iran System bytes in
                     display order, each letter in its joining form.
  --replace          with --to-iran-system: write a character that has no
                     Iran System form (and each malformed UTF-8 sequence)
                     as '?', its letter without marks where it has one
                     (alef with hamza as alef), and say how many there
                     were. Without it such a character is an error.
  --help             show this text.

IN and OUT are file names; '-' is standard input or output. OUT is written
to a temporary file beside it and renamed when the whole text is done, so a
failure leaves no half-written file and an existing OUT as it was (a device
or a pipe is written directly). IN and OUT must not be the same file. Lines
keep their own line ends (CR LF, LF or CR); a line may hold at most 1 MiB.
On a terminal, a conversion that takes more than a second shows its
progress.

Exit status: 0 done; 1 the conversion failed (a file that cannot be read or
written, IN the same as OUT, a character with no Iran System form, malformed
UTF-8, a line too long); 2 the command line is wrong.
)";

// None means no direction was given; main refuses it before opening a file.
enum class Direction { None, ToUnicode, ToIranSystem };

// Where OUT is being written; removed when the program is stopped.
char temporaryPath[PATH_MAX + 32];

// Calls just unlink, signal and raise, which are allowed in a signal handler. Raising the signal
// again under its default action lets the parent see that the program was stopped by it, not that
// it exited.
void removeTemporary(int signal)
{
    // Empty until the temporary file exists and again after the rename, so there is nothing to
    // remove at other times.
    if (temporaryPath[0]) unlink(temporaryPath);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// std::exit does not unwind main, and text still in the output buffer is dropped. What a pipe or
// device has already been sent stays sent.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kName, message.c_str());
    if (temporaryPath[0]) unlink(temporaryPath);
    std::exit(1);
}

// Called while the arguments are checked, before a file is opened, so there is nothing to clean
// up.
[[noreturn]] void usageError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kName, message.c_str(), kName);
    std::exit(2);
}

// Reads errno as it is now, so it belongs right after the call that failed.
std::string why() { return std::strerror(errno); }

// For the input: '-' reads as standard input here, which is why main spells the output's name
// itself.
std::string display(const std::string& path) { return path == "-" ? std::string("standard input") : "'" + path + "'"; }

// The output, buffered; every failure to write is an error.
class Output {
public:
    // Less than kChunk can be left over when a line is added, so twice that usually spares a
    // reallocation; a longer result makes the string grow.
    Output(int fd, std::string name) : fd_(fd), name_(std::move(name)) { buffer_.reserve(2 * kChunk); }
    std::string& buffer() { return buffer_; }
    // Asked after each line, so between lines the buffer holds less than kChunk.
    void flushIfFull()
    {
        if (buffer_.size() >= kChunk) flush();
    }
    void flush()
    {
        const char* p = buffer_.data();
        std::size_t left = buffer_.size();
        while (left > 0) {
            // write may take fewer bytes than offered, above all on a pipe, so the loop goes on
            // from where it stopped.
            const ssize_t n = ::write(fd_, p, left);
            if (n < 0 && errno == EINTR) continue;
            // A reader that has gone away arrives here as EPIPE, because main ignores SIGPIPE.
            if (n < 0) fail("cannot write " + name_ + ": " + why());
            p += n;
            left -= std::size_t(n);
        }
        buffer_.clear();
    }

private:
    int fd_;
    std::string name_;
    std::string buffer_;
};

// A progress line on the terminal, once the conversion has taken a second.
class Progress {
public:
    // A total of 0 means the size is not known, as with a pipe.
    explicit Progress(off_t total) : total_(total), next_(Clock::now() + std::chrono::seconds(1)) {}
    void update(std::uint64_t done)
    {
        if (!terminal_) return;
        const auto now = Clock::now();
        // After the first second, at most one line every 250 ms, however fast the chunks come.
        if (now < next_) return;
        next_ = now + std::chrono::milliseconds(250);
        shown_ = true;
        // 3 MiB of 8 MiB gives 3145728 * 100 / 8388608, shown as 37%. Without a total the share is
        // left out, as it would divide by zero. A file that grows while it is read can pass 100%.
        if (total_ > 0)
            std::fprintf(stderr, "\r%s: %llu of %llu MiB (%d%%)", kName, (unsigned long long)(done >> 20),
                         (unsigned long long)(std::uint64_t(total_) >> 20), int(done * 100 / std::uint64_t(total_)));
        else
            std::fprintf(stderr, "\r%s: %llu MiB", kName, (unsigned long long)(done >> 20));
        std::fflush(stderr);
    }
    void end()
    {
        // Goes back to the start of the line and erases it, so that what is printed next does not
        // mix with it.
        if (shown_) std::fprintf(stderr, "\r\033[K");
        shown_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    off_t total_;
    Clock::time_point next_;
    bool shown_ = false;
    // Asks about standard error, where the line goes; standard output may be carrying the text.
    bool terminal_ = isatty(STDERR_FILENO);
};

// Decodes one line of UTF-8; a malformed sequence becomes U+FFFD and is
// counted, with the 1-based column of the first.
struct Decoded {
    std::size_t malformed = 0;
    // Counted in characters, not bytes; 0 while nothing malformed was met.
    std::size_t firstColumn = 0;
};

// Replaces what `out` held, so the caller can reuse one string for all lines. D8 B3 gives 0x18,
// then 0x18 << 6 | 0x33, which is U+0633. A U+FFFD properly encoded in the input is not counted as
// malformed.
Decoded decodeUtf8(std::string_view s, std::u16string& out)
{
    Decoded d;
    out.clear();
    std::size_t column = 0;
    for (std::size_t i = 0; i < s.size(); ++column) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t c = 0xFFFD;
        std::size_t n = 1;
        if (b < 0x80) {
            c = b;
        } else {
            // The length the lead byte promises. 0 marks a byte that cannot start a sequence: a
            // stray 80 to BF, C0 and C1, which could only start overlong forms, and F5 and up,
            // beyond U+10FFFF.
            const std::size_t need = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
            char32_t v = need == 2 ? b & 0x1F : need == 3 ? b & 0x0F : b & 0x07;
            std::size_t k = 1;
            // k counts the bytes taken, the lead included. It stops at the line's end or before
            // the first byte that is no continuation, so that byte is decoded afresh: E2 82 41
            // gives one U+FFFD and then 'A'.
            for (; need && k < need && i + k < s.size(); ++k) {
                const auto t = static_cast<unsigned char>(s[i + k]);
                if ((t & 0xC0) != 0x80) break;
                v = (v << 6) | (t & 0x3F);
            }
            const bool whole = need && k == need;
            // A longer form than needed is malformed: E0 80 AF would be 0x2F, below 0x800. Two
            // bytes need no test, since a lead of C2 or more gives at least 0x80.
            const bool shortest = (need == 2) || (need == 3 && v >= 0x800) || (need == 4 && v >= 0x10000);
            // Also refuses surrogates (ED A0 80 would be U+D800) and values past the last code
            // point (F4 90 80 80 would be 0x110000).
            if (whole && shortest && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                c = v;
                n = need;
            } else {
                // At least 1, so the loop moves on even at a byte that starts nothing.
                n = std::max<std::size_t>(1, k);
                if (d.malformed++ == 0) d.firstColumn = column + 1;
            }
        }
        i += n;
        // Split into a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives D83D and DE00.
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return d;
}

// Device and inode together identify a file whatever name or link led to it.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

int main(int argc, char** argv)
{
    // A closed pipe is a write error to report, not a silent end.
    signal(SIGPIPE, SIG_IGN);
    Direction direction = Direction::None;
    bool replace = false;
    std::vector<std::string> paths;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (options && a == "--help") {
            std::fputs(kUsage, stdout);
            // A full disk may show up no sooner than the flush, so success is reported after it.
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        } else if (options && (a == "--to-unicode" || a == "--to-iran-system")) {
            const Direction d = a == "--to-unicode" ? Direction::ToUnicode : Direction::ToIranSystem;
            // Giving the same direction twice is accepted.
            if (direction != Direction::None && direction != d) usageError("--to-unicode and --to-iran-system exclude each other");
            direction = d;
        } else if (options && a == "--replace") {
            replace = true;
        } else if (options && a == "--") {
            // From here a leading dash belongs to a name. A lone '-' still means standard input or
            // output, as that is decided from the path itself.
            options = false;
        } else if (options && a.size() > 1 && a[0] == '-') {
            usageError("unknown option '" + a + "'");
        } else {
            paths.push_back(a);
        }
    }
    if (direction == Direction::None) usageError("say --to-unicode or --to-iran-system");
    if (paths.size() != 2) usageError("give an input and an output file (IN OUT; '-' for standard input or output)");
    // Checked after the loop, because --replace may come before the direction.
    if (replace && direction != Direction::ToIranSystem) usageError("--replace goes with --to-iran-system");
    const std::string& inPath = paths[0];
    const std::string& outPath = paths[1];

    // The input.
    int in = STDIN_FILENO;
    if (inPath != "-") {
        in = open(inPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (in < 0) fail("cannot open " + display(inPath) + ": " + why());
    }
    struct stat inStat {};
    // Asks the open descriptor, not the name, so it also works for standard input and describes
    // the very file that will be read.
    if (fstat(in, &inStat) != 0) fail("cannot read " + display(inPath) + ": " + why());
    // A folder can be opened for reading and would fail at the first read; this catches it before
    // an output is made.
    if (S_ISDIR(inStat.st_mode)) fail("cannot read " + display(inPath) + ": " + std::strerror(EISDIR));

    // The output: a file is written beside itself and renamed when done;
    // standard output, a device or a pipe directly.
    int out = STDOUT_FILENO;
    std::string outName = outPath == "-" ? "standard output" : "'" + outPath + "'";
    std::string target = outPath;  // the name the finished text takes
    struct stat outStat {};
    // stat follows links, so a link that leads nowhere counts as no file. The check below refuses
    // regular files alone: a terminal may well be both input and output.
    const bool outExists = outPath == "-" ? fstat(STDOUT_FILENO, &outStat) == 0 : stat(outPath.c_str(), &outStat) == 0;
    // Same file by any name (a link, another path, standard output sent to it).
    if (outExists && sameFile(inStat, outStat) && S_ISREG(inStat.st_mode))
        fail("the input and the output are the same file: " + display(inPath) + " and " + outName);
    // Set once the temporary file is fully prepared; it picks the way the output is finished at
    // the end.
    bool renameAtEnd = false;
    if (outPath != "-") {
        // Renaming over a device or a FIFO would put a plain file in its place, so these are
        // opened and written as they are.
        if (outExists && !S_ISREG(outStat.st_mode)) {
            if (S_ISDIR(outStat.st_mode)) fail("cannot write " + outName + ": " + std::strerror(EISDIR));
            out = open(outPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (out < 0) fail("cannot open " + outName + ": " + why());
        } else {
            // Through a symbolic link the finished text replaces the file it
            // points to, not the link.
            char resolved[PATH_MAX];
            if (outExists && realpath(outPath.c_str(), resolved)) target = resolved;
            // The temporary file must share the target's folder, since rename does not cross file
            // systems. "out/a.txt" gives "out/.a.txt.zarvelin-XXXXXX", and "a.txt" gives
            // ".a.txt.zarvelin-XXXXXX".
            const std::size_t slash = target.rfind('/');
            const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
            const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
            const std::string temporary =
                (slash == std::string::npos ? std::string() : folder) + "." + base + ".zarvelin-XXXXXX";
            // Equal is already too long, because the closing NUL needs a place as well.
            if (temporary.size() >= sizeof temporaryPath) fail("cannot write " + outName + ": " + std::strerror(ENAMETOOLONG));
            // mkostemp writes the chosen letters over the X's, so it needs a writable copy that
            // ends in NUL.
            std::vector<char> name(temporary.begin(), temporary.end());
            name.push_back('\0');
            // Removed if the program is stopped before it is done.
            for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, removeTemporary);
            out = mkostemp(name.data(), O_CLOEXEC);
            if (out < 0) fail("cannot create a file beside " + outName + ": " + why());
            // name.size() includes the NUL. From here on fail() and the signal handler have a file
            // to remove.
            std::memcpy(temporaryPath, name.data(), name.size());
            mode_t mode;
            // mkostemp makes the file readable by its owner alone. It gets the old file's
            // permissions instead, or those a newly created file would have: 0666 with a mask of
            // 022 becomes 0644.
            if (outExists) {
                mode = outStat.st_mode & 07777;
            } else {
                // The mask can be read just by setting it, so it is put back at once.
                const mode_t mask = umask(0);
                umask(mask);
                mode = 0666 & ~mask;
            }
            if (fchmod(out, mode) != 0) fail("cannot write " + outName + ": " + why());
            renameAtEnd = true;
        }
    }

    rt::iransystem::UnicodeConverter converter;
    Output output(out, outName);
    Progress progress(S_ISREG(inStat.st_mode) ? inStat.st_size : 0);
    std::vector<char> chunk(kChunk);
    std::string pending;  // the start of a line whose end has not been read yet
    std::u16string text;
    std::uint64_t lineNumber = 0, done = 0;
    std::size_t unmappable = 0, malformed = 0;
    std::uint64_t firstLine = 0;
    std::size_t firstColumn = 0;
    std::uint64_t firstMalformedLine = 0;
    std::size_t firstMalformedColumn = 0;
    char32_t firstCharacter = 0;
    // Turns false at the first character that cannot be converted without --replace, and stays so.
    bool writing = true;

    // Takes a line without its end and the end apart; the end is copied unchanged. Lines must come
    // in file order, since the number in the messages is counted here.
    auto convertLine = [&](std::string_view line, std::string_view end) {
        ++lineNumber;
        // Needed for a line joined from two chunks: 900,000 bytes pending and 300,000 more before
        // the LF pass the limit, although each part was within it.
        if (line.size() > kMaxLine)
            fail("line " + std::to_string(lineNumber) + " of " + display(inPath) + " is longer than 1 MiB");
        if (direction == Direction::ToUnicode) {
            converter.appendLogicalUtf8(line, output.buffer());
        } else {
            const Decoded d = decodeUtf8(line, text);
            if (d.malformed > 0) {
                if (malformed == 0) {
                    firstMalformedLine = lineNumber;
                    firstMalformedColumn = d.firstColumn;
                }
                malformed += d.malformed;
            }
            // Where this line's output begins, so that it can be cut off again.
            const std::size_t before = output.buffer().size();
            const rt::iransystem::Unmappable u = converter.appendVisual(text, output.buffer());
            // A malformed sequence was one character with no form already.
            const std::size_t own = u.count - std::min(u.count, d.malformed);
            // Of 3 characters without a form, 2 of them malformed, 1 is counted here. The min
            // keeps the unsigned difference from wrapping when fewer were reported than were
            // malformed.
            if (own > 0 && unmappable == 0) {
                firstLine = lineNumber;
                firstColumn = u.first + 1;
                std::size_t cp = 0;
                // u.first counts characters while `text` holds UTF-16 units, so a surrogate pair
                // is joined and advances cp once: D83D DE00 becomes U+1F600.
                for (std::size_t i = 0; i < text.size(); ++i, ++cp) {
                    char32_t c = text[i];
                    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
                        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
                    if (cp == u.first) {
                        firstCharacter = c;
                        break;
                    }
                }
            }
            unmappable += own;
            // Tests the running totals, so each later line comes here too, even one that converts
            // well.
            if (!replace && (unmappable > 0 || malformed > 0)) {
                // Nothing more is written; the rest is read to count.
                writing = false;
                output.buffer().resize(before);
            }
        }
        output.buffer().append(end.data(), end.size());
        // Also drops good lines that were still waiting in the buffer.
        if (!writing) output.buffer().clear();
        output.flushIfFull();
    };

    for (;;) {
        const ssize_t n = ::read(in, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("cannot read " + display(inPath) + ": " + why());
        if (n == 0) break;
        done += std::uint64_t(n);
        std::string_view data(chunk.data(), std::size_t(n));
        // A CR at the end of the last chunk may be the start of a CR LF.
        std::size_t start = 0;
        // "ab\r" then "\ncd" gives the line "ab" ending in CR LF, and the rest starts at 1. With
        // "cd" next the end is a bare CR and the rest starts at 0. A read of 0 bytes has left the
        // loop already, so data.front() exists.
        if (!pending.empty() && pending.back() == '\r') {
            const bool crlf = data.front() == '\n';
            pending.pop_back();
            convertLine(pending, crlf ? "\r\n" : "\r");
            pending.clear();
            start = crlf ? 1 : 0;
        }
        for (std::size_t i = start; i < data.size(); ++i) {
            // The next line end: an LF, or a CR before it.
            const char* from = data.data() + i;
            const auto* lf = static_cast<const char*>(std::memchr(from, '\n', data.size() - i));
            // Searched no further than the LF, so whichever end comes first is the one taken.
            const auto* cr = static_cast<const char*>(std::memchr(from, '\r', std::size_t((lf ? lf : data.data() + data.size()) - from)));
            const char* at = cr ? cr : lf;
            if (!at) break;
            i = std::size_t(at - data.data());
            const char c = *at;
            // Whether an LF follows is not known yet, so the line is kept with its CR until the
            // next chunk or the end of the input.
            if (c == '\r' && i + 1 == data.size()) {
                pending.append(data.substr(start, i + 1 - start));
                // Leaves nothing for the append after the loop, which would add the same bytes
                // again.
                start = data.size();
                break;
            }
            // i + 1 is within the data, because a CR in the last place was dealt with above.
            const bool crlf = c == '\r' && data[i + 1] == '\n';
            // A line that lies whole in the chunk is converted in place, without a copy.
            if (pending.empty()) {
                convertLine(data.substr(start, i - start), crlf ? "\r\n" : c == '\r' ? "\r" : "\n");
            } else {
                pending.append(data.substr(start, i - start));
                convertLine(pending, crlf ? "\r\n" : c == '\r' ? "\r" : "\n");
                pending.clear();
            }
            // Steps over the LF, and the loop's own ++i goes to the next line: in "ab\r\ncd" i
            // goes from 2 to 3 and start becomes 4.
            if (crlf) ++i;
            start = i + 1;
        }
        if (start < data.size()) {
            pending.append(data.substr(start));
            // Checked before the line's end is found, so input without line ends cannot fill the
            // memory: pending holds at most the limit plus one chunk. The number is one ahead
            // because convertLine has not counted this line.
            if (pending.size() > kMaxLine)
                fail("line " + std::to_string(lineNumber + 1) + " of " + display(inPath) + " is longer than 1 MiB");
        }
        progress.update(done);
    }
    // A last line without an end gets none in the output. After a closing LF, or for empty input,
    // pending is empty and no extra line appears.
    if (!pending.empty()) {
        if (pending.back() == '\r') {
            pending.pop_back();
            convertLine(pending, "\r");
        } else {
            convertLine(pending, "");
        }
    }
    // Cleared before the messages below are printed.
    progress.end();

    // Comes first and exits, so with both kinds of trouble just the malformed sequences are
    // reported.
    if (malformed > 0 && !replace)
        fail(std::to_string(malformed) + (malformed == 1 ? " malformed UTF-8 sequence" : " malformed UTF-8 sequences") +
             " in " + display(inPath) + "; the first at line " + std::to_string(firstMalformedLine) + ", column " +
             std::to_string(firstMalformedColumn) + " (--replace writes '?' for it)");
    if (unmappable > 0 && !replace) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(firstCharacter));
        fail(std::to_string(unmappable) +
             (unmappable == 1 ? " character has no Iran System form" : " characters have no Iran System form") +
             "; the first at line " + std::to_string(firstLine) + ", column " + std::to_string(firstColumn) + " (" +
             code + "); --replace writes '?' for them");
    }
    // Writes what is left, less than one chunk; a failed conversion has exited above.
    output.flush();
    if (renameAtEnd) {
        // The text must be on the disk before the name leads to it, or a crash could leave OUT
        // empty or cut short.
        if (fsync(out) != 0) fail("cannot write " + outName + ": " + why());
        // Some file systems report a failed write no earlier than close, so it is checked while
        // the old OUT still stands.
        if (close(out) != 0) fail("cannot write " + outName + ": " + why());
        if (rename(temporaryPath, target.c_str()) != 0) fail("cannot write " + outName + ": " + why());
        // The temporary name is gone now, so a signal after this has nothing to remove.
        temporaryPath[0] = '\0';
    } else if (out != STDOUT_FILENO && close(out) != 0) {
        fail("cannot write " + outName + ": " + why());
    }
    // Replacing is no failure: the counts go to standard error, apart from the text, and the
    // status stays 0.
    if (replace && (unmappable > 0 || malformed > 0))
        std::fprintf(stderr, "%s: replaced %zu %s with no Iran System form and %zu malformed UTF-8 %s\n", kName,
                     unmappable, unmappable == 1 ? "character" : "characters", malformed,
                     malformed == 1 ? "sequence" : "sequences");
    return 0;
}
