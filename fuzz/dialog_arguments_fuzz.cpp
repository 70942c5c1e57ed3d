// The wrapper's argument conversion over the dialog library double: random
// arguments, and a scripted "user" and platform that answer with random
// records, results and device-mode blocks. One object takes a run of
// operations, so state carries from one to the next.
//
// Checked on every call: the record the library saw is the one the
// arguments make; the results are the record's, under the result
// convention; a call either returns or raises a runtime error whose number
// the arguments explain, before any dialog when it comes from converting
// them; no block the platform handed back is left allocated.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/clsCommonDialog.h"
#include "platform/dialogs/memory.h"
#include "platform/runtime/error.h"
#include "platform/runtime/font.h"
#include "platform/runtime/text.h"
#include "tests/support/access.h"
#include "tests/support/devices_double.h"
#include "tests/support/dialog_library_double.h"
#include "tests/support/font_object_double.h"
#include "tests/support/printer_object_double.h"

using namespace comdlg;
using rt::Text;
using testing_support::DialogLibraryDouble;

namespace {

// Printing and aborting makes the fuzzer keep the input as a crash. The two numbers default to 0,
// so a message without values ends in (0, 0).
[[noreturn]] void fail(const char* op, const char* what, long long a = 0, long long b = 0)
{
    std::fprintf(stderr, "%s: %s (%lld, %lld)\n", op, what, a, b);
    std::abort();
}

// Needs a name op in scope where it is used, a parameter or a local, for the message. __VA_OPT__
// supplies the comma only when numbers follow, so a check can give none, one or two. The condition
// is evaluated once.
#define CHECK(cond, what, ...) \
    do {                       \
        if (!(cond)) fail(op, what __VA_OPT__(, ) __VA_ARGS__); \
    } while (0)

// --- Random values with the edges the conversions care about -------------

int32_t int32(FuzzedDataProvider& in, std::initializer_list<int32_t> edges)
{
    const std::vector<int32_t> e(edges);
    // The range has one value more than the list, and that last pick means any 32-bit value. With
    // {-1, 0} the picks are 0 to 2: -1, 0, or anything. When the input has run out the provider
    // gives the lowest pick, hence the first edge, so the order of a list matters.
    const int pick = in.ConsumeIntegralInRange<int>(0, int(e.size()));
    if (pick < int(e.size())) return e[std::size_t(pick)];
    return in.ConsumeIntegral<int32_t>();
}

// A text of UTF-16 units drawn from what matters to the conversions:
// separators, NUL, Persian, a pair, lone surrogates, anything.
Text randomText(FuzzedDataProvider& in, std::size_t maxChars)
{
    static constexpr char16_t kUnits[] = {u'a', u'|', u':', u'\0', u' ', u'*', u'.', u'\u067E', u'\u06CC',
                                          u'\xD83D', u'\xDE00', u'\xDC00', u'\xD800', u'\xFFFD', u'/', u'Z'};
    std::size_t length = 0;
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: length = 0; break;
    // Gives 259 to 262 characters, cut to maxChars: with 300 allowed, 259 and 260 still fit the
    // 260-character file buffers, while 261 and 262 must be refused. Callers that allow fewer
    // characters get exactly their maximum here.
    case 1: length = std::min<std::size_t>(maxChars, 259 + in.ConsumeIntegralInRange<std::size_t>(0, 3)); break;
    default: length = in.ConsumeIntegralInRange<std::size_t>(0, std::min<std::size_t>(maxChars, 40)); break;
    }
    Text t;
    for (std::size_t i = 0; i < length && in.remaining_bytes() > 0; ++i) {
        const uint8_t b = in.ConsumeIntegral<uint8_t>();
        // 240 is 15 times the 16 listed units, so each is equally likely. The bytes from 240 up
        // ask for a free 16-bit unit instead, which may be half of a surrogate pair.
        t += b < 240 ? kUnits[b % std::size(kUnits)] : char16_t(in.ConsumeIntegral<uint16_t>());
    }
    // Long texts are filled out cheaply, as one unit repeated.
    if (t.size() < length) t.append(length - t.size(), u'x');
    return t;
}

// A filter text, now and then at the 16-bit count's edge.
Text randomFilter(FuzzedDataProvider& in)
{
    Text t = randomText(in, 60);
    // Five of the 32 picks change the length and the others leave the short text alone. An
    // exhausted input picks 0, so it never pays for a long filter.
    switch (in.ConsumeIntegralInRange<int>(0, 31)) {
    // 32766 characters is the longest filter that FileName expects to go through, and 32767 the
    // first it expects to raise an overflow. The resize keeps the random start and pads behind it.
    case 1: t.resize(32766, u'a'); break;
    case 2: t.resize(32767, u'a'); break;
    // At the longest accepted length, nearly every character is a separator, so the list sent to
    // the platform is almost all NULs and the walk for the selected pair meets thousands of empty
    // entries.
    case 3: t.resize(32766, u'|'); break;
    case 4: t.resize(40000, u':'); break;
    default: break;
    }
    return t;
}

// The 8-bit text the platform writes back: a text's 8-bit form, or raw
// bytes that need not be UTF-8, within `capacity` characters with its NUL.
std::string platformText(FuzzedDataProvider& in, std::size_t capacity)
{
    if (in.ConsumeBool()) {
        std::string raw = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, capacity - 1));
        // Cut at the first NUL, because the scripts copy size() + 1 bytes and the checks expect
        // the whole string back. With an inner NUL the two would disagree about where the answer
        // ends.
        raw.resize(std::strlen(raw.c_str()));
        return raw;
    }
    Text t = randomText(in, capacity - 1);
    t.resize(std::min(t.size(), capacity - 1));
    std::string bytes = rt::ToAnsi(t);
    // A NUL is among the units randomText draws, so this form needs the same cut as the raw bytes.
    bytes.resize(std::strlen(bytes.c_str()));
    return bytes;
}

// A block as the platform might hand one back: none, a handle that names
// nothing, or a block of any size with any bytes. Those allocated are noted.
HGLOBAL platformBlock(FuzzedDataProvider& in, std::vector<HGLOBAL>& handedOut, std::vector<uint8_t>* bytes = nullptr)
{
    // An input that runs out asks for a whole device mode of zeros.
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 3: return 0;
    // Setting the lowest bit makes the value odd, so it can't be the handle of a live block. The
    // wrapper must get through locking and freeing it without harm.
    case 4: return in.ConsumeIntegral<int32_t>() | 1;  // handles are multiples of 4
    default: break;
    }
    // Sizes from 1 to 200 fall on both sides of the 122 bytes that DeviceMode asks for, so some
    // blocks are too short to be read as a device mode and others are longer than needed.
    const std::size_t size = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(1, 200) : sizeof(DEVMODE);
    const HGLOBAL h = GlobalAlloc(size);
    if (!h) return 0;
    auto* p = static_cast<uint8_t*>(GlobalLockBlock(h));
    // May yield fewer bytes than asked for near the end of the input, so what is copied can be
    // shorter than the block.
    const std::vector<uint8_t> fill = in.ConsumeBytes<uint8_t>(size);
    std::copy(fill.begin(), fill.end(), p);
    // Taken from the block and not from the drawn bytes, so it has the block's full size even when
    // the input ran short. On the earlier returns it stays as it was, empty for the callers here,
    // which DeviceMode reads as no device mode.
    if (bytes) bytes->assign(p, p + size);
    GlobalUnlockBlock(h);
    // Noted once for each allocation. The list is what checkBlocksFreed goes through after the
    // call, so zero and made-up handles must not get into it.
    handedOut.push_back(h);
    return h;
}

