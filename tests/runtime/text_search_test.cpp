// Find: the query as typed today, found in the visual bytes of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text_layout.h"
#include "platform/runtime/text_search.h"
#include "platform/runtime/unicode_conversion.h"
#include "tests/runtime/layout_oracle.h"
#include "tests/support/find_oracle.h"

using namespace std::literals;
using rt::ByteOffset;
using rt::FoldedText;
using rt::FoldForSearch;
using rt::Line;
using rt::LineNumber;
using rt::ScanPath;
using rt::SearchControl;
using rt::SearchDirection;
using rt::SearchOutcome;
using rt::SearchStartOf;
using rt::TextDocument;
using rt::TextMatch;
using rt::TextSearch;
using rt::iransystem::ToLogical;
using rt::iransystem::ToVisual;
using rt::iransystem::UnicodeConverter;
using testing_support::ExpectedMatch;
using testing_support::ExpectedMatches;
using testing_support::Text;

namespace {

// ---- folding ----

struct FoldCase {
    const char* name;
    std::u16string_view text;
    std::u16string_view folded;
};

// The table guards both sides of the folding: what has to fall together and what has to stay
// apart. Hamza forms of alef lose the hamza, but alef madda keeps its madda; blanks and no-break
// spaces run into one space, but a TAB remains a TAB; a tatweel goes only after a letter it can
// stretch.
TEST(FoldForSearch, WhatAReaderReadsAsTheSame)
{
    const FoldCase cases[] = {
        {"Latin case", u"Visual C#", u"visual c#"},
        {"Persian digits", u"۱۴۰۲/۰۶/۱۵", u"1402/06/15"},
        {"Arabic-Indic digits", u"٠١٢٣٤٥٦٧٨٩", u"0123456789"},
        {"Arabic yeh and kaf", u"علي كتاب مصطفى", u"علی کتاب مصطفی"},
        {"alef with hamza", u"أحمد إيران", u"احمد ایران"},
        {"half-space", u"می\u200Cشود", u"میشود"},
        {"joiners and direction marks", u"\u200Fب\u200D را\u200E", u"ب را"},
        {"tatweel after a letter", u"محمـــد", u"محمد"},
        {"tatweel after nothing or Latin stays", u"ـب aـb", u"ـب aـb"},
        {"a run of spaces is one", u"a  \u00A0 b", u"a b"},
        {"TAB stays", u"a\tb", u"a\tb"},
        {"alef madda stays", u"آب", u"آب"},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(FoldForSearch(c.text)), Text(c.folded));
    }
}

TEST(FoldForSearch, EachCharacterKnowsWhatItStandsFor)
{
    // The source has nine code units: meem 0, tatweel 1, hah 2, tatweel 3, non-joiner 4, meem 5,
    // spaces 6 and 7, dal 8. Five characters are left after folding.
    FoldedText f;
    FoldForSearch(u"مـحـ\u200Cم  د"sv, f);
    ASSERT_EQ(Text(f.text), Text(u"محم د"));
    // م, ح (the tatweels after them dropped), م after the non-joiner, the
    // two spaces as one, د.
    const std::vector<std::uint32_t> from = {0, 2, 5, 6, 8}, to = {1, 3, 6, 8, 9};
    // Each folded character k stands for the half-open source range from[k] to to[k]. Dropped
    // units 1, 3 and 4 lie in the gaps between ranges, so they belong to no character, while the
    // single space covers both blanks, 6 to 8.
    EXPECT_EQ(f.from, from);
    EXPECT_EQ(f.to, to);
}

// ---- the logical text knows its cells ----

