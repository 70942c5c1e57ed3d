// How fast the text box opens and paints files of every shape, side by side
// with the floors (reading the file and finding its line ends) and with Qt's
// QPlainTextEdit, how much memory each takes at its peak, and how soon the
// viewer's window appears beside a minimal Qt window.
//
//   text_box_bench [--dir DIR] [--with-1g] [--only NAME] [--runs N]
//
// Files are generated once under DIR (default /tmp/zv-bench) and kept. Each
// measurement runs in a child process of its own, so its peak memory
// (VmHWM) is its own; every subject runs N times (3) and each figure is the
// best of the runs, against the noise of a shared machine (peak memory: the
// largest). QPlainTextEdit runs once, given 60 s, and is reported as skipped
// past that.
//
// The window cases run on an X server, so that a frame is what a user sees:
// painted through the event loop, scroll bars and all, flushed to the server
// and waited for with a round trip. With no DISPLAY the bench starts an Xvfb
// of its own, large enough for a 3840x2160 window; a server in DISPLAY
// should run with -noreset, or each child waits for it to reset after the
// last one. Beside each screen, the floor of a frame: a window that only
// fills its whole area, flushed alike.
//
// Floors: "read+memchr" reads into malloc'ed memory and calls memchr once a
// line (the floor of old); "read+count" reads in 2 MiB pieces into a 2 MiB
// aligned buffer with huge pages and counts each piece's line ends (LF, CR
// LF, lone CR) 64 bytes at a time while it is in cache; "mmap" maps the
// cached pages with MAP_POPULATE and touches each: the physical bound, for
// reference only (the text box never maps a file).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <immintrin.h>
#include <map>
#include <random>
#include <utility>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/qt/iran_system_font.h"
#include "platform/qt/services.h"
#include "platform/qt/text_view.h"
#include "platform/runtime/bytes.h"
#include "platform/runtime/file_input.h"
#include "platform/runtime/text.h"
#include "viewer/Form1.h"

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
    {"100mb-dense-lines", 100 * MiB, 240, 260, false},
    {"100mb-8byte-lines", 100 * MiB, 6, 6, false},
    {"10mb-one-line", 10 * MiB, 0, 0, false},
    {"100mb-one-line", 100 * MiB, 0, 0, false},
    {"100mb-tab-fields", 100 * MiB, 60, 100, false, Fill::TabFields},
    {"100mb-all-tabs", 100 * MiB, 0, 0, false, Fill::Tabs},
    {"100mb-all-nuls", 100 * MiB, 0, 0, false, Fill::Nuls},
};

// The screens the window cases paint: a window of 120 x 50 cells, or of a
// size in pixels.
struct Screen {
    const char* name;
    int width, height;  // 0: 120 x 50 cells
};
const Screen kScreens[] = {{"120x50", 0, 0}, {"1920x1080", 1920, 1080}, {"3840x2160", 3840, 2160}};
// Sparse and dense lines.
const char* const kScreenFiles[] = {"100mb-lines", "100mb-dense-lines"};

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

std::uint64_t monotonicNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000000000u + std::uint64_t(ts.tv_nsec);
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
    // Written aside and renamed: another bench may be reading the file.
    const std::string part = path + ".part" + std::to_string(::getpid());
    std::ofstream(part, std::ios::binary).write(out.data(), std::streamsize(out.size()));
    std::rename(part.c_str(), path.c_str());
}

// ---- floors ----

int floorMemchrChild(const std::string& path)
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
    std::printf("open=%.6f peak=%.1f lines=%llu\n", open, peakMiB(), static_cast<unsigned long long>(lines));
    std::free(buffer);
    return 0;
}

