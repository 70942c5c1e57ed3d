#pragma once
// The runtime's window and controls. Places and sizes are in twips, 1440 to
// the inch (20 to a point), as floating-point values; the runtime maps them
// to the screen's pixels at its real resolution.
//
// A form is the base of a window of the program; its controls are members
// of the derived window, created with the form they belong to. Events are
// delivered on the one thread through the handlers set in `Click` and
// `Resize`.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/bytes.h"
#include "platform/runtime/handles.h"
#include "platform/runtime/text.h"

namespace rt {

class Form;
struct FormPeer;     // the window on the screen
struct ControlPeer;  // a control's widget

// What every control has: its place and size in its form, in twips, and its
// place in the form's tab order.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    // A negative width or height (or one the screen cannot hold) is refused
    // with error 380 and changes nothing.
    void SetLeft(double twips);
    void SetTop(double twips);
    void SetWidth(double twips);
    void SetHeight(double twips);
    void Move(double left, double top, double width, double height);

    // 0 is first. Setting a control's index moves it to that place and the
    // others after it one on; an index past the last moves it to the end.
    // A negative index: error 380.
    int16_t TabIndex() const;
    void SetTabIndex(int16_t index);

protected:
    Control(Form& form, std::unique_ptr<ControlPeer> peer);
    ControlPeer& peer() const { return *peer_; }

private:
    friend class Form;
    void place();

    Form& form_;
    std::unique_ptr<ControlPeer> peer_;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// A push button.
class CommandButton : public Control {
public:
    explicit CommandButton(Form& form);
    ~CommandButton() override;

    const Text& Caption() const { return caption_; }
    void SetCaption(const Text& caption);

    // Runs when the user presses the button.
    std::function<void()> Click;

private:
    Text caption_;
};

enum ScrollBarConstants : int16_t { vbSBNone = 0, vbHorizontal = 1, vbVertical = 2, vbBoth = 3 };

// The text box: it shows one character per byte, each byte given to its
// font unchanged, so a font of the Iran System code page draws the bytes of
// a file as their glyphs. The runtime's text box is the read-only viewer
// kind: locked, multi-line, with both scroll bars and no wrapping; the user
// scrolls, selects and copies. It holds a file of any size that memory
// holds and draws only the lines in view.
class TextBox : public Control {
public:
    // The properties fixed when the box is made.
    struct Design {
        bool Locked = true;
        bool MultiLine = true;
        ScrollBarConstants ScrollBars = vbBoth;
    };

    // A design other than the one the runtime's text box is (locked,
    // multi-line, both bars) is refused with error 380.
    TextBox(Form& form, Design design);
    ~TextBox() override;

    bool Locked() const { return true; }
    bool MultiLine() const { return true; }
    ScrollBarConstants ScrollBars() const { return vbBoth; }

    // The whole text, each character one byte: a character above 0xFF,
    // which no byte holds, is kept as '?'.
    void SetText(std::u16string_view text);
    // The bytes of a file, each one character, taken without a copy. When
    // the box cannot hold them (error 7), it keeps its previous text.
    void SetText(Bytes&& bytes);
    void SetText(std::string&& bytes);
    // The text as characters, each the code of its byte.
    rt::Text Text() const;
    // The number of characters.
    int64_t Length() const;

    // Writes the whole text to the file named `fileName` as Unicode text
    // (UTF-8, logical order, line ends as they are), whole or not at all,
    // never over the file the text was read from. A save longer than half a
    // second shows its progress over the window with Cancel, which stops it
    // with error 18 and leaves no file. Errors: those of SaveUnicodeText
    // (unicode_text_file.h), each with its reason.
    void SaveUnicodeText(const rt::Text& fileName);
    // Runs when the user picks "Save as Unicode text…" in the box's context
    // menu, which offers it only while this is set.
    std::function<void()> SaveAsUnicode;

    const rt::Text& FontName() const { return fontName_; }
    double FontSize() const { return fontSize_; }  // points
    void SetFontName(const rt::Text& name);
    // A size of 0 points or less, or above 2048, is refused with error 380.
    void SetFontSize(double points);

private:
    void applyFont();

    rt::Text fontName_;
    double fontSize_ = 8.25;
};

// A window with a title, an icon and an inner (client) area of its own.
class Form {
public:
    Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form();

    const Text& Caption() const { return caption_; }
    void SetCaption(const Text& caption);

    // The inner area, in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;
    void SetClientSize(double width, double height);

    // The window's icon from the bytes of an image (PNG); bytes that are no
    // image the runtime reads: error 380.
    void SetIcon(std::string_view imageBytes);

    // Shows the window centred on the screen, the first control in the tab
    // order holding the focus. Its first Resize comes as it is shown.
    void Show();

    // The window's handle, for records that name an owner window.
    HWND hWnd() const { return hWnd_; }

    // Runs when the window is first shown and whenever its size changes.
    std::function<void()> Resize;

    // Runs when the user drops a file on the window (on any of its
    // controls), with the file's full path, once the drop is over. Only one
    // local file is taken, never a folder, and only as a copy or a link: a
    // drag that offers nothing but a move is refused, since its source
    // would take the file as moved and may delete it.
    std::function<void(const Text& path)> FileDropped;

private:
    friend class Control;
    friend class CommandButton;
    friend class TextBox;
    void enlist(Control& control);
    void dismiss(Control& control);
    void orderTabs();

    std::unique_ptr<FormPeer> peer_;
    HWND hWnd_ = 0;
    Text caption_;
    std::vector<Control*> tabOrder_;
};

}  // namespace rt