TEST(LogicalCells, EachCodeUnitComesFromItsByte)
{
    // The converter fills `cells` in step with the text it returns: cells[k] is the index of the
    // byte that code unit k came from. A match found in logical text can only be turned back into
    // file bytes through this map.
    UnicodeConverter converter;
    std::vector<std::int32_t> cells;
    // Display order: meem, lam-alef, seen; "سلام" reads seen, lam, alef, meem.
    const std::u16string logical = converter.toLogical("\xF4\xF2\xA8"sv, cells);
    EXPECT_EQ(Text(FoldForSearch(logical)), Text(u"سلام"));
    std::vector<std::int32_t> letters;
    // Direction marks are left out before comparing, since the expected list names only the bytes
    // of the four letters.
    for (std::size_t k = 0; k < logical.size(); ++k)
        if (logical[k] != u'\u200F' && logical[k] != u'\u200E') letters.push_back(cells[k]);
    // Seen is the last byte, 2, and is read first; lam and alef both come from byte 1, the
    // lam-alef; meem is byte 0. Reading order runs against byte order, and one byte may own two
    // code units.
    EXPECT_EQ(letters, (std::vector<std::int32_t>{2, 1, 1, 0}));

    // Margin padding gives no text, and the cells after it keep their bytes.
    const std::u16string padded = converter.toLogical("   \xF4\xF2\xA8 12"sv, cells);
    // There has to be one cell for each code unit, or the loop below would index past the end of
    // `cells`.
    ASSERT_EQ(cells.size(), padded.size());
    for (std::size_t k = 0; k < padded.size(); ++k) {
        // A negative cell marks a code unit that has no byte of its own, so there is nothing to
        // compare it with.
        if (cells[k] < 0) continue;
        SCOPED_TRACE(k);
        // Bytes 0 to 2 are the padding, which yields no text, so a cell below 3 would mean the
        // offsets had lost count of it.
        EXPECT_GE(cells[k], 3);
        // The byte named by the cell is converted by itself and has to contain the folded code
        // unit. Containment is asked for, not equality, because the lam-alef byte alone gives two
        // letters while padded.substr(k, 1) holds one of them.
        const std::u16string own = FoldForSearch(ToLogical(std::string(1, "   \xF4\xF2\xA8 12"[cells[k]])));
        EXPECT_NE(own.find(FoldForSearch(padded.substr(k, 1))), std::u16string::npos);
    }
}

// ---- finding ----

// The text the table searches: lines as typed today, laid out as the code
// page holds them, and a few bytes as a DOS program wrote them.
std::vector<std::string> tableLines()
{
    const std::u16string_view typed[] = {
        u"ایران کشور ما است",           // 0
        u"در سال ۱۴۰۲ بود",             // 1
        u"می\u200Cشود و میشود",         // 2
        u"سلام بر شما و سلامتی",        // 3
        u"",                            // 4: below
        u"نرم\u200Cافزار Visual C# 2005 نصب شد",  // 5
        u"تاریخ: ۱۴۰۲/۰۶/۱۵",           // 6
        u"شماره ۳۴۵۷ ثبت شد",           // 7
        u"Hello WORLD hello",           // 8
        u"خانه\u200Cها و خانهها",       // 9
        u"ایرانی هستیم",                // 10
        u"محمـــد آمد",                 // 11
        u"علی و کتاب",                  // 12
        u"ایران  خودرو",                // 13
        u"می شود",                      // 14
    };
    // The order of lines matters: the cases in kFinds name them by index, so a new line belongs at
    // the end. Index 4 is typed empty only to hold the place of the bytes assigned below.
    std::vector<std::string> lines;
    for (std::u16string_view t : typed) lines.push_back(ToVisual(t));
    // Padded to the right margin, lam and alef drawn apart: meem, alef,
    // lam, seen, then "بر".
    lines[4] = "          \xA4\x93 \xF4\x91\xF3\xA8";
    // Runs only an override lays out, so its logical text reads every cell
    // from the right, digits and Latin too (found by the fuzz target).
    lines.push_back("(\x81\x84\x80" "B/\x80\x86/\x81\x85 :(\x81\x84\x80" "B/\x80\x86/\x81\x85 :\xA0\xFE\xA4\x91\xB4\xA4\x91\x97");  // 15
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    // CR LF goes between lines and not after the last one, so the document's line numbers equal
    // the indexes of the vector, with no extra empty line at the end. This holds as long as the
    // lines themselves contain no CR or LF.
    for (std::size_t i = 0; i < lines.size(); ++i) s += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
    return s;
}

