// The file-name dialogs: open, save as, and the file title of a path.
#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/clsCommonDialog.h"
#include "platform/dialogs/library.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace {

using rt::Text;

constexpr int32_t kBufferChars = 260;
constexpr uint32_t kNeverAsked = comdlg::OFN_ENABLEHOOK | comdlg::OFN_ENABLETEMPLATE;

// The filter text with every "|" and ":" turned into a NUL, closed by two
// NULs. The character count runs in a 16-bit integer, so a text of 32,767
// characters or more overflows.
Text toFilterList(const Text& filter)
{
    const int16_t count = rt::CInt(static_cast<int64_t>(filter.size()));
    Text list;
    list.reserve(filter.size() + 2);
    for (int16_t i = 1; i <= count; i = rt::CInt(static_cast<int64_t>(i) + 1)) {
        const char16_t c = filter[static_cast<std::size_t>(i - 1)];
        list += (c == u'|' || c == u':') ? u'\0' : c;
    }
    list += u'\0';
    list += u'\0';
    return list;
}

// A text padded with NULs to `chars` characters, in its 8-bit image behind
// a byte buffer of the size the library expects for that capacity. More
// than `chars` characters leaves a negative count of NULs: an invalid
// argument (the count is taken no lower than -1, so it cannot overflow).
std::vector<char> textBuffer(const Text& text, int32_t chars)
{
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), std::size_t(chars) + 1));
    const Text padded = text + rt::String(chars - length, u'\0');
    const std::string image = rt::ToAnsi(padded);
    std::vector<char> bytes(rt::AnsiCapacity(static_cast<std::size_t>(chars)) + 1, '\0');
    image.copy(bytes.data(), bytes.size() - 1);
    return bytes;
}

Text fromBuffer(const std::vector<char>& bytes)
{
    return rt::FromAnsi(std::string_view(bytes.data(), bytes.size()));
}

// An empty text reaches the library as no value at all.
const char* orNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// Both dialog operations: fill the record, show the dialog, hand the outcome
// back under the result convention. The record's texts live here for the
// whole call; the record points into them, so a call is never copied.
struct FileDialogCall {
    std::string filterImage, initialDir, title, defExt;
    std::vector<char> file, fileTitle;
    Text filterList;
    comdlg::OPENFILENAME ofn{};

    FileDialogCall(const Text& fileName, const Text& FileTitle, uint32_t Flags, const Text& Filter,
                   int32_t FilterIndex, const Text& InitDir, const Text& DlgTitle,
                   const Text& DefaultExt, int32_t Owner)
    {
        ofn.lStructSize = comdlg::kOpenFileNameSize;
        ofn.Flags = Flags;
        if (Owner != -1) ofn.hwndOwner = Owner;
        initialDir = rt::ToAnsi(InitDir);
        defExt = rt::ToAnsi(DefaultExt);
        title = rt::ToAnsi(DlgTitle);
        ofn.lpstrInitialDir = orNull(initialDir);
        ofn.lpstrDefExt = orNull(defExt);
        ofn.lpstrTitle = orNull(title);
        filterList = toFilterList(Filter);
        filterImage = rt::ToAnsi(filterList);
        ofn.lpstrFilter = filterImage.c_str();
        ofn.nFilterIndex = static_cast<uint32_t>(FilterIndex);
        file = textBuffer(fileName, kBufferChars);
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = kBufferChars;
        fileTitle = textBuffer(FileTitle, kBufferChars);
        ofn.lpstrFileTitle = fileTitle.data();
        ofn.nMaxFileTitle = kBufferChars;
    }
    FileDialogCall(const FileDialogCall&) = delete;
    FileDialogCall& operator=(const FileDialogCall&) = delete;
};

}  // namespace

