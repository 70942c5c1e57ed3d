// The file-name operations against the dialog library double: what the
// record carries to the platform, and what comes back to the caller.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/clsCommonDialog.h"
#include "tests/support/access.h"
#include "tests/support/dialog_library_double.h"
#include "tests/support/expect_runtime_error.h"

using comdlg::OPENFILENAME;
using rt::Text;
using testing_support::DialogLibraryDouble;

namespace {

using namespace std::string_literals;

// The characters outside ASCII, among them a zero-width non-joiner, make a test fail when a text
// goes over unconverted or a byte count is taken for a character count.
const Text kPersianPath = u"/home/کاربر/نامه‌ها/گزارش.txt";

// Every argument of the open operation as a caller's variable, so a test
// sees what is written back.
struct OpenArgs {
    Text fileName;
    Text FileTitle;
    bool FileMustExist = true;
    bool MultiSelect = false;
    bool ReadOnly = false;
    bool HideReadOnly = false;
    // The blank before the pattern belongs to the default and survives into the list: the bar
    // turns into a NUL, giving "All (*.*)", NUL, " *.*".
    Text Filter = u"All (*.*)| *.*";
    int32_t FilterIndex = 1;
    Text InitDir;
    Text DlgTitle;
    Text DefaultExt;
    // -1 stands for no owner and reaches the record as 0; the handles 0 and 0x10010 tried below go
    // through unchanged.
    int32_t Owner = -1;
    int32_t flags = 0;

    // Passes the members themselves, so whatever the operation writes to its arguments stays in
    // this struct after the call.
    bool call(clsCommonDialog& d)
    {
        return d.VBGetOpenFileName(fileName, FileTitle, FileMustExist, MultiSelect, ReadOnly,
                                   HideReadOnly, Filter, FilterIndex, InitDir, DlgTitle, DefaultExt,
                                   Owner, flags);
    }
    // Compares member by member, which lets a test hold a copy from before the call against the
    // struct after it and catch a change to any argument.
    friend bool operator==(const OpenArgs&, const OpenArgs&) = default;
};

// The save operation's arguments in the same arrangement. It has no read-only, multi-select or
// must-exist switches, and by default it prompts before overwriting.
struct SaveArgs {
    Text fileName;
    Text FileTitle;
    bool OverWritePrompt = true;
    Text Filter = u"All (*.*)| *.*";
    int32_t FilterIndex = 1;
    Text InitDir;
    Text DlgTitle;
    Text DefaultExt;
    int32_t Owner = -1;
    int32_t flags = 0;

    bool call(clsCommonDialog& d)
    {
        return d.VBGetSaveFileName(fileName, FileTitle, OverWritePrompt, Filter, FilterIndex,
                                   InitDir, DlgTitle, DefaultExt, Owner, flags);
    }
    friend bool operator==(const SaveArgs&, const SaveArgs&) = default;
};

// Keeps a null pointer apart from an empty string, since the record marks an ungiven text by null.
// The copy stays valid once the platform call is over.
std::optional<std::string> stringOf(const char* p)
{
    return p ? std::optional<std::string>(p) : std::nullopt;
}

// The record as the platform saw it, with copies of the texts behind it.
struct Seen {
    // A plain copy: the pointers in it still aim at the buffers of the call, so read the texts
    // from the strings below and not through this record.
    OPENFILENAME ofn{};
    std::string filter;  // up to and with the two closing NULs
    std::string file, fileTitle;  // every byte the capacity promises
    std::optional<std::string> initialDir, title, defExt;
};

// Has to run inside the library callback, while the buffers behind the record's pointers are in
// use by the call. A null pointer leaves the matching string empty or without a value.
Seen capture(const OPENFILENAME* o)
{
    Seen s;
    s.ofn = *o;
    if (o->lpstrFilter) {
        // The list ends at the first two NULs in a row; single NULs divide its pieces. For "A",
        // NUL, "b", NUL, NUL the scan stops at n = 3 and n + 2 = 5 characters are kept. An empty
        // list stops at n = 0 and gives two NULs.
        std::size_t n = 0;
        while (o->lpstrFilter[n] || o->lpstrFilter[n + 1]) ++n;
        s.filter.assign(o->lpstrFilter, n + 2);
    }
    // nMaxFile counts characters, so the byte length comes from AnsiCapacity, with one more for
    // the closing NUL. Reading to that length and not to the first NUL also shows leftovers behind
    // the text.
    if (o->lpstrFile) s.file.assign(o->lpstrFile, rt::AnsiCapacity(o->nMaxFile) + 1);
    if (o->lpstrFileTitle)
        s.fileTitle.assign(o->lpstrFileTitle, rt::AnsiCapacity(o->nMaxFileTitle) + 1);
    s.initialDir = stringOf(o->lpstrInitialDir);
    s.title = stringOf(o->lpstrTitle);
    s.defExt = stringOf(o->lpstrDefExt);
    return s;
}

// The 8-bit image of a text padded with NULs to `chars`, in a buffer of the
// size the library is promised for that many characters.
std::string paddedImage(const Text& text, std::size_t chars)
{
    // Pads in characters first and converts afterwards, as one character can become several bytes:
    // "start.txt" gets 251 NULs to reach 260. The text must not be longer than chars, or the
    // unsigned subtraction wraps.
    std::string image = rt::ToAnsi(text + Text(chars - text.size(), u'\0'));
    image.resize(rt::AnsiCapacity(chars) + 1, '\0');
    return image;
}

// What a user's choice leaves in the record.
struct Answer {
    std::string file = rt::ToAnsi(kPersianPath);  // may hold NULs of its own
    std::string title = rt::ToAnsi(u"گزارش.txt");
    uint32_t flags = comdlg::OFN_FILEMUSTEXIST;
    uint32_t filterIndex = 1;

