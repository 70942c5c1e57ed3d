// The logical-order text of Iran System lines, and the way back.
//
// Every case is checked three ways: our logical text for the line, our bytes
// for the logical text, and the bytes GNU FriBidi draws for our logical text
// (an engine that is not ICU), which must be the line itself.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <string_view>

#include "platform/runtime/unicode_conversion.h"
#include "tests/runtime/layout_oracle.h"

using namespace std::literals;
using rt::iransystem::ToLogical;
using rt::iransystem::ToVisual;
using rt::iransystem::UnicodeConverter;
using rt::iransystem::Unmappable;
using testing_support::Bytes;
using testing_support::LayOut;
using testing_support::Paragraph;
using testing_support::Text;

namespace {

// Decides whether a line counts as Persian, which settles both its paragraph direction and whether
// it has a margin to strip. The two ranges leave out the Persian digits 0x80 to 0x89, the comma
// 0x8A, the tatweel 0x8B, the question mark 0x8C and the box-drawing bytes between them, so
// "\x81\x82" holds no letters and is laid out left to right.
bool holdsPersianLetters(std::string_view line)
{
    // The bytes are read as unsigned char because plain char may be signed: 0x8D would then be
    // negative and match neither range.
    for (unsigned char b : line)
        if ((b >= 0x8D && b <= 0xAF) || (b >= 0xE0 && b <= 0xFE)) return true;
    return false;
}

// The line without its margin padding: what the logical text lays out as.
std::string_view drawn(std::string_view line)
{
    // A right-to-left line ends at its left edge, so the spaces in front come after the last word
    // read. Spaces at the back are the reading start and stay: eight spaces and "\xF4\xF2\xA8"
    // come down to three bytes, while "\xF4\xF2\xA8   " is returned unchanged. The result is a
    // view into the caller's bytes and lasts no longer than they do.
    if (holdsPersianLetters(line))
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    return line;
}

// Uses the same test as drawn, so a line that loses its margin is also one the oracle lays out
// from the right.
Paragraph paragraphOf(std::string_view line)
{
    return holdsPersianLetters(line) ? Paragraph::RightToLeft : Paragraph::LeftToRight;
}

// One row of kLines. The views point at string literals, which live for the whole run, so the rows
// can be copied freely.
struct LineCase {
    const char* name;
    // Given with the sv suffix so that the length comes from the literal and not from the first
    // NUL: the control-byte row ends in \0, and that byte would be lost through a plain pointer.
    std::string_view line;       // as the file holds it
    // The exact text expected, including a direction mark or joiner that the conversion has to
    // add, such as the U+200E before "12 34".
    std::u16string_view logical;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest takes letters, digits and underscores in a parameter's test name, so every other
// character becomes an underscore: "lam-alef is lam and alef" gives "lam_alef_is_lam_and_alef".
// The results must also be unique, so two rows may not differ in punctuation alone.
std::string testName(const ::testing::TestParamInfo<LineCase>& info)
{
    std::string s;
    // The cast matters because isalnum is undefined for a negative char.
    for (const char* p = info.param.name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return s;
}

// Lines as FriBidi lays out what a Persian typist would type today, and a
// few a DOS program or a careless typist made.
const LineCase kLines[] = {
    {"yeh and keheh are the Persian letters", "\xED\x9D\xF8\xEE \x92\x91\x97\xEE \xED\xFE"sv, u"یک کتاب کوچک"},
    {"lam-alef is lam and alef", "\xF9\xF3\xF2 \xF4\xF2\xA8"sv, u"سلام لاله"},
    {"Persian digits", "\x81\x82\x83\x84\x85\x86\x87\x88\x89\x80 \xF1\x91\xA8"sv, u"سال ۱۲۳۴۵۶۷۸۹۰"},
    {"the code page's comma and question mark", "\x8C\x91\xFE\x8D \x8A\xF4\xF2\xA8"sv, u"سلام، آیا؟"},
    {"hamza and tatweel", "\x92\x91\x97\x8B\xEE \x8F\xA5\x9B"sv, u"جزء کـتاب"},
    {"a phone number keeps its order",
     "\x96\xA8\x90 \x80\x89\x81\x82\x82\x82\x82\x82\x81\x82\x80 \xF6\xEA\xF3\x97"sv, u"تلفن ۰۹۱۲۲۲۲۲۱۲۰ است"},
    {"a Latin run with spaces and a sign keeps its order",
     "\xA2\xAA \x92\xAC\xF7 Visual C# 2005 \xA4\x90\xA5\xEA\x90\xF4\xA4\xF7"sv,
     u"نرم\u200Cافزار Visual C# 2005 نصب شد"},
    {"a code of letters and digits", "\xA2\xAA \x96\x93\x99 Rb0027 \xA2\xEE"sv, u"کد Rb0027 ثبت شد"},
    {"a date in Persian digits", "\x96\xA8\x90 \x81\x84\x80\x82/\x80\x86/\x81\x85 \xA0\xFE\xA4\x91\x97"sv,
     u"تاریخ ۱۴۰۲/۰۶/۱۵ است"},
    {"a date in ASCII digits", "\x96\xA8\x90 1402/06/15 \xA0\xFE\xA4\x91\x97"sv, u"تاریخ 1402/06/15 است"},
    {"an amount with a separator", "\xF1\x91\xFE\xA4 120,000 \xE6\xF3\x93\xF5"sv, u"مبلغ 120,000 ریال"},
    {"brackets around Persian are mirrored", "[\xA2\xEE] \xF8 (\xF1\xFE\xF5\x91\xEA) \xF4\x91\xF7"sv,
     u"نام (فامیل) و [کد]"},
    {"brackets around a Latin run", "\xA2\xAA \x92\xAC\xF7 (Windows XP) \xF9\xA1\xA8\xF7"sv,
     u"نسخه (Windows XP) نصب شد"},
    {"half-spaces", "\x91\xFB\xF9\xF7\x91\xA1 \xA2\xF8\xAA\xFC\xF5"sv, u"می\u200Cشود خانه\u200Cها"},
    {"no joiner between letters that never join", "\xF8\xA5\xA4\x8D \xA2\xA4\x90\xA2"sv, u"دارد آرزو"},
    {"a URL",
     "\xA2\xFE\xF7\xFE\x93\x93 \x90\xA4 http://www.example.ir/news/1402 \xFC\xF7\x91\xAA\xF7"sv,
     u"نشانی http://www.example.ir/news/1402 را ببینید"},
    {"an e-mail address", "\xA2\xFE\xA8\xA4 info@example.com \xF9\x93 \xF9\xF5\x91\xF7"sv,
     u"نامه به info@example.com رسید"},
    {"numbers apart are read from the right", "\x86 \x85 \xF9\x9F\xEA\xAC \x83\x84 \x91\x97 \x81\x82 \xA5\x90"sv,
     u"از ۱۲ تا ۳۴ صفحه ۵ ۶"},
    {"a date with hyphens", "\x96\xA8\x90 \x81\x85-\x80\x86-\x81\x84\x80\x82 \xA0\xFE\xA4\x91\x97"sv,
     u"تاریخ ۱۴۰۲-۰۶-۱۵ است"},
    {"a percentage", "\x96\xEA\x91\xFE \xA9\xFB\x91\xEE %\x85\x80 \x96\xF5\xFE\xEC"sv, u"قیمت ۵۰% کاهش یافت"},
    {"alef madda joined to the letter before it", "\x92\x8D \xA3\xA1\x8D\xF5"sv, u"مآخذ آب"},
    {"yeh with hamza", "\xF9\xF3\x8E\xA8\xF5"sv, u"مسئله"},
    {"a table row keeps its cells and spaces",
     "\xBA \xFC\xF0\xA2\x90\xF8\xF7\x91\xA1 \xF4\x91\xF7 \xF8 \xF4\x91\xF7 \xBA   \x81\x82 \xBA"sv,
     u"║ ۱۲   ║ نام و نام خانوادگی ║"},
    {"a line that starts with Latin opens with a right-to-left mark", "\xA2\xAA \x92\xAC\xF7 Windows \x81\x80"sv,
     u"\u200FWindows ۱۰ نصب شد"},
    {"margin padding is dropped", "        \xF4\xF2\xA8"sv, u"سلام"},
    {"spaces at the reading start are kept", "\xF4\xF2\xA8   "sv, u"   سلام"},
    {"a letter drawn joined towards a space", "\x90\xA4 \x93"sv, u"ب\u200D را"},
    {"lam drawn apart from a final alef", "\x91\xF3"sv, u"ل\u200D\u200C\u200Dا"},
    {"a line without Persian letters stays as it is", "Hello, world (1402) [a]"sv, u"Hello, world (1402) [a]"},
    {"a box-drawn border keeps left to right", "\xC9\xCD\xCD\xCB\xCD\xCD\xBB"sv, u"\u200E╔══╦══╗"},
    {"a border that reads the same either way needs no mark", "\xCD\xCD\xCD\xCD"sv, u"════"},
    {"digits alone keep left to right", "12 34"sv, u"\u200E12 34"},
    {"control bytes are code page 437's symbols, NUL the symbol for null", "a\x01\x1B\t\x7F\0"sv,
     u"a☺←\t⌂␀"},
    {"shades and blocks", "x \xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF"sv, u"x ░▒▓█▄▌▐▀"},
    {"an empty line", ""sv, u""},
};

class LogicalText : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogicalText, IsWhatTheLineShows)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(Text(ToLogical(c.line)), Text(c.logical));
    Unmappable unmappable;
    // Converting back cannot restore the margin, since the logical text no longer holds it; the
    // comparison is therefore with the drawn line and not with the line itself.
    EXPECT_EQ(Bytes(ToVisual(c.logical, &unmappable)), Bytes(drawn(c.line)));
    // Whatever ToLogical produces must be text the code page can hold, so nothing may be counted
    // as lost on the way back.
    EXPECT_EQ(unmappable.count, 0u);
    // The oracle is told the direction outright here; the round-trip tests further down also let
    // it find the direction from the text.
    EXPECT_EQ(Bytes(LayOut(c.logical, paragraphOf(c.line))), Bytes(drawn(c.line)));
}

INSTANTIATE_TEST_SUITE_P(Lines, LogicalText, ::testing::ValuesIn(kLines), testName);

// A plain test beside the parameterized ones: those run as "Lines/LogicalText", so the shared
// suite name does not clash.
TEST(LogicalText, Utf8IsTheSameText)
{
    // One converter serves every row, so anything left over from one line would show up in the
    // next.
    UnicodeConverter converter;
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        // The text already in the string shows that the call appends: clearing or overwriting the
        // buffer would lose "kept|".
        std::string out = "kept|";
        converter.appendLogicalUtf8(c.line, out);
        EXPECT_EQ(out, "kept|" + testing_support::ToUtf8(c.logical));
    }
}