// Line ends of [p, p + n): LF, CR LF and a lone CR. `pendingCr` carries a CR
// that ended the previous piece, whose partner is not known yet.
__attribute__((target("avx2,popcnt"))) std::uint64_t countLineEndsAvx2(const char* p, std::size_t n, bool& pendingCr)
{
    std::uint64_t count = 0;
    std::size_t i = 0;
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
    for (; i + 64 <= n; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
        const std::uint64_t lfs = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf))) |
                                  std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)))) << 32;
        const std::uint64_t crs = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, cr))) |
                                  std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, cr)))) << 32;
        if ((lfs | crs | pendingCr) == 0) continue;
        count += std::uint64_t(pendingCr && !(lfs & 1));
        // A CR counts alone when no LF follows it; the last one waits.
        count += std::uint64_t(_mm_popcnt_u64(lfs)) + std::uint64_t(_mm_popcnt_u64(crs & ~(lfs >> 1) & ~(1ull << 63)));
        pendingCr = crs >> 63;
    }
    for (; i < n; ++i) {
        const char c = p[i];
        if (pendingCr && c != '\n') ++count;
        pendingCr = c == '\r';
        count += c == '\n';
    }
    return count;
}

std::uint64_t countLineEndsScalar(const char* p, std::size_t n, bool& pendingCr)
{
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (pendingCr && c != '\n') ++count;
        pendingCr = c == '\r';
        count += c == '\n';
    }
    return count;
}

int floorReadChild(const std::string& path)
{
    constexpr std::size_t kPiece = 2 * MiB;
    const bool avx2 = __builtin_cpu_supports("avx2");
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = std::size_t(st.st_size);
    const std::size_t room = std::max(kPiece, (size + kPiece - 1) / kPiece * kPiece);
    auto* buffer = static_cast<char*>(std::aligned_alloc(kPiece, room));
    ::madvise(buffer, room, MADV_HUGEPAGE);
    std::size_t done = 0;
    std::uint64_t lines = 1;
    bool pendingCr = false;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, std::min(kPiece, size - done));
        if (got <= 0) break;
        lines += avx2 ? countLineEndsAvx2(buffer + done, std::size_t(got), pendingCr)
                      : countLineEndsScalar(buffer + done, std::size_t(got), pendingCr);
        done += std::size_t(got);
    }
    lines += pendingCr;
    ::close(fd);
    const double open = seconds(start);
    std::printf("open=%.6f peak=%.1f lines=%llu\n", open, peakMiB(), static_cast<unsigned long long>(lines));
    std::free(buffer);
    return 0;
}

int floorMmapChild(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = std::size_t(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map == MAP_FAILED) return 1;
    const auto* bytes = static_cast<const volatile unsigned char*>(map);
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; i += 4096) sum += bytes[i];
    ::close(fd);
    const double open = seconds(start);
    std::printf("open=%.6f peak=%.1f sum=%u\n", open, peakMiB(), sum);
    ::munmap(map, size);
    return 0;
}

// ---- frames ----

// Whether a widget has been painted since the last look.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    bool take()
    {
        const bool was = painted_;
        painted_ = false;
        return was;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) painted_ = true;
        return false;
    }

private:
    bool painted_ = false;
};

// Runs the event loop until `watch` has seen a paint (the window's whole
// dirty region is painted and flushed with it), then makes a round trip to
// the X server, so the frame has reached it. False if no paint came in 10 s.
bool nextFrame(PaintWatch& watch)
{
    QElapsedTimer waited;
    waited.start();
    while (!watch.take()) {
        if (waited.elapsed() > 10000) return false;
        QCoreApplication::processEvents();
    }
    QGuiApplication::sync();
    return true;
}

void showAndSettle(QWidget& w, PaintWatch& watch)
{
    w.show();
    QElapsedTimer waited;
    waited.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    nextFrame(watch);
    // Late expose and configure events of a new window, and what it does
    // once it is up (the glyph warm-up): a file is opened later than this.
    waited.restart();
    while (waited.elapsed() < 500) QCoreApplication::processEvents();
    QGuiApplication::sync();
    watch.take();
}

void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

