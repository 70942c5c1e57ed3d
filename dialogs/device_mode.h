#pragma once
// What the print and page setup operations share: reading the device mode
// that a dialog returned into a record, and copying four settings into a
// caller's printer object.
#include <cstdint>

#include "dialogs/clsCommonDialog.h"
#include "platform/dialogs/library.h"
#include "platform/dialogs/records.h"
#include "platform/runtime/object.h"

namespace devmode {

// The record's 8-bit image (names in the 8-bit code page) and back. The
// names come back as exactly 32 characters, NULs included.
comdlg::DEVMODE ToImage(const DevModeRecord& record);
DevModeRecord FromImage(const comdlg::DEVMODE& image);

// The bytes a transfer copies: every field up to dmDisplayFlags and the low
// half of dmDisplayFrequency, whose high half nothing reads.
constexpr std::size_t kTransferBytes = 122;

// Copies the block's device mode into target. False, with target
// unchanged, when there is no device mode to read: no handle, a block too
// small for the fields, or one that cannot be locked.
bool Transfer(comdlg::HGLOBAL block, DevModeRecord& target);

// Sets Copies, Orientation, PaperSize and PrintQuality on the object, in
// that order, each as a 16-bit integer. A put the object refuses is
// skipped; nothing happens without an object.
void UpdatePrinter(const rt::ObjectRef& printer, int16_t copies, int16_t orientation,
                   int16_t paperSize, int16_t printQuality);

// The device-mode and device-names blocks a dialog hands back. The
// operations ask with none of their own (so every dialog starts from the
// default printer), and so nothing is handed back to the next call either:
// whatever the two fields hold when the operation ends, on any outcome, is
// freed, through the library that handed them out. Without this every
// confirmed dialog left two blocks behind.
class HandedBackBlocks {
public:
    HandedBackBlocks(comdlg::DialogLibrary& library, comdlg::HGLOBAL& devMode, comdlg::HGLOBAL& devNames)
        : library_(library), devMode_(devMode), devNames_(devNames)
    {
    }
    ~HandedBackBlocks();
    HandedBackBlocks(const HandedBackBlocks&) = delete;
    HandedBackBlocks& operator=(const HandedBackBlocks&) = delete;

private:
    comdlg::DialogLibrary& library_;
    comdlg::HGLOBAL& devMode_;
    comdlg::HGLOBAL& devNames_;
};

}  // namespace devmode
