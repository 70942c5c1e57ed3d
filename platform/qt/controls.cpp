// The runtime's window and controls on Qt widgets.
#include "platform/gui/controls.h"

#include <QBuffer>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/qt/iran_system_font.h"
#include "platform/qt/text_view.h"
#include "platform/qt/twips.h"
#include "platform/qt/windows.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/unicode_text_file.h"

namespace rt::qt {
namespace {

// The one local file a drag brings, when it brings exactly one and it is
// not a folder; else nothing. A name whose bytes are not UTF-8 is refused
// too: as text it would name another file.
std::optional<QString> droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1) return std::nullopt;
    const QUrl& url = urls.front();
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == u"localhost")) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    if (utf8.hasError()) return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir()) return std::nullopt;
    return path;
}

// How a drop is taken: as a copy, or a link when that is all the source
// offers; never as a move.
std::optional<Qt::DropAction> dropActionFor(Qt::DropActions possible)
{
    if (possible & Qt::CopyAction) return Qt::CopyAction;
    if (possible & Qt::LinkAction) return Qt::LinkAction;
    return std::nullopt;
}

class FormWindow final : public QWidget {
public:
    explicit FormWindow(Form& form) : form_(form) { setAcceptDrops(true); }

    // Decoding a large icon took a few milliseconds of the start: it is
    // decoded once the window has shown its first frame.
    void setIconLater(QByteArray image)
    {
        icon_ = std::move(image);
        if (painted_) applyIcon();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (std::exchange(painted_, true) || icon_.isEmpty()) return;
        // The window's own background comes first; its controls may paint
        // in a later pass, which a decode should not hold up.
        constexpr int kAfterFirstFrameMs = 20;
        QTimer::singleShot(kAfterFirstFrameMs, this, [this] { applyIcon(); });
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Resize is tested on each event because it may be unset. A size set while the window is
        // hidden is reported by Qt when the window is shown, so the callback can first run from
        // within Show().
        if (form_.Resize) form_.Resize();
    }

    void dragEnterEvent(QDragEnterEvent* event) override { take(*event); }
    // The proposed action follows the keys held (Shift proposes a move):
    // ours is set again at every step.
    void dragMoveEvent(QDragMoveEvent* event) override { take(*event); }

    void dropEvent(QDropEvent* event) override
    {
        const std::optional<QString> path = take(*event);
        if (!path) return;
        // The handler reads the whole file; the source's drag must not wait
        // for that.
        QMetaObject::invokeMethod(
            this, [this, text = path->toStdU16String()] {
                if (form_.FileDropped) form_.FileDropped(text);
            },
            Qt::QueuedConnection);
    }

private:
    void applyIcon()
    {
        if (icon_.isEmpty()) return;
        QPixmap image;
        // Its header was read when it was set; a body that no longer reads
        // leaves the window without an icon.
        if (image.loadFromData(icon_)) setWindowIcon(QIcon(image));
        icon_.clear();
    }

    std::optional<QString> take(QDropEvent& event)
    {
        const std::optional<QString> path = form_.FileDropped ? droppedFile(event.mimeData()) : std::nullopt;
        const std::optional<Qt::DropAction> action = dropActionFor(event.possibleActions());
        if (!path || !action) {
            event.ignore();
            return std::nullopt;
        }
        event.setDropAction(*action);
        event.accept();
        return path;
    }

    Form& form_;
    QByteArray icon_;
    bool painted_ = false;
};

// Pixels for a length in twips; error 380 for what no widget can take.
int toPixels(double twips, double twipsPerPixel, bool mayBeNegative)
{
    const double pixels = RoundHalfEven(twips / twipsPerPixel);
    // Written as a negated <= so that NaN fails too. The sign is tested on the twips, not the
    // pixels: at 15 twips per pixel a width of -1 rounds to 0 pixels and would otherwise pass.
    if (!(std::fabs(pixels) <= QWIDGETSIZE_MAX) || (!mayBeNegative && twips < 0))
        Raise(errInvalidPropertyValue);
    return static_cast<int>(pixels);
}

QString toQString(std::u16string_view text)
{
    // The length is passed along, so the text needs no closing NUL.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace
}  // namespace rt::qt

