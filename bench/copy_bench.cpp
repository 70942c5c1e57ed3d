// What copying out of the text box costs, side by side in one run:
//
//   copy_bench [--with-1g] [--runs N]
//
// - Ctrl+C on a selection of 100 000 Persian lines: the key's own time (it
//   makes nothing), and the time a program that pastes waits while the
//   logical-order text is made for it (target: under 1 s), beside the floor
//   of turning the same bytes into UTF-8 one by one through a table, as a
//   single-byte converter does.
// - Ctrl+A, Ctrl+C on a 256 MiB text (1 GiB with --with-1g): the key's own
//   time, and the memory the process holds (resident) once another file is
//   shown while the clipboard still holds the copy, and once another program
//   has taken the clipboard. Beside it the same after a word is copied.
//
// Runs offscreen (the clipboard is the process's own); each figure is the
// best of N runs (3).
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/qt/selection_mime_data.h"
#include "platform/qt/text_view.h"
#include "platform/runtime/bytes.h"
#include "platform/runtime/iran_system.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Lines as Persian files hold them (display order): prose with digits, a
// date, Latin names, brackets, a half-space word, a padded line and a
// box-drawn table row.
const char* const kLines[] = {
    "\xA2\xAA \x92\xAC\xF7 Visual C# 2005 \xA4\x90\xA5\xEA\x90\xF4\xA4\xF7",
    "\x96\xA8\x90 \x81\x84\x80\x82/\x80\x86/\x81\x85 \xA0\xFE\xA4\x91\x97 \xED\x9D\xF8\xEE \x92\x91\x97\xEE \xED\xFE",
    "\x96\xA8\x90 \x80\x89\x81\x82\x82\x82\x82\x82\x81\x82\x80 \xF6\xEA\xF3\x97 \xF1\x91\xFE\xA4 120,000 \xE6\xF3\x93\xF5",
    "[\xA2\xEE] \xF8 (\xF1\xFE\xF5\x91\xEA) \xF4\x91\xF7 \x91\xFB\xF9\xF7\x91\xA1 \xA2\xF8\xAA\xFC\xF5",
    "                      \xF4\xF2\xA8 \xA2\xFE\xA8\xA4 info@example.com \xF9\x93 \xF9\xF5\x91\xF7",
    "\xBA \xFC\xF0\xA2\x90\xF8\xF7\x91\xA1 \xF4\x91\xF7 \xF8 \xF4\x91\xF7 \xBA   \x81\x82 \xBA",
};

// Lines of two of kLines each (50 to 110 bytes), CR LF, until `lines`
// lines or `bytes` bytes.
rt::Bytes makeText(std::size_t lines, std::size_t bytes)
{
    std::string one;
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < std::size(kLines); ++i) {
        ((one += kLines[i]) += ' ') += kLines[(i + 2) % std::size(kLines)];
        one += "\r\n";
        ends.push_back(one.size());
    }
    std::size_t size = 0;
    if (lines) size = (lines / std::size(kLines)) * one.size() + (lines % std::size(kLines) ? ends[lines % std::size(kLines) - 1] : 0);
    else size = bytes;
    rt::Bytes text = rt::Bytes::uninitialized(size);
    for (std::size_t at = 0; at < size; at += one.size())
        std::memcpy(text.data() + at, one.data(), std::min(one.size(), size - at));
    return text;
}