// One row of kTexts, for the direction from logical text to bytes. These rows are not converted
// back, since several texts share the same bytes.
struct VisualCase {
    const char* name;
    std::u16string_view logical;
    std::string_view bytes;
    // How many characters had no exact byte. A character counts whether it became "?", was
    // replaced by a near letter or was dropped, so the vowel sign counts 1 although its output has
    // no "?".
    std::size_t unmappable;
    // The position in the logical text of the first such character, counted from 0: for the teh
    // marbuta after three letters it is 3. It means nothing when the count is 0.
    std::size_t first;
};

// Logical text from elsewhere: what the code page holds of it, and what it
// cannot hold, counted and replaced.
const VisualCase kTexts[] = {
    {"Arabic yeh and kaf take the Persian bytes", u"يك", "\xED\xFE"sv, 0, 0},
    {"Arabic-Indic digits take the Persian ones", u"سال ٣", "\x83 \xF1\x91\xA8"sv, 0, 0},
    {"Arabic-Indic numbers apart are laid out from the right", u"١ ٢", "\x82 \x81"sv, 0, 0},
    {"lam with alef madda is drawn as its two letters", u"لآ", "\x8D\xF3"sv, 0, 0},
    {"layout controls leave nothing behind", u"\uFEFF\u200Eسلام\u200F", "\xF4\xF2\xA8"sv, 0, 0},
    {"a mark between two letters does not part them", u"ب\u200Eب", "\x92\x93"sv, 0, 0},
    {"raw control characters are their bytes", u"a\u0001b\u0000"sv, "a\x01" "b\0"sv, 0, 0},
    {"teh marbuta has no form", u"کلمة", "?\xF4\xF3\xEE"sv, 1, 3},
    {"alef with hamza becomes alef", u"تأثیر", "\xA4\xFE\x99\x91\x97"sv, 1, 1},
    {"a vowel sign is dropped", u"بَ", "\x92"sv, 1, 1},
    {"a character beyond the BMP is one character", u"a\U0001F600b", "a?b"sv, 1, 1},
    {"Hebrew has no form", u"שלום x", "???? x"sv, 4, 0},
    {"a Persian line is right to left whatever comes first", u"Windows ۱۰ نصب شد",
     "\xA2\xAA \x92\xAC\xF7 Windows \x81\x80"sv, 0, 0},
};