void checkBlocksFreed(const char* op, const std::vector<HGLOBAL>& handedOut)
{
    // A size of 0 is how a handle that no longer names a block shows itself. Scripts hand blocks
    // back whatever result they return, so the wrapper owes the release after a cancelled dialog
    // too.
    for (HGLOBAL h : handedOut) CHECK(GlobalSize(h) == 0, "a block handed back is still allocated", h);
}

// A call's outcome: returned, or raised this runtime error.
struct Outcome {
    // Tells the two outcomes apart. The result means something only when this is true, and the
    // error is nonzero exactly when it is false, which run() enforces.
    bool returned = false;
    bool result = false;
    int32_t error = 0;
};

// Carries out one call on the dialog object and turns its end into an Outcome. A runtime error is
// an expected end for the caller to judge, while another standard exception stops the fuzzer at
// once, since no arguments may cause it.
Outcome run(const char* op, const std::function<bool()>& call)
{
    Outcome o;
    try {
        o.result = call();
        o.returned = true;
    } catch (const rt::RuntimeError& e) {
        // This handler stands before the general one so that the number is kept even if the
        // runtime's error type is itself a standard exception.
        o.error = e.Number();
    } catch (const std::exception& e) {
        fail(op, e.what());
    }
    CHECK(o.returned || o.error != 0, "a runtime error without a number");
    return o;
}

// The platform's result for a dialog: mostly 1 or 0, sometimes anything.
BOOL platformResult(FuzzedDataProvider& in)
{
    // The large values separate a test of the whole result from one of its low 16 bits. 0x10001 is
    // not 1 for the file, colour and font dialogs, yet cut to 16 bits it is 1, which the print
    // dialog takes as confirmed. 0x10000 is nonzero, yet becomes 0 for print and page setup.
    return int32(in, {1, 0, 1, 0x10001, 2, 0xFFFF, 0x10000, -1});
}

// Holds one dialog object with the doubles around it, and one method for each operation. Each
// method draws arguments and an answer, copies the arguments the call may change, installs a
// script on the library double that checks the record and writes the answer, makes the call, then
// checks what came back. Scripts capture the method's locals by reference, so each method must
// install its own before calling.
struct Fuzz {
    FuzzedDataProvider& in;
    DialogLibraryDouble library;
    testing_support::ScreenDouble screen;
    testing_support::PrinterDouble printer;
    // Declared after the doubles, so it is built after them and destroyed before them. Its colour
    // table, printer settings and last results live on between operations, which is why the
    // methods read the old state before they call.
    clsCommonDialog dialog;

    explicit Fuzz(FuzzedDataProvider& in) : in(in) {}

    // Counts since the last library.calls.clear(), so a method that asks must clear the counts
    // just before its call.
    bool Called(const char* name) { return library.calls[name] > 0; }

    // --- open and save ----------------------------------------------------

    // The filter list as the platform receives it, from the caller's text.
    static std::string ExpectedFilterImage(const Text& filter)
    {
        // Both | and : become NUL, and two more NULs end the list: "Text|*.txt" gives Text, NUL,
        // *.txt, NUL, NUL. An empty filter still gives the two closing NULs, so the platform gets
        // a list and not a null pointer.
        Text list;
        for (char16_t c : filter) list += (c == u'|' || c == u':') ? u'\0' : c;
        list += u'\0';
        list += u'\0';
        return rt::ToAnsi(list);
    }

    // The pair the user left selected: the walk over the list as it is
    // written down, positions from 1, going round when it meets the end.
    static Text ExpectedPair(const Text& filter, int32_t n)
    {
        // Example: "A|*.a|B|*.b" becomes a list with five NULs. The walk takes "A NUL *.a", then
        // "B NUL *.b", then the last NUL alone, and finds no partner for it. Index 1 gives the
        // first, 3 the lone NUL, and 4 goes round to the first again.
        Text list;
        for (char16_t c : filter) list += (c == u'|' || c == u':') ? u'\0' : c;
        list += Text(2, u'\0');
        std::vector<Text> segments;
        std::size_t start = 1;
        bool goesRound = false;
        for (;;) {
            // start counts from 1 and find from 0, hence the subtraction. The first NUL ends the
            // description and the second ends the pattern, so an entry runs from start to just
            // before the second NUL and keeps the one in its middle.
            const auto p1 = list.find(u'\0', start - 1);
            if (p1 == Text::npos) break;
            const auto p2 = list.find(u'\0', p1 + 1);
            segments.push_back(list.substr(start - 1, p2 == Text::npos ? Text::npos : p2 - (start - 1)));
            // An odd number of NULs leaves the last without a partner: the rest of the list is
            // then the final entry and later indexes wrap. With an even number the walk ends at
            // the break above instead. The filter "a" has two NULs, so index 1 gives "a" with a
            // NUL and index 2 gives nothing.
            if (p2 == Text::npos) {
                goesRound = true;
                break;
            }
            // Skips the second NUL: p2 counts from 0 and start from 1, so the character after it
            // is p2 + 2.
            start = p2 + 2;
        }
        // The platform may answer 0, or an index that reads as negative. Neither names an entry,
        // and the expected text is empty.
        if (n < 1) return Text();
        const auto k = std::size_t(n);
        if (k <= segments.size()) return segments[k - 1];
        if (!goesRound || segments.empty()) return Text();
        // With three entries, index 4 gives (4 - 1) % 3 = 0, the first, and index 6 gives the
        // third.
        return segments[(k - 1) % segments.size()];
    }

    // Without a NUL find returns npos, and substr then takes the whole text.
    static Text UpToNul(const Text& t) { return t.substr(0, t.find(u'\0')); }