// The floor: each byte to its shape's UTF-8 through a table, line ends and
// ASCII as they are.
double floorSeconds(std::string_view bytes, std::size_t& out)
{
    std::string table[256];
    for (int b = 0; b < 256; ++b) {
        const char32_t c = b < 0x80 ? char32_t(b) : rt::iransystem::Shape(static_cast<unsigned char>(b));
        std::string& s = table[b];
        if (c < 0x80) s += char(c);
        else if (c < 0x800) s += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        else s += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    const auto start = Clock::now();
    std::string utf8;
    utf8.reserve(bytes.size() * 3);
    for (const char c : bytes) utf8 += table[static_cast<unsigned char>(c)];
    out = utf8.size();
    return secondsSince(start);
}

void press(rt::qt::TextView& view, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(&view, &down);
}

std::string ms(double s)
{
    char b[32];
    std::snprintf(b, sizeof b, s < 0.01 ? "%.3f ms" : "%.1f ms", s * 1000);
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    bool with1g = false;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--with-1g") == 0) with1g = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: copy_bench [--with-1g] [--runs N]\n");
            return 2;
        }
    }
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();

    // 100 000 lines: Ctrl+C, then the text made as a program asks for it.
    {
        constexpr std::size_t kLinesCopied = 100000;
        rt::qt::TextView view;
        view.resize(1000, 700);
        view.setBytes(makeText(kLinesCopied, 0));
        const std::string bytes(view.document().bytes());
        double key = 1e9, make = 1e9, floor = 1e9;
        qsizetype made = 0;
        std::size_t floorOut = 0;
        for (int r = 0; r < runs; ++r) {
            clipboard->clear();
            press(view, Qt::Key_A);
            auto start = Clock::now();
            press(view, Qt::Key_C);
            key = std::min(key, secondsSince(start));
            start = Clock::now();
            const QByteArray text = clipboard->mimeData()->data(QStringLiteral("text/plain"));
            make = std::min(make, secondsSince(start));
            made = text.size();
            floor = std::min(floor, floorSeconds(bytes, floorOut));
        }
        std::printf("copy of %zu lines (%.1f MiB of bytes, %.1f MiB of UTF-8)\n", kLinesCopied,
                    double(bytes.size()) / (1 << 20), double(made) / (1 << 20));
        std::printf("  Ctrl+C                       %12s\n", ms(key).c_str());
        std::printf("  text made when asked for     %12s  (target: under 1 s) %s\n", ms(make).c_str(),
                    make < 1 ? "ok" : "MISSED");
        std::printf("  floor: byte to UTF-8 table   %12s  (made/floor %.1fx)\n", ms(floor).c_str(), make / floor);
    }

    // A large text: what Ctrl+C costs, and what the clipboard keeps alive.
    const std::size_t size = std::size_t(with1g ? 1024 : 256) << 20;
    for (const bool all : {true, false}) {
        double key = 1e9, before = 0, shown = 0, held = 0, cleared = 0;
        for (int r = 0; r < runs; ++r) {
            clipboard->clear();
            auto view = std::make_unique<rt::qt::TextView>();
            view->resize(1000, 700);
            const double empty = residentMiB();
            view->setBytes(makeText(0, size));
            before = residentMiB() - empty;
            if (all) {
                press(*view, Qt::Key_A);
            } else {
                view->setSelection(rt::ByteOffset{3}, rt::ByteOffset{7});
            }
            const auto start = Clock::now();
            press(*view, Qt::Key_C);
            key = std::min(key, secondsSince(start));
            view->setBytes(std::string("another file\r\n"));
            shown = residentMiB() - empty;
            const auto* mime = qobject_cast<const rt::qt::SelectionMimeData*>(clipboard->mimeData());
            held = mime ? double(mime->heldBytes()) : 0;
            clipboard->clear();
            cleared = residentMiB() - empty;
        }
        std::printf("%s of a %zu MiB text\n", all ? "Ctrl+A, Ctrl+C" : "a word copied", size >> 20);
        std::printf("  Ctrl+C                       %12s\n", ms(key).c_str());
        std::printf("  resident: text shown         %9.0f MiB\n", before);
        std::printf("  another file shown           %9.0f MiB  (the clipboard holds %.3f MiB of bytes)\n", shown,
                    held / (1 << 20));
        std::printf("  clipboard taken by another   %9.0f MiB\n", cleared);
    }
    return 0;
}
