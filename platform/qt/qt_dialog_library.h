#pragma once
// The dialog library on Qt's own widget dialogs (never native ones), so it
// behaves the same everywhere and tests can drive it offscreen.
#include "platform/dialogs/library.h"

namespace comdlg::qt {

class QtDialogLibrary final : public DialogLibrary {
public:
    BOOL GetOpenFileNameA(OPENFILENAME* ofn) override;
    BOOL GetSaveFileNameA(OPENFILENAME* ofn) override;
    int16_t GetFileTitleA(LPCSTR lpszFile, LPSTR lpszTitle, WORD cchSize) override;
    BOOL ChooseColorA(CHOOSECOLOR* cc) override;
    BOOL ChooseFontA(CHOOSEFONT* cf) override;
    BOOL PrintDlgA(PRINTDLG* pd) override;
    BOOL PageSetupDlgA(PAGESETUPDLG* psd) override;
    DWORD CommDlgExtendedError() override;
    COLORREF GetSysColor(int32_t index) override;
    void* GlobalLock(HGLOBAL block) override;
    BOOL GlobalUnlock(HGLOBAL block) override;
    HGLOBAL GlobalFree(HGLOBAL block) override;
    std::size_t GlobalSize(HGLOBAL block) override;
    void RtlMoveMemory(void* destination, const void* source, std::size_t count) override;

    // Each dialog call records its outcome here: 0 after success or cancel.
    void SetExtendedError(DWORD code) { lastError_ = code; }

private:
    BOOL GetFileName(OPENFILENAME* ofn, bool save);

    DWORD lastError_ = 0;
};

// The one Qt library, which rt::qt::InstallServices installs.
QtDialogLibrary& QtLibrary();

}  // namespace comdlg::qt
