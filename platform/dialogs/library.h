#pragma once
// The dialog library as the wrapper sees it: one virtual member per
// platform function it calls. The application installs its implementation
// (the Qt one) as it starts; a test puts its double in place for a scope
// with rt::ScopedService<comdlg::DialogLibrary>.
#include <cstddef>
#include <cstdint>

#include "platform/dialogs/constants.h"
#include "platform/dialogs/records.h"
#include "platform/runtime/services.h"

namespace comdlg {

class DialogLibrary {
public:
    virtual ~DialogLibrary() = default;

    virtual BOOL GetOpenFileNameA(OPENFILENAME* ofn) = 0;
    virtual BOOL GetSaveFileNameA(OPENFILENAME* ofn) = 0;
    // 0 with the title NUL-terminated in lpszTitle; a negative number for a
    // path it cannot take; the needed size when cchSize is too small.
    virtual int16_t GetFileTitleA(LPCSTR lpszFile, LPSTR lpszTitle, WORD cchSize) = 0;
    virtual BOOL ChooseColorA(CHOOSECOLOR* cc) = 0;
    virtual BOOL ChooseFontA(CHOOSEFONT* cf) = 0;
    virtual BOOL PrintDlgA(PRINTDLG* pd) = 0;
    virtual BOOL PageSetupDlgA(PAGESETUPDLG* psd) = 0;
    virtual DWORD CommDlgExtendedError() = 0;

    virtual COLORREF GetSysColor(int32_t index) = 0;
    virtual void* GlobalLock(HGLOBAL block) = 0;
    virtual BOOL GlobalUnlock(HGLOBAL block) = 0;
    // 0 when freed; the handle itself when it names no block.
    virtual HGLOBAL GlobalFree(HGLOBAL block) = 0;
    // The block's size in bytes; 0 for a handle that names no block.
    virtual std::size_t GlobalSize(HGLOBAL block) = 0;
    // Copies count bytes; the two ranges may overlap.
    virtual void RtlMoveMemory(void* destination, const void* source, std::size_t count) = 0;
};

// The library in force: a test's double while one is in place, else the
// one the application installed. With neither: error 91, as for an object
// variable that was never set.
DialogLibrary& Library();

}  // namespace comdlg

namespace rt {
template <>
ServiceSlot<comdlg::DialogLibrary>& ServiceSlot<comdlg::DialogLibrary>::get();
}  // namespace rt
