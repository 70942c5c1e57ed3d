#pragma once
// Form1, the viewer's window: an "Open" button across the top and below it
// the text box that shows the chosen file, one character per byte, in the
// font "Iran System".
#include "dialogs/clsCommonDialog.h"
#include "platform/runtime/as_new.h"
#include "platform/gui/controls.h"
#include "platform/runtime/text.h"

class Form1 : public rt::Form {
public:
    Form1();

    rt::CommandButton cmdOpen{*this};
    rt::TextBox txtView{*this, {.Locked = true, .MultiLine = true, .ScrollBars = rt::vbBoth}};

private:
    void cmdOpen_Click();
    void Form_Resize();

    rt::AsNew<clsCommonDialog> xx;
    rt::Text fileName;
};
