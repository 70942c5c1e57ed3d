// How fast Find looks through a whole text, side by side with
// `LC_ALL=C grep -c -F` for the same word's bytes over the same file.
//
//   find_bench [--dir DIR] [--mib N] [--runs N]
//
// The file (N MiB, 1024 by default) is generated once under DIR (default
// /tmp/zv-bench) and kept: Persian prose in Iran System bytes, CR LF lines,
// with a rare word planted on every 1000th line or so. Each figure is the
// best of the runs (3), against the noise of a shared machine; grep reads
// the file from the page cache, Find searches the text box's document (the
// file read into memory, as the viewer holds it).
//
// Three searches, each over the whole text:
// - the rare word typed in Persian: every match, one find after another
//   until the search wraps (grep counts the lines that hold its bytes);
// - a word that is nowhere: one find;
// - a common word, for reference, over the first 64 MiB: every line that
//   holds it is converted to logical text.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/runtime/bytes.h"
#include "platform/runtime/text_document.h"
#include "platform/runtime/text_search.h"
#include "platform/runtime/unicode_conversion.h"

namespace {

constexpr std::uint64_t kMiB = 1 << 20;
constexpr std::u16string_view kRare = u"زرولین";
constexpr std::u16string_view kNowhere = u"ناپیدا";
constexpr std::u16string_view kCommon = u"است";

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A line of Persian prose as typed today.
std::u16string proseLine(std::mt19937& rng)
{
    static const std::u16string_view words[] = {
        u"این",   u"که",    u"از",     u"به",    u"در",     u"با",     u"را",     u"است",   u"بود",
        u"شد",    u"می‌شود", u"کتاب",   u"خانه",  u"ایران",  u"سلام",   u"دفتر",   u"نامه",  u"تهران",
        u"سال",   u"روز",   u"کار",    u"اداره", u"شماره",  u"تاریخ",  u"گزارش",  u"مبلغ",  u"ریال",
        u"هزار",  u"دولت",  u"مردم",   u"شهر",   u"فرهنگ",  u"دانشگاه", u"بیمه",  u"حساب",  u"پرونده",
        u"خانه‌ها", u"اطلاعات", u"مدیریت", u"کشور", u"برنامه", u"پیشنهاد", u"بررسی", u"جلسه", u"محترم",
    };
    std::u16string line;
    const int n = int(6 + rng() % 10);
    for (int i = 0; i < n; ++i) {
        if (i) line += u' ';
        if (rng() % 12 == 0) {
            for (int k = int(1 + rng() % 4); k > 0; --k) line += char16_t(0x06F0 + rng() % 10);
        } else {
            line += words[rng() % std::size(words)];
        }
    }
    return line;
}

// The file: distinct lines picked at random, the rare word on some.
void generate(const std::string& path, std::uint64_t size)
{
    std::mt19937 rng(1402);
    std::vector<std::string> pool;
    for (int i = 0; i < 4096; ++i) pool.push_back(rt::iransystem::ToVisual(proseLine(rng)) + "\r\n");
    std::vector<std::string> planted;
    for (int i = 0; i < 64; ++i) {
        std::u16string l = proseLine(rng);
        const std::size_t at = l.find(u' ', l.size() / 2);
        l.insert(at == std::u16string::npos ? l.size() : at, std::u16string(u" ") + std::u16string(kRare));
        planted.push_back(rt::iransystem::ToVisual(l) + "\r\n");
    }
    std::string out;
    out.reserve(std::size_t(size) + 4096);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::uint64_t written = 0, lines = 0;
    while (written < size) {
        out.clear();
        while (out.size() < 16 * kMiB && written + out.size() < size)
            out += ++lines % 1000 == 0 ? planted[rng() % planted.size()] : pool[rng() % pool.size()];
        std::fwrite(out.data(), 1, out.size(), f);
        written += out.size();
    }
    std::fclose(f);
}

rt::Bytes readAll(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    rt::Bytes bytes = rt::Bytes::uninitialized(std::size_t(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) {
            std::perror("read");
            std::exit(1);
        }
        got += std::size_t(n);
    }
    ::close(fd);
    return bytes;
}

// `LC_ALL=C grep -c -F -f pattern file`: its count and its time.
std::pair<long, double> grepCount(const std::string& patternFile, const std::string& file)
{
    int out[2];
    if (pipe(out) != 0) std::exit(1);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        setenv("LC_ALL", "C", 1);
        execlp("grep", "grep", "-c", "-F", "-f", patternFile.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double t = seconds(std::chrono::steady_clock::now() - start);
    return {std::atol(text.c_str()), t};
}

// Every match of `query`, one find after another: their count and the time.
std::pair<long, double> findAll(const rt::TextDocument& doc, std::u16string_view query)
{
    const auto start = std::chrono::steady_clock::now();
    rt::TextSearch search(query);
    long count = 0;
    rt::TextMatch from = rt::SearchStartOf(doc, doc.line(rt::LineNumber{0}));
    for (;;) {
        const rt::SearchOutcome o = search.find(doc, from, rt::SearchDirection::Forward);
        if (!o.match || o.wrapped) break;
        ++count;
        from = *o.match;
    }
    return {count, seconds(std::chrono::steady_clock::now() - start)};
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dir = "/tmp/zv-bench";
    std::uint64_t mib = 1024;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) dir = argv[++i];
        else if (std::strcmp(argv[i], "--mib") == 0 && i + 1 < argc) mib = std::max(1ull, std::strtoull(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--dir DIR] [--mib N] [--runs N]\n", argv[0]);
            return 2;
        }
    }
    ::mkdir(dir.c_str(), 0755);
    const std::string file = dir + "/find-" + std::to_string(mib) + "mb.txt";
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || std::uint64_t(st.st_size) < mib * kMiB) {
        std::printf("generating %s ...\n", file.c_str());
        generate(file, mib * kMiB);
    }
    const std::string pattern = dir + "/find-pattern.bin";
    {
        // The rare word's bytes as the file draws it between spaces.
        std::ofstream p(pattern, std::ios::binary);
        p << rt::iransystem::ToVisual(std::u16string(u" ") + std::u16string(kRare) + u" ") << "\n";
    }

    const rt::TextDocument doc{readAll(file)};
    std::printf("file: %s, %.0f MiB, %llu lines\n", file.c_str(), double(doc.size()) / kMiB,
                static_cast<unsigned long long>(doc.lineCount()));

    grepCount(pattern, file);  // into the page cache
    double grepBest = 1e9, rareBest = 1e9, nowhereBest = 1e9, commonBest = 1e9;
    long grepLines = 0, rareMatches = 0, commonMatches = 0;
    for (int r = 0; r < runs; ++r) {
        const auto [lines, g] = grepCount(pattern, file);
        grepLines = lines;
        grepBest = std::min(grepBest, g);
        const auto [matches, t] = findAll(doc, kRare);
        rareMatches = matches;
        rareBest = std::min(rareBest, t);
        const auto [none, n] = findAll(doc, kNowhere);
        if (none != 0) std::printf("  unexpected: %ld matches of a word that is nowhere\n", none);
        nowhereBest = std::min(nowhereBest, n);
    }
    std::uint64_t commonBytes = 0;
    {
        std::string prefix(doc.bytes().substr(0, std::size_t(std::min<std::uint64_t>(doc.size(), 64 * kMiB))));
        commonBytes = prefix.size();
        const rt::TextDocument part{std::move(prefix)};
        const auto [matches, t] = findAll(part, kCommon);
        commonMatches = matches;
        commonBest = t;
    }
    const double gib = double(doc.size()) / double(1024 * kMiB);
    std::printf("%-44s %8.3f s  %6.2f GiB/s  %ld lines\n", "LC_ALL=C grep -c -F (the rare word's bytes)", grepBest,
                gib / grepBest, grepLines);
    std::printf("%-44s %8.3f s  %6.2f GiB/s  %ld matches  ratio %.2f\n", "Find: the rare word, every match", rareBest,
                gib / rareBest, rareMatches, rareBest / grepBest);
    std::printf("%-44s %8.3f s  %6.2f GiB/s  ratio %.2f\n", "Find: a word that is nowhere", nowhereBest,
                gib / nowhereBest, nowhereBest / grepBest);
    std::printf("%-44s %8.3f s  %6.2f MiB/s  %ld matches (first %.0f MiB, once; for reference)\n",
                "Find: a common word, every match", commonBest, double(commonBytes) / kMiB / commonBest, commonMatches,
                double(commonBytes) / kMiB);
    std::printf("target: Find within 2x of grep -> %s\n",
                std::max(rareBest, nowhereBest) <= 2 * grepBest ? "met" : "NOT met");
    return 0;
}
