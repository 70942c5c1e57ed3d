// How fast the text box opens and scrolls files of every shape, side by side
// with the floor (reading the file and finding its line ends) and with Qt's
// QPlainTextEdit, and how much memory each takes at its peak.
//
//   text_box_bench [--dir DIR] [--with-1g] [--only NAME] [--runs N]
//
// Files are generated once under DIR (default /tmp/zv-bench) and kept. Each
// measurement runs in a child process of its own, so its peak memory
// (VmHWM) is its own; the floor and the text box run N times (3), and the
// best of each is kept. QPlainTextEdit runs once, given 60 s, and is
// reported as skipped past that. Jumps to the end and screens are medians,
// with the slowest screen beside them.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/qt/iran_system_font.h"
#include "platform/qt/text_view.h"
#include "platform/runtime/file_input.h"
#include "platform/runtime/text.h"

namespace {

constexpr std::uint64_t MiB = 1 << 20;

// What the lines are made of: Persian-looking words, or control bytes that
// the index must take apart from letters (TABs between the fields of an
// export, a file of nothing but TABs or NULs).
enum class Fill { Words, TabFields, Tabs, Nuls };

struct Case {
    const char* name;
    std::uint64_t size;
    int minLine, maxLine;  // bytes per line before CR LF; 0: no line break
    bool optIn;
    Fill fill = Fill::Words;
};

const Case kCases[] = {
    {"1mb-lines", 1 * MiB, 60, 100, false},
    {"100mb-lines", 100 * MiB, 60, 100, false},
    {"1gb-lines", 1024 * MiB, 60, 100, true},
    {"100mb-8byte-lines", 100 * MiB, 6, 6, false},
    {"10mb-one-line", 10 * MiB, 0, 0, false},
    {"100mb-one-line", 100 * MiB, 0, 0, false},
    {"100mb-tab-fields", 100 * MiB, 60, 100, false, Fill::TabFields},
    {"100mb-all-tabs", 100 * MiB, 0, 0, false, Fill::Tabs},
    {"100mb-all-nuls", 100 * MiB, 0, 0, false, Fill::Nuls},
};

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double peakMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// Persian-looking text in Iran System bytes: words of letters, digits, now
// and then a box-drawn row.
void generate(const Case& c, const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && std::uint64_t(st.st_size) == c.size) return;
    std::fprintf(stderr, "generating %s ...\n", path.c_str());
    std::mt19937 random(1);
    std::string out;
    out.reserve(c.size);
    const auto letter = [&] { return char(0x8D + random() % (0xAF - 0x8D + 1)); };
    const auto letter2 = [&] { return char(0xE0 + random() % (0xFE - 0xE0 + 1)); };
    if (c.fill == Fill::Tabs || c.fill == Fill::Nuls) out.assign(c.size, c.fill == Fill::Tabs ? '\t' : '\0');
    while (out.size() < c.size) {
        if (c.fill == Fill::TabFields) {
            // Fields of 0 to 11 bytes, so TABs come closer than a tab stop
            // and further apart alike.
            const int length = c.minLine + int(random() % unsigned(c.maxLine - c.minLine + 1));
            for (int i = 0; i < length; ++i) out.push_back(random() % 6 == 0 ? '\t' : letter());
            out += "\r\n";
            continue;
        }
        if (c.maxLine == 0) {
            out.push_back(random() % 6 == 0 ? ' ' : (random() % 2 ? letter() : letter2()));
            continue;
        }
        const int length = c.minLine + int(random() % unsigned(c.maxLine - c.minLine + 1));
        const bool table = random() % 10 == 0;
        for (int i = 0; i < length; ++i) {
            if (table) out.push_back(i == 0 || i == length - 1 ? '\xBA' : i % 12 == 0 ? '\xB3' : ' ');
            else if (random() % 6 == 0) out.push_back(' ');
            else if (random() % 20 == 0) out.push_back(char(0x80 + random() % 10));
            else out.push_back(random() % 2 ? letter() : letter2());
        }
        out += "\r\n";
    }
    out.resize(c.size);
    std::ofstream(path, std::ios::binary).write(out.data(), std::streamsize(out.size()));
}

// ---- children: each prints one line of results ----