rt::Bytes readThroughRuntime(const std::string& path)
{
    const rt::Text name = rt::FromUtf8(path);
    rt::OpenForInput(name, 1);
    rt::Bytes bytes = rt::Input(rt::FileLen(name), 1);
    rt::Close(1);
    return bytes;
}

void sizeWindow(rt::qt::TextView& view, int width, int height)
{
    if (width > 0) {
        view.resize(width, height);
        return;
    }
    // 120 x 50 cells (and the 3 pixels left before the first cell).
    const rt::qt::CellFont& f = view.cellFont();
    view.resize(int(120 * f.cellWidth()) + 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width() + 4,
                50 * f.lineHeight() + 2 * view.frameWidth() + view.horizontalScrollBar()->sizeHint().height());
}

struct Stats {
    double median = 0, worst = 0;
};

// Nothing measured: -1.
Stats statsOf(std::vector<double> v)
{
    if (v.empty()) return {-1, -1};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

// Opens the file into a text box of the given size, to its first frame;
// then jumps to the end and back, pages down, and shows screens here and
// there, each timed to its frame.
int textBoxChild(const std::string& path, int width, int height)
{
    rt::qt::TextView view;
    sizeWindow(view, width, height);
    PaintWatch frame(view.viewport());
    showAndSettle(view, frame);

    const auto start = std::chrono::steady_clock::now();
    rt::Bytes bytes = readThroughRuntime(path);
    const double read = seconds(start);
    const auto indexStart = std::chrono::steady_clock::now();
    view.setBytes(std::move(bytes));
    const double index = seconds(indexStart);
    if (!nextFrame(frame)) return 1;
    const double open = seconds(start);

    const auto timed = [&](std::vector<double>& into, const auto& action) {
        const auto t = std::chrono::steady_clock::now();
        action();
        if (!nextFrame(frame)) std::exit(1);
        into.push_back(seconds(t));
    };
    std::vector<double> jumps, pages, screens;
    QScrollBar* v = view.verticalScrollBar();
    QScrollBar* h = view.horizontalScrollBar();
    // To the end and back: the first one goes where nothing was seen yet.
    for (int i = 0; i < 11; ++i)
        timed(jumps, [&] { sendKey(&view, i % 2 ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier); });
    // (A text of one page has no page down, nor one line a screen down.)
    if (v->maximum() > 20 * v->pageStep())
        for (int i = 0; i < 20; ++i) timed(pages, [&] { sendKey(&view, Qt::Key_PageDown, Qt::NoModifier); });
    std::mt19937 random(3);
    for (int i = 0; i < 31 && (v->maximum() > 0 || h->maximum() > 0); ++i) {
        int down = v->value(), across = h->value();
        while (down == v->value() && across == h->value()) {
            down = int(random() % unsigned(v->maximum() + 1));
            across = int(random() % unsigned(h->maximum() + 1));
        }
        timed(screens, [&] {
            v->setValue(down);
            h->setValue(across);
        });
    }
    const Stats j = statsOf(jumps), p = statsOf(pages), s = statsOf(screens);
    std::printf("open=%.6f peak=%.1f read=%.6f index=%.6f lines=%llu firstjump=%.6f jump=%.6f jumpmax=%.6f page=%.6f "
                "pagemax=%.6f screen=%.6f screenmax=%.6f width=%d height=%d\n",
                open, peakMiB(), read, index, static_cast<unsigned long long>(view.document().lineCount()), jumps.front(),
                j.median, j.worst, p.median, p.worst, s.median, s.worst, view.viewport()->width(),
                view.viewport()->height());
    return 0;
}

// The file opened twice in a row: the second open keeps the first text until
// the new one is whole, so its peak is the one a user meets when opening a
// large file after another.
int secondOpenChild(const std::string& path)
{
    rt::qt::TextView view;
    sizeWindow(view, 0, 0);
    PaintWatch frame(view.viewport());
    showAndSettle(view, frame);
    view.setBytes(readThroughRuntime(path));
    if (!nextFrame(frame)) return 1;
    const double first = peakMiB();
    const auto start = std::chrono::steady_clock::now();
    view.setBytes(readThroughRuntime(path));
    sendKey(&view, Qt::Key_End, Qt::ControlModifier);
    if (!nextFrame(frame)) return 1;
    std::printf("open=%.6f first=%.1f peak=%.1f\n", seconds(start), first, peakMiB());
    return 0;
}

// The floor of a frame: a window of the same size that fills all of itself
// in a colour of its own each time, painted and flushed the same way.
class FillWindow : public QWidget {
public:
    FillWindow() { setAttribute(Qt::WA_OpaquePaintEvent); }
    int frames = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), frames++ % 2 ? Qt::white : Qt::lightGray);
    }
};

