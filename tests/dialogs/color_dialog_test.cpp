/*
 * Tests the colour dialog and its table of 16 custom colours against a library double. The
 * double's callbacks receive the record the class built and return the outcome a user would cause;
 * the tests then compare the record, the returned colour, the error state and the number of system
 * colour queries. ColorLibrary gives each system colour index its own value, so an entry filled
 * from the wrong index shows up.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "dialogs/clsCommonDialog.h"
#include "tests/support/access.h"
#include "tests/support/dialog_library_double.h"

using namespace comdlg;
using testing_support::DialogLibraryDouble;
using Access = clsCommonDialogAccess;

namespace {

// A system palette that tells the indices apart.
COLORREF sysColor(int32_t i) { return 0x00A00000u + static_cast<COLORREF>(i) * 0x0101u; }

// Entry 5, for example, is 0x00A00505. No entry is -1, so the -1 read for a bad index cannot be
// mistaken for a table entry.
std::array<int32_t, 16> systemTable()
{
    std::array<int32_t, 16> t{};
    for (int i = 0; i < 16; ++i) t[i] = static_cast<int32_t>(sysColor(i));
    return t;
}

struct ColorLibrary {
    ColorLibrary()
    {
        // Records the order of the queries as well as their number. The callback holds `this`, so
        // the object must stay where it was built.
        dl.onSysColor = [this](int32_t i) {
            sysIndices += std::to_string(i) + ",";
            return sysColor(i);
        };
    }
    DialogLibraryDouble dl;
    std::string sysIndices;
};

}  // namespace

TEST(CustomColor, FirstUseFillsTheTableFromTheSystemColoursWhateverTheIndex)
{
    struct Case {
        const char* name;
        std::function<void(clsCommonDialog&)> use;
        int32_t read;  // what the read returns, when the case reads
        int entry;     // entry that the case changed, or -1
        int32_t value;
    };
    // An index outside 0 to 15 still triggers the fill, but reads -1 and writes nothing. Writing
    // -1 to entry 15 and 0 to entry 0 covers both ends of the table and shows that neither value
    // is taken for an unset entry.
    const Case cases[] = {
        {"read 5", [](clsCommonDialog& d) { EXPECT_EQ(d.CustomColor(int16_t{5}), int32_t(sysColor(5))); }, 0, -1, 0},
        {"read -1", [](clsCommonDialog& d) { EXPECT_EQ(d.CustomColor(int16_t{-1}), -1); }, 0, -1, 0},
        {"read 16", [](clsCommonDialog& d) { EXPECT_EQ(d.CustomColor(int16_t{16}), -1); }, 0, -1, 0},
        {"write 3", [](clsCommonDialog& d) { d.CustomColor(int16_t{3}, 255); }, 0, 3, 255},
        {"write -1", [](clsCommonDialog& d) { d.CustomColor(int16_t{-1}, 255); }, 0, -1, 0},
        {"write 16", [](clsCommonDialog& d) { d.CustomColor(int16_t{16}, 255); }, 0, -1, 0},
        {"write 15", [](clsCommonDialog& d) { d.CustomColor(int16_t{15}, -1); }, 0, 15, -1},
        {"write 0", [](clsCommonDialog& d) { d.CustomColor(int16_t{0}, 0); }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorLibrary lib;
        clsCommonDialog d;
        // Construction alone must not load the table, or the query list below would prove nothing
        // about first use.
        EXPECT_FALSE(Access::CustomColorsLoaded(d));
        c.use(d);
        EXPECT_TRUE(Access::CustomColorsLoaded(d));
        EXPECT_EQ(lib.sysIndices, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,");
        auto expected = systemTable();
        if (c.entry >= 0) expected[c.entry] = c.value;
        EXPECT_EQ(Access::CustomColorTable(d), expected);
        // Filled once: later uses do not ask the system again.
        d.CustomColor(int16_t{2});
        d.CustomColor(int16_t{2}, 7);
        EXPECT_EQ(lib.dl.calls["GetSysColor"], 16);
    }
}

// An explicit fill ignores the loaded state and overwrites entries 3 and 9, the ones written
// before it.
TEST(CustomColor, FillingAgainReplacesWhatWasStored)
{
    ColorLibrary lib;
    clsCommonDialog d;
    d.CustomColor(int16_t{3}, 255);
    d.CustomColor(int16_t{9}, 0x123456);
    Access::FillCustomColorsFromSystem(d);
    EXPECT_EQ(Access::CustomColorTable(d), systemTable());
    EXPECT_EQ(d.CustomColor(int16_t{3}), int32_t(sysColor(3)));
}

TEST(VBChooseColor, RecordFromTheArguments)
{
    struct Case {
        const char* name;
        std::function<bool(clsCommonDialog&, int32_t&)> call;
        DWORD flags;
        HWND owner;
    };
    // The flags are sums: 0x101 by default, 0x80 in place of 0x100 when the second argument is
    // false, plus 2 and 4 for the next two. So "everything" is 0x80 + 4 + 2 + 1 = 0x87. The last
    // case passes 0x3F and still expects 0x101, and its owner of -1 arrives as 0.
    const Case cases[] = {
        {"defaults", [](clsCommonDialog& d, int32_t& c) { return d.VBChooseColor(c); }, 0x101, 0},
        {"solid colours, full open",
         [](clsCommonDialog& d, int32_t& c) { return d.VBChooseColor(c, false, true); }, 0x83, 0},
        {"full open prevented",
         [](clsCommonDialog& d, int32_t& c) { return d.VBChooseColor(c, true, false, true); }, 0x105, 0},
        {"everything",
         [](clsCommonDialog& d, int32_t& c) { return d.VBChooseColor(c, false, true, true); }, 0x87, 0},
        {"owner",
         [](clsCommonDialog& d, int32_t& c) { return d.VBChooseColor(c, true, false, false, 0x10010); },
         0x101, 0x10010},
        {"owner 0",
         [](clsCommonDialog& d, int32_t& c) { return d.VBChooseColor(c, true, false, false, 0); }, 0x101, 0},
        {"caller's hook and template bits",
         [](clsCommonDialog& d, int32_t& c) { return d.VBChooseColor(c, true, false, false, -1, 0x3F); },
         0x101, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorLibrary lib;
        clsCommonDialog d;
        CHOOSECOLOR seen{};
        std::array<COLORREF, 16> custom{};
        lib.dl.onChooseColor = [&](CHOOSECOLOR* cc) {
            seen = *cc;
            // Copied inside the callback, since `seen` keeps just the pointer to the table and not
            // its contents.
            std::copy(cc->lpCustColors, cc->lpCustColors + 16, custom.begin());
            return 0;
        };
        int32_t color = 0x00336699;
        EXPECT_FALSE(c.call(d, color));
        // 36 is nine fields of four bytes, the size of the record in its 32-bit layout.
        EXPECT_EQ(seen.lStructSize, 36u);
        EXPECT_EQ(seen.hwndOwner, c.owner);
        EXPECT_EQ(seen.hInstance, 0);
        EXPECT_EQ(seen.rgbResult, 0x00336699u);
        EXPECT_EQ(seen.Flags, c.flags);
        EXPECT_EQ(seen.lCustData, 0);
        EXPECT_EQ(seen.lpfnHook, nullptr);
        EXPECT_EQ(seen.lpTemplateName, nullptr);
        // The system colours were in the table before the dialog opened.
        EXPECT_EQ(lib.dl.log.find("ChooseColorA"), 16 * std::string("GetSysColor;").size());
        for (int i = 0; i < 16; ++i) EXPECT_EQ(custom[i], sysColor(i)) << "entry " << i;
    }
}

TEST(VBChooseColor, OutcomeUnderTheResultConvention)
{
    struct Case {
        const char* name;
        BOOL result;
        DWORD extendedError;
        bool returns;
        int32_t color;
        int32_t apiReturn;
        int32_t extendedErrorAfter;
    };
    // The object starts each case with ExtendedError 0x3003 from an earlier
    // failed dialog; only a failed or cancelled colour dialog replaces it.
    const Case cases[] = {
        {"OK", 1, 0, true, 0x00FF8040, 1, 0x3003},
        {"cancel", 0, 0, false, -1, 0, 0},
        {"failure", 0, CDERR_STRUCTSIZE, false, -1, 0, CDERR_STRUCTSIZE},
        {"a result other than 1", 2, 0, false, -1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorLibrary lib;
        clsCommonDialog d;
        lib.dl.extendedError = 0x3003;
        // Seeds the old error through the class's own failure path rather than by reaching into
        // its fields.
        EXPECT_FALSE(d.VBChooseColor(int32_t{0}));  // leaves ExtendedError 0x3003
        ASSERT_EQ(d.ExtendedError(), 0x3003);

        // In the OK case the library would now report 0, so a remaining 0x3003 shows that the
        // class kept its old value.
        lib.dl.extendedError = c.extendedError;
        lib.dl.onChooseColor = [&](CHOOSECOLOR* cc) {
            // Written in every case, even on cancel, so the expected -1 shows that the class
            // discards this colour unless the dialog returned 1.
            cc->rgbResult = 0x00FF8040;
            return c.result;
        };
        int32_t color = 0x000000FF;
        EXPECT_EQ(d.VBChooseColor(color), c.returns);
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(d.APIReturn(), c.apiReturn);
        EXPECT_EQ(d.ExtendedError(), c.extendedErrorAfter);
    }
}

TEST(VBChooseColor, CustomColoursLiveInTheObjectAcrossDialogs)
{
    ColorLibrary lib;
    clsCommonDialog d;
    // This first use fills the table before storing entry 2, so the dialogs below add no queries
    // and the final count stays 16.
    d.CustomColor(int16_t{2}, 0x00000102);
    // The first dialog: the user defines colour 4 and presses OK.
    lib.dl.onChooseColor = [](CHOOSECOLOR* cc) {
        EXPECT_EQ(cc->lpCustColors[2], 0x00000102u);
        cc->lpCustColors[4] = 0x00123456;
        cc->rgbResult = 0x00123456;
        return 1;
    };
    int32_t color = 0;
    EXPECT_TRUE(d.VBChooseColor(color));
    EXPECT_EQ(color, 0x00123456);
    EXPECT_EQ(d.CustomColor(int16_t{4}), 0x00123456);

    // The second shows it again; the user defines colour 5 and cancels,
    // and the table keeps what the dialog left in it.
    lib.dl.onChooseColor = [](CHOOSECOLOR* cc) {
        EXPECT_EQ(cc->lpCustColors[4], 0x00123456u);
        EXPECT_EQ(cc->lpCustColors[2], 0x00000102u);
        cc->lpCustColors[5] = 0x00ABCDEF;
        return 0;
    };
    EXPECT_FALSE(d.VBChooseColor(color));
    // The caller's colour, 0x00123456 after the first dialog, is replaced by -1, while entries 4
    // and 5 of the table survive the cancel.
    EXPECT_EQ(color, -1);
    EXPECT_EQ(d.CustomColor(int16_t{5}), 0x00ABCDEF);
    EXPECT_EQ(d.CustomColor(int16_t{4}), 0x00123456);
    EXPECT_EQ(lib.dl.calls["GetSysColor"], 16);
}