    // Serves both file dialogs, since their records and result rules are nearly the same. All
    // arguments are drawn in either case, though the save call has no use for mustExist, multi,
    // hideReadOnly and readOnly, and the open call none for overwrite.
    void FileName(bool save)
    {
        const char* op = save ? "VBGetSaveFileName" : "VBGetOpenFileName";
        Text fileName = randomText(in, 300), fileTitle = randomText(in, 300), filter = randomFilter(in);
        Text initDir = randomText(in, 40), title = randomText(in, 40), defExt = randomText(in, 8);
        const bool mustExist = in.ConsumeBool(), multi = in.ConsumeBool(), hideReadOnly = in.ConsumeBool();
        bool readOnly = in.ConsumeBool(), overwrite = in.ConsumeBool();
        int32_t filterIndex = int32(in, {1, 0, -1, 2, 3}), owner = int32(in, {-1, 0, 0x10}), flags = in.ConsumeIntegral<int32_t>();
        // The call takes these by reference and overwrites them, so the script and the later
        // checks must compare against copies made beforehand.
        const Text fileName0 = fileName, fileTitle0 = fileTitle, filter0 = filter;
        const bool readOnly0 = readOnly;
        const int32_t filterIndex0 = filterIndex, flags0 = flags;

        // The platform's answer.
        const BOOL result = platformResult(in);
        const std::string chosen = platformText(in, 260), chosenTitle = platformText(in, 260);
        const DWORD returnedFlags = in.ConsumeIntegral<uint32_t>();
        const DWORD returnedIndex = int32(in, {1, 2, 3, 0, -1});
        library.extendedError = in.ConsumeIntegral<uint32_t>();
        OPENFILENAME seen{};
        bool checked = false;
        const auto script = [&](OPENFILENAME* ofn) -> BOOL {
            seen = *ofn;
            CHECK(ofn->lStructSize == 76, "record size", ofn->lStructSize);
            // The caller's flags go through except the hook and template bits. The wrapper passes
            // neither a hook nor a template, so the platform must not be told to look for one.
            uint32_t want = uint32_t(flags0) & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
            if (save) {
                // A save dialog hides the read-only box whatever the caller's flags say, while for
                // an open dialog it depends on hideReadOnly or on the bit already being in the
                // flags.
                want |= (overwrite ? OFN_OVERWRITEPROMPT : 0) | OFN_HIDEREADONLY;
            } else {
                want |= (mustExist ? OFN_FILEMUSTEXIST : 0) | (multi ? OFN_ALLOWMULTISELECT : 0) |
                        (readOnly0 ? OFN_READONLY : 0) | (hideReadOnly ? OFN_HIDEREADONLY : 0);
            }
            CHECK(ofn->Flags == want, "flags", ofn->Flags, want);
            // -1 stands for no owner and reaches the platform as 0. Other values, 0x10 for one,
            // pass unchanged.
            CHECK(ofn->hwndOwner == (owner == -1 ? 0 : owner), "owner", ofn->hwndOwner, owner);
            CHECK(ofn->nMaxFile == 260 && ofn->nMaxFileTitle == 260, "capacities", ofn->nMaxFile, ofn->nMaxFileTitle);
            CHECK(ofn->nFilterIndex == uint32_t(filterIndex0), "filter index", ofn->nFilterIndex, filterIndex0);
            CHECK(!ofn->lpfnHook && !ofn->lpTemplateName && !ofn->lpstrCustomFilter, "hook or template");
            const std::string image = ExpectedFilterImage(filter0);
            // Compared by length because the list has NULs inside. A string comparison would stop
            // after the first description.
            CHECK(ofn->lpstrFilter && std::memcmp(ofn->lpstrFilter, image.data(), image.size()) == 0, "filter list");
            // An empty text must arrive as a null pointer. Other texts are compared up to their
            // first NUL, as the platform would read them, so a text that begins with NUL must
            // arrive as an empty string and not as null.
            const auto same = [](const char* p, const Text& t) {
                const std::string a = rt::ToAnsi(t);
                return t.empty() ? p == nullptr : p != nullptr && std::strcmp(p, a.c_str()) == 0;
            };
            CHECK(same(ofn->lpstrInitialDir, initDir) && same(ofn->lpstrTitle, title) && same(ofn->lpstrDefExt, defExt),
                  "start folder, title or extension");
            // The buffer must start with the caller's name up to its first NUL. What follows a NUL
            // in the argument is not looked at.
            CHECK(std::string(ofn->lpstrFile) == rt::ToAnsi(UpToNul(fileName0)), "file buffer");
            CHECK(std::string(ofn->lpstrFileTitle) == rt::ToAnsi(UpToNul(fileTitle0)), "title buffer");
            // The answer is written after the checks, as these writes replace what the checks
            // read. It is written for every result, so the failure checks below also show that the
            // wrapper ignores a filled-in record.
            std::memcpy(ofn->lpstrFile, chosen.c_str(), chosen.size() + 1);
            std::memcpy(ofn->lpstrFileTitle, chosenTitle.c_str(), chosenTitle.size() + 1);
            ofn->Flags = returnedFlags;
            ofn->nFilterIndex = returnedIndex;
            checked = true;
            return result;
        };
        (save ? library.onSave : library.onOpen) = script;
        library.calls.clear();

        const Outcome o = run(op, [&] {
            return save ? dialog.VBGetSaveFileName(fileName, fileTitle, overwrite, filter, filterIndex, initDir,
                                                   title, defExt, owner, flags)
                        : dialog.VBGetOpenFileName(fileName, fileTitle, mustExist, multi, readOnly, hideReadOnly,
                                                   filter, filterIndex, initDir, title, defExt, owner, flags);
        });
        // Exactly 260 characters still go through, and 261 must raise. The length counts the whole
        // text, including what follows an inner NUL, though only the part before it is compared in
        // the buffer.
        const bool tooLong = fileName0.size() > 260 || fileTitle0.size() > 260;
        const bool filterOverflows = filter0.size() >= 32767;
        if (!o.returned) {
            // Each error must have its own cause. When a name is too long and the filter overflows
            // as well, either error is accepted, so the order of the conversions is left open.
            CHECK((o.error == rt::errInvalidCall && tooLong) || (o.error == rt::errOverflow && filterOverflows),
                  "an error the arguments do not explain", o.error);
            CHECK(!checked, "a dialog shown before the error");
            CHECK(fileName == fileName0 && fileTitle == fileTitle0 && filter == filter0 && filterIndex == filterIndex0 &&
                      flags == flags0 && readOnly == readOnly0,
                  "an argument changed by a call that raised");
            // The previous operation may have left other values, so this holds only if the call
            // resets both before it converts its arguments.
            CHECK(dialog.APIReturn() == 0 && dialog.ExtendedError() == 0, "result values after an error");
            return;
        }
        // The converse of the check on errors: together they say that the call raises exactly when
        // a name or the filter is too long.
        CHECK(!tooLong && !filterOverflows, "arguments that cannot be converted went through");
        CHECK(checked, "no dialog");
        // Only exactly 1 counts as confirmed. Results such as 2, -1 and 0x10001 are failures, but
        // APIReturn must still give them unchanged.
        CHECK(o.result == (result == 1), "result", o.result, result);
        CHECK(dialog.APIReturn() == result, "APIReturn", dialog.APIReturn(), result);
        if (o.result) {
            CHECK(dialog.ExtendedError() == 0, "ExtendedError after success", dialog.ExtendedError());
            CHECK(fileName == UpToNul(rt::FromAnsi(chosen)), "chosen path");
            CHECK(fileTitle == UpToNul(rt::FromAnsi(chosenTitle)), "chosen title");
            CHECK(flags == int32_t(returnedFlags), "returned flags", flags, returnedFlags);
            CHECK(filterIndex == int32_t(returnedIndex), "returned filter index", filterIndex, returnedIndex);
            CHECK(filter == ExpectedPair(filter0, int32_t(returnedIndex)), "selected pair", int(filter.size()), returnedIndex);
            // The returned bit can turn the argument on but not off: a caller that passed true
            // keeps true even when the platform returns the flags without the bit.
            if (!save) CHECK(readOnly == (readOnly0 || (returnedFlags & OFN_READONLY)), "read-only", readOnly);
        } else {
            CHECK(dialog.ExtendedError() == int32_t(library.extendedError), "ExtendedError", dialog.ExtendedError());
            CHECK(fileName.empty() && fileTitle.empty() && filter.empty() && flags == 0, "failure outputs");
            // The two calls differ here: after a failed save the index is 0, after a failed open
            // -1.
            CHECK(filterIndex == (save ? 0 : -1), "failure filter index", filterIndex);
            CHECK(readOnly == readOnly0, "read-only after failure");
        }
    }