int frameFloorChild(int width, int height)
{
    FillWindow window;
    window.resize(width, height);
    PaintWatch frame(&window);
    showAndSettle(window, frame);
    std::vector<double> fills;
    for (int i = 0; i < 31; ++i) {
        const auto t = std::chrono::steady_clock::now();
        window.update();
        if (!nextFrame(frame)) return 1;
        fills.push_back(seconds(t));
    }
    const Stats f = statsOf(fills);
    std::printf("fill=%.6f fillmax=%.6f\n", f.median, f.worst);
    return 0;
}

int plainTextEditChild(const std::string& path, int width, int height)
{
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(width, height);
    PaintWatch frame(edit.viewport());
    showAndSettle(edit, frame);

    const auto start = std::chrono::steady_clock::now();
    const rt::Bytes bytes = readThroughRuntime(path);
    edit.setPlainText(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
    if (!nextFrame(frame)) return 1;
    const double open = seconds(start);
    const auto jump = std::chrono::steady_clock::now();
    edit.moveCursor(QTextCursor::End);
    if (!nextFrame(frame)) return 1;
    std::printf("open=%.6f peak=%.1f jump=%.6f\n", open, peakMiB(), seconds(jump));
    return 0;
}

// From the parent's start of this process to the first frame of a window:
// the viewer's Form1, or a minimal window of the same size.
int startupChild(const std::string& what, std::uint64_t spawnedNs)
{
    if (what == "viewer") {
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        int argc = 1;
        char name[] = "zarvelin";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        rt::qt::InstallServices();
        Form1 form;
        form.Show();
        rt::qt::TextView* view = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* v = qobject_cast<rt::qt::TextView*>(w)) view = v;
        if (!view) return 1;
        PaintWatch frame(view->viewport());
        if (!nextFrame(frame)) return 1;
        const std::uint64_t shown = monotonicNs();
        std::printf("startup=%.6f size=%dx%d\n", double(shown - spawnedNs) / 1e9, view->window()->width(),
                    view->window()->height());
        return 0;
    }
    int argc = 1;
    char name[] = "minimal";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // A window of the size Form1 opens at, with a push button: the least a
    // window with a line of text costs (the fonts of the system).
    QWidget window;
    window.resize(474, 436);
    QPushButton button(QStringLiteral("Open"), &window);
    button.setGeometry(0, 0, 441, 25);
    PaintWatch frame(&window);
    window.show();
    if (!nextFrame(frame)) return 1;
    std::printf("startup=%.6f\n", double(monotonicNs() - spawnedNs) / 1e9);
    return 0;
}

// ---- the parent ----

using Result = std::map<std::string, double>;

Result runChild(const QString& self, const QStringList& args, int timeoutMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList all{QStringLiteral("--child")};
    all += args;
    const std::uint64_t spawned = monotonicNs();
    all.insert(2, QString::number(spawned));
    child.start(self, all);
    Result r;
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return r;
    }
    if (child.exitCode() != 0) return r;
    for (const QString& field : QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(' ')) {
        const qsizetype eq = field.indexOf('=');
        if (eq > 0) r[field.left(eq).toStdString()] = field.mid(eq + 1).toDouble();
    }
    return r;
}