bool clsCommonDialog::VBGetOpenFileName(ByRef<Text> fileName, ByRef<Text> FileTitle,
                                        ByRef<bool> FileMustExist, ByRef<bool> MultiSelect,
                                        ByRef<bool> ReadOnly, ByRef<bool> HideReadOnly,
                                        ByRef<Text> Filter, ByRef<int32_t> FilterIndex,
                                        ByRef<Text> InitDir, ByRef<Text> DlgTitle,
                                        ByRef<Text> DefaultExt, ByRef<int32_t> Owner,
                                        ByRef<int32_t> flags)
{
    APIReturnValue = 0;
    ExtendedErrorValue = 0;
    const uint32_t Flags = (*FileMustExist ? comdlg::OFN_FILEMUSTEXIST : 0u) |
                           (*MultiSelect ? comdlg::OFN_ALLOWMULTISELECT : 0u) |
                           (*ReadOnly ? comdlg::OFN_READONLY : 0u) |
                           (*HideReadOnly ? comdlg::OFN_HIDEREADONLY : 0u) |
                           (static_cast<uint32_t>(*flags) & ~kNeverAsked);
    FileDialogCall call(*fileName, *FileTitle, Flags, *Filter, *FilterIndex, *InitDir, *DlgTitle,
                        *DefaultExt, *Owner);

    APIReturnValue = comdlg::Library().GetOpenFileNameA(&call.ofn);
    if (APIReturnValue == 1) {
        *fileName = TrimAtNul(fromBuffer(call.file));
        *FileTitle = TrimAtNul(fromBuffer(call.fileTitle));
        *flags = static_cast<int32_t>(call.ofn.Flags);
        *FilterIndex = static_cast<int32_t>(call.ofn.nFilterIndex);
        *Filter = FilterPairAt(call.filterList, static_cast<int32_t>(call.ofn.nFilterIndex));
        if (call.ofn.Flags & comdlg::OFN_READONLY) *ReadOnly = true;
        return true;
    }
    ExtendedErrorValue = static_cast<int32_t>(comdlg::Library().CommDlgExtendedError());
    *fileName = Text();
    *FileTitle = Text();
    *flags = 0;
    *FilterIndex = -1;
    *Filter = Text();
    return false;
}

bool clsCommonDialog::VBGetSaveFileName(ByRef<Text> fileName, ByRef<Text> FileTitle,
                                        ByRef<bool> OverWritePrompt, ByRef<Text> Filter,
                                        ByRef<int32_t> FilterIndex, ByRef<Text> InitDir,
                                        ByRef<Text> DlgTitle, ByRef<Text> DefaultExt,
                                        ByRef<int32_t> Owner, ByRef<int32_t> flags)
{
    APIReturnValue = 0;
    ExtendedErrorValue = 0;
    // The save-as dialog never shows the read-only box.
    const uint32_t Flags = (*OverWritePrompt ? comdlg::OFN_OVERWRITEPROMPT : 0u) |
                           (static_cast<uint32_t>(*flags) & ~kNeverAsked) |
                           comdlg::OFN_HIDEREADONLY;
    FileDialogCall call(*fileName, *FileTitle, Flags, *Filter, *FilterIndex, *InitDir, *DlgTitle,
                        *DefaultExt, *Owner);

    APIReturnValue = comdlg::Library().GetSaveFileNameA(&call.ofn);
    if (APIReturnValue == 1) {
        *fileName = TrimAtNul(fromBuffer(call.file));
        *FileTitle = TrimAtNul(fromBuffer(call.fileTitle));
        *flags = static_cast<int32_t>(call.ofn.Flags);
        *FilterIndex = static_cast<int32_t>(call.ofn.nFilterIndex);
        *Filter = FilterPairAt(call.filterList, static_cast<int32_t>(call.ofn.nFilterIndex));
        return true;
    }
    ExtendedErrorValue = static_cast<int32_t>(comdlg::Library().CommDlgExtendedError());
    *fileName = Text();
    *FileTitle = Text();
    *flags = 0;
    *FilterIndex = 0;
    *Filter = Text();
    return false;
}

clsCommonDialog::Text clsCommonDialog::VBGetFileTitle(ByRef<Text> sFIle)
{
    std::vector<char> title = textBuffer(Text(), kBufferChars);
    const std::string path = rt::ToAnsi(*sFIle);
    const int16_t result = comdlg::Library().GetFileTitleA(orNull(path), title.data(), kBufferChars);
    if (result != 0) return Text();
    return TrimAtNul(fromBuffer(title));
}

clsCommonDialog::Text clsCommonDialog::TrimAtNul(Text s)
{
    const auto nul = s.find(u'\0');
    if (nul != Text::npos) s.resize(nul);
    return s;
}

clsCommonDialog::Text clsCommonDialog::FilterPairAt(Text list, int32_t n)
{
    // Below 1 the walk would never end; the platform only reports 1 or more.
    if (list.empty() || n < 1) return Text();
    // The walk goes round: the list's end sends it back to the first pair.
    // One round is enough to answer any n.
    std::vector<Text> round;
    std::size_t start = 0;
    for (;;) {
        const auto p1 = list.find(u'\0', start);
        if (p1 == Text::npos) {
            if (static_cast<std::size_t>(n) <= round.size()) return round[n - 1];
            return Text();
        }
        const auto p2 = list.find(u'\0', p1 + 1);
        round.push_back(list.substr(start, p2 == Text::npos ? Text::npos : p2 - start));
        if (p2 == Text::npos) break;
        start = p2 + 1;
    }
    return round[(static_cast<std::size_t>(n) - 1) % round.size()];
}