    void FileTitle()
    {
        // The title call shows no dialog and has its own rules: 0 means success, it must not raise
        // even for a path longer than 260 characters, and it leaves the values of the last dialog
        // call alone.
        const char* op = "VBGetFileTitle";
        Text path = randomText(in, 300);
        const int16_t result = int16_t(int32(in, {0, 0, -1, 1, 300}));
        const std::string title = platformText(in, 260);
        // Read before the call, because an earlier operation may have left anything here and the
        // check at the end demands the same values.
        const int32_t apiReturn = dialog.APIReturn(), extendedError = dialog.ExtendedError();
        bool called = false;
        library.onFileTitle = [&](LPCSTR file, LPSTR buffer, WORD cch) -> int16_t {
            called = true;
            const std::string want = rt::ToAnsi(path);
            CHECK(path.empty() ? file == nullptr : file != nullptr && std::strcmp(file, want.c_str()) == 0, "path");
            CHECK(cch == 260, "capacity", cch);
            // The title is written even when the result is not 0, so a wrapper that used the
            // buffer without looking at the result would be caught.
            std::memcpy(buffer, title.c_str(), title.size() + 1);
            return result;
        };
        const Text path0 = path;
        Text got;
        const Outcome o = run(op, [&] {
            got = dialog.VBGetFileTitle(path);
            // The call gives a text and not a yes or no, so the text goes out through got and the
            // true only fills the Outcome.
            return true;
        });
        CHECK(o.returned, "raised", o.error);
        CHECK(called, "not asked");
        CHECK(path == path0, "path changed");
        CHECK(got == (result == 0 ? UpToNul(rt::FromAnsi(title)) : Text()), "title", result);
        CHECK(dialog.APIReturn() == apiReturn && dialog.ExtendedError() == extendedError, "result values touched");
    }

    // --- colours ------------------------------------------------------------

    void ChooseColor()
    {
        // The flags argument is random but has no part in the expected record: what goes to the
        // platform comes from the three switches alone. The calls for print and page setup treat
        // their flags the same way.
        const char* op = "VBChooseColor";
        int32_t color = in.ConsumeIntegral<int32_t>(), owner = int32(in, {-1, 0}), flags = in.ConsumeIntegral<int32_t>();
        bool anyColor = in.ConsumeBool(), fullOpen = in.ConsumeBool(), disableFullOpen = in.ConsumeBool();
        const int32_t color0 = color;
        const BOOL result = platformResult(in);
        const COLORREF chosen = in.ConsumeIntegral<uint32_t>();
        std::array<COLORREF, 16> edited{};
        for (auto& c : edited) c = in.ConsumeIntegral<uint32_t>();
        library.extendedError = in.ConsumeIntegral<uint32_t>();
        // A confirmed colour dialog leaves the earlier extended error standing, where the file and
        // font calls set it to 0. The old value is therefore needed for the check.
        const int32_t extendedError0 = dialog.ExtendedError();
        bool called = false;
        library.onChooseColor = [&](CHOOSECOLOR* cc) -> BOOL {
            called = true;
            CHECK(cc->lStructSize == 36, "record size", cc->lStructSize);
            CHECK(cc->hwndOwner == (owner == -1 ? 0 : owner), "owner", cc->hwndOwner);
            CHECK(cc->rgbResult == COLORREF(color0), "starting colour", cc->rgbResult);
            // Exactly one of the any-colour and solid-colour bits is set, depending on anyColor.
            const DWORD want = CC_RGBINIT | (fullOpen ? CC_FULLOPEN : 0) | (disableFullOpen ? CC_PREVENTFULLOPEN : 0) |
                               (anyColor ? CC_ANYCOLOR : CC_SOLIDCOLOR);
            CHECK(cc->Flags == want, "flags", cc->Flags, want);
            // The platform edits the custom colours in place, so the record must point at the
            // object's own table. With a copy, the edits written below would not be there for the
            // next dialog.
            CHECK(cc->lpCustColors == reinterpret_cast<const COLORREF*>(
                                          clsCommonDialogAccess::CustomColorTable(dialog).data()),
                  "custom colours are not the object's table");
            CHECK(!cc->lpfnHook && !cc->lpTemplateName, "hook or template");
            std::memcpy(cc->lpCustColors, edited.data(), sizeof edited);
            cc->rgbResult = chosen;
            return result;
        };
        const Outcome o = run(op, [&] { return dialog.VBChooseColor(color, anyColor, fullOpen, disableFullOpen, owner, flags); });
        CHECK(o.returned, "raised", o.error);
        CHECK(called, "no dialog");
        CHECK(o.result == (result == 1), "result");
        CHECK(dialog.APIReturn() == result, "APIReturn", dialog.APIReturn(), result);
        // A failed dialog puts -1 in the colour, so the caller's starting colour is not kept.
        CHECK(color == (o.result ? int32_t(chosen) : -1), "colour", color);
        CHECK(dialog.ExtendedError() == (o.result ? extendedError0 : int32_t(library.extendedError)), "ExtendedError");
        // Checked for every result: edits to the custom colours stay even when the dialog is
        // cancelled. Reading them back must not fill the table from the system colours again, as
        // that would wipe the edits.
        for (int16_t i = 0; i < 16; ++i)
            CHECK(dialog.CustomColor(i) == int32_t(edited[std::size_t(i)]), "custom colour kept", i);
    }

    void CustomColor()
    {
        const char* op = "CustomColor";
        // 0 and 15 are the ends of the table, while 16 and -1 lie just outside. Setting outside
        // the table must change no entry, and reading there gives -1.
        int16_t i = int16_t(int32(in, {0, 15, 16, -1, -32768, 32767}));
        int32_t value = in.ConsumeIntegral<int32_t>();
        // The table is filled from system colours 0 to 15 at its first use, and an earlier
        // operation may have done that already. Both the mark and the old entries must be copied
        // before the call, or the old values could not be told from the new.
        const bool loaded = clsCommonDialogAccess::CustomColorsLoaded(dialog);
        const std::array<int32_t, 16> before = clsCommonDialogAccess::CustomColorTable(dialog);
        dialog.CustomColor(i, value);
        // Holds for an index outside the table too, so the table is filled before the range of the
        // index matters.
        CHECK(clsCommonDialogAccess::CustomColorsLoaded(dialog), "table not filled");
        const std::array<int32_t, 16>& after = clsCommonDialogAccess::CustomColorTable(dialog);
        for (int k = 0; k < 16; ++k) {
            const int32_t system = int32_t(library.GetSysColor(k));
            const int32_t old = loaded ? before[std::size_t(k)] : system;
            // With index 3 on a fresh object, entry 3 must be the new value and the other fifteen
            // the system colours. With index 16 no k matches, so all entries must be old.
            CHECK(after[std::size_t(k)] == (k == i ? value : old), "entry", k, after[std::size_t(k)]);
        }
        CHECK(dialog.CustomColor(i) == (i >= 0 && i <= 15 ? value : -1), "read back", i);
    }

    // --- font ---------------------------------------------------------------

    rt::Variant RandomVariant()
    {
        // Covers an empty value, the numeric types, a boolean and a text, so that reading the font
        // meets values that convert, overflow or have the wrong type.
        switch (in.ConsumeIntegralInRange<int>(0, 8)) {
        case 0: return rt::Variant();
        case 1: return rt::Variant(in.ConsumeBool());
        case 2: return rt::Variant(in.ConsumeIntegral<uint8_t>());
        case 3: return rt::Variant(in.ConsumeIntegral<int16_t>());
        case 4: return rt::Variant(in.ConsumeIntegral<int32_t>());
        case 5: return rt::Variant(in.ConsumeFloatingPoint<float>());
        case 6: return rt::Variant(in.ConsumeFloatingPoint<double>());
        case 7: return rt::Variant(rt::Currency::FromScaled(in.ConsumeIntegral<int64_t>()));
        default: return rt::Variant(randomText(in, 40));
        }
    }