// Field by field the better of two results: the smaller time, the larger
// peak of memory.
Result best(const Result& a, const Result& b)
{
    if (a.empty()) return b;
    if (b.empty()) return a;
    Result r = a;
    for (auto& [key, value] : r) {
        const auto other = b.find(key);
        if (other == b.end()) continue;
        const bool largest = key == "peak" || key == "first";
        value = largest ? std::max(value, other->second) : std::min(value, other->second);
    }
    return r;
}

Result bestOf(int runs, const QString& self, const QStringList& args)
{
    Result r;
    for (int i = 0; i < runs; ++i) r = best(r, runChild(self, args, 600000));
    return r;
}

double get(const Result& r, const char* key)
{
    const auto it = r.find(key);
    return it == r.end() ? -1 : it->second;
}

// Milliseconds, or "-" for what was not measured.
std::string ms(double seconds)
{
    if (seconds < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds * 1e3);
    return text;
}

// Each target of the issue is printed as one line, with its value, its
// limit, their ratio and whether it is met.
struct Targets {
    int met = 0, missed = 0;
    void check(const std::string& what, double value, double limit, const char* unit)
    {
        const bool ok = value >= 0 && value <= limit;
        (ok ? met : missed) += 1;
        std::printf("  target %-52s %9.2f %-3s limit %9.2f  ratio %5.2f  %s\n", what.c_str(), value, unit, limit,
                    limit > 0 ? value / limit : 0.0, ok ? "met" : "NOT MET");
    }
};

// An X server for the window cases: the one in DISPLAY, or our own Xvfb.
class XServer {
public:
    bool start()
    {
        if (qEnvironmentVariableIsSet("DISPLAY")) return true;
        xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
        xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("3840x2200x24"), QStringLiteral("-dpi"),
                                            QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                            // Not reset as each child's connection closes: a
                                            // reset takes longer than a start-up.
                                            QStringLiteral("-noreset")});
        if (!xvfb_.waitForStarted(10000)) return false;
        QByteArray display;
        QElapsedTimer waited;
        waited.start();
        while (!display.contains('\n') && waited.elapsed() < 10000) {
            xvfb_.waitForReadyRead(100);
            display += xvfb_.readAllStandardOutput();
        }
        if (!display.contains('\n')) return false;
        qputenv("DISPLAY", ":" + display.trimmed());
        return true;
    }
    ~XServer()
    {
        if (xvfb_.state() == QProcess::NotRunning) return;
        xvfb_.terminate();
        if (!xvfb_.waitForFinished(5000)) xvfb_.kill();
        xvfb_.waitForFinished(5000);
    }

private:
    QProcess xvfb_;
};

