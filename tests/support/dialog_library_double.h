#pragma once
// The test double for the dialog library. Each platform function calls the
// test's script for it (a std::function) and counts the calls; an unscripted
// dialog behaves as a plain cancel. While a DialogLibraryDouble is alive it
// stands in for the installed library (the wrapper sees it through
// comdlg::Library()). Memory blocks are the platform's own table. Buffers behind a record's pointers live only for the
// call: a script copies what it wants to check.
#include <functional>
#include <map>
#include <string>

#include "platform/dialogs/library.h"
#include "platform/dialogs/memory.h"

namespace testing_support {

class DialogLibraryDouble final : public comdlg::DialogLibrary {
public:
    DialogLibraryDouble() : scope_(*this) {}

    std::function<comdlg::BOOL(comdlg::OPENFILENAME*)> onOpen, onSave;
    std::function<int16_t(comdlg::LPCSTR, comdlg::LPSTR, comdlg::WORD)> onFileTitle;
    std::function<comdlg::BOOL(comdlg::CHOOSECOLOR*)> onChooseColor;
    std::function<comdlg::BOOL(comdlg::CHOOSEFONT*)> onChooseFont;
    std::function<comdlg::BOOL(comdlg::PRINTDLG*)> onPrintDlg;
    std::function<comdlg::BOOL(comdlg::PAGESETUPDLG*)> onPageSetupDlg;
    std::function<comdlg::COLORREF(int32_t)> onSysColor;

    // What CommDlgExtendedError reports; a script sets it for a failure.
    comdlg::DWORD extendedError = 0;
    // Calls per platform function name ("GetOpenFileNameA", ...), and the
    // order of all calls.
    std::map<std::string, int> calls;
    std::string log;

    comdlg::BOOL GetOpenFileNameA(comdlg::OPENFILENAME* ofn) override
    {
        note("GetOpenFileNameA");
        return onOpen ? onOpen(ofn) : 0;
    }
    comdlg::BOOL GetSaveFileNameA(comdlg::OPENFILENAME* ofn) override
    {
        note("GetSaveFileNameA");
        return onSave ? onSave(ofn) : 0;
    }
    int16_t GetFileTitleA(comdlg::LPCSTR file, comdlg::LPSTR title, comdlg::WORD cch) override
    {
        note("GetFileTitleA");
        return onFileTitle ? onFileTitle(file, title, cch) : -1;
    }
    comdlg::BOOL ChooseColorA(comdlg::CHOOSECOLOR* cc) override
    {
        note("ChooseColorA");
        return onChooseColor ? onChooseColor(cc) : 0;
    }
    comdlg::BOOL ChooseFontA(comdlg::CHOOSEFONT* cf) override
    {
        note("ChooseFontA");
        return onChooseFont ? onChooseFont(cf) : 0;
    }
    comdlg::BOOL PrintDlgA(comdlg::PRINTDLG* pd) override
    {
        note("PrintDlgA");
        return onPrintDlg ? onPrintDlg(pd) : 0;
    }
    comdlg::BOOL PageSetupDlgA(comdlg::PAGESETUPDLG* psd) override
    {
        note("PageSetupDlgA");
        return onPageSetupDlg ? onPageSetupDlg(psd) : 0;
    }
    comdlg::DWORD CommDlgExtendedError() override
    {
        note("CommDlgExtendedError");
        return extendedError;
    }
    comdlg::COLORREF GetSysColor(int32_t index) override
    {
        note("GetSysColor");
        return onSysColor ? onSysColor(index) : 0x00010101u * static_cast<comdlg::COLORREF>(index);
    }
    void* GlobalLock(comdlg::HGLOBAL block) override
    {
        note("GlobalLock");
        return comdlg::GlobalLockBlock(block);
    }
    comdlg::BOOL GlobalUnlock(comdlg::HGLOBAL block) override
    {
        note("GlobalUnlock");
        return comdlg::GlobalUnlockBlock(block);
    }
    comdlg::HGLOBAL GlobalFree(comdlg::HGLOBAL block) override
    {
        note("GlobalFree");
        return comdlg::GlobalFree(block);
    }
    std::size_t GlobalSize(comdlg::HGLOBAL block) override
    {
        note("GlobalSize");
        return comdlg::GlobalSize(block);
    }
    void RtlMoveMemory(void* destination, const void* source, std::size_t count) override
    {
        note("RtlMoveMemory");
        comdlg::RtlMoveMemory(destination, source, count);
    }

private:
    void note(const char* name)
    {
        ++calls[name];
        log += name;
        log += ';';
    }

    rt::ScopedService<comdlg::DialogLibrary> scope_;
};

}  // namespace testing_support