void PrintTo(const VisualCase& c, std::ostream* os) { *os << c.name; }

class VisualText : public ::testing::TestWithParam<VisualCase> {};

TEST_P(VisualText, HoldsWhatTheCodePageCan)
{
    const VisualCase& c = GetParam();
    Unmappable unmappable;
    EXPECT_EQ(Bytes(ToVisual(c.logical, &unmappable)), Bytes(c.bytes));
    EXPECT_EQ(unmappable.count, c.unmappable);
    // Rows without a loss carry 0 as a filler, so the position is compared just where there is one
    // to compare.
    if (c.unmappable > 0) {
        EXPECT_EQ(unmappable.first, c.first);
    }
}

// The same rule as testName, repeated because GoogleTest passes a parameter info of this row's own
// type.
std::string visualTestName(const ::testing::TestParamInfo<VisualCase>& info)
{
    std::string s;
    for (const char* p = info.param.name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Texts, VisualText, ::testing::ValuesIn(kTexts), visualTestName);

// --- the round trip, over generated lines ---------------------------------

// Lines of any cells: every byte value (letters in every form, on their own
// and beside each other), spaces, digits of both kinds, TAB and controls.
std::string anyCells(std::mt19937& rng)
{
    std::string line;
    // Gives 0 to 27 cells, so empty lines are among those tried.
    const int length = int(rng() % 28);
    for (int i = 0; i < length; ++i) {
        // Half of the cells are letters; a space, an ASCII digit and a Persian digit take one draw
        // in ten each, and the remaining two go to the default branch. The weight on letters makes
        // neighbouring forms meet often.
        switch (rng() % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            // Counts the letters of both ranges, 35 and 31, so r runs from 0 to 65.
            const unsigned r = rng() % (0xAF - 0x8D + 1 + 0xFE - 0xE0 + 1);
            // Joins the two ranges without the gap between them: r = 34 gives 0xAF, r = 35 gives
            // 0xE0 and r = 65 gives 0xFE.
            line += char(r <= 0xAF - 0x8D ? 0x8D + r : 0xE0 + r - (0xAF - 0x8D + 1));
            break;
        }
        case 5: line += ' '; break;
        case 6: line += char('0' + rng() % 10); break;
        case 7: line += char(0x80 + rng() % 10); break;
        default: {
            const char extra[] = "\t\x01\x1B\x7F\0";
            // The 224 values from 0x20 to 0xFF are followed by five extras, so r = 223 gives 0xFF,
            // r = 224 gives TAB and r = 228 gives NUL. The array's own terminating zero at index 5
            // is never reached.
            const unsigned r = rng() % (0x100 - 0x20 + 5);
            line += r < 0x100 - 0x20 ? char(0x20 + r) : extra[r - (0x100 - 0x20)];
        }
        }
    }
    return line;
}

