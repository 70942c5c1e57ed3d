#pragma once
// Form1, the viewer's window: an "Open" button across the top and below it
// the text box that shows the chosen file, one character per byte, in the
// font "Iran System".
#include <optional>

#include "dialogs/clsCommonDialog.h"
#include "platform/runtime/as_new.h"
#include "platform/gui/controls.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"

class Form1 : public rt::Form {
public:
    Form1();

    // A file named from outside the window (the command line, a file
    // dropped on it) is shown as the Open command shows the one its dialog
    // gives: `fileName` takes the path, so the next Open starts there, and
    // the command's other statements run with it. Hands back the first
    // error that kept the file from the text box, for the caller to report.
    std::optional<rt::RuntimeError> ShowFile(const rt::Text& path);

    rt::CommandButton cmdOpen{*this};
    rt::TextBox txtView{*this, {.Locked = true, .MultiLine = true, .ScrollBars = rt::vbBoth}};

private:
    void cmdOpen_Click();
    void Form_Resize();
    void txtView_SaveAsUnicode();

    rt::AsNew<clsCommonDialog> xx;
    rt::Text fileName;
};
