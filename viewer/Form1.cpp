#include "viewer/Form1.h"

#include "platform/gui/message_box.h"
#include "platform/runtime/error_mode.h"
#include "platform/runtime/file_input.h"
#include "viewer/form1_icon.h"

using namespace rt;

namespace {

// What the text box shows until a file is read: the window's own code.
constexpr char16_t InitialListing[] =
    u"// Form1's code\r\n"
    u"AsNew<clsCommonDialog> xx;\r\n"
    u"Text fileName;\r\n"
    u"\r\n"
    u"void Form1::cmdOpen_Click()\r\n"
    u"{\r\n"
    u"    // ResumeNext\r\n"
    u"    xx->VBGetOpenFileName(fileName);\r\n"
    u"    SetCaption(u\"Zarvelin \" u\"  \" + fileName);\r\n"
    u"    OpenForInput(fileName, 1);\r\n"
    u"    txtView.SetText(Input(FileLen(fileName), 1));\r\n"
    u"    Close(1);\r\n"
    u"}\r\n"
    u"\r\n"
    u"void Form1::Form_Resize()\r\n"
    u"{\r\n"
    u"    // ResumeNext\r\n"
    u"    txtView.SetWidth(ScaleWidth());\r\n"
    u"    txtView.SetHeight(ScaleHeight() - cmdOpen.Height() - 100);\r\n"
    u"    cmdOpen.SetWidth(ScaleWidth());\r\n"
    u"}\r\n";

}  // namespace

Form1::Form1()
{
    SetCaption(u"Zarvelin");
    SetClientSize(7110, 6540);
    SetIcon(Form1Icon());

    cmdOpen.Move(0, 0, 6615, 375);
    cmdOpen.SetCaption(u"Open");

    txtView.Move(0, 480, 6615, 5775);
    txtView.SetFontName(u"Iran System");
    txtView.SetFontSize(10.5);
    txtView.SetText(InitialListing);

    txtView.SetTabIndex(0);
    cmdOpen.SetTabIndex(1);

    cmdOpen.Click = [this] { cmdOpen_Click(); };
    Resize = [this] { Form_Resize(); };
    txtView.SaveAsUnicode = [this] { txtView_SaveAsUnicode(); };
}

// The Open command. Each statement runs on its own: one that fails is
// skipped and the next runs, so a cancelled dialog or a file that cannot be
// read leaves the text box as it was, and file 1 is always closed.
void Form1::cmdOpen_Click()
{
    ResumeNext({
        [&] { xx->VBGetOpenFileName(fileName); },
        [&] { SetCaption(u"Zarvelin " u"  " + fileName); },
        [&] { OpenForInput(fileName, 1); },
        [&] { txtView.SetText(Input(FileLen(fileName), 1)); },
        [&] { Close(1); },
    });
}

std::optional<RuntimeError> Form1::ShowFile(const Text& path)
{
    fileName = path;
    return ResumeNext({
        [&] { SetCaption(u"Zarvelin " u"  " + fileName); },
        [&] { OpenForInput(fileName, 1); },
        [&] { txtView.SetText(Input(FileLen(fileName), 1)); },
        [&] { Close(1); },
    });
}

// The resize rule: both controls as wide as the window, the text box as
// tall as the room below the button allows. Too little room for it (less
// than the button and 100 twips) is refused and its height kept.
void Form1::Form_Resize()
{
    ResumeNext({
        [&] { txtView.SetWidth(ScaleWidth()); },
        [&] { txtView.SetHeight(ScaleHeight() - cmdOpen.Height() - 100); },
        [&] { cmdOpen.SetWidth(ScaleWidth()); },
    });
}

namespace {

// Tells the user that the text was not saved under `unicodeName`, and why:
// the name isolated left to right, a left-to-right mark after each slash,
// as the reason quotes a path, so it reads from its root among Persian
// folder names.
void tellNotSaved(const Text& unicodeName, const char* reason)
{
    Text shown;
    for (const char16_t c : unicodeName) (shown += c) += c == u'/' ? u"\u200E" : u"";
    MsgBox(u"\"\u2066" + shown + u"\u2069\" was not saved as Unicode text: " + FromUtf8(reason) + u".", vbExclamation,
           u"Zarvelin");
}

}  // namespace

// The text box's "Save as Unicode text…": a name from the save dialog
// (starting in the shown file's folder, asking before a file is replaced,
// ".txt" added when no extension is typed), then the whole text written as
// Unicode. Unlike the Open command this tells the user what failed, with
// the reason: a file the user asked for was not written.
void Form1::txtView_SaveAsUnicode()
{
    Text unicodeName;
    try {
        const std::size_t slash = fileName.rfind(u'/');
        const Text InitDir = slash == Text::npos ? Text() : fileName.substr(0, slash == 0 ? 1 : slash);
        if (!xx->VBGetSaveFileName(unicodeName, Text(), true, Text(u"Unicode text (*.txt)|*.txt|All (*.*)| *.*"), 1,
                                   InitDir, Text(u"Save as Unicode text"), Text(u"txt"), hWnd()))
            return;
        txtView.SaveUnicodeText(unicodeName);
    } catch (const RuntimeError& e) {
        // Stopped by the user: nothing was written, and nothing to tell.
        if (e.Number() == errUserInterrupt) return;
        tellNotSaved(unicodeName, e.what());
    } catch (const std::exception& e) {
        tellNotSaved(unicodeName, e.what());
    }
}