    // Plays the confirming user from inside the platform call. It writes without looking at
    // nMaxFile or nMaxFileTitle, so the texts given must fit the wrapper's buffers.
    comdlg::BOOL operator()(OPENFILENAME* o) const
    {
        // Copied by size, because a multi-select list holds NULs in the middle and a string copy
        // would stop at the first of them.
        std::memcpy(o->lpstrFile, file.data(), file.size());
        o->lpstrFile[file.size()] = '\0';
        std::memcpy(o->lpstrFileTitle, title.c_str(), title.size() + 1);
        o->Flags = flags;
        o->nFilterIndex = filterIndex;
        return 1;
    }
};

}  // namespace

TEST(FileDialogRecord, OpenWithOnlyAFileName)
{
    DialogLibraryDouble lib;
    Seen seen;
    // Returning 0 ends the dialog as cancelled, which is enough here: the record is captured
    // before that.
    lib.onOpen = [&](OPENFILENAME* o) { seen = capture(o); return 0; };
    clsCommonDialog d;
    Text fileName = u"start.txt";
    d.VBGetOpenFileName(fileName);

    // A literal number, so the announced size is held to 76 and does not follow whatever sizeof
    // gives in the build.
    EXPECT_EQ(seen.ofn.lStructSize, 76u);
    // 0x1000 is the must-exist flag, set because FileMustExist defaults to true.
    EXPECT_EQ(seen.ofn.Flags, 0x1000u);
    EXPECT_EQ(seen.filter, "All (*.*)\0 *.*\0\0"s);
    EXPECT_EQ(seen.ofn.nFilterIndex, 1u);
    EXPECT_EQ(seen.ofn.hwndOwner, 0);
    // Texts that were not given go out as null pointers, not as pointers to empty strings.
    EXPECT_EQ(seen.initialDir, std::nullopt);
    EXPECT_EQ(seen.title, std::nullopt);
    EXPECT_EQ(seen.defExt, std::nullopt);
    EXPECT_EQ(seen.ofn.nMaxFile, 260u);
    EXPECT_EQ(seen.file, paddedImage(u"start.txt", 260));
    EXPECT_EQ(seen.ofn.nMaxFileTitle, 260u);
    EXPECT_EQ(seen.fileTitle, paddedImage(u"", 260));
    EXPECT_EQ(seen.ofn.hInstance, 0);
    EXPECT_EQ(seen.ofn.lpstrCustomFilter, nullptr);
    EXPECT_EQ(seen.ofn.nMaxCustFilter, 0u);
    EXPECT_EQ(seen.ofn.lCustData, 0);
    EXPECT_EQ(seen.ofn.lpfnHook, nullptr);
    EXPECT_EQ(seen.ofn.lpTemplateName, nullptr);
    EXPECT_EQ(seen.ofn.nFileOffset, 0);
    EXPECT_EQ(seen.ofn.nFileExtension, 0);
}