// Lines as text is written: Persian words (some with half-spaces), numbers,
// dates, amounts, Latin words and names, punctuation, brackets, a URL, box
// drawing; laid out by our own ToVisual.
std::u16string prose(std::mt19937& rng)
{
    // Each of these letters is a single UTF-16 unit, so picking by index cannot split one.
    static const std::u16string_view letters = u"ءآئابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی";
    auto pick = [&](std::u16string_view from) { return from[rng() % from.size()]; };
    auto word = [&] {
        std::u16string w;
        const int n = 1 + int(rng() % 6);
        for (int i = 0; i < n; ++i) {
            w += pick(letters);
            // A half-space goes between two letters and never after the last, so a word does not
            // end in a joiner.
            if (i + 1 < n && rng() % 8 == 0) w += u'\u200C';
        }
        return w;
    };
    // The set must hold at least ten single-unit digits, since the index runs from 0 to 9.
    auto digits = [&](std::u16string_view set, int n) {
        std::u16string d;
        for (int i = 0; i < n; ++i) d += set[rng() % 10];
        return d;
    };
    const std::u16string_view persianDigits = u"۰۱۲۳۴۵۶۷۸۹", asciiDigits = u"0123456789";
    std::u16string line;
    const int tokens = 1 + int(rng() % 9);
    for (int t = 0; t < tokens; ++t) {
        if (!line.empty()) line += rng() % 6 == 0 ? u"  " : u" ";
        // Cases 0 to 12 take one draw in sixteen each and plain words take the other three. A line
        // may thus have no Persian letter at all, which exercises the left-to-right side too.
        switch (rng() % 16) {
        case 0: line += digits(rng() % 2 ? persianDigits : asciiDigits, 1 + int(rng() % 11)); break;
        case 1: {
            // The kind of digit is drawn once per date, so year, month and day share it. The
            // values are arbitrary digits and need not form a real date.
            const std::u16string_view d = rng() % 2 ? persianDigits : asciiDigits;
            line += digits(d, 4) + u"/" + digits(d, 2) + u"/" + digits(d, 2);
            break;
        }
        case 2: line += digits(asciiDigits, 3) + u"," + digits(asciiDigits, 3); break;
        case 3: line += rng() % 2 ? u"Visual C# 2005" : u"Rb0027"; break;
        case 4: line += rng() % 2 ? u"John Smith" : u"Windows"; break;
        case 5: line.append(u"(").append(word()).append(u")"); break;
        case 6: line.append(u"[").append(rng() % 2 ? std::u16string(u"XP") : word()).append(u"]"); break;
        case 7: line += rng() % 2 ? u"،" : u"؟"; break;
        case 8: line += rng() % 2 ? u"." : u":"; break;
        case 9: line += rng() % 2 ? u"║" : u"│"; break;
        case 10: line += u"http://www.example.ir/a/" + digits(asciiDigits, 2); break;
        case 11: line += digits(persianDigits, 2) + u"%"; break;
        case 12: line += digits(persianDigits, 3) + u"-" + digits(persianDigits, 4); break;
        default: line += word();
        }
    }
    return line;
}