int child(int argc, char** argv)
{
    // --child SUBJECT SPAWNED [ARGS...]
    const std::string subject = argv[2];
    const std::uint64_t spawned = std::stoull(argv[3]);
    const std::string file = argc > 4 ? argv[4] : "";
    if (subject == "floor-memchr") return floorMemchrChild(file);
    if (subject == "floor-read") return floorReadChild(file);
    if (subject == "floor-mmap") return floorMmapChild(file);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_QPA_PLATFORMTHEME", "");
    if (subject == "startup") return startupChild(file, spawned);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const int width = argc > 6 ? std::atoi(argv[5]) : 0, height = argc > 6 ? std::atoi(argv[6]) : 0;
    if (subject == "textbox") return textBoxChild(file, width, height);
    if (subject == "secondopen") return secondOpenChild(file);
    if (subject == "plaintextedit") return plainTextEditChild(file, width, height);
    if (subject == "framefloor") return frameFloorChild(width, height);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) return child(argc, argv);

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
    QTemporaryDir runtimeDir;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    }
    // With no session bus, Qt's D-Bus would fork an autolaunch of one in
    // each child, tens of milliseconds that a desktop never pays.
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    const QString self = QCoreApplication::applicationFilePath();
    XServer x;
    if (!x.start()) {
        std::fprintf(stderr, "no X server: set DISPLAY or install Xvfb\n");
        return 1;
    }
    const auto wanted = [&](const std::string& name, bool optIn) {
        return !only.empty() ? name.find(only) != std::string::npos : !optIn || with1g;
    };
    const auto fileOf = [&](const Case& c) {
        const std::string file = dir + "/" + c.name + ".txt";
        generate(c, file);
        return QString::fromStdString(file);
    };
    Targets targets;

    // ---- start-up ----
    if (wanted("startup", false)) {
        Result minimal, viewer;
        for (int run = 0; run < std::max(runs, 5); ++run) {
            minimal = best(minimal, runChild(self, {"startup", "minimal"}, 60000));
            viewer = best(viewer, runChild(self, {"startup", "viewer"}, 60000));
        }
        std::printf("start-up to first frame: minimal Qt window %.1f ms, viewer %.1f ms\n",
                    get(minimal, "startup") * 1e3, get(viewer, "startup") * 1e3);
        targets.check("viewer within 10 ms of a minimal Qt window", (get(viewer, "startup") - get(minimal, "startup")) * 1e3,
                      10, "ms");
        std::fflush(stdout);
    }

    // ---- opening files, to the first frame of 120 x 50 cells ----
    bool header = false;
    for (const Case& c : kCases) {
        if (!wanted(c.name, c.optIn)) continue;
        if (!std::exchange(header, true))
            std::printf("\n%-18s %9s %9s %9s %9s %6s %6s %9s %8s %8s %8s\n", "open", "memchr s", "count s", "mmap s",
                        "ours s", "/memchr", "/count", "PTE s", "ours MiB", "lim MiB", "PTE MiB");
        const QString file = fileOf(c);
        // Warm the page cache, so every subject reads from memory alike.
        runChild(self, {"floor-memchr", file}, 600000);
        Result memchr, count, mmap, ours;
        for (int run = 0; run < runs; ++run) {
            memchr = best(memchr, runChild(self, {"floor-memchr", file}, 600000));
            count = best(count, runChild(self, {"floor-read", file}, 600000));
            mmap = best(mmap, runChild(self, {"floor-mmap", file}, 600000));
            ours = best(ours, runChild(self, {"textbox", file, "0", "0"}, 600000));
        }
        if (ours.empty() || memchr.empty() || count.empty()) {
            std::printf("%-18s failed\n", c.name);
            ++targets.missed;
            continue;
        }
        const Result pte = runChild(self, {"plaintextedit", file, QString::number(int(get(ours, "width")) + 20),
                                           QString::number(int(get(ours, "height")) + 20)},
                                    60000);
        const double limit = 1.25 * double(c.size) / double(MiB) + 64;
        const double o = get(ours, "open");
        std::printf("%-18s %9.4f %9.4f %9.4f %9.4f %6.2f %6.2f ", c.name, get(memchr, "open"), get(count, "open"),
                    get(mmap, "open"), o, o / get(memchr, "open"), o / get(count, "open"));
        if (!pte.empty()) std::printf("%9.2f ", get(pte, "open"));
        else std::printf("%9s ", ">60");
        std::printf("%8.1f %8.1f %8s\n", get(ours, "peak"), limit,
                    pte.empty() ? "-" : QByteArray::number(get(pte, "peak"), 'f', 1).constData());
        std::printf("%-18s   read %.4f s, index %.4f s, %.0f lines; first jump %s ms, jumps %s (worst %s), screens %s "
                    "(worst %s)%s\n",
                    "", get(ours, "read"), get(ours, "index"), get(ours, "lines"), ms(get(ours, "firstjump")).c_str(),
                    ms(get(ours, "jump")).c_str(), ms(get(ours, "jumpmax")).c_str(), ms(get(ours, "screen")).c_str(),
                    ms(get(ours, "screenmax")).c_str(),
                    pte.empty() ? ", QPlainTextEdit skipped after 60 s" : "");
        const std::string name = c.name;
        if (name == "100mb-lines" || name == "1gb-lines") {
            targets.check(name + ": open at most 0.6x read+memchr", o, 0.6 * get(memchr, "open"), "s");
            targets.check(name + ": open within 1.3x read+count", o, 1.3 * get(count, "open"), "s");
        }
        if (name == "1mb-lines")
            targets.check(name + ": first frame within 2 ms of read+count", (o - get(count, "open")) * 1e3, 2, "ms");
        targets.check(name + ": peak memory at most 1.25x file + 64 MiB", get(ours, "peak"), limit, "MiB");
        std::fflush(stdout);
    }

    // ---- screens ----
    header = false;
    for (const Screen& s : kScreens)
        for (const char* fileName : kScreenFiles) {
            const std::string name = std::string(s.name) + (std::strstr(fileName, "dense") ? " dense" : " sparse");
            if (!wanted(name, false)) continue;
            if (!std::exchange(header, true))
                std::printf("\n%-30s %7s %7s %7s %7s %7s %7s %7s %7s\n", "screen (ms)", "first", "jump", "max", "page",
                            "max", "screen", "max", "floor");
            const Case* c = nullptr;
            for (const Case& k : kCases)
                if (std::strcmp(k.name, fileName) == 0) c = &k;
            const QString file = fileOf(*c);
            const Result r = bestOf(runs, self, {"textbox", file, QString::number(s.width), QString::number(s.height)});
            const Result floor = r.empty() ? Result{}
                                           : bestOf(runs, self,
                                                    {"framefloor", "-", QString::number(int(get(r, "width"))),
                                                     QString::number(int(get(r, "height")))});
            if (r.empty()) {
                std::printf("%-30s failed\n", name.c_str());
                ++targets.missed;
                continue;
            }
            // The viewport the cases painted, in pixels.
            const std::string shown = name + " (" + std::to_string(int(get(r, "width"))) + "x" +
                                      std::to_string(int(get(r, "height"))) + ")";
            std::printf("%-30s %7s %7s %7s %7s %7s %7s %7s %7s\n", shown.c_str(),
                        ms(get(r, "open") - get(r, "read")).c_str(), ms(get(r, "jump")).c_str(),
                        ms(get(r, "jumpmax")).c_str(), ms(get(r, "page")).c_str(), ms(get(r, "pagemax")).c_str(),
                        ms(get(r, "screen")).c_str(), ms(get(r, "screenmax")).c_str(), ms(get(floor, "fill")).c_str());
            if (name == "1920x1080 dense")
                for (const char* what : {"jump", "page", "screen"}) {
                    targets.check(name + ": " + what + " median under 8 ms", get(r, what) * 1e3, 8, "ms");
                    targets.check(name + ": " + what + " worst under 12 ms",
                                  get(r, (std::string(what) + "max").c_str()) * 1e3, 12, "ms");
                }
            if (std::strncmp(s.name, "3840", 4) == 0)
                for (const char* what : {"jump", "page", "screen"})
                    targets.check(name + ": " + what + " median under 12 ms", get(r, what) * 1e3, 12, "ms");
            std::fflush(stdout);
        }

    // ---- a second file opened while a first is shown ----
    for (const Case& c : kCases) {
        const std::string name = c.name;
        if (!(name == (with1g ? "1gb-lines" : "100mb-lines")) || !wanted("second-open " + name, false)) continue;
        const Result r = bestOf(runs, self, {"secondopen", fileOf(c)});
        const double mib = double(c.size) / double(MiB);
        std::printf("\nsecond open of %s: %.4f s; peak %.1f MiB after the first open (%.2fx the file), %.1f MiB "
                    "after the second (%.2fx)\n",
                    c.name, get(r, "open"), get(r, "first"), get(r, "first") / mib, get(r, "peak"), get(r, "peak") / mib);
    }

    std::printf("\n%d targets met, %d not met\n", targets.met, targets.missed);
    return 0;
}