int floorChild(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = std::size_t(st.st_size);
    auto* buffer = static_cast<char*>(std::malloc(size + 1));
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got <= 0) break;
        done += std::size_t(got);
    }
    ::close(fd);
    std::uint64_t lines = 1;
    for (const char* p = buffer; (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(buffer + size - p))));
         ++p)
        ++lines;
    const double open = seconds(start);
    std::printf("floor %.6f %.1f %llu\n", open, peakMiB(), static_cast<unsigned long long>(lines));
    std::free(buffer);
    return 0;
}

void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
}

int textBoxChild(const std::string& path)
{
    rt::qt::TextView view;
    // One screen of 50 lines of 120 cells.
    const rt::qt::CellFont& f = view.cellFont();
    // (and the 3 pixels it leaves before the first cell)
    view.resize(int(120 * f.cellWidth()) + 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width() + 4,
                50 * f.lineHeight() + 2 * view.frameWidth() + view.horizontalScrollBar()->sizeHint().height());
    view.show();
    QApplication::processEvents();

    const auto start = std::chrono::steady_clock::now();
    const rt::Text name = rt::FromUtf8(path);
    rt::OpenForInput(name, 1);
    rt::Bytes bytes = rt::Input(rt::FileLen(name), 1);
    rt::Close(1);
    const double read = seconds(start);
    const auto indexStart = std::chrono::steady_clock::now();
    view.setBytes(std::move(bytes));
    const double index = seconds(indexStart);
    view.viewport()->repaint();
    const double open = seconds(start);

    // The first jump to the end, then the end and the start in turn: the
    // median of those, and of screens here and there, with the slowest.
    std::vector<double> jumps, screens;
    for (int i = 0; i < 11; ++i) {
        const auto t = std::chrono::steady_clock::now();
        sendKey(&view, i % 2 ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
        view.viewport()->repaint();
        jumps.push_back(seconds(t));
    }
    std::mt19937 random(3);
    for (int i = 0; i < 31; ++i) {
        view.verticalScrollBar()->setValue(int(random() % unsigned(view.verticalScrollBar()->maximum() + 1)));
        view.horizontalScrollBar()->setValue(int(random() % unsigned(view.horizontalScrollBar()->maximum() + 1)));
        const auto t = std::chrono::steady_clock::now();
        view.viewport()->repaint();
        screens.push_back(seconds(t));
    }
    const double end = jumps.front();
    const double worst = *std::max_element(screens.begin(), screens.end());
    std::sort(jumps.begin(), jumps.end());
    std::sort(screens.begin(), screens.end());
    std::printf("textbox %.6f %.1f %.6f %.6f %.6f %llu %.6f %.6f %.6f\n", open, peakMiB(), jumps[jumps.size() / 2],
                screens[screens.size() / 2], read, static_cast<unsigned long long>(view.document().lineCount()), end,
                worst, index);
    return 0;
}

int plainTextEditChild(const std::string& path)
{
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(1000, 800);
    edit.show();
    QApplication::processEvents();

    const auto start = std::chrono::steady_clock::now();
    const rt::Text name = rt::FromUtf8(path);
    rt::OpenForInput(name, 1);
    const rt::Bytes bytes = rt::Input(rt::FileLen(name), 1);
    rt::Close(1);
    edit.setPlainText(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
    edit.viewport()->repaint();
    const double open = seconds(start);
    const auto jump = std::chrono::steady_clock::now();
    edit.moveCursor(QTextCursor::End);
    edit.viewport()->repaint();
    const double end = seconds(jump);
    std::printf("plaintextedit %.6f %.1f %.6f\n", open, peakMiB(), end);
    return 0;
}

// ---- the parent ----

struct Result {
    bool ok = false;
    std::vector<double> values;
};

Result runChild(const QString& self, const QString& subject, const std::string& file, int timeoutMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--child"), subject, QString::fromStdString(file)});
    Result r;
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return r;
    }
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(' ');
    if (child.exitCode() != 0 || fields.size() < 2 || fields[0] != subject) return r;
    for (qsizetype i = 1; i < fields.size(); ++i) r.values.push_back(fields[i].toDouble());
    r.ok = true;
    return r;
}

// Field by field the smaller of two results, but the larger for the fields
// listed in `largest` (peak memory, counts, the slowest screen).
Result best(const Result& a, const Result& b, std::initializer_list<std::size_t> largest)
{
    if (!a.ok) return b;
    if (!b.ok) return a;
    Result r = a;
    for (std::size_t i = 0; i < r.values.size() && i < b.values.size(); ++i) {
        const bool keepLargest = std::find(largest.begin(), largest.end(), i) != largest.end();
        r.values[i] = keepLargest ? std::max(a.values[i], b.values[i]) : std::min(a.values[i], b.values[i]);
    }
    return r;
}

const char* mark(bool met) { return met ? "ok" : "MISSED"; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        const std::string subject = argv[2], file = argv[3];
        if (subject == "floor") return floorChild(file);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        if (subject == "textbox") return textBoxChild(file);
        if (subject == "plaintextedit") return plainTextEditChild(file);
        return 2;
    }

    std::string dir = "/tmp/zv-bench", only;
    bool with1g = false;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) dir = argv[++i];
        else if (std::strcmp(argv[i], "--with-1g") == 0) with1g = true;
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--dir DIR] [--with-1g] [--only NAME] [--runs N]\n", argv[0]);
            return 2;
        }
    }
    ::mkdir(dir.c_str(), 0755);
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();

    std::printf("%-18s %8s %8s %7s %7s %7s %7s %8s %8s %8s %8s %8s\n", "case", "floor s", "ours s", "/floor", "end ms",
                "scr ms", "max ms", "PTE s", "PTE/us", "ours MiB", "lim MiB", "PTE MiB");
    bool allMet = true;
    for (const Case& c : kCases) {
        if (!only.empty() ? only != c.name : (c.optIn && !with1g)) continue;
        const std::string file = dir + "/" + c.name + ".txt";
        generate(c, file);
        // Warm the page cache, so every subject reads from memory alike.
        runChild(self, "floor", file, 600000);

        // The best of a few runs of each, against the noise of a shared
        // machine; the largest peak of memory.
        Result floor, ours;
        for (int run = 0; run < runs; ++run) {
            floor = best(floor, runChild(self, "floor", file, 600000), {1});
            ours = best(ours, runChild(self, "textbox", file, 600000), {1, 5, 7});
        }
        const Result pte = runChild(self, "plaintextedit", file, 60000);
        if (!floor.ok || !ours.ok) {
            std::printf("%-18s failed\n", c.name);
            allMet = false;
            continue;
        }
        const double limit = 1.25 * double(c.size) / double(MiB) + 64;
        std::printf("%-18s %8.4f %8.4f %7.2f %7.2f %7.2f %7.2f ", c.name, floor.values[0], ours.values[0],
                    ours.values[0] / floor.values[0], ours.values[2] * 1e3, ours.values[3] * 1e3, ours.values[7] * 1e3);
        if (pte.ok)
            std::printf("%8.2f %8.1f ", pte.values[0], pte.values[0] / ours.values[0]);
        else
            std::printf("%8s %8s ", "skipped", "(>60 s)");
        std::printf("%8.1f %8.1f ", ours.values[1], limit);
        if (pte.ok) std::printf("%8.1f\n", pte.values[1]);
        else std::printf("%8s\n", "-");

        const bool openMet = ours.values[0] <= 1.5 * floor.values[0];
        const bool endMet = ours.values[6] < 0.010 && ours.values[2] < 0.010 && ours.values[3] < 0.010;
        const bool memoryMet = ours.values[1] <= limit;
        // Skipped at 60 s, it took at least that long.
        const double pteSeconds = pte.ok ? pte.values[0] : 60.0;
        const bool pteMet = c.size < 100 * MiB || pteSeconds >= 25 * ours.values[0];
        std::printf("%-18s   open within 1.5x floor: %s; end and screen under 10 ms: %s; memory: %s%s%s"
                    " (read %.4f s, index %.4f s, first jump %.2f ms, %.0f lines)\n",
                    "", mark(openMet), mark(endMet), mark(memoryMet), c.size >= 100 * MiB ? "; 25x QPlainTextEdit: " : "",
                    c.size >= 100 * MiB ? mark(pteMet) : "", ours.values[4], ours.values[8], ours.values[6] * 1e3,
                    ours.values[5]);
        allMet = allMet && openMet && endMet && memoryMet && pteMet;
        std::fflush(stdout);
    }
    std::printf("%s\n", allMet ? "all targets met" : "some targets MISSED");
    return 0;
}