    void ChooseFont()
    {
        const char* op = "VBChooseFont";
        // Holds every error number planted in the doubles below. An error raised by the call must
        // be one of these or one that a conversion can raise.
        std::set<int32_t> injected;
        std::shared_ptr<testing_support::FontObjectDouble> fontDouble;
        rt::ObjectRef font;
        switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: break;  // no object
        case 1: font = rt::NewStdFont(); break;
        default:
            fontDouble = std::make_shared<testing_support::FontObjectDouble>();
            // The seven property numbers the wrapper reads and puts. Now and then a value is left
            // out, or its get or put is made to raise 1000 or 2000 plus the property number, so a
            // reported number tells where it came from.
            for (int32_t id : {0, 2, 3, 4, 5, 6, 7}) {
                if (in.ConsumeIntegralInRange<int>(0, 9) != 0) fontDouble->values[id] = RandomVariant();
                if (in.ConsumeIntegralInRange<int>(0, 15) == 0) injected.insert(fontDouble->getError[id] = 1000 + id);
                if (in.ConsumeIntegralInRange<int>(0, 15) == 0) injected.insert(fontDouble->putError[id] = 2000 + id);
            }
            font = fontDouble;
            break;
        }
        const rt::ObjectRef font0 = font;
        // 15 twips to a pixel is the usual 96 dots an inch, as an inch has 1440 twips. The other
        // values can be zero or negative and test the size conversion.
        screen.twipsPerPixelY = in.ConsumeBool() ? 15.0f : in.ConsumeFloatingPoint<float>();
        screen.error = in.ConsumeIntegralInRange<int>(0, 15) == 0 ? 3001 : 0;
        printer.error = in.ConsumeIntegralInRange<int>(0, 15) == 0 ? 3002 : 0;
        printer.dc = in.ConsumeIntegral<int32_t>();
        if (screen.error) injected.insert(screen.error);
        if (printer.error) injected.insert(printer.error);

        int32_t printerDC = int32(in, {-1, 0}), owner = int32(in, {-1, 0}), color = int32(in, {0, 255});
        int32_t minSize = int32(in, {0, 8}), maxSize = int32(in, {0, 72}), flags = int32(in, {0, 1, 2, 3});
        const int32_t color0 = color, flags0 = flags, printerDC0 = printerDC;
        // The flags and device context as settled before the dialog.
        uint32_t want = uint32_t(flags0);
        int32_t settledDC = printerDC0;
        // -1 means that no device context was given: the printer's own is used if printer fonts
        // are asked for, otherwise 0. Any other value, 0 included, counts as given and turns
        // printer fonts on.
        if (printerDC0 == -1) settledDC = (want & CF_PRINTERFONTS) ? printer.dc : 0;
        else want |= CF_PRINTERFONTS;
        // Without printer fonts there must be screen fonts, or the dialog would have none to list.
        // Flags 0 with a context of -1 thus settle to screen fonts and context 0.
        if (!(want & CF_PRINTERFONTS)) want |= CF_SCREENFONTS;
        if (color0 != 0) want |= CF_EFFECTS;
        if (minSize != 0 || maxSize != 0) want |= CF_LIMITSIZE;
        // The apply button and template would need a hook or a template, and none is passed, so
        // those bits are taken out. The last bit makes the dialog start from the font the caller
        // gave.
        want = (want & ~(CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_APPLY)) | CF_INITTOLOGFONTSTRUCT;

