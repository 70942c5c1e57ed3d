#pragma once
// The dialog library on Qt's own widget dialogs (never native ones), so it
// behaves the same everywhere and tests can drive it offscreen.
#include "platform/dialogs/library.h"
#include "platform/qt/dialog_runner.h"

namespace comdlg::qt {

enum class FileDialogKind { Open, Save };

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

private:
    BOOL GetFileName(OPENFILENAME* ofn, FileDialogKind kind);

    // Every dialog call ends in one of these, which record its outcome for
    // CommDlgExtendedError: 0 after success or a cancel.
    BOOL succeed();
    BOOL fail(Failure failure);

    DWORD lastError_ = 0;
};

// The one Qt library, which rt::qt::InstallServices installs.
QtDialogLibrary& QtLibrary();

}  // namespace comdlg::qt