// Where a match lies on its line, when the case says.
enum class Edge { Any, LineBegin, LineEnd };

// One search scenario: begin at startLine, take the steps, then check only the result of the last
// step. The fields after `found` describe that last match; for a case that finds nothing, just
// `wrapped` is still compared.
struct FindCase {
    const char* name;
    std::u16string_view query;
    std::uint64_t startLine;  // searched from the start of this line (in reading order)
    std::string_view steps;   // 'f' forward, 'b' backward, each from the last match
    bool found;
    std::uint64_t line;           // of the last match
    std::u16string_view covered;  // what its bytes read as, folded
    Edge edge;
    bool wrapped;  // the last step
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest accepts only letters, digits and underscores in a parameter name, and names have to
// be unique within the suite. "lam-alef in one byte" becomes "lam_alef_in_one_byte", so two cases
// must differ in more than their punctuation.
std::string caseName(const ::testing::TestParamInfo<FindCase>& info)
{
    std::string s;
    for (const char* p = info.param.name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return s;
}

const FindCase kFinds[] = {
    {"a word at the reading start of a line", u"ایران", 0, "f", true, 0, u"ایران", Edge::LineEnd, false},
    {"a word at the reading end of a line", u"است", 0, "f", true, 0, u"است", Edge::LineBegin, false},
    {"a word whose last letter joins the next one", u"ایران", 1, "f", true, 10, u"ایران", Edge::LineEnd, false},
    {"half-space typed, half-space in the file", u"می\u200Cشود", 2, "f", true, 2, u"میشود", Edge::LineEnd, false},
    {"half-space typed, joined in the file", u"می\u200Cشود", 2, "ff", true, 2, u"میشود", Edge::LineBegin, false},
    {"joined typed, half-space in the file", u"خانهها", 9, "f", true, 9, u"خانهها", Edge::LineEnd, false},
    {"a space still parts two words", u"میشود", 13, "f", true, 2, u"میشود", Edge::LineEnd, true},
    {"lam-alef in one byte", u"سلام", 3, "f", true, 3, u"سلام", Edge::LineEnd, false},
    {"lam-alef inside a longer word", u"سلام", 3, "ff", true, 3, u"سلام", Edge::Any, false},
    {"lam and alef drawn apart, on a padded line", u"سلام", 4, "f", true, 4, u"سلام", Edge::LineEnd, false},
    {"part of a lam-alef covers its byte", u"سل", 3, "f", true, 3, u"سلا", Edge::LineEnd, false},
    {"a word that begins in a lam-alef", u"ام", 3, "f", true, 3, u"لام", Edge::Any, false},
    {"Persian digits inside Persian", u"۳۴۵۷", 0, "f", true, 7, u"3457", Edge::Any, false},
    {"ASCII digits find Persian ones", u"3457", 0, "f", true, 7, u"3457", Edge::Any, false},
    {"a word and its number, across the visual order", u"شماره ۳۴۵۷", 0, "f", true, 7, u"شماره 3457", Edge::LineEnd,
     false},
    {"a year after a word", u"سال 1402", 0, "f", true, 1, u"سال 1402", Edge::Any, false},
    {"a date", u"1402/06/15", 0, "f", true, 6, u"1402/06/15", Edge::LineBegin, false},
    {"a Latin word ignores case", u"world", 0, "f", true, 8, u"world", Edge::Any, false},
    {"a Latin run inside Persian", u"visual c# 2005", 0, "f", true, 5, u"visual c# 2005", Edge::Any, false},
    {"a left-to-right line in its order", u"HELLO", 0, "ff", true, 8, u"hello", Edge::LineEnd, false},
    {"tatweel stretching a join", u"محمد", 0, "f", true, 11, u"محمد", Edge::LineEnd, false},
    {"Arabic yeh typed", u"علي", 0, "f", true, 12, u"علی", Edge::LineEnd, false},
    {"Arabic kaf typed", u"كتاب", 0, "f", true, 12, u"کتاب", Edge::LineBegin, false},
    {"two spaces in the file, one typed", u"ایران خودرو", 0, "f", true, 13, u"ایران خودرو", Edge::Any, false},
    {"digits and Latin of a line read from the right", u"b۰۴۱", 14, "f", true, 15, u"140b", Edge::Any, false},
    {"not found", u"نیست", 0, "f", false, 0, u"", Edge::Any, false},
    {"a character no byte shows", u"ایران€", 0, "f", false, 0, u"", Edge::Any, false},
    {"wrap past the end", u"ایران", 14, "f", true, 0, u"ایران", Edge::LineEnd, true},
    {"previous", u"ایران", 11, "b", true, 10, u"ایران", Edge::LineEnd, false},
    {"previous on the same line", u"میشود", 2, "ffb", true, 2, u"میشود", Edge::LineEnd, false},
    {"previous wraps past the start", u"ایران", 0, "b", true, 13, u"ایران", Edge::LineEnd, true},
    {"the only match is found again", u"محمد", 11, "ff", true, 11, u"محمد", Edge::LineEnd, true},
};

// The parameterised tests are registered under the suite name Cases/Find, which keeps them apart
// from the plain TEST(Find, ...) tests below, whose suite is Find and whose fixture is
// ::testing::Test.
class Find : public ::testing::TestWithParam<FindCase> {};

TEST_P(Find, TheWordAsAReaderReadsIt)
{
    const FindCase& c = GetParam();
    const TextDocument doc{joined(tableLines())};
    // Each case runs on both scan paths with the same expectations, so the two have to agree on
    // every match. A processor without one of them simply passes over it here.
    for (ScanPath path : {ScanPath::Plain, ScanPath::Avx2}) {
        if (!rt::HasScanPath(path)) continue;
        SCOPED_TRACE(path == ScanPath::Plain ? "byte by byte" : "AVX2");
        TextSearch search(c.query, path);
        TextMatch from = SearchStartOf(doc, doc.line(LineNumber{c.startLine}));
        SearchOutcome o;
        for (char step : c.steps) {
            o = search.find(doc, from, step == 'f' ? SearchDirection::Forward : SearchDirection::Backward);
            if (!o.match) break;
            from = *o.match;
        }
        EXPECT_FALSE(o.cancelled);
        // This has to be an ASSERT, because the checks after it dereference the match.
        ASSERT_EQ(o.match.has_value(), c.found);
        EXPECT_EQ(o.wrapped, c.wrapped);
        if (!c.found) continue;
        const Line l = doc.lineAt(o.match->begin);
        EXPECT_EQ(l.number.value, c.line);
        // A match may not run into the line break or the next line.
        ASSERT_LE(o.match->end, l.end);
        const std::string_view bytes =
            doc.bytes().substr(o.match->begin.value, o.match->end.value - o.match->begin.value);
        // The matched bytes are converted and folded again, which shows exactly what they cover.
        // For the query سل the result reads سلا, because half a lam-alef cannot be marked without
        // the whole byte.
        EXPECT_EQ(Text(FoldForSearch(ToLogical(bytes))), Text(FoldForSearch(c.covered))) << testing_support::Bytes(bytes);
        if (c.edge == Edge::LineBegin) {
            EXPECT_EQ(o.match->begin, l.begin);
        }
        if (c.edge == Edge::LineEnd) {
            EXPECT_EQ(o.match->end, l.end);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Find, ::testing::ValuesIn(kFinds), caseName);

TEST(Find, CancelledFindsNothingAndProgressReachesTheEnd)
{
    const TextDocument doc{joined(tableLines())};
    TextSearch search(u"نیست");
    SearchControl control;
    SearchOutcome o = search.find(doc, TextMatch{}, SearchDirection::Forward, &control);
    EXPECT_FALSE(o.match);
    // The equality is exact, so it also fails if the part searched after wrapping round were
    // counted a second time.
    EXPECT_EQ(control.searched.load(), doc.size()) << "a search that finds nothing looks at every byte once";

    TextSearch present(u"ایران");
    SearchControl cancelled;
    // Cancelling is set before the search begins and the word is present in the text, so the empty
    // result can only come from the cancel flag. The outcome reports it apart from an ordinary
    // "not found".
    cancelled.cancel = true;
    o = present.find(doc, TextMatch{}, SearchDirection::Forward, &cancelled);
    EXPECT_TRUE(o.cancelled);
    EXPECT_FALSE(o.match);
}

TEST(Find, AnEmptyQueryFindsNothing)
{
    const TextDocument doc{joined(tableLines())};
    // The second query is not empty as typed, but a non-joiner and a direction mark both fold
    // away, so it has to behave like the first.
    for (std::u16string_view q : {u""sv, u"\u200C\u200F"sv}) {
        TextSearch search(q);
        EXPECT_TRUE(search.folded().empty());
        EXPECT_FALSE(search.find(doc, TextMatch{}, SearchDirection::Forward).match);
    }
}

TEST(Find, PiecesOfALongLineMissNothingAtTheirSeams)
{
    // A line of 100 KiB of Persian words, the query planted across each
    // piece's boundary and at both ends.
    const std::string filler = ToVisual(u"کتاب خانه و دفتر ");
    const std::string word = ToVisual(u"ایران");
    std::string line;
    std::vector<std::uint64_t> planted;
    const auto plant = [&] {
        // The offset is noted before the word is added, so it is the match's expected begin. The
        // blank after the word keeps it from touching the filler.
        planted.push_back(line.size());
        line += word + " ";
    };
    plant();
    // Each word is planted two bytes before a multiple of kLongLine, so that its remaining bytes
    // fall on the other side of the seam.
    for (std::uint64_t seam = rt::kLongLine; seam < 100 * 1024; seam += rt::kLongLine) {
        while (line.size() + filler.size() < seam - 2) line += filler;
        // Blanks fill up the rest to exactly seam - 2. The loop above adds filler only while the
        // line stays short of that offset, which keeps this unsigned difference from wrapping
        // below zero.
        line.append(seam - 2 - line.size(), ' ');
        plant();
    }
    while (line.size() < 100 * 1024) line += filler;
    // One is added for the blank that goes in front of the last word, which then ends the line.
    planted.push_back(line.size() + 1);
    line += " " + word;
    const TextDocument doc{line + "\n" + filler};
    // Without a line longer than kLongLine there would be no seam, and the test would pass without
    // testing anything.
    ASSERT_GT(doc.line(LineNumber{0}).end.value, rt::kLongLine);

    TextSearch search(u"ایران");
    std::vector<std::uint64_t> found;
    TextMatch from{};
    // The finds are expected in rising byte order, the order of planting, unlike on the short
    // Persian lines above, where the match at the line's end comes first. A search that goes on
    // past the last match wraps to the first; that ends the loop, and leaving before push_back
    // keeps the first match from being listed twice.
    for (;;) {
        const SearchOutcome o = search.find(doc, from, SearchDirection::Forward);
        ASSERT_TRUE(o.match);
        if (o.wrapped) break;
        found.push_back(o.match->begin.value);
        EXPECT_EQ(o.match->end.value - o.match->begin.value, word.size());
        from = *o.match;
    }
    EXPECT_EQ(found, planted);

    std::vector<TextMatch> marked;
    const Line l = doc.line(LineNumber{0});
    // The window reaches 100 bytes to each side of the first seam. It holds only planted[1], at
    // kLongLine - 2, and the match has to come back once and whole although the seam cuts through
    // it.
    search.matchesIn(doc, l, ByteOffset{rt::kLongLine - 100}, ByteOffset{rt::kLongLine + 100}, marked);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].begin.value, planted[1]);
}

// ---- the oracle: every stretch of logical text that folds to the query ----

// Lines of every kind: typed today and laid out, and bytes as they come.
std::string randomLine(std::mt19937& rng)
{
    // The literal is taken as a view, whose length leaves out the closing null, so a pick cannot
    // return it.
    const auto pick = [&](std::u16string_view from) { return from[rng() % from.size()]; };
    if (rng() % 3 == 0) {
        // Bytes of any form, in any order, as a careless program writes them.
        static const std::string alphabet = [] {
            // Bytes repeated at the end of the alphabet come up more often: \xF2, the lam-alef,
            // and \x8B stand in it three times, \x91 and \xF3, an alef and a lam, twice. This
            // makes letters that share or split a cell frequent.
            std::string a = "  aAbB09.,()/-:";
            for (int b = 0x80; b < 0xB0; ++b) a += char(b);
            for (int b = 0xE0; b <= 0xFF; ++b) a += char(b);
            a += "\xF2\xF2\x8B\x8B\x90\x91\xF1\xF3";
            return a;
        }();
        // One raw line in four gets up to 11 leading blanks, as margin padding would. The line may
        // also come out empty, which is wanted as a case too.
        std::string s(rng() % 4 == 0 ? rng() % 12 : 0, ' ');
        for (int n = int(rng() % 40); n > 0; --n) s += alphabet[rng() % alphabet.size()];
        return s;
    }
    static const std::u16string_view words[] = {
        u"ایران", u"سلام", u"لاله", u"الا", u"می\u200Cشود", u"میشود", u"خانه\u200Cها", u"کتاب", u"مسئله",
        u"آب", u"محمـد", u"علی", u"است", u"کلاس", u"ملل", u"بلا",
    };
    std::u16string line;
    for (int n = int(1 + rng() % 8); n > 0; --n) {
        if (!line.empty()) line += rng() % 6 == 0 ? u"  " : u" ";
        switch (rng() % 8) {
        case 0: for (int k = int(1 + rng() % 4); k > 0; --k) line += pick(u"۰۱۲۳۴۵۶۷۸۹"); break;
        case 1: for (int k = int(1 + rng() % 4); k > 0; --k) line += pick(u"0123456789"); break;
        case 2: line += rng() % 2 ? u"Visual C# 2005" : u"ab AB"; break;
        case 3: line += u"۱۴۰۲/۰۶/۱۵"; break;
        case 4: line.append(u"(").append(words[rng() % std::size(words)]).append(u")"); break;
        default: {
            // A copy is taken so that the word table stays unchanged. The tatweel goes in at 1 to
            // size - 1, always between two characters; the shortest word, آب, has two, so the
            // modulus is at least 1.
            std::u16string w(words[rng() % std::size(words)]);
            // Now and then a join stretched by a tatweel.
            if (rng() % 4 == 0) w.insert(1 + rng() % (w.size() - 1), rng() % 2 ? u"ـ" : u"ــ");
            line += w;
        }
        }
    }
    return ToVisual(line);
}

// A query drawn from the logical text of `line`, typed one way or another.
std::u16string randomQuery(std::mt19937& rng, std::string_view line)
{
    // The query is cut from text that is already folded, so it nearly always has something to
    // find; a line that folds to nothing gets a fixed word instead.
    const std::u16string folded = FoldForSearch(ToLogical(line));
    if (folded.empty()) return u"ایران";
    const std::size_t at = rng() % folded.size();
    std::u16string q = folded.substr(at, 1 + rng() % 12);
    // The spelling is varied in ways that FoldForSearch evens out: '5' may become U+06F5, 'b' may
    // become 'B', and a Persian yeh an Arabic one. The non-joiner put in after the first character
    // is dropped by folding as well.
    for (char16_t& ch : q) {
        if (ch >= '0' && ch <= '9' && rng() % 2) ch = char16_t(0x06F0 + (ch - '0'));
        else if (ch >= 'a' && ch <= 'z' && rng() % 2) ch = char16_t(ch - 'a' + 'A');
        else if (ch == u'ی' && rng() % 3 == 0) ch = u'ي';
    }
    if (q.size() > 2 && rng() % 4 == 0) q.insert(1, 1, u'\u200C');
    return q;
}

class FindOracle : public ::testing::TestWithParam<ScanPath> {};

TEST_P(FindOracle, MatchesAreExactlyTheStretchesThatFoldToTheQuery)
{
    if (!rt::HasScanPath(GetParam())) GTEST_SKIP() << "this processor lacks the path";
    // The fixed seed gives the same sequence on each run, so the round and query in a failure's
    // trace can be reached again. Changing the number or order of rng() calls changes every line
    // and query after it.
    std::mt19937 rng(20260101);
    UnicodeConverter converter;
    for (int round = 0; round < 12; ++round) {
        std::vector<std::string> lines;
        for (int i = 0; i < 60; ++i) lines.push_back(randomLine(rng));
        const TextDocument doc{joined(lines)};
        for (int k = 0; k < 25; ++k) {
            const std::u16string query = randomQuery(rng, lines[rng() % lines.size()]);
            SCOPED_TRACE("round " + std::to_string(round) + " query " + Text(query));
            // The oracle works out the matches separately from TextSearch; its list has to be in
            // the order in which forward finds visit them, since both passes below compare index
            // by index.
            const std::vector<ExpectedMatch> expected = ExpectedMatches(doc, query, converter);
            TextSearch search(query, GetParam());

            // Line by line.
            std::vector<ExpectedMatch> got;
            std::vector<TextMatch> ms;
            for (std::uint64_t n = 0; n < doc.lineCount(); ++n) {
                const Line l = doc.line(LineNumber{n});
                // The upper bound lies one past the start of the next line, so the window cuts off
                // nothing that belongs to this one. `ms` is reused from line to line, and the
                // count below relies on matchesIn replacing its contents.
                search.matchesIn(doc, l, l.begin, ByteOffset{l.next.value + 1}, ms);
                for (const TextMatch& m : ms) got.push_back({n, m});
            }
            // The counts have to agree first, because the loop indexes `expected` by positions in
            // `got`.
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(got[i].line, expected[i].line) << i;
                ASSERT_EQ(got[i].match, expected[i].match) << i << " on line " << got[i].line << ": "
                                                          << testing_support::Bytes(lines[got[i].line]);
            }

            // One find after another, forward then back, from the top.
            if (expected.empty()) {
                EXPECT_FALSE(search.find(doc, TextMatch{}, SearchDirection::Forward).match);
                continue;
            }
            TextMatch from = SearchStartOf(doc, doc.line(LineNumber{0}));
            // One step more than there are matches is taken, and only that step may report a wrap.
            // With three matches the finds are 0, 1, 2 and then 0 again.
            for (std::size_t i = 0; i <= expected.size(); ++i) {
                const SearchOutcome o = search.find(doc, from, SearchDirection::Forward);
                ASSERT_TRUE(o.match);
                ASSERT_EQ(*o.match, expected[i % expected.size()].match) << "step " << i;
                ASSERT_EQ(o.wrapped, i == expected.size()) << "step " << i;
                from = *o.match;
            }
            // The forward pass ended on match 0, so the first step back has to wrap to the last
            // match, and the rest go down without wrapping: 2, 1, 0 for three matches. The
            // decrement sits in the condition because an unsigned i could not be tested for
            // falling below zero.
            for (std::size_t i = expected.size(); i-- > 0;) {
                const SearchOutcome o = search.find(doc, from, SearchDirection::Backward);
                ASSERT_TRUE(o.match);
                ASSERT_EQ(*o.match, expected[i].match) << "back at " << i;
                ASSERT_EQ(o.wrapped, i + 1 == expected.size()) << "back at " << i;
                from = *o.match;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FindOracle, ::testing::Values(ScanPath::Plain, ScanPath::Avx2),
                         [](const ::testing::TestParamInfo<ScanPath>& info) {
                             return std::string(info.param == ScanPath::Plain ? "Plain" : "Avx2");
                         });

}  // namespace