TEST(FileDialogRecord, Flags)
{
    // Holds the whole expected Flags word. The comparison is exact, so a bit too many fails as
    // well as a missing one.
    struct Case {
        const char* name;
        std::function<void(clsCommonDialog&)> call;
        uint32_t flags;
    } cases[] = {
        {"open defaults", [](auto& d) { d.VBGetOpenFileName(Text()); }, 0x1000},
        {"open FileMustExist false", [](auto& d) { d.VBGetOpenFileName(Text(), {}, false); }, 0},
        {"open MultiSelect", [](auto& d) { d.VBGetOpenFileName(Text(), {}, false, true); }, 0x200},
        {"open ReadOnly", [](auto& d) { d.VBGetOpenFileName(Text(), {}, false, false, true); }, 0x1},
        {"open HideReadOnly",
         [](auto& d) { d.VBGetOpenFileName(Text(), {}, false, false, false, true); }, 0x4},
        {"open all booleans",
         [](auto& d) { d.VBGetOpenFileName(Text(), {}, true, true, true, true); }, 0x1205},
        {"open hook and template stripped",
         [](auto& d) {
             // 0x60 joins the hook bit 0x20 and the template bit 0x40. Both are dropped, and the
             // record carries neither a hook procedure nor a template name; the must-exist bit
             // 0x1000 remains.
             d.VBGetOpenFileName(Text(), {}, true, false, false, false, Text(u"a|b"), 1, {}, {},
                                 {}, -1, 0x60);
         },
         0x1000},
        {"open every other bit passes",
         [](auto& d) {
             // -1 sets all 32 bits, so what comes out is the exact mask: 0xFFFFFFFF without 0x60
             // is 0xFFFFFF9F.
             d.VBGetOpenFileName(Text(), {}, false, false, false, false, Text(u"a|b"), 1, {}, {},
                                 {}, -1, -1);
         },
         0xFFFFFF9F},
        {"open booleans also through flags",
         [](auto& d) {
             // A boolean that is false does not clear its bit: with the four of them off, 0x1205
             // given in flags still arrives beside 0x80000.
             d.VBGetOpenFileName(Text(), {}, false, false, false, false, Text(u"a|b"), 1, {}, {},
                                 {}, -1, 0x80000 | 0x1205);
         },
         0x81205},
        {"save defaults", [](auto& d) { d.VBGetSaveFileName(Text()); }, 0x6},
        {"save OverWritePrompt false", [](auto& d) { d.VBGetSaveFileName(Text(), {}, false); }, 0x4},
        {"save hook and template stripped",
         [](auto& d) {
             // 0x61 loses the hook and template bits and keeps 0x1. The overwrite prompt adds 0x2
             // and the save operation adds 0x4 on its own, together 0x7.
             d.VBGetSaveFileName(Text(), {}, true, Text(u"a|b"), 1, {}, {}, {}, -1, 0x60 | 0x1);
         },
         0x7},
        {"save every other bit passes",
         [](auto& d) { d.VBGetSaveFileName(Text(), {}, false, Text(u"a|b"), 1, {}, {}, {}, -1, -1); },
         0xFFFFFF9F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLibraryDouble lib;
        // A start value that no case expects. One case expects 0, so starting from 0 would let it
        // pass without the callback having run.
        uint32_t flags = 0xDEAD;
        lib.onOpen = lib.onSave = [&](OPENFILENAME* o) { flags = o->Flags; return 0; };
        clsCommonDialog d;
        c.call(d);
        EXPECT_EQ(flags, c.flags);
    }
}

TEST(FileDialogRecord, TextsOwnerAndFilterIndex)
{
    struct Case {
        const char* name;
        // Open arguments describe both operations; the save run takes over the fields under test.
        OpenArgs args;
        // No value here means that the record must hold a null pointer.
        std::optional<std::string> initialDir, title, defExt;
        comdlg::HWND owner;
        uint32_t filterIndex;
    };
    // Starts from the default arguments and applies one change, so a case names just what differs.
    auto with = [](auto change) { OpenArgs a; change(a); return a; };
    const Case cases[] = {
        {"all texts, Persian",
         with([](OpenArgs& a) { a.InitDir = u"/tmp/پوشه"; a.DlgTitle = u"باز کردن"; a.DefaultExt = u"متن"; }),
         "/tmp/پوشه", "باز کردن", "متن", 0, 1},
        {"owner given", with([](OpenArgs& a) { a.Owner = 0x10010; }), {}, {}, {}, 0x10010, 1},
        {"owner 0", with([](OpenArgs& a) { a.Owner = 0; }), {}, {}, {}, 0, 1},
        {"filter index passes unchanged", with([](OpenArgs& a) { a.FilterIndex = 7; }), {}, {}, {}, 0, 7},
        {"filter index 0", with([](OpenArgs& a) { a.FilterIndex = 0; }), {}, {}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool save : {false, true}) {
            SCOPED_TRACE(save ? "save" : "open");
            DialogLibraryDouble lib;
            Seen seen;
            lib.onOpen = lib.onSave = [&](OPENFILENAME* o) { seen = capture(o); return 0; };
            clsCommonDialog d;
            OpenArgs a = c.args;
            if (save) {
                SaveArgs s;
                s.InitDir = a.InitDir;
                s.DlgTitle = a.DlgTitle;
                s.DefaultExt = a.DefaultExt;
                s.Owner = a.Owner;
                s.FilterIndex = a.FilterIndex;
                s.call(d);
            } else {
                a.call(d);
            }
            EXPECT_EQ(seen.initialDir, c.initialDir);
            EXPECT_EQ(seen.title, c.title);
            EXPECT_EQ(seen.defExt, c.defExt);
            EXPECT_EQ(seen.ofn.hwndOwner, c.owner);
            EXPECT_EQ(seen.ofn.nFilterIndex, c.filterIndex);
        }
    }
}

// A colon divides just like a bar, so a description that contains one falls into two pieces and
// shifts the pairing: "Text: plain|*.txt" becomes "Text", " plain" and "*.txt".
TEST(FileDialogRecord, FilterList)
{
    struct Case {
        const char* name;
        Text filter;
        // The literals with NULs carry the s suffix, because a plain one would end at its first
        // NUL.
        std::string list;
    } cases[] = {
        {"default", u"All (*.*)| *.*", "All (*.*)\0 *.*\0\0"s},
        {"two pairs, several patterns", u"Text|*.txt;*.asc|All| *.*", "Text\0*.txt;*.asc\0All\0 *.*\0\0"s},
        {"a colon separates like a bar", u"Text: plain|*.txt|All|*.*", "Text\0 plain\0*.txt\0All\0*.*\0\0"s},
        {"empty", u"", "\0\0"s},
        {"Persian", u"متن|*.txt", rt::ToAnsi(Text(u"متن\0*.txt\0\0", 11))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLibraryDouble lib;
        // Separate variables, so a list seen by one operation cannot stand in for the other's.
        std::string seenOpen, seenSave;
        lib.onOpen = [&](OPENFILENAME* o) { seenOpen = capture(o).filter; return 0; };
        lib.onSave = [&](OPENFILENAME* o) { seenSave = capture(o).filter; return 0; };
        clsCommonDialog d;
        d.VBGetOpenFileName(Text(), {}, true, false, false, false, c.filter);
        d.VBGetSaveFileName(Text(), {}, true, c.filter);
        EXPECT_EQ(seenOpen, c.list);
        EXPECT_EQ(seenSave, c.list);
    }
}

// 260 characters is the upper limit and still accepted; one more is refused in
// BadArgumentsStopBeforeAnyDialog. At the limit the byte buffer must be larger than the character
// count, as a Persian letter can need more than one byte.
TEST(FileDialogRecord, Buffers)
{
    struct Case {
        const char* name;
        Text fileName, FileTitle;
    } cases[] = {
        {"empty", u"", u""},
        {"plain", u"/tmp/a.txt", u"a.txt"},
        {"Persian", kPersianPath, u"گزارش.txt"},
        // The buffer then holds no NUL of its own, only the byte buffer's end.
        {"exactly 260 characters", Text(260, u'x'), Text(260, u'ی')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLibraryDouble lib;
        Seen seen;
        lib.onOpen = [&](OPENFILENAME* o) { seen = capture(o); return 0; };
        clsCommonDialog d;
        OpenArgs a;
        a.fileName = c.fileName;
        a.FileTitle = c.FileTitle;
        a.call(d);
        EXPECT_EQ(seen.file, paddedImage(c.fileName, 260));
        EXPECT_EQ(seen.fileTitle, paddedImage(c.FileTitle, 260));
        // The error code is asked for once, after the dialog came back with 0.
        EXPECT_EQ(lib.log, "GetOpenFileNameA;CommDlgExtendedError;");
    }
}

TEST(FileDialogOutcome, SuccessHandsBackTheChoice)
{
    DialogLibraryDouble lib;
    Answer answer;
    // 0x80000 is a bit the caller did not pass, so open.flags can get this value just by being
    // read back from the record.
    answer.flags = 0x81000;
    answer.filterIndex = 2;
    lib.onOpen = lib.onSave = answer;
    clsCommonDialog d;

    OpenArgs open;
    open.fileName = u"old.txt";
    open.FileTitle = u"old";
    open.Filter = u"Text|*.txt|All|*.*";
    EXPECT_TRUE(open.call(d));
    EXPECT_EQ(open.fileName, kPersianPath);
    EXPECT_EQ(open.FileTitle, u"گزارش.txt");
    EXPECT_EQ(open.flags, 0x81000);
    EXPECT_EQ(open.FilterIndex, 2);
    // The Filter argument is replaced by the pair of the returned index, description and pattern
    // with the NUL between them: 3 + 1 + 3 = 7 characters. A caller that reuses the variable for
    // the next dialog no longer has the whole list.
    EXPECT_EQ(open.Filter, Text(u"All\0*.*", 7));
    EXPECT_EQ(d.APIReturn(), 1);
    EXPECT_EQ(d.ExtendedError(), 0);

    SaveArgs save;
    save.Filter = u"Text|*.txt|All|*.*";
    EXPECT_TRUE(save.call(d));
    EXPECT_EQ(save.fileName, kPersianPath);
    EXPECT_EQ(save.FileTitle, u"گزارش.txt");
    EXPECT_EQ(save.flags, 0x81000);
    EXPECT_EQ(save.FilterIndex, 2);
    EXPECT_EQ(save.Filter, Text(u"All\0*.*", 7));
    // Neither success asks for an extended error.
    EXPECT_EQ(lib.log, "GetOpenFileNameA;GetSaveFileNameA;");
}

TEST(FileDialogOutcome, DefaultFilterComesBackAsTheSelectedPair)
{
    DialogLibraryDouble lib;
    lib.onOpen = Answer();
    clsCommonDialog d;
    OpenArgs a;
    ASSERT_TRUE(a.call(d));
    // Nine characters, the NUL and four more with the leading blank make 14. The bar of the
    // argument does not come back.
    EXPECT_EQ(a.Filter, Text(u"All (*.*)\0 *.*", 14));
    EXPECT_EQ(a.FilterIndex, 1);
}

TEST(FileDialogOutcome, ReadOnly)
{
    struct Case {
        const char* name;
        bool in;
        // What the platform leaves in the read-only bit, independent of what went in.
        uint32_t returned;
        bool out;
    } cases[] = {
        {"box left clear", false, 0, false},
        {"user ticks the box", false, comdlg::OFN_READONLY, true},
        {"ticked in, user clears the box: stays true", true, 0, true},
        {"ticked in and left ticked", true, comdlg::OFN_READONLY, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLibraryDouble lib;
        Answer answer;
        answer.flags = comdlg::OFN_FILEMUSTEXIST | c.returned;
        lib.onOpen = answer;
        clsCommonDialog d;
        OpenArgs a;
        a.ReadOnly = c.in;
        ASSERT_TRUE(a.call(d));
        // ReadOnly is raised by a returned tick but not lowered by a missing one. A caller that
        // needs the true state of the box reads bit 0x1 of flags: in the third case ReadOnly is
        // true while that bit is 0.
        EXPECT_EQ(a.ReadOnly, c.out);
        EXPECT_EQ(a.flags & 1, static_cast<int32_t>(c.returned));
    }
}

TEST(FileDialogOutcome, MultiSelectNamesUpToTheFirstNul)
{
    struct Case {
        const char* name;
        // In the first list NULs divide the folder and the names, and Answer adds one more NUL
        // behind the last. The wrapper keeps the text before the first NUL, so the file names do
        // not reach the caller there.
        std::string list;
        Text fileName;
    } cases[] = {
        {"NUL-separated: the folder only", "/tmp/پوشه\0a.txt\0b.txt\0"s, u"/tmp/پوشه"},
        {"space-separated: the whole list", "/tmp/d a.txt b.txt", u"/tmp/d a.txt b.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLibraryDouble lib;
        Answer answer;
        answer.file = c.list;
        answer.flags = comdlg::OFN_ALLOWMULTISELECT;
        lib.onOpen = answer;
        clsCommonDialog d;
        OpenArgs a;
        a.MultiSelect = true;
        ASSERT_TRUE(a.call(d));
        EXPECT_EQ(a.fileName, c.fileName);
    }
}

TEST(FileDialogOutcome, CancelAndFailure)
{
    struct Case {
        const char* name;
        // Success is the exact value 1 and not just a nonzero value, as the case with 2 shows.
        comdlg::BOOL result;
        comdlg::DWORD extendedError;
    } cases[] = {
        {"cancel", 0, 0},
        {"failure with a code", 0, comdlg::FNERR_BUFFERTOOSMALL},
        {"a result other than 1 is no success", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLibraryDouble lib;
        // The platform may leave anything behind; none of it may come back.
        auto fail = [&](OPENFILENAME* o) {
            // Fills the buffers as for a confirmed choice and ignores Answer's own result of 1;
            // the result of the case decides.
            Answer()(o);
            // Without this bit, a wrapper that took over the flags after a cancel could go
            // unnoticed in kept.ReadOnly.
            o->Flags |= comdlg::OFN_READONLY;
            return c.result;
        };
        lib.onOpen = lib.onSave = fail;
        lib.extendedError = c.extendedError;
        clsCommonDialog d;

        OpenArgs open;
        open.fileName = u"a.txt";
        open.FileTitle = u"a";
        open.ReadOnly = true;
        open.flags = 0x80000;
        open.FilterIndex = 2;
        EXPECT_FALSE(open.call(d));
        // Without success the text arguments are emptied and not kept, so the caller's earlier
        // file name is gone. ReadOnly is the exception and stays as passed.
        EXPECT_EQ(open.fileName, u"");
        EXPECT_EQ(open.FileTitle, u"");
        EXPECT_EQ(open.Filter, u"");
        // Open resets the index to -1, while save, further down, resets it to 0.
        EXPECT_EQ(open.FilterIndex, -1);
        EXPECT_EQ(open.flags, 0);
        EXPECT_TRUE(open.ReadOnly);
        // The raw platform result is kept, so the third case reads 2 although the operation
        // returned false.
        EXPECT_EQ(d.APIReturn(), c.result);
        EXPECT_EQ(d.ExtendedError(), static_cast<int32_t>(c.extendedError));

        OpenArgs kept;  // ReadOnly false stays false too
        EXPECT_FALSE(kept.call(d));
        EXPECT_FALSE(kept.ReadOnly);

        SaveArgs save;
        save.fileName = u"a.txt";
        save.FileTitle = u"a";
        save.flags = 0x80000;
        EXPECT_FALSE(save.call(d));
        EXPECT_EQ(save.fileName, u"");
        EXPECT_EQ(save.FileTitle, u"");
        EXPECT_EQ(save.Filter, u"");
        EXPECT_EQ(save.FilterIndex, 0);
        EXPECT_EQ(save.flags, 0);
        EXPECT_EQ(d.APIReturn(), c.result);
        EXPECT_EQ(d.ExtendedError(), static_cast<int32_t>(c.extendedError));
    }
}

TEST(FileDialogOutcome, ResultConvention)
{
    DialogLibraryDouble lib;
    clsCommonDialog d;
    // A new object starts with both results at 0.
    EXPECT_EQ(d.APIReturn(), 0);
    EXPECT_EQ(d.ExtendedError(), 0);

    lib.extendedError = comdlg::CDERR_STRUCTSIZE;
    EXPECT_FALSE(d.VBGetOpenFileName(Text()));
    EXPECT_EQ(d.ExtendedError(), comdlg::CDERR_STRUCTSIZE);

    // The file title leaves the failed dialog's values in place.
    lib.onFileTitle = [](comdlg::LPCSTR, comdlg::LPSTR title, comdlg::WORD) {
        std::strcpy(title, "b.txt");
        return int16_t{0};
    };
    EXPECT_EQ(d.VBGetFileTitle(Text(u"/a/b.txt")), u"b.txt");
    // The value would be 0 after a title call that stored its own result too, so the extended
    // error below is what proves that nothing was overwritten.
    EXPECT_EQ(d.APIReturn(), 0);
    EXPECT_EQ(d.ExtendedError(), comdlg::CDERR_STRUCTSIZE);

    // The hook entry gives back an empty value and leaves the stored code alone as well.
    EXPECT_TRUE(d.DialogHook(1, 2, 3, 4).IsEmpty());
    EXPECT_EQ(d.ExtendedError(), comdlg::CDERR_STRUCTSIZE);

    // A success clears the earlier code and asks for no extended error.
    lib.onSave = Answer();
    // Cleared so that the comparison below covers the save call alone.
    lib.log.clear();
    EXPECT_TRUE(d.VBGetSaveFileName(Text()));
    EXPECT_EQ(d.APIReturn(), 1);
    EXPECT_EQ(d.ExtendedError(), 0);
    EXPECT_EQ(lib.log, "GetSaveFileNameA;");
}

TEST(FileDialogOutcome, BadArgumentsStopBeforeAnyDialog)
{
    struct Case {
        const char* name;
        // Two setters for a case, since the argument structs are different types.
        std::function<void(OpenArgs&)> open;
        std::function<void(SaveArgs&)> save;
        // A file name or title that is too long is an invalid call; a filter that is too long is
        // an overflow.
        int32_t error;
    } cases[] = {
        {"fileName of 261 characters", [](auto& a) { a.fileName = Text(261, u'x'); },
         [](auto& a) { a.fileName = Text(261, u'x'); }, rt::errInvalidCall},
        {"FileTitle of 261 characters", [](auto& a) { a.FileTitle = Text(261, u'ی'); },
         [](auto& a) { a.FileTitle = Text(261, u'ی'); }, rt::errInvalidCall},
        {"Filter of 32,767 characters", [](auto& a) { a.Filter = Text(32767, u'a'); },
         [](auto& a) { a.Filter = Text(32767, u'a'); }, rt::errOverflow},
        {"Filter of 40,000 characters", [](auto& a) { a.Filter = Text(40000, u'|'); },
         [](auto& a) { a.Filter = Text(40000, u'|'); }, rt::errOverflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLibraryDouble lib;
        // Gives the preparatory dialog a nonzero code, so the later 0 proves that the refused call
        // cleared it.
        lib.extendedError = comdlg::FNERR_INVALIDFILENAME;
        clsCommonDialog d;

        OpenArgs open;
        // Values away from their defaults, so a partial reset would show in the comparison. They
        // are set before c.open, which lets a case still replace FileTitle.
        open.ReadOnly = true;
        open.FilterIndex = 3;
        open.flags = 0x80000;
        open.FileTitle = u"t";
        c.open(open);
        d.VBGetOpenFileName(Text());  // leaves a failure behind
        lib.log.clear();
        // Taken after the case's change, so it holds exactly what the refused call receives.
        const OpenArgs openBefore = open;
        EXPECT_RUNTIME_ERROR(open.call(d), c.error);
        EXPECT_EQ(open, openBefore);
        EXPECT_EQ(d.ExtendedError(), 0);
        EXPECT_EQ(d.APIReturn(), 0);
        // No platform call at all, not even for the extended error.
        EXPECT_EQ(lib.log, "");

        SaveArgs save;
        save.FilterIndex = 3;
        save.flags = 0x80000;
        c.save(save);
        d.VBGetOpenFileName(Text());
        lib.log.clear();
        const SaveArgs saveBefore = save;
        EXPECT_RUNTIME_ERROR(save.call(d), c.error);
        EXPECT_EQ(save, saveBefore);
        EXPECT_EQ(d.ExtendedError(), 0);
        EXPECT_EQ(d.APIReturn(), 0);
        EXPECT_EQ(lib.log, "");
    }
}

TEST(FileDialogOutcome, LongestFilterWorks)
{
    DialogLibraryDouble lib;
    std::size_t listLength = 0;
    lib.onOpen = [&](OPENFILENAME* o) { listLength = capture(o).filter.size(); return 0; };
    clsCommonDialog d;
    OpenArgs a;
    // One character below the refused 32,767. With no bar in it, the list is the text and the two
    // closing NULs: 32,766 + 2 = 32,768.
    a.Filter = Text(32766, u'a');
    a.call(d);
    EXPECT_EQ(listLength, 32768u);
}

TEST(FileTitle, AsThePlatformGivesIt)
{
    struct Case {
        const char* name;
        Text path;
        // 0 means that the title was written, a negative value that the name is invalid, a
        // positive one the size needed. For the last two the caller gets an empty text, whatever
        // is in the buffer.
        int16_t result;
        const char* title;  // what the platform leaves in the buffer
        Text out;
    } cases[] = {
        {"title", u"/tmp/پوشه/نامه.txt", 0, "نامه.txt", u"نامه.txt"},
        {"a path it rejects", u"/tmp/", -1, "junk", u""},
        {"a title that does not fit", u"/tmp/long", 300, "junk", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLibraryDouble lib;
        std::optional<std::string> seenPath;
        comdlg::WORD seenCapacity = 0;
        // The checks sit inside the callback because the title buffer belongs to the call.
        lib.onFileTitle = [&](comdlg::LPCSTR file, comdlg::LPSTR title, comdlg::WORD cch) {
            seenPath = stringOf(file);
            seenCapacity = cch;
            // Every byte the capacity promises must be there, and NUL.
            EXPECT_EQ(std::string(title, rt::AnsiCapacity(cch) + 1),
                      std::string(rt::AnsiCapacity(cch) + 1, '\0'));
            std::strcpy(title, c.title);
            return c.result;
        };
        clsCommonDialog d;
        EXPECT_EQ(d.VBGetFileTitle(c.path), c.out);
        EXPECT_EQ(seenPath, rt::ToAnsi(c.path));
        EXPECT_EQ(seenCapacity, 260);
    }
}

TEST(FileTitle, EmptyPathReachesThePlatformAsNoValue)
{
    DialogLibraryDouble lib;
    bool sawNull = false;
    lib.onFileTitle = [&](comdlg::LPCSTR file, comdlg::LPSTR, comdlg::WORD) {
        // An empty Text goes over as a null pointer, not as "". The flag starts as false, so it
        // also proves that the callback ran.
        sawNull = file == nullptr;
        return int16_t{-1};
    };
    clsCommonDialog d;
    EXPECT_EQ(d.VBGetFileTitle(Text()), u"");
    EXPECT_TRUE(sawNull);
}

// Walking past the last pair runs into the closing NUL, which counts as one more step before the
// walk starts over. With two pairs the cycle is therefore 3 long: n = 4 gives the first pair
// again, and so does 2,147,483,647, which leaves 1 when divided by 3. A list without the closing
// NUL has no such step.
TEST(FilterPairAt, Walk)
{
    // The length is given because the text holds NULs: two pairs of four characters each and the
    // closing NUL make 9.
    const Text twoPairs(u"A\0a\0B\0b\0\0", 9);
    // The same two NULs that an empty filter puts into the record.
    const Text empty(u"\0\0", 2);
    struct Case {
        const char* name;
        Text list;
        int32_t n;
        Text out;
    } cases[] = {
        {"first pair", twoPairs, 1, Text(u"A\0a", 3)},
        {"second pair", twoPairs, 2, Text(u"B\0b", 3)},
        {"k+1: the closing NUL", twoPairs, 3, Text(u"\0", 1)},
        {"k+2 wraps to the first", twoPairs, 4, Text(u"A\0a", 3)},
        {"k+3 wraps to the second", twoPairs, 5, Text(u"B\0b", 3)},
        {"far round ends", twoPairs, 2147483647, Text(u"A\0a", 3)},
        {"n 0", twoPairs, 0, u""},
        {"n negative", twoPairs, -5, u""},
        {"two NULs, n 1", empty, 1, Text(u"\0", 1)},
        {"two NULs, n 2", empty, 2, u""},
        {"two NULs, n 3", empty, 3, u""},
        {"empty list", u"", 1, u""},
        {"no NUL at all", u"abc", 1, u""},
        {"one NUL, no second", Text(u"A\0a", 3), 1, Text(u"A\0a", 3)},
        {"one NUL, n 2 wraps", Text(u"A\0a", 3), 2, Text(u"A\0a", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clsCommonDialogAccess::FilterPairAt(c.list, c.n), c.out);
    }
}

// The cut drops whatever follows the first NUL, later text included: "a", NUL, "b", NUL becomes
// "a". A text without a NUL comes back whole, and one that starts with a NUL comes back empty.
TEST(TrimAtNul, CutsAtTheFirstNul)
{
    struct Case {
        Text in, out;
    } cases[] = {
        {u"abc", u"abc"},
        {Text(u"a\0b\0", 4), u"a"},
        {Text(u"\0x", 2), u""},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rt::ToUtf8(c.in));
        EXPECT_EQ(clsCommonDialogAccess::TrimAtNul(c.in), c.out);
    }
}
