/*
 * Checks the Iran System code page functions, which map single bytes to the Unicode shapes they
 * are drawn with. The first test compares the upper 128 bytes with a tab-separated fixture, and
 * the next ties the named byte constants to their shapes. The joining test then picks a form from
 * a byte's left and right neighbours and passes that form to ShapeIn to get the character drawn. A
 * last test covers the separate mapping used for a Latin-1 font.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/runtime/iran_system.h"

namespace is = rt::iransystem;
using is::JoiningForm;

TEST(IranSystemCodePage, EachByteServesTheFormsTheTableGives)
{
    std::ifstream tsv(ZV_FIXTURES_DIR "/iran-system.tsv");
    // Stops the test here, since a stream that failed to open would make the loop below read no
    // rows.
    ASSERT_TRUE(tsv) << "the code page table is missing: " ZV_FIXTURES_DIR "/iran-system.tsv";
    // Translates the fixture's third column into the enum; "-" marks a byte with a single form.
    const std::map<std::string, is::Serves> serves = {{"-", is::Serves::OneForm},
                                                      {"initial+medial", is::Serves::InitialMedial},
                                                      {"final+isolated", is::Serves::FinalIsolated},
                                                      {"all", is::Serves::AllForms}};
    int rows = 0;
    for (std::string line; std::getline(tsv, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string byte, shape, form;
        std::getline(fields, byte, '\t');
        std::getline(fields, shape, '\t');
        std::getline(fields, form, '\t');
        SCOPED_TRACE(byte + " " + form);
        const auto b = static_cast<unsigned char>(std::stoi(byte, nullptr, 16));
        // An unknown word in the form column ends the test with a failure here, before at() could
        // throw on it.
        ASSERT_TRUE(serves.count(form));
        EXPECT_EQ(is::ServesOf(b), serves.at(form));
        // The first two characters of the column are a prefix, dropped so that the rest parses as
        // hexadecimal.
        EXPECT_EQ(is::Shape(b), char32_t(std::stoul(shape.substr(2), nullptr, 16)));
        ++rows;
    }
    // Bytes 0x80 to 0xFF make 128 rows; without this count a shortened table would pass with fewer
    // checks.
    EXPECT_EQ(rows, 128) << "the table should list the whole upper half";
    // The lower half is not in the fixture, so it is checked directly: each of those bytes has one
    // form.
    for (int b = 0; b < 0x80; ++b) EXPECT_EQ(is::ServesOf(static_cast<unsigned char>(b)), is::Serves::OneForm) << b;
}

TEST(IranSystemCodePage, NamedBytesStandForTheirShapes)
{
    struct Case {
        const char* name;
        unsigned char byte;
        char32_t shape;
    } cases[] = {
        {"comma", is::kComma, U'\u060C'},
        {"tatweel", is::kTatweel, U'\u0640'},
        {"question mark", is::kQuestionMark, U'\u061F'},
        {"tah", is::kTah, U'\uFEC1'},
        {"zah", is::kZah, U'\uFEC5'},
        {"first box drawing byte: light shade", is::kBoxFirst, U'\u2591'},
        {"box bar: light vertical", is::kBoxBar, U'\u2502'},
        {"last box drawing byte: upper half block", is::kBoxLast, U'\u2580'},
        {"lam-alef", is::kLamAlef, U'\uFEFB'},
        {"no-break space", is::kNoBreakSpace, U'\u00A0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is::Shape(c.byte), c.shape);
    }
    // Both ends of the box drawing range are inclusive, so the bytes just outside it are tested
    // too.
    EXPECT_FALSE(is::IsBoxDrawing(is::kBoxFirst - 1));
    EXPECT_TRUE(is::IsBoxDrawing(is::kBoxFirst));
    EXPECT_TRUE(is::IsBoxDrawing(is::kBoxLast));
    EXPECT_FALSE(is::IsBoxDrawing(is::kBoxLast + 1));
}

// Left and right are positions as displayed, so a letter joins the one before it in reading order
// on its right. A two-form byte looks only to the right: heh 0xF9 moves from U+FEE9 to U+FEEA
// beside initial meem 0xF5, but stays put beside isolated meem 0xF4. Tah has four forms and uses
// both sides, giving U+FEC1 alone, U+FEC2 joined right, U+FEC3 joined left and U+FEC4 joined on
// both.
TEST(IranSystemCodePage, JoiningFormComesFromTheNeighbours)
{
    // Neighbours are int rather than unsigned char so that they can also hold this marker for no
    // neighbour.
    constexpr int none = is::kNone;
    struct Case {
        const char* name;
        int left;
        unsigned char byte;
        int right;
        JoiningForm form;
        char32_t drawn;
    } cases[] = {
        // heh (final+isolated) and meem (initial+medial), as in "hameh".
        {"heh alone", none, 0xF9, none, JoiningForm::Shape, U'\uFEE9'},
        {"heh with an initial meem on its right", none, 0xF9, 0xF5, JoiningForm::JoinedRight, U'\uFEEA'},
        {"heh with an isolated meem on its right", none, 0xF9, 0xF4, JoiningForm::Shape, U'\uFEE9'},
        {"initial meem alone", none, 0xF5, none, JoiningForm::Shape, U'\uFEE3'},
        {"meem after a tatweel on its right: medial", none, 0xF5, is::kTatweel, JoiningForm::JoinedRight, U'\uFEE4'},
        {"a letter on the left does not change a two-form byte", 0xF5, 0xF9, none, JoiningForm::Shape, U'\uFEE9'},
        {"a space on the right joins nothing", none, 0xF9, ' ', JoiningForm::Shape, U'\uFEE9'},
        {"a TAB on the right joins nothing", none, 0xF9, '\t', JoiningForm::Shape, U'\uFEE9'},
        // tah: all four forms, by both neighbours ("khatt", "matlab").
        {"tah alone", none, is::kTah, none, JoiningForm::Shape, U'\uFEC1'},
        {"tah with an initial khah on its right", none, is::kTah, 0xA1, JoiningForm::JoinedRight, U'\uFEC2'},
        {"tah with a final alef on its left", 0x91, is::kTah, none, JoiningForm::JoinedLeft, U'\uFEC3'},
        {"tah between tatweels", is::kTatweel, is::kTah, is::kTatweel, JoiningForm::JoinedBoth, U'\uFEC4'},
        {"zah with an isolated alef on its left", 0x90, is::kZah, none, JoiningForm::Shape, U'\uFEC5'},
        // lam-alef: one form, but a final one beside it ("salaam").
        {"lam-alef alone", none, is::kLamAlef, none, JoiningForm::Shape, U'\uFEFB'},
        {"lam-alef with an initial seen on its right", none, is::kLamAlef, 0xA8, JoiningForm::JoinedRight, U'\uFEFC'},
        {"a single form stays itself", none, 0x91, 0xA8, JoiningForm::Shape, U'\uFE8E'},
        {"a digit stays itself", is::kTatweel, 0x81, is::kTatweel, JoiningForm::Shape, U'\u06F1'},
        {"box drawing stays itself", is::kTatweel, is::kBoxBar, is::kTatweel, JoiningForm::Shape, U'\u2502'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JoiningForm form = is::JoiningFormOf(c.left, c.byte, c.right);
        EXPECT_EQ(form, c.form);
        EXPECT_EQ(is::ShapeIn(c.byte, form), c.drawn);
        // The chosen form must stay below the number of forms the byte has, so a byte with one
        // form can only get the form numbered 0.
        EXPECT_LT(int(form), is::FormsOf(c.byte));
    }
}

// Bytes 0x00 and 0x20 both show as a space, while control bytes such as 0x01 and 0x7F get visible
// symbols. The sampled bytes from 0x80 up keep their own value as the code point, so 0xFF gives
// U+00FF.
TEST(IranSystemCodePage, ALatin1FontShowsControlBytesAsSymbols)
{
    struct Case {
        unsigned char byte;
        char32_t shown;
    } cases[] = {
        {0x00, U' '}, {0x01, U'\u263A'}, {0x1F, U'\u25BC'}, {0x20, U' '},     {'A', U'A'},
        {0x7F, U'\u2302'}, {0x85, U'\u0085'}, {0xAD, U'\u00AD'}, {0xFF, U'\u00FF'},
    };
    for (const Case& c : cases) {
        // The cast makes the trace print a number; an unsigned char would be streamed as a raw,
        // possibly unprintable character.
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(is::Latin1Shape(c.byte), c.shown);
    }
}