namespace rt {

struct FormPeer {
    QPointer<qt::FormWindow> window;
};

struct ControlPeer {
    QPointer<QWidget> widget;
};

// --- Control -------------------------------------------------------------

Control::Control(Form& form, std::unique_ptr<ControlPeer> peer) : form_(form), peer_(std::move(peer))
{
    form_.enlist(*this);
    place();
}

Control::~Control()
{
    // Uses the form's tab order, so the form must still exist when a control is destroyed.
    form_.dismiss(*this);
    delete peer_->widget.data();
}

void Control::Move(double left, double top, double width, double height)
{
    const QWidget& window = *form_.peer_->window;
    const double x = qt::TwipsPerPixelX(window), y = qt::TwipsPerPixelY(window);
    qt::toPixels(left, x, true);
    qt::toPixels(top, y, true);
    qt::toPixels(width, x, false);
    qt::toPixels(height, y, false);
    qt::toPixels(left + width, x, true);
    qt::toPixels(top + height, y, true);
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    place();
}

void Control::SetLeft(double twips) { Move(twips, top_, width_, height_); }
void Control::SetTop(double twips) { Move(left_, twips, width_, height_); }
void Control::SetWidth(double twips) { Move(left_, top_, twips, height_); }
void Control::SetHeight(double twips) { Move(left_, top_, width_, twips); }

// Edges are rounded rather than sizes, so that controls that meet in twips
// meet on the screen.
void Control::place()
{
    const QWidget& window = *form_.peer_->window;
    const double x = qt::TwipsPerPixelX(window), y = qt::TwipsPerPixelY(window);
    const int left = qt::toPixels(left_, x, true), top = qt::toPixels(top_, y, true);
    peer_->widget->setGeometry(left, top, qt::toPixels(left_ + width_, x, true) - left,
                               qt::toPixels(top_ + height_, y, true) - top);
}

int16_t Control::TabIndex() const
{
    const auto& order = form_.tabOrder_;
    // The index is not stored but is the control's place in the form's list, which it joins on
    // construction.
    return static_cast<int16_t>(std::find(order.begin(), order.end(), this) - order.begin());
}

void Control::SetTabIndex(int16_t index)
{
    if (index < 0) Raise(errInvalidPropertyValue);
    auto& order = form_.tabOrder_;
    order.erase(std::find(order.begin(), order.end(), this));
    // The size is taken after the erase, so an index past the end means last. With A, B, C, moving
    // A to 1 gives B, A, C; moving it to 9 gives B, C, A.
    order.insert(order.begin() + std::min<std::size_t>(static_cast<std::size_t>(index), order.size()),
                 this);
    form_.orderTabs();
}

// --- CommandButton -------------------------------------------------------

namespace {

std::unique_ptr<ControlPeer> peerFor(QWidget* widget)
{
    auto peer = std::make_unique<ControlPeer>();
    peer->widget = widget;
    // Qt does not show a child added to a window that is already visible unless asked.
    widget->show();
    return peer;
}

}  // namespace

CommandButton::CommandButton(Form& form)
    : Control(form, peerFor(new QPushButton(form.peer_->window)))
{
    QObject::connect(static_cast<QPushButton*>(peer().widget.data()), &QPushButton::clicked,
                     [this] {
                         // Click is read at the time of each click, so it can be set or replaced
                         // after construction.
                         if (Click) Click();
                     });
}

CommandButton::~CommandButton() = default;

void CommandButton::SetCaption(const Text& caption)
{
    static_cast<QPushButton&>(*peer().widget).setText(qt::toQString(caption));
    caption_ = caption;
}

// --- TextBox -------------------------------------------------------------

namespace {

qt::TextView& viewOf(ControlPeer& peer) { return static_cast<qt::TextView&>(*peer.widget); }

}  // namespace

TextBox::TextBox(Form& form, Design design) : Control(form, peerFor(new qt::TextView(form.peer_->window)))
{
    if (!design.Locked || !design.MultiLine || design.ScrollBars != vbBoth)
        Raise(errInvalidPropertyValue);
    const QFont font = peer().widget->font();
    fontName_ = font.family().toStdU16String();
    fontSize_ = font.pointSizeF();
    viewOf(peer()).offerSaveAsUnicode(&SaveAsUnicode);
}

TextBox::~TextBox() { viewOf(peer()).offerSaveAsUnicode(nullptr); }

void TextBox::SaveUnicodeText(const rt::Text& fileName)
{
    qt::TextView& view = viewOf(peer());
    // The document, not the view: it stays as it is while the file is written.
    const TextDocument doc = view.document();
    // A save that takes longer than half a second (a large text takes
    // seconds) shows how far it is, with Cancel; the window takes no input
    // meanwhile. Until then, a wait cursor.
    QProgressDialog progress(QCoreApplication::translate("TextBox", "Saving as Unicode text…"),
                             QCoreApplication::translate("TextBox", "Cancel"), 0, 1000, view.window());
    progress.setWindowTitle(QStringLiteral("Zarvelin"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        bool waiting = true;
        void end()
        {
            if (std::exchange(waiting, false)) QGuiApplication::restoreOverrideCursor();
        }
        ~Restore() { end(); }
    } cursor;
    rt::SaveUnicodeText(doc.bytes(), fileName, doc.source(), view.cellFont().characterSet(),
                        [&](std::uint64_t done, std::uint64_t total) {
                            progress.setValue(int(done * 1000 / std::max<std::uint64_t>(total, 1)));
                            if (progress.isVisible()) cursor.end();
                            return !progress.wasCanceled();
                        });
}

void TextBox::SetText(std::u16string_view text) { viewOf(peer()).setText(text); }

void TextBox::SetText(Bytes&& bytes) { viewOf(peer()).setBytes(std::move(bytes)); }

void TextBox::SetText(std::string&& bytes) { viewOf(peer()).setBytes(std::move(bytes)); }

rt::Text TextBox::Text() const
{
    const std::string_view bytes = viewOf(peer()).document().bytes();
    rt::Text text(bytes.size(), u'\0');
    // Each byte becomes the character of the same number. Without the unsigned step, 0xE9 could be
    // sign-extended to U+FFE9 instead of U+00E9.
    std::transform(bytes.begin(), bytes.end(), text.begin(),
                   [](char b) { return static_cast<char16_t>(static_cast<unsigned char>(b)); });
    return text;
}

int64_t TextBox::Length() const { return static_cast<int64_t>(viewOf(peer()).length()); }

void TextBox::SetFontName(const rt::Text& name)
{
    fontName_ = name;
    applyFont();
}

void TextBox::SetFontSize(double points)
{
    // The negated form refuses NaN as well; 0 is refused and 2048 accepted.
    if (!(points > 0 && points <= 2048)) Raise(errInvalidPropertyValue);
    fontSize_ = points;
    applyFont();
}

void TextBox::applyFont()
{
    QFont font = peer().widget->font();
    font.setFamily(qt::toQString(fontName_));
    font.setPointSizeF(fontSize_);
    peer().widget->setFont(font);
}

// --- Form ----------------------------------------------------------------

Form::Form() : peer_(std::make_unique<FormPeer>())
{
    peer_->window = new qt::FormWindow(*this);
    hWnd_ = qt::RegisterWindow(peer_->window);
}

Form::~Form()
{
    qt::UnregisterWindow(peer_->window);
    delete peer_->window.data();
}

void Form::SetCaption(const Text& caption)
{
    // Qt reads "[*]" as the place of a modified mark and drops it; doubled,
    // it is shown as written (a file may well be named so).
    QString title = qt::toQString(caption);
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    peer_->window->setWindowTitle(title);
    caption_ = caption;
}

double Form::ScaleWidth() const { return peer_->window->width() * qt::TwipsPerPixelX(*peer_->window); }

double Form::ScaleHeight() const { return peer_->window->height() * qt::TwipsPerPixelY(*peer_->window); }

void Form::SetClientSize(double width, double height)
{
    qt::FormWindow& window = *peer_->window;
    const int w = qt::toPixels(width, qt::TwipsPerPixelX(window), false);
    const int h = qt::toPixels(height, qt::TwipsPerPixelY(window), false);
    window.resize(w, h);
}

void Form::SetIcon(std::string_view imageBytes)
{
    QByteArray bytes(imageBytes.data(), qsizetype(imageBytes.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The header only: an image the runtime cannot read is refused now.
    if (!reader.canRead() || !reader.size().isValid()) Raise(errInvalidPropertyValue);
    peer_->window->setIconLater(std::move(bytes));
}

void Form::Show()
{
    qt::FormWindow& window = *peer_->window;
    for (Control* control : tabOrder_) {
        if (control->peer_->widget->focusPolicy() & Qt::TabFocus) {
            control->peer_->widget->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const auto centre = [&] {
        const QSize size = window.frameGeometry().size();
        window.move(area.x() + (area.width() - size.width()) / 2,
                    area.y() + (area.height() - size.height()) / 2);
    };
    centre();
    window.show();
    // Where the window system puts a frame round the window as it is shown,
    // the frame is known now: centre the whole of it.
    centre();
}

void Form::enlist(Control& control) { tabOrder_.push_back(&control); }

void Form::dismiss(Control& control)
{
    tabOrder_.erase(std::remove(tabOrder_.begin(), tabOrder_.end(), &control), tabOrder_.end());
}

void Form::orderTabs()
{
    // Links neighbours front to back: A, B, C becomes A-B, then B-C. Starting at 1 leaves nothing
    // to do for an empty list or a single control.
    for (std::size_t i = 1; i < tabOrder_.size(); ++i)
        QWidget::setTabOrder(tabOrder_[i - 1]->peer_->widget, tabOrder_[i]->peer_->widget);
}

}  // namespace rt