        const BOOL result = platformResult(in);
        LOGFONT back{};
        const std::vector<uint8_t> face = in.ConsumeBytes<uint8_t>(32);
        // All 32 bytes may be used, with no closing NUL, and the wrapper must not read past the
        // field. If the input gives fewer, the rest stays zero.
        std::copy(face.begin(), face.end(), back.lfFaceName);
        back.lfWeight = int32(in, {400, 700, 0, 1000, 40000});
        back.lfItalic = in.ConsumeIntegral<uint8_t>();
        const int32_t pointSize = int32(in, {105, 0, -1});
        const WORD fontType = in.ConsumeIntegral<uint16_t>();
        const DWORD returnedFlags = in.ConsumeIntegral<uint32_t>();
        const COLORREF returnedColor = in.ConsumeIntegral<uint32_t>();
        library.extendedError = in.ConsumeIntegral<uint32_t>();
        bool called = false;
        library.onChooseFont = [&](CHOOSEFONT* cf) -> BOOL {
            called = true;
            CHECK(cf->lStructSize == 60, "record size");
            CHECK(cf->Flags == want, "flags", cf->Flags, want);
            CHECK(cf->hDC == settledDC, "device context", cf->hDC, settledDC);
            CHECK(cf->hwndOwner == (owner == -1 ? 0 : owner), "owner");
            CHECK(cf->rgbColors == COLORREF(color0) && cf->nSizeMin == minSize && cf->nSizeMax == maxSize, "colour or sizes");
            CHECK(!cf->lpfnHook && !cf->lpTemplateName && !cf->lpszStyle && cf->nFontType == 0, "hook, template or style");
            CHECK(cf->lpLogFont != nullptr, "no logical font");
            const LOGFONT& lf = *cf->lpLogFont;
            // A style is either off or 255 in its byte, whatever kind of value the font object
            // gave for it.
            CHECK((lf.lfItalic == 0 || lf.lfItalic == 255) && (lf.lfUnderline == 0 || lf.lfUnderline == 255) &&
                      (lf.lfStrikeOut == 0 || lf.lfStrikeOut == 255),
                  "a style byte other than 0 and 255");
            CHECK(lf.lfWidth == 0 && lf.lfCharSet == 0 && lf.lfQuality == 0, "fields left zero");
            LOGFONT& out = *cf->lpLogFont;
            // Writes only what the user changes in this script: name, weight and italic. The other
            // fields keep what the wrapper sent.
            std::memcpy(out.lfFaceName, back.lfFaceName, sizeof back.lfFaceName);
            out.lfWeight = back.lfWeight;
            out.lfItalic = back.lfItalic;
            cf->iPointSize = pointSize;
            cf->nFontType = fontType;
            cf->Flags = returnedFlags;
            cf->rgbColors = returnedColor;
            return result;
        };
        library.calls.clear();
        const Outcome o = run(op, [&] { return dialog.VBChooseFont(font, printerDC, owner, color, minSize, maxSize, flags); });
        // The chosen font goes into the caller's object through its properties. The reference must
        // still name the same object, or other holders of that object would not see the change.
        CHECK(font == font0, "the reference itself replaced");
        if (!o.returned) {
            // From reading the devices or the font, converting its values,
            // or the puts after a confirmed dialog.
            const std::set<int32_t> conversions = {rt::errOverflow, rt::errTypeMismatch, rt::errObjectNotSet,
                                                   rt::errNoSuchMember, rt::errInvalidPropertyValue};
            CHECK(conversions.count(o.error) || injected.count(o.error), "an error nothing explains", o.error);
            // There are two places for an error: before the dialog, while values are read and
            // converted, or after a confirmed one, while properties are put. A cancelled dialog
            // puts nothing and so cannot raise.
            CHECK(!called || result == 1, "an error after a dialog that was not confirmed", o.error);
            if (o.error == rt::errObjectNotSet) CHECK(!font0, "object not set, with an object");
            // Not checked once the dialog was called, because a put that raises may come after the
            // colour has been handed back.
            if (!called) CHECK(color == color0, "colour changed before the dialog");
            return;
        }
        CHECK(font0 != nullptr, "no object, yet no error");
        CHECK(called, "no dialog");
        // The caller gets the context that was used: an argument of -1 comes back as 0 or as the
        // printer's context, even when the dialog was cancelled.
        CHECK(printerDC == settledDC, "device context handed back", printerDC, settledDC);
        CHECK(o.result == (result == 1), "result");
        CHECK(dialog.APIReturn() == result, "APIReturn");
        if (o.result) {
            CHECK(dialog.ExtendedError() == 0, "ExtendedError after success");
            CHECK(flags == int32_t(returnedFlags) && color == int32_t(returnedColor), "flags or colour back");
            if (fontDouble) {
                // The order is bold, italic, strikethrough, underline, weight, size, name. The
                // checks below index the writes by it: 0 is bold, 4 the weight, 5 the size and 6
                // the name.
                const int32_t order[] = {3, 4, 6, 5, 7, 2, 0};
                CHECK(fontDouble->writes.size() == 7, "puts", int(fontDouble->writes.size()));
                for (std::size_t k = 0; k < 7; ++k) CHECK(fontDouble->writes[k].first == order[k], "put order", int(k));
                // Bold is put as the number 256 or 0, taken from the font type, and not as a
                // boolean.
                CHECK(fontDouble->writes[0].second == rt::Variant(int32_t(fontType & 0x100)), "bold");
                CHECK(fontDouble->writes[4].second == rt::Variant(int32_t(back.lfWeight)), "weight");
                // The platform gives the size in tenths of a point, so 105 must be put as 10.5.
                CHECK(fontDouble->writes[5].second == rt::Variant(double(pointSize) / 10.0), "size");
                // The whole field, or the field up to its first NUL.
                const Text name = rt::FromAnsi(std::string_view(reinterpret_cast<const char*>(back.lfFaceName), 32));
                const Text put = fontDouble->writes[6].second.ToText();
                CHECK(put == name || put == UpToNul(name), "name", int(put.size()));
            }
        } else {
            CHECK(dialog.ExtendedError() == int32_t(library.extendedError), "ExtendedError");
            // On failure the caller gets the flags as settled before the dialog. The script
            // overwrote them in the record, so the wrapper must not take them from there.
            CHECK(flags == int32_t(want), "settled flags after failure", flags, want);
            CHECK(color == color0, "colour after failure");
            if (fontDouble) CHECK(fontDouble->writes.empty(), "font written after failure");
        }
    }

    // --- print and page setup -----------------------------------------------

    // What a device-mode block gives, read as the published layout: the
    // record when the block holds all the fields the transfer copies.
    static std::optional<DEVMODE> DeviceMode(const std::vector<uint8_t>& bytes)
    {
        // A block of 121 bytes counts as no device mode and one of 122 as a full one. Copying
        // stops at 122, so the fields after that stay zero whatever a longer block holds.
        if (bytes.size() < 122) return std::nullopt;
        DEVMODE d{};
        std::memcpy(&d, bytes.data(), 122);
        return d;
    }

    void PrintDlg()
    {
        const char* op = "VBPrintDlg";
        int32_t hdc = in.ConsumeIntegral<int32_t>(), range = int32(in, {0, 1, 2, 3, -1});
        // Page numbers must fit 16 signed bits: 32767 and -32768 go through, while 32768, 65535
        // and -32769 must raise an overflow.
        int32_t from = int32(in, {1, -1, 32767, 32768, -32768, -32769, 65535});
        int32_t to = int32(in, {-1, 65535, 32767, 32768, -32769, 5});
        int16_t copies = in.ConsumeIntegral<int16_t>();
        bool disablePages = in.ConsumeBool(), disableSelection = in.ConsumeBool(), showFile = in.ConsumeBool();
        bool disableFile = in.ConsumeBool(), toFile = in.ConsumeBool(), collate = in.ConsumeBool(), noWarning = in.ConsumeBool();
        int32_t owner = int32(in, {0, -1}), flags = in.ConsumeIntegral<int32_t>();
        auto printerObject = std::make_shared<testing_support::PrinterObjectDouble>();
        // A property can be absent from the printer object or raise when it is put. Neither may
        // end the call with an error, and the remaining properties must still be put.
        for (const char16_t* name : {u"Copies", u"Orientation", u"PaperSize", u"PrintQuality"}) {
            if (in.ConsumeIntegralInRange<int>(0, 5) == 0) printerObject->lacking.insert(name);
            if (in.ConsumeIntegralInRange<int>(0, 5) == 0) printerObject->refusing[name] = rt::errInvalidPropertyValue;
        }
        rt::ObjectRef printerRef;
        if (in.ConsumeBool()) printerRef = printerObject;

        const int32_t hdc0 = hdc, range0 = range, from0 = from, to0 = to;
        const int16_t copies0 = copies;
        const bool toFile0 = toFile, collate0 = collate;
        // A copy, since a confirmed dialog changes the settings in the object, and an earlier
        // operation may have filled them already.
        const DevModeRecord settings0 = clsCommonDialogAccess::PrinterSettings(dialog);

        const BOOL result = platformResult(in);
        const HDC returnedDC = in.ConsumeIntegral<int32_t>();
        const DWORD returnedFlags = in.ConsumeIntegral<uint32_t>();
        const WORD returnedFrom = in.ConsumeIntegral<uint16_t>(), returnedTo = in.ConsumeIntegral<uint16_t>();
        library.extendedError = in.ConsumeIntegral<uint32_t>();
        std::vector<HGLOBAL> handedOut;
        std::vector<uint8_t> devModeBytes;
        bool called = false;
        library.onPrintDlg = [&](PRINTDLG* pd) -> BOOL {
            called = true;
            DWORD want = PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE;
            // Range 2 is the selection and 1 the pages. The other values set neither bit, so they
            // mean all pages.
            if (range0 == 2) want |= PD_SELECTION;
            if (range0 == 1) want |= PD_PAGENUMS;
            if (disableSelection) want |= PD_NOSELECTION;
            if (disablePages) want |= PD_NOPAGENUMS;
            if (collate0) want |= PD_COLLATE;
            if (toFile0) want |= PD_PRINTTOFILE;
            if (noWarning) want |= PD_NOWARNING;
            if (disableFile) want |= PD_DISABLEPRINTTOFILE;
            if (!showFile) want |= PD_HIDEPRINTTOFILE;
            CHECK(pd->lStructSize == 66, "record size");
            CHECK(pd->Flags == want, "flags", pd->Flags, want);
            // Passed on as it is: here -1 is not turned into 0, unlike in the file, colour and
            // font calls.
            CHECK(pd->hwndOwner == owner, "owner", pd->hwndOwner, owner);
            // The signed page is taken as an unsigned word, so -1 arrives as 65535, which is also
            // the upper page limit.
            CHECK(pd->nFromPage == WORD(from0) && pd->nToPage == WORD(to0), "pages", pd->nFromPage, pd->nToPage);
            CHECK(pd->nMinPage == 1 && pd->nMaxPage == 65535, "page limits");
            // The caller's number of copies does not go into the record. The argument is only an
            // output, filled from the device mode when there is one.
            CHECK(pd->hDevMode == 0 && pd->hDevNames == 0 && pd->hDC == 0 && pd->nCopies == 0, "fields left zero");
            CHECK(!pd->lpfnPrintHook && !pd->lpfnSetupHook && !pd->lpPrintTemplateName && !pd->lpSetupTemplateName,
                  "hook or template");
            pd->hDC = returnedDC;
            pd->Flags = returnedFlags;
            pd->nFromPage = returnedFrom;
            pd->nToPage = returnedTo;
            pd->hDevMode = platformBlock(in, handedOut, &devModeBytes);
            // Half the time both fields name the same block, which the wrapper must manage to
            // release without trouble from the second attempt. The block is noted once, by the
            // first platformBlock call.
            pd->hDevNames = in.ConsumeBool() ? pd->hDevMode : platformBlock(in, handedOut);
            return result;
        };
        library.calls.clear();
        const Outcome o = run(op, [&] {
            return dialog.VBPrintDlg(hdc, range, disablePages, from, to, disableSelection, copies, showFile, disableFile,
                                     toFile, collate, noWarning, owner, printerRef, flags);
        });
        // Placed before the outcome is looked at, so blocks must be gone after a confirmed dialog,
        // a cancelled one, and in a call that raised.
        checkBlocksFreed(op, handedOut);
        const auto fits = [](int32_t v) { return v >= -32768 && v <= 32767; };
        const auto unchanged = [&] {
            return hdc == hdc0 && range == range0 && from == from0 && to == to0 && copies == copies0 &&
                   toFile == toFile0 && collate == collate0 && printerObject->puts.empty() &&
                   clsCommonDialogAccess::PrinterSettings(dialog).dmCopies == settings0.dmCopies &&
                   clsCommonDialogAccess::PrinterSettings(dialog).dmDeviceName == settings0.dmDeviceName;
        };
        if (!o.returned) {
            // Raised only when at least one page is beyond 16 bits. The check after this block
            // covers the other direction.
            CHECK(o.error == rt::errOverflow && !(fits(from0) && fits(to0)), "an error the pages do not explain", o.error);
            CHECK(!called, "a dialog shown before the error");
            CHECK(unchanged(), "changed by a call that raised");
            CHECK(dialog.APIReturn() == 0 && dialog.ExtendedError() == 0, "result values after an error");
            return;
        }
        CHECK(fits(from0) && fits(to0), "pages beyond 16 bits went through", from0, to0);
        // The result is cut to 16 bits before it is stored and compared: 0x10001 becomes 1 and
        // counts as confirmed, 0xFFFF becomes -1 and does not.
        const int32_t apiReturn = int16_t(result);
        CHECK(dialog.APIReturn() == apiReturn, "APIReturn", dialog.APIReturn(), apiReturn);
        CHECK(o.result == (apiReturn == 1), "result");
        if (!o.result) {
            CHECK(dialog.ExtendedError() == int32_t(library.extendedError), "ExtendedError");
            CHECK(unchanged(), "changed by a dialog that was not confirmed");
            return;
        }
        CHECK(dialog.ExtendedError() == 0, "ExtendedError after success");
        CHECK(hdc == returnedDC, "device context");
        // If the platform returns both bits, the pages win over the selection.
        const int32_t wantRange = (returnedFlags & PD_PAGENUMS) ? 1 : (returnedFlags & PD_SELECTION) ? 2 : 0;
        CHECK(range == wantRange, "print range", range, wantRange);
        // The words come back with a sign, so a returned page of 40000 reaches the caller as
        // -25536.
        CHECK(from == int16_t(returnedFrom) && to == int16_t(returnedTo), "pages back", from, to);
        CHECK(toFile == ((returnedFlags & PD_PRINTTOFILE) != 0), "print to file");
        const DevModeRecord& settings = clsCommonDialogAccess::PrinterSettings(dialog);
        if (const auto d = DeviceMode(devModeBytes)) {
            // Both values come from the device mode and not from the record's own copies or flags.
            // Only a collate field of exactly 1 counts as true.
            CHECK(copies == d->dmCopies && collate == (d->dmCollate == 1), "copies or collate", copies, d->dmCopies);
            CHECK(settings.dmOrientation == d->dmOrientation && settings.dmPaperSize == d->dmPaperSize &&
                      settings.dmPrintQuality == d->dmPrintQuality && settings.dmDisplayFlags == int32_t(d->dmDisplayFlags),
                  "settings");
            // The names keep their full fixed width, with NULs and anything after them, so they
            // are not cut the way the file names are.
            CHECK(settings.dmDeviceName.size() == 32 && settings.dmFormName.size() == 32, "names not 32 characters");
            // The high half of the display frequency is not copied.
            CHECK((uint32_t(settings.dmDisplayFrequency) & 0xFFFF) == (d->dmDisplayFrequency & 0xFFFF) &&
                      (uint32_t(settings.dmDisplayFrequency) >> 16) == (uint32_t(settings0.dmDisplayFrequency) >> 16),
                  "display frequency");
            CheckPuts(op, printerRef ? printerObject.get() : nullptr, d->dmCopies, d->dmOrientation, d->dmPaperSize,
                      d->dmPrintQuality);
        } else {
            CHECK(copies == copies0 && collate == collate0, "copies or collate without a device mode");
            CHECK(settings.dmCopies == settings0.dmCopies && settings.dmDeviceName == settings0.dmDeviceName,
                  "settings without a device mode");
            CHECK(printerObject->puts.empty(), "printer updated without a device mode");
        }
    }

    // Compares the puts on the printer object with the device mode's values, in the fixed order of
    // the list. Both print and page setup use it. With no object passed there is nothing to
    // compare.
    static void CheckPuts(const char* op, testing_support::PrinterObjectDouble* p, int16_t copies, int16_t orientation,
                          int16_t paper, int16_t quality)
    {
        if (!p) return;
        const std::pair<const char16_t*, int16_t> all[] = {
            {u"Copies", copies}, {u"Orientation", orientation}, {u"PaperSize", paper}, {u"PrintQuality", quality}};
        std::size_t k = 0;
        for (const auto& [name, value] : all) {
            // A property that is absent or refuses its value leaves no entry, so k stays where it
            // is. If PaperSize refuses, the puts must be Copies, Orientation and PrintQuality, at
            // positions 0 to 2.
            if (p->lacking.count(name) || p->refusing.count(name)) continue;
            CHECK(k < p->puts.size() && p->puts[k].first == name && p->puts[k].second == rt::Variant(value),
                  "printer object's puts", int(k));
            ++k;
        }
        CHECK(k == p->puts.size(), "more puts than properties", int(p->puts.size()));
    }

    void PageSetupDlg()
    {
        const char* op = "VBPageSetupDlg";
        // The limits for both units: times 1000, 2147483 still fits 32 bits and 2147484 does not.
        // Times 100, the last that fits is 21474836.
        const auto margin = [&] { return int32(in, {0, 1, 2147483, 2147484, -2147483, -2147484, 21474836, 21474837}); };
        int32_t owner = int32(in, {0, -1});
        bool disableMargins = in.ConsumeBool(), disableOrientation = in.ConsumeBool(), disablePaper = in.ConsumeBool(),
             disablePrinter = in.ConsumeBool();
        // In the order of the parameters: left, min left, right, min right,
        // top, min top, bottom, min bottom.
        int32_t m[8];
        for (int32_t& v : m) v = margin();
        int32_t paper = in.ConsumeIntegral<int32_t>(), orientation = in.ConsumeIntegral<int32_t>(),
                quality = in.ConsumeIntegral<int32_t>(), units = int32(in, {0, 1, -1});
        int32_t flags = in.ConsumeIntegral<int32_t>();
        auto printerObject = std::make_shared<testing_support::PrinterObjectDouble>();
        if (in.ConsumeBool()) printerObject->lacking.insert(u"PaperSize");
        rt::ObjectRef printerRef;
        if (in.ConsumeBool()) printerRef = printerObject;

        int32_t m0[8];
        std::memcpy(m0, m, sizeof m);
        const int32_t paper0 = paper, orientation0 = orientation, quality0 = quality;
        const DevModeRecord settings0 = clsCommonDialogAccess::PrinterSettings(dialog);
        // Units 0 means inches, sent as thousandths, and any other value millimetres, sent as
        // hundredths. The 64-bit type keeps the test's own products from overflowing where the
        // wrapper's must be refused.
        const int64_t factor = units == 0 ? 1000 : 100;

        const BOOL result = platformResult(in);
        RECT backMargin{}, backMin{};
        for (LONG* f : {&backMargin.left, &backMargin.top, &backMargin.right, &backMargin.bottom, &backMin.left,
                        &backMin.top, &backMin.right, &backMin.bottom})
            *f = int32(in, {0, 500, 1500, 2500, 750, 1270, -1500, 2147483647, -2147483647 - 1});
        std::vector<HGLOBAL> handedOut;
        std::vector<uint8_t> devModeBytes;
        library.extendedError = in.ConsumeIntegral<uint32_t>() | 1;  // never to be asked for
        bool called = false;
        library.onPageSetupDlg = [&](PAGESETUPDLG* psd) -> BOOL {
            called = true;
            DWORD want = PSD_MINMARGINS | PSD_MARGINS | (units == 0 ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS);
            if (disableMargins) want |= PSD_DISABLEMARGINS;
            if (disablePrinter) want |= PSD_DISABLEPRINTER;
            if (disableOrientation) want |= PSD_DISABLEORIENTATION;
            if (disablePaper) want |= PSD_DISABLEPAPER;
            CHECK(psd->lStructSize == 84, "record size");
            CHECK(psd->Flags == want, "flags", psd->Flags, want);
            CHECK(psd->hwndOwner == owner, "owner");
            const RECT& r = psd->rtMargin;
            const RECT& n = psd->rtMinMargin;
            // The parameters pair each margin with its minimum and go left, right, top, bottom,
            // while the record keeps two rectangles. Each index here is the parameter's place, so
            // a swapped pair shows up.
            CHECK(r.left == m0[0] * factor && n.left == m0[1] * factor && r.right == m0[2] * factor &&
                      n.right == m0[3] * factor && r.top == m0[4] * factor && n.top == m0[5] * factor &&
                      r.bottom == m0[6] * factor && n.bottom == m0[7] * factor,
                  "margins times the unit");
            CHECK(psd->hDevMode == 0 && psd->hDevNames == 0 && psd->ptPaperSize.x == 0 && psd->ptPaperSize.y == 0,
                  "fields left zero");
            CHECK(!psd->lpfnPageSetupHook && !psd->lpfnPagePaintHook && !psd->lpPageSetupTemplateName, "hook or template");
            psd->rtMargin = backMargin;
            psd->rtMinMargin = backMin;
            psd->hDevMode = platformBlock(in, handedOut, &devModeBytes);
            psd->hDevNames = platformBlock(in, handedOut);
            return result;
        };
        library.calls.clear();
        const Outcome o = run(op, [&] {
            return dialog.VBPageSetupDlg(owner, disableMargins, disableOrientation, disablePaper, disablePrinter, m[0],
                                         m[1], m[2], m[3], m[4], m[5], m[6], m[7], paper, orientation, quality, units,
                                         printerRef, flags);
        });
        checkBlocksFreed(op, handedOut);
        // Checked for every outcome: page setup resets both values and does not store the
        // platform's result, so its return value is all the caller learns.
        CHECK(dialog.APIReturn() == 0 && dialog.ExtendedError() == 0, "result values");
        CHECK(!Called("CommDlgExtendedError"), "asked for an extended error");
        // The print dialog keeps its device mode in the object, but page setup hands its codes to
        // the caller and the printer object alone.
        CHECK(clsCommonDialogAccess::PrinterSettings(dialog).dmCopies == settings0.dmCopies &&
                  clsCommonDialogAccess::PrinterSettings(dialog).dmDeviceName == settings0.dmDeviceName,
              "PrinterSettings changed");
        bool overflows = false;
        // One margin out of range is enough for the call to raise, even a minimum margin.
        for (int32_t v : m0) overflows |= v * factor > INT32_MAX || v * factor < INT32_MIN;
        const auto unchanged = [&] {
            return std::memcmp(m, m0, sizeof m) == 0 && paper == paper0 && orientation == orientation0 &&
                   quality == quality0 && printerObject->puts.empty();
        };
        if (!o.returned) {
            CHECK(o.error == rt::errOverflow && overflows, "an error the margins do not explain", o.error);
            CHECK(!called, "a dialog shown before the error");
            CHECK(unchanged(), "changed by a call that raised");
            return;
        }
        CHECK(!overflows, "a margin beyond 32 bits went through");
        // Any nonzero low half counts as confirmed here, so 2, -1 and 0xFFFF do, unlike in the
        // print dialog, which wants 1. 0x10000 has a low half of 0 and is a cancel.
        CHECK(o.result == (int16_t(result) != 0), "result", o.result, result);
        if (!o.result) {
            CHECK(unchanged(), "changed by a dialog that was not confirmed");
            return;
        }
        // Halves go to the even neighbour: in thousandths, 500 gives 0, 1500 gives 2, and 2500
        // also gives 2. Ordinary rounding up would give 1 and 3 for the first and last.
        const auto back = [&](LONG field) { return int32_t(std::nearbyint(double(field) / double(factor))); };
        const int32_t want[8] = {back(backMargin.left), back(backMin.left), back(backMargin.right), back(backMin.right),
                                 back(backMargin.top),  back(backMin.top),  back(backMargin.bottom), back(backMin.bottom)};
        for (int k = 0; k < 8; ++k) CHECK(m[k] == want[k], "margin back", k, m[k]);
        if (const auto d = DeviceMode(devModeBytes)) {
            // The paper, orientation and quality arguments are only outputs. They are never put
            // into the record, and they change only when a full device mode came back.
            CHECK(paper == d->dmPaperSize && orientation == d->dmOrientation && quality == d->dmPrintQuality,
                  "codes back", paper, d->dmPaperSize);
            CheckPuts(op, printerRef ? printerObject.get() : nullptr, d->dmCopies, d->dmOrientation, d->dmPaperSize,
                      d->dmPrintQuality);
        } else {
            // A confirmed dialog without a usable device mode still hands back the margins checked
            // above, but must leave the codes and the printer object alone.
            CHECK(paper == paper0 && orientation == orientation0 && quality == quality0 && printerObject->puts.empty(),
                  "codes or printer without a device mode");
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    // A new object and new doubles for each input, so a failure depends on that input alone and
    // can be repeated from it.
    Fuzz fuzz(in);
    // At most six operations, and none is started on an empty input. One that runs out midway goes
    // on with the provider's lowest values, so it still makes a complete call.
    for (int step = 0; step < 6 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: fuzz.FileName(false); break;
        case 1: fuzz.FileName(true); break;
        case 2: fuzz.FileTitle(); break;
        case 3: fuzz.ChooseColor(); break;
        case 4: fuzz.CustomColor(); break;
        case 5: fuzz.ChooseFont(); break;
        case 6: fuzz.PrintDlg(); break;
        default: fuzz.PageSetupDlg(); break;
        }
    }
    return 0;
}
