#include "dialogs/device_mode.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dialogs/library.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"

namespace devmode {
namespace {

// The length is measured after conversion, in bytes: an image of 40 bytes is cut to 32, one of 10
// leaves 22 zero bytes behind it. A name that fills the field has no closing NUL.
void putName(comdlg::BYTE (&field)[32], const rt::Text& name)
{
    const std::string bytes = rt::ToAnsi(name);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.data(), std::min(bytes.size(), sizeof field));
}

rt::Text getName(const comdlg::BYTE (&field)[32])
{
    // The view is given the field's full size, so it neither stops at a NUL nor depends on one
    // being there.
    rt::Text name = rt::FromAnsi(std::string_view(reinterpret_cast<const char*>(field), sizeof field));
    name.resize(32, u'\0');  // multi-byte characters give fewer than 32
    return name;
}

}  // namespace

comdlg::DEVMODE ToImage(const DevModeRecord& r)
{
    comdlg::DEVMODE d{};
    putName(d.dmDeviceName, r.dmDeviceName);
    d.dmSpecVersion = r.dmSpecVersion;
    d.dmDriverVersion = r.dmDriverVersion;
    d.dmSize = r.dmSize;
    d.dmDriverExtra = r.dmDriverExtra;
    // The casts between signed and unsigned keep the bits: -1 becomes 0xFFFFFFFF here and -1 again
    // in FromImage.
    d.dmFields = static_cast<comdlg::DWORD>(r.dmFields);
    d.dmOrientation = r.dmOrientation;
    d.dmPaperSize = r.dmPaperSize;
    d.dmPaperLength = r.dmPaperLength;
    d.dmPaperWidth = r.dmPaperWidth;
    d.dmScale = r.dmScale;
    d.dmCopies = r.dmCopies;
    d.dmDefaultSource = r.dmDefaultSource;
    d.dmPrintQuality = r.dmPrintQuality;
    d.dmColor = r.dmColor;
    d.dmDuplex = r.dmDuplex;
    d.dmYResolution = r.dmYResolution;
    d.dmTTOption = r.dmTTOption;
    d.dmCollate = r.dmCollate;
    putName(d.dmFormName, r.dmFormName);
    d.dmLogPixels = r.dmLogPixels;
    d.dmBitsPerPel = static_cast<comdlg::DWORD>(r.dmBitsPerPel);
    d.dmPelsWidth = static_cast<comdlg::DWORD>(r.dmPelsWidth);
    d.dmPelsHeight = static_cast<comdlg::DWORD>(r.dmPelsHeight);
    d.dmDisplayFlags = static_cast<comdlg::DWORD>(r.dmDisplayFlags);
    d.dmDisplayFrequency = static_cast<comdlg::DWORD>(r.dmDisplayFrequency);
    return d;
}

DevModeRecord FromImage(const comdlg::DEVMODE& d)
{
    DevModeRecord r;
    r.dmDeviceName = getName(d.dmDeviceName);
    r.dmSpecVersion = d.dmSpecVersion;
    r.dmDriverVersion = d.dmDriverVersion;
    r.dmSize = d.dmSize;
    r.dmDriverExtra = d.dmDriverExtra;
    r.dmFields = static_cast<int32_t>(d.dmFields);
    r.dmOrientation = d.dmOrientation;
    r.dmPaperSize = d.dmPaperSize;
    r.dmPaperLength = d.dmPaperLength;
    r.dmPaperWidth = d.dmPaperWidth;
    r.dmScale = d.dmScale;
    r.dmCopies = d.dmCopies;
    r.dmDefaultSource = d.dmDefaultSource;
    r.dmPrintQuality = d.dmPrintQuality;
    r.dmColor = d.dmColor;
    r.dmDuplex = d.dmDuplex;
    r.dmYResolution = d.dmYResolution;
    r.dmTTOption = d.dmTTOption;
    r.dmCollate = d.dmCollate;
    r.dmFormName = getName(d.dmFormName);
    r.dmLogPixels = d.dmLogPixels;
    r.dmBitsPerPel = static_cast<int32_t>(d.dmBitsPerPel);
    r.dmPelsWidth = static_cast<int32_t>(d.dmPelsWidth);
    r.dmPelsHeight = static_cast<int32_t>(d.dmPelsHeight);
    r.dmDisplayFlags = static_cast<int32_t>(d.dmDisplayFlags);
    r.dmDisplayFrequency = static_cast<int32_t>(d.dmDisplayFrequency);
    return r;
}

bool Transfer(comdlg::HGLOBAL block, DevModeRecord& target)
{
    // A confirmed dialog may come back without a device mode: keep what
    // the target held rather than read through a null address.
    if (block == 0) return false;
    comdlg::DialogLibrary& library = comdlg::Library();
    // A block too small to hold the fields would be read past its end.
    if (library.GlobalSize(block) < kTransferBytes) return false;
    const void* source = library.GlobalLock(block);
    if (!source) return false;
    comdlg::DEVMODE image = ToImage(target);
    library.RtlMoveMemory(&image, source, kTransferBytes);
    library.GlobalUnlock(block);
    target = FromImage(image);
    return true;
}

void UpdatePrinter(const rt::ObjectRef& printer, int16_t copies, int16_t orientation,
                   int16_t paperSize, int16_t printQuality)
{
    if (!printer) return;
    const std::pair<const char16_t*, int16_t> puts[] = {
        {u"Copies", copies},
        {u"Orientation", orientation},
        {u"PaperSize", paperSize},
        {u"PrintQuality", printQuality},
    };
    for (const auto& [name, value] : puts) {
        // The try sits inside the loop so that one refusal doesn't end it. Exceptions of other
        // types still reach the caller, leaving the remaining properties unset.
        try {
            printer->LetProperty(name, rt::Variant(value));
        } catch (const rt::RuntimeError&) {
            // A printer that lacks the property or refuses the value keeps
            // its own; the other settings still go through.
        }
    }
}

HandedBackBlocks::~HandedBackBlocks()
{
    // One block in both fields is freed once: the second free names no block.
    if (devMode_) library_.GlobalFree(devMode_);
    if (devNames_ && devNames_ != devMode_) library_.GlobalFree(devNames_);
}

}  // namespace devmode