// Checks one visual line in every way at once. `converter` and `checked` must give the same
// logical text; the callers set `checked` to check its layout each time. `failures` is raised once
// per bad line so that a caller can stop early.
void expectRoundTrip(std::string_view line, UnicodeConverter& converter, UnicodeConverter& checked, int& failures)
{
    const std::u16string logical = converter.toLogical(line);
    // Copied into a string so that it can be compared with the other strings and printed.
    const std::string want(drawn(line));
    const std::string back = ToVisual(logical);
    const std::string shown = LayOut(logical, paragraphOf(line));
    // An editor that takes the direction from the first strong character,
    // whichever way it leans when there is none, shows the same.
    const std::string byFirst = LayOut(logical, Paragraph::FirstStrongOrLeft);
    // Text with no strong character is where the two first-strong modes part: "12 34" would be
    // drawn "34 12" from the right, which the leading U+200E prevents.
    const std::string byFirstRtl = LayOut(logical, Paragraph::FirstStrongOrRight);
    const std::u16string checkedLogical = checked.toLogical(line);
    if (back == want && shown == want && byFirst == want && byFirstRtl == want && checkedLogical == logical) return;
    ++failures;
    // All the forms are printed together, because which of them differ tells whether the logical
    // text, our layout or its direction mark is at fault.
    ADD_FAILURE() << "line    " << Bytes(line) << "\nlogical " << Text(logical) << "\nback    " << Bytes(back)
                  << "\nFriBidi " << Bytes(shown) << "\nby first strong " << Bytes(byFirst) << " / "
                  << Bytes(byFirstRtl) << "\nchecked by ICU " << Text(checkedLogical);
}

