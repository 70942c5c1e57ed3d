// zarvelin-convert against iconv, side by side in one run: a file of Iran
// System text to UTF-8, and iconv -f CP1256 -t UTF-8 (a single-byte
// converter a user already has) on the very same bytes; each run in a child
// process of its own, with its peak memory.
//
//   convert_bench [--size MiB] [--runs N]
//
// The file (default 1024 MiB) is made under /tmp/zv-bench from generated
// Persian text: prose lines, half of them padded to a right margin as DOS
// programs wrote them, numbers and dates, a Latin word now and then, rows of
// a box-drawn table, blank lines; CR LF line ends.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/unicode_conversion.h"

// Times child processes over one generated input and prints a Markdown table with two pass or fail
// lines. main gets the input path from makeFile, which fills the file from linePool only when no
// large enough one is there, then hands each command line to best, which repeats runOnce and
// merges the results. The iconv and to-Unicode measurements must succeed before anything is
// compared. The reverse direction comes last because it needs a UTF-8 file that one extra, untimed
// conversion writes first.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A default Measure counts as a failure: status stays -1 until a child has exited normally, and 0
// means success.
struct Measure {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs `argv` with its standard output to /dev/null (or `out`).
Measure runOnce(const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // posix_spawnp takes pointers to mutable chars, so argv points into this copy. The strings
    // must not be changed or moved once their pointers are collected.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    Measure m;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return m;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, so an earlier, larger child cannot raise the
    // peak. Linux gives ru_maxrss in KiB.
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKiB = usage.ru_maxrss;
    // A child ended by a signal has no exit code and is reported as -1, the same as a failed
    // spawn.
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// Time and memory are merged in opposite directions: runs of 2.0 s with 10 MiB and 1.8 s with 12
// MiB give 1.8 s and 12 MiB. The first failing run ends the series and is returned as it is, so
// its status reaches the caller.
Measure best(const std::vector<std::string>& args, int runs)
{
    Measure b;
    for (int i = 0; i < runs; ++i) {
        const Measure m = runOnce(args);
        if (m.status != 0) return m;
        if (i == 0 || m.seconds < b.seconds) b.seconds = m.seconds;
        b.peakKiB = std::max(b.peakKiB, m.peakKiB);
        b.status = 0;
    }
    return b;
}

// Lines of Persian text as a DOS-era archive holds them.
std::vector<std::string> linePool()
{
    const std::u16string words[] = {
        u"گزارش",  u"سالانه",   u"شرکت",  u"در",     u"سال",     u"می‌شود",   u"خانه‌ها", u"تهران",
        u"اداره",  u"کل",       u"مالیات", u"پرداخت", u"شد",      u"است",      u"این",     u"که",
        u"با",     u"از",       u"به",    u"را",     u"نامه",    u"شماره",    u"تاریخ",   u"مبلغ",
        u"ریال",   u"کارمندان", u"بیمه",   u"درمان",  u"فهرست",   u"افراد",    u"پیوست",   u"لطفاً",
        u"بررسی",  u"فرمایید",  u"ماه",    u"گذشته",  u"افزایش",  u"یافت",     u"کتاب",    u"دانشگاه",
        u"اسلامی", u"آزاد",     u"قرارداد", u"شماره‌ی", u"حساب",    u"بانک",     u"ملی",     u"ایران"};
    const std::u16string digits = u"۰۱۲۳۴۵۶۷۸۹";
    // The fixed seed makes the pool repeatable, so figures from different runs can be compared.
    std::mt19937 rng(1402);
    auto word = [&] { return words[rng() % std::size(words)]; };
    auto number = [&](int n) {
        std::u16string s;
        for (int i = 0; i < n; ++i) s += digits[rng() % 10];
        return s;
    };
    std::vector<std::string> pool;
    for (int i = 0; i < 4096; ++i) {
        std::u16string line;
        const unsigned kind = rng() % 20;
        if (kind == 0) {
            // One line in twenty is empty and becomes a bare CR LF in the file.
            pool.emplace_back();
            continue;
        }
        if (kind <= 2) {
            // a row of a table
            line = u"║ " + word() + u" " + word() + u" ║ " + number(3) + u" ║ " + number(4) + u"/" + number(2) +
                   u"/" + number(2) + u" ║";
        } else {
            const int n = 5 + int(rng() % 9);
            for (int w = 0; w < n; ++w) {
                if (!line.empty()) line += u' ';
                const unsigned r = rng() % 40;
                if (r == 0) line += number(4) + u"/" + number(2) + u"/" + number(2);
                else if (r == 1) line += number(3) + u"," + number(3);
                else if (r == 2) line += u"Windows";
                else if (r == 3) line.append(u"(").append(word()).append(u")");
                else line += word();
            }
            line += rng() % 3 ? u"." : u"،";
        }
        std::string bytes = rt::iransystem::ToVisual(line);
        // Half the Persian lines are right-aligned at column 72 with spaces.
        if (kind > 2 && bytes.size() < 72 && rng() % 2) bytes.insert(0, 72 - bytes.size(), ' ');
        pool.push_back(bytes);
    }
    return pool;
}

std::string makeFile(std::size_t mib)
{
    const fs::path dir = "/tmp/zv-bench";
    fs::create_directories(dir);
    const fs::path file = dir / ("convert-" + std::to_string(mib) + ".is");
    const std::uintmax_t size = std::uintmax_t(mib) << 20;
    // A file cut short by an interrupted run is too small and gets rebuilt. A large enough one is
    // kept whatever it holds, so after a change to linePool the old file has to be deleted for the
    // change to show.
    if (fs::exists(file) && fs::file_size(file) >= size) return file;
    const std::vector<std::string> pool = linePool();
    std::mt19937 rng(15);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::string block;
    std::uintmax_t written = 0;
    while (written < size) {
        block.clear();
        // Blocks end on whole lines, so each is slightly over 1 MiB and the finished file can be
        // somewhat larger than asked for.
        while (block.size() < (1 << 20)) {
            block += pool[rng() % pool.size()];
            block += "\r\n";
        }
        out.write(block.data(), std::streamsize(block.size()));
        written += block.size();
    }
    out.close();
    // Checked after close, which flushes the last buffered bytes, so a failed open, write or flush
    // all end up here.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        std::exit(1);
    }
    return file;
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t mib = 1024;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value falls through to the usage message. The run count
        // is raised to at least 1, since best with no runs would return a failed Measure.
        if (a == "--size" && i + 1 < argc) mib = std::size_t(std::atol(argv[++i]));
        else if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: convert_bench [--size MiB] [--runs N]\n");
            return 2;
        }
    }
    const std::string file = makeFile(mib);
    const std::string converter = ZV_CONVERT_BINARY;
    // Drops the three characters of ".is", so convert-1024.is gives convert-1024.txt.
    const std::string utf8 = file.substr(0, file.size() - 3) + ".txt";
    std::printf("file: %s, %zu MiB of Iran System text; best of %d runs, peak memory of any\n", file.c_str(), mib,
                runs);
    const Measure iconv = best({"iconv", "-f", "CP1256", "-t", "UTF-8", file}, runs);
    // The converter takes its output path as an argument, while iconv writes to standard output,
    // which runOnce redirects; both results are discarded in /dev/null.
    const Measure ours = best({converter, "--to-unicode", file, "/dev/null"}, runs);
    if (iconv.status != 0 || ours.status != 0) {
        std::fprintf(stderr, "a run failed: iconv %d, zarvelin-convert %d\n", iconv.status, ours.status);
        return 1;
    }
    if (runOnce({converter, "--to-unicode", file, utf8}).status != 0) return 1;
    const Measure back = best({converter, "--to-iran-system", utf8, "/dev/null"}, runs);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing and losing the measurements.
    fs::remove(utf8, ignored);
    // Above 1 the converter is slower than iconv: 6.0 s against 2.5 s gives 2.40, which meets the
    // limit of 3.
    const double ratio = ours.seconds / iconv.seconds;
    std::printf("| to UTF-8 | time | MiB/s | peak memory |\n|---|---|---|---|\n");
    std::printf("| iconv -f CP1256 -t UTF-8 | %.2f s | %.0f | %.1f MiB |\n", iconv.seconds, double(mib) / iconv.seconds,
                double(iconv.peakKiB) / 1024);
    std::printf("| zarvelin-convert --to-unicode | %.2f s | %.0f | %.1f MiB |\n", ours.seconds,
                double(mib) / ours.seconds, double(ours.peakKiB) / 1024);
    // The rate is per MiB of Iran System text, as in the other rows, and not per MiB of the UTF-8
    // this run reads.
    std::printf("| zarvelin-convert --to-iran-system (back) | %.2f s | %.0f | %.1f MiB |\n", back.seconds,
                double(mib) / back.seconds, double(back.peakKiB) / 1024);
    std::printf("to Unicode / iconv: %.2fx (target: within 3x) %s\n", ratio, ratio <= 3 ? "met" : "NOT MET");
    std::printf("peak memory of the converter: %.1f MiB (target: under 64 MiB) %s\n", double(ours.peakKiB) / 1024,
                ours.peakKiB < 64 * 1024 ? "met" : "NOT MET");
    return 0;
}
