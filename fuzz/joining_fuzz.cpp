// The joining rule over random lines, checked against the code page table
// (each byte's shape and the forms it serves) and Unicode's own account of
// each presentation form (its letter and which form it is): a byte is only
// ever drawn as a form of its own letter that the table lets it take, and
// where a byte may choose, its join agrees with its neighbour's.
#include <QChar>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/runtime/iran_system.h"

namespace {

namespace is = rt::iransystem;

[[noreturn]] void fail(const char* what, int left, int b, int right, char32_t glyph)
{
    const auto hex = [](int n) { return n == is::kNone ? std::string("the edge") : "0x" + QString::number(n, 16).toUpper().toStdString(); };
    std::fprintf(stderr, "joining: %s: 0x%02X between %s and %s drawn as U+%04X\n", what, b, hex(left).c_str(),
                 hex(right).c_str(), unsigned(glyph));
    std::abort();
}

enum class Serves { Exactly, InitialMedial, FinalIsolated, All };

struct Entry {
    char32_t shape = 0;
    Serves serves = Serves::Exactly;
};

Entry table[256];

// The table kept with the tests: "0xNN<TAB>U+XXXX<TAB>serves<TAB>name".
void loadTable()
{
    QFile file(QStringLiteral(ZV_CODE_PAGE_TABLE));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "joining: cannot read %s\n", ZV_CODE_PAGE_TABLE);
        std::abort();
    }
    int rows = 0;
    while (!file.atEnd()) {
        const QString row = QString::fromUtf8(file.readLine()).trimmed();
        if (row.isEmpty() || row.startsWith(u'#')) continue;
        const QStringList cells = row.split(u'\t');
        bool okByte = false, okShape = false;
        const int b = cells.value(0).mid(2).toInt(&okByte, 16);
        const uint shape = cells.value(1).mid(2).toUInt(&okShape, 16);
        if (cells.size() < 3 || !okByte || !okShape || b < 0x80 || b > 0xFF) {
            std::fprintf(stderr, "joining: bad table row: %s\n", qPrintable(row));
            std::abort();
        }
        const QString serves = cells[2];
        table[b].shape = shape;
        table[b].serves = serves == u"initial+medial"   ? Serves::InitialMedial
                          : serves == u"final+isolated" ? Serves::FinalIsolated
                          : serves == u"all"            ? Serves::All
                                                        : Serves::Exactly;
        ++rows;
    }
    if (rows != 128) {
        std::fprintf(stderr, "joining: the table has %d rows, not 128\n", rows);
        std::abort();
    }
}

bool isTatweel(char32_t c) { return c == 0x0640; }

QChar::Decomposition formOf(char32_t c) { return QChar::decompositionTag(c); }

// Whether a glyph reaches out on its left (towards the letter after it in
// reading order) or on its right.
bool reachesLeft(char32_t c)
{
    return isTatweel(c) || formOf(c) == QChar::Initial || formOf(c) == QChar::Medial;
}
bool reachesRight(char32_t c)
{
    return isTatweel(c) || formOf(c) == QChar::Final || formOf(c) == QChar::Medial;
}

// The lam-alef ligature is listed as its isolated form alone, but its final
// form is the same ligature joined on the right.
bool isLamAlef(unsigned char b) { return b == 0xF2; }

bool choosesRight(unsigned char b) { return table[b].serves != Serves::Exactly || isLamAlef(b); }
bool choosesLeft(unsigned char b) { return table[b].serves == Serves::All; }

// The forms the table lets byte b take.
bool formAllowed(unsigned char b, QChar::Decomposition form)
{
    const QChar::Decomposition own = formOf(table[b].shape);
    switch (table[b].serves) {
    case Serves::InitialMedial: return form == QChar::Initial || form == QChar::Medial;
    case Serves::FinalIsolated: return form == QChar::Final || form == QChar::Isolated;
    case Serves::All: return form == QChar::Initial || form == QChar::Medial || form == QChar::Final ||
                             form == QChar::Isolated;
    case Serves::Exactly: return form == own || (isLamAlef(b) && form == QChar::Final);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loadTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* line, std::size_t size)
{
    const auto left = [&](std::size_t i) { return i == 0 ? is::kNone : int(line[i - 1]); };
    const auto right = [&](std::size_t i) { return i + 1 == size ? is::kNone : int(line[i + 1]); };
    const auto glyph = [&](std::size_t i) {
        const is::JoiningForm form = is::JoiningFormOf(left(i), line[i], right(i));
        if (int(form) >= is::FormsOf(line[i])) fail("a form beyond the byte's count of forms", left(i), line[i], right(i), 0);
        return is::ShapeIn(line[i], form);
    };

    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = line[i];
        const char32_t g = glyph(i);
        if (b < 0x80) {
            // ASCII and the control symbols have one form.
            if (g != is::Shape(b)) fail("a lower-half byte changed its glyph", left(i), b, right(i), g);
            if (b >= 0x20 && b < 0x7F && g != b) fail("ASCII drawn as another character", left(i), b, right(i), g);
            continue;
        }
        const Entry& e = table[b];
        if (is::Shape(b) != e.shape) fail("shape differs from the table", left(i), b, right(i), is::Shape(b));
        if (g == e.shape) continue;
        // Another code point: it must be the same letter in another form.
        if (QChar::decomposition(g) != QChar::decomposition(e.shape) || QChar::decomposition(g).isEmpty())
            fail("drawn as another letter", left(i), b, right(i), g);
        if (!formAllowed(b, formOf(g))) fail("a form the table does not give the byte", left(i), b, right(i), g);
    }

    // Where either side of a pair may choose how it meets the other, the two
    // agree: both reach across, or neither does. Where both may choose, they
    // join.
    for (std::size_t i = 0; i + 1 < size; ++i) {
        const unsigned char a = line[i], b = line[i + 1];
        const bool aChooses = a >= 0x80 && choosesRight(a);
        const bool bChooses = b >= 0x80 && choosesLeft(b);
        if (!aChooses && !bChooses) continue;
        const char32_t ga = glyph(i), gb = glyph(i + 1);
        if (reachesRight(ga) != reachesLeft(gb)) fail("a join that meets nothing, or a gap", left(i), a, b, ga);
        if (aChooses && bChooses && !reachesRight(ga)) fail("two letters that could join drawn apart", left(i), a, b, ga);
    }
    return 0;
}