TEST(RoundTrip, AnyCellsComeBack)
{
    // A fixed seed, with plain remainders in place of the library's distributions, gives the same
    // lines on each run, so a failure can be repeated.
    std::mt19937 rng(20240615);
    UnicodeConverter converter, checked;
    checked.setAlwaysCheckLayout(true);
    int failures = 0;
    // Stops after five bad lines, as one mistake tends to break many of them.
    for (int i = 0; i < 4000 && failures < 5; ++i) expectRoundTrip(anyCells(rng), converter, checked, failures);
}

TEST(RoundTrip, ProseComesBackAndFriBidiAgreesWithToVisual)
{
    std::mt19937 rng(14020615);
    UnicodeConverter converter, checked;
    checked.setAlwaysCheckLayout(true);
    int failures = 0;
    for (int i = 0; i < 3000 && failures < 5; ++i) {
        const std::u16string text = prose(rng);
        const std::string line = ToVisual(text);
        bool persian = false;
        // The range runs from hamza to the Persian yeh, the ends of the letters prose draws from.
        // The comma U+060C, the question mark U+061F and the Persian digits from U+06F0 fall
        // outside it, so a line of those alone is left to right.
        for (char16_t c : text) persian = persian || (c >= 0x0621 && c <= 0x06CC && c != 0x0640);
        const std::string shown = LayOut(text, persian ? Paragraph::RightToLeft : Paragraph::LeftToRight);
        if (shown != line) {
            ++failures;
            ADD_FAILURE() << "text    " << Text(text) << "\nours    " << Bytes(line) << "\nFriBidi " << Bytes(shown);
        }
        // The line is checked even if the layouts differed. The logical text found is not compared
        // with `text`, because different texts can draw the same line.
        expectRoundTrip(line, converter, checked, failures);
    }
}

// --- real prose -------------------------------------------------------------

TEST(RealProse, ComesBackAsTyped)
{
    const auto text = testing_support::Lines(testing_support::ReadFile(ZV_FIXTURES_DIR "/persian-prose.txt"));
    const auto file = testing_support::Lines(testing_support::ReadFile(ZV_FIXTURES_DIR "/persian-prose.is"));
    // The loop indexes both lists by one counter, so a difference in length has to end the test
    // here.
    ASSERT_EQ(file.size(), text.size());
    UnicodeConverter converter;
    for (std::size_t i = 0; i < file.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + text[i]);
        const std::u16string logical = testing_support::FromUtf8(text[i]);
        EXPECT_EQ(Text(converter.toLogical(file[i])), Text(logical));
        // Compared with the line as it stands, without drawn, so the Persian lines of this fixture
        // must have no margin.
        EXPECT_EQ(Bytes(ToVisual(logical)), Bytes(file[i]));
    }
    // Read after the loop from the one converter that handled every line. The generated lines make
    // no such demand; ordinary prose does.
    EXPECT_EQ(converter.inverseFallbacks(), 0u);
}

TEST(RealProse, PaddedLetterReadsWithoutItsMargin)
{
    const auto file = testing_support::Lines(testing_support::ReadFile(ZV_FIXTURES_DIR "/sample-letter.txt"));
    UnicodeConverter converter;
    bool padded = false;
    for (std::size_t i = 0; i < file.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + Bytes(file[i]));
        const std::u16string logical = converter.toLogical(file[i]);
        // front() is reached just for a line with a Persian letter, which therefore is not empty.
        padded = padded || (holdsPersianLetters(file[i]) && file[i].front() == ' ');
        if (holdsPersianLetters(file[i])) {
            // Has to stop the test, because back() on an empty string is undefined.
            ASSERT_FALSE(logical.empty());
            // The last logical character of a right-to-left line sits at its left edge, so a space
            // there would be the margin.
            EXPECT_NE(logical.back(), u' ') << Text(logical);
        }
        EXPECT_EQ(Bytes(ToVisual(logical)), Bytes(drawn(file[i])));
        EXPECT_EQ(Bytes(LayOut(logical, paragraphOf(file[i]))), Bytes(drawn(file[i])));
    }
    // Without a padded line in the fixture the checks above would pass and prove nothing about
    // margins.
    EXPECT_TRUE(padded) << "the letter was meant to hold margin padding";
}

}  // namespace
