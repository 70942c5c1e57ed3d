#include "platform/qt/text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QRegion>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <iterator>
#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>

#include "platform/qt/cell_painter.h"
#include "platform/qt/find_bar.h"
#include "platform/qt/iran_system_font.h"
#include "platform/qt/raster_target.h"
#include "platform/qt/selection_mime_data.h"
#include "platform/runtime/error.h"

namespace rt::qt {
namespace {

void setBar(QScrollBar* bar, std::uint64_t max, std::uint64_t page, std::uint64_t scale)
{
    bar->setRange(0, ScrollBarValue(max, scale));
    bar->setPageStep(int(std::max<std::uint64_t>(1, page / scale)));
    bar->setSingleStep(1);
}

// Draws a scroll bar as the application's style does, but its groove, its
// handle and its arrows from pictures kept for their size and state: Fusion
// fills them with gradients, and the handle of a bar across a wide window
// took longer to draw than a screen of text.
class KeptPartsStyle : public QProxyStyle {
public:
    KeptPartsStyle() : QProxyStyle(QApplication::style()->name()) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, p, widget);
            return;
        }
        QStyleOptionSlider rest = *bar;
        if (bar->subControls & SC_ScrollBarGroove) {
            groove_.draw(*this, *bar, SC_ScrollBarGroove, bar->rect, p, widget);
            rest.subControls &= ~SC_ScrollBarGroove;
        }
        if (bar->subControls & SC_ScrollBarSlider) {
            // With room around the handle for what the style draws at its edges.
            const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
            handle_.draw(*this, *bar, SC_ScrollBarSlider, handle.adjusted(-2, -2, 2, 2), p, widget);
            rest.subControls &= ~SC_ScrollBarSlider;
        }
        for (auto [arrow, kept] : {std::pair(SC_ScrollBarSubLine, &subLine_), std::pair(SC_ScrollBarAddLine, &addLine_)})
            if (bar->subControls & arrow) {
                kept->draw(*this, *bar, arrow, subControlRect(CC_ScrollBar, bar, arrow, widget), p, widget);
                rest.subControls &= ~arrow;
            }
        QProxyStyle::drawComplexControl(control, &rest, p, widget);
    }

private:
    // One part of a bar, the rectangle `area` of it, as last drawn.
    class Part {
    public:
        void draw(const KeptPartsStyle& style, const QStyleOptionSlider& bar, SubControl part, const QRect& area,
                  QPainter* p, const QWidget* widget) const
        {
            const qreal dpr = p->device() ? p->device()->devicePixelRatio() : 1;
            // What the part looks like does not hang on where it lies.
            // An arrow may look spent at its end of the bar.
            const bool arrow = part == SC_ScrollBarSubLine || part == SC_ScrollBarAddLine;
            const Kept key{area.size(),
                           bar.rect.size(),
                           bar.orientation,
                           bar.state,
                           bar.activeSubControls,
                           bar.direction,
                           dpr,
                           bar.palette.cacheKey(),
                           arrow && bar.sliderValue == bar.minimum,
                           arrow && bar.sliderValue == bar.maximum};
            if (!kept_ || !(*kept_ == key)) {
                QImage picture(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
                picture.setDevicePixelRatio(dpr);
                picture.fill(Qt::transparent);
                QStyleOptionSlider only = bar;
                only.subControls = part;
                QPainter into(&picture);
                into.translate(-area.topLeft());
                style.QProxyStyle::drawComplexControl(CC_ScrollBar, &only, &into, widget);
                into.end();
                picture_ = picture;
                kept_ = key;
            }
            // Written straight: Qt blends an image of a bar's height on a
            // pool of threads, whose waking takes longer than the blend.
            if (!DrawPremultiplied(*p, area.topLeft(), picture_)) p->drawImage(area.topLeft(), picture_);
        }

    private:
        struct Kept {
            QSize size, barSize;
            Qt::Orientation orientation;
            QStyle::State state;
            QStyle::SubControls active;
            Qt::LayoutDirection direction;
            qreal dpr;
            qint64 palette;
            bool atMinimum, atMaximum;
            friend bool operator==(const Kept&, const Kept&) = default;
        };
        mutable std::optional<Kept> kept_;
        mutable QImage picture_;
    };
    Part groove_, handle_, subLine_, addLine_;
};

// A scroll bar that repaints only when what it draws changes: its handle's
// place and size, or an end reached. In a long text a page down moves the
// value by far less than a pixel of the handle, and a frame would otherwise
// repaint both bars in full.
class SteadyScrollBar : public QScrollBar {
public:
    explicit SteadyScrollBar(Qt::Orientation orientation) : QScrollBar(orientation) { setStyle(&style_); }
    // The bar lets go of its style before the style goes.
    ~SteadyScrollBar() override { setStyle(nullptr); }

protected:
    void sliderChange(SliderChange change) override
    {
        if (change == SliderValueChange && drawn_ && look() == *drawn_) return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* e) override
    {
        drawn_ = look();
        QScrollBar::paintEvent(e);
    }

private:
    struct Look {
        QRect handle;
        bool atMinimum, atMaximum;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
    }
    std::optional<Look> drawn_;
    KeptPartsStyle style_;
};

// Text boxes alive: the last one to go releases the shared outlines.
int liveViews = 0;

enum class Zoom : std::uint8_t { None, In, Out, Reset };

// Ctrl with plus (or =, on the same key without Shift), minus or 0, from
// the main keys or the keypad.
Zoom zoomOf(const QKeyEvent* k)
{
    const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::ControlModifier) return Zoom::None;
    switch (k->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return Zoom::In;
    case Qt::Key_Minus: return Zoom::Out;
    case Qt::Key_0: return Zoom::Reset;
    default: return Zoom::None;
    }
}

QRectF toQt(const PixelRect& r) { return QRectF(r.x, r.y, r.width, r.height); }

// The text box's own find keys: Ctrl+F, F3 and Shift+F3; and / with no
// modifier, which only opens the bar from the text itself.
enum class FindKey : std::uint8_t { None, Open, Slash, Next, Previous };

FindKey findKeyOf(const QKeyEvent* k)
{
    if (k->matches(QKeySequence::Find)) return FindKey::Open;
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    if (k->key() == Qt::Key_F3 && mods == Qt::NoModifier) return FindKey::Next;
    if (k->key() == Qt::Key_F3 && mods == Qt::ShiftModifier) return FindKey::Previous;
    if (k->text() == QLatin1String("/") && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return FindKey::Slash;
    return FindKey::None;
}

// Behind the text of every match in view but the selected one.
const QColor kMarkColor(255, 214, 92);

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent), painter_(std::make_unique<CellPainter>())
{
    ++liveViews;
    selection_.setPlacement(placement_);
    QFont f(QString::fromLatin1(kIranSystemFamily));
    f.setPointSizeF(10.5);
    f.setWeight(QFont::Normal);
    setFont(f);
    updateFont();
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal));
    // Ctrl+wheel zooms over the bars too, where a bar would page.
    verticalScrollBar()->installEventFilter(this);
    horizontalScrollBar()->installEventFilter(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(false);
    // Cells run left to right, the text being in display order already,
    // whatever the direction of the rest of the window.
    setLayoutDirection(Qt::LeftToRight);
    viewport()->setCursor(Qt::IBeamCursor);
    // Every paint fills the whole viewport: nothing under it is painted first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    updateScrollBars();
}

TextView::~TextView()
{
    if (--liveViews == 0) ReleaseSharedOutlines();
}

void TextView::setBytes(std::string&& bytes) { setBytes(Bytes(std::move(bytes))); }

void TextView::setBytes(Bytes&& bytes)
{
    try {
        TextDocument next(std::move(bytes));
        replaceDocument(std::move(next));
    } catch (const std::bad_alloc&) {
        Raise(errOutOfMemory);
    }
}

void TextView::setText(std::u16string_view text)
{
    try {
        std::string bytes(text.size(), '\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            bytes[i] = text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
        TextDocument next(std::move(bytes));
        replaceDocument(std::move(next));
    } catch (const std::bad_alloc&) {
        Raise(errOutOfMemory);
    } catch (const std::length_error&) {
        // A length beyond what std::string can hold is reported in the same way as exhausted
        // memory.
        Raise(errOutOfMemory);
    }
}

void TextView::replaceDocument(TextDocument&& doc)
{
    doc_ = std::move(doc);
    selection_.reset();
    textDirection_ = TextDirection(doc_);
    scroll_ = layout().opening(doc_);
    // The caret starts where the view opens, so the first key moves from
    // what is in view rather than scrolling to the far edge.
    if (edge() == Edge::Right) selection_.moveTo(doc_.line(LineNumber{0}).end, Anchor::Move);
    if (findBar_) findBar_->textReplaced();
    updateScrollBars();
    // Where the old text or the new one draws, as one rectangle: a region
    // of a rectangle a row costs the paint and the X server more than the
    // pixels it leaves out.
    viewport()->update((inked_ | InkedRegion(scene())).boundingRect());
}

void TextView::selectAll()
{
    selection_.selectAll();
    viewport()->update();
}

std::string TextView::selectedBytes() const
{
    const auto from = selectionStart().value;
    return std::string(doc_.bytes().substr(std::size_t(from), std::size_t(selectionEnd().value - from)));
}

void TextView::copy() const { toClipboard(QClipboard::Clipboard); }

void TextView::toClipboard(QClipboard::Mode mode) const
{
    const ByteOffset from = selectionStart(), to = selectionEnd();
    if (from == to) return;
    // A selection too large to copy (memory) leaves the clipboard as it was.
    try {
        QGuiApplication::clipboard()->setMimeData(new SelectionMimeData(doc_, from, to, font_->characterSet()), mode);
    } catch (const std::bad_alloc&) {
    }
}

void TextView::setSelection(ByteOffset anchor, ByteOffset caret)
{
    selection_.set(anchor, caret);
    selectionChanged();
}

QRectF TextView::cellRect(LineNumber line, Cells column) const
{
    const TextLayout at = layout();
    if (line.value < doc_.lineCount()) column += at.start(doc_, doc_.line(line));
    return toQt(at.cellRect(line, column));
}

void TextView::setPlacement(Placement placement)
{
    if (placement == placement_) return;
    placement_ = placement;
    selection_.setPlacement(placement);
    // As the text opened in it, at the top line in view.
    scroll_ = {scroll_.top, layout().opening(doc_).left};
    updateScrollBars();
    viewport()->update();
}

QMenu* TextView::createContextMenu()
{
    auto* menu = new QMenu(this);
    QAction* copyAction = menu->addAction(tr("&Copy"), this, [this] { copy(); });
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(!selection_.empty());
    menu->addSeparator();
    QAction* all = menu->addAction(tr("Select &All"), this, [this] { selectAll(); });
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(doc_.size() > 0);
    QAction* find = menu->addAction(tr("&Find…"), this, [this] { openFind(); });
    find->setShortcut(QKeySequence::Find);
    if (saveAsUnicode_ && *saveAsUnicode_) {
        menu->addSeparator();
        // Run once the menu is gone: the handler opens a dialog.
        menu->addAction(tr("Save as &Unicode text…"), this, [this] {
            QMetaObject::invokeMethod(
                this, [this] { if (saveAsUnicode_ && *saveAsUnicode_) (*saveAsUnicode_)(); }, Qt::QueuedConnection);
        });
    }
    menu->addSeparator();
    QAction* reading = menu->addAction(tr("&Right to Left Reading Order"));
    reading->setCheckable(true);
    reading->setChecked(placement_ == Placement::Reading);
    connect(reading, &QAction::toggled, this,
            [this](bool on) { setPlacement(on ? Placement::Reading : Placement::Grid); });
    return menu;
}

// ---- find ----

FindBar* TextView::findBar()
{
    if (!findBar_) findBar_ = new FindBar(this);
    return findBar_;
}

void TextView::openFind() { findBar()->open(); }

void TextView::findBarShown(bool shown)
{
    setViewportMargins(0, 0, 0, shown ? findBar_->sizeHint().height() : 0);
    layOutFindBar();
}

void TextView::layOutFindBar()
{
    if (!findBar_ || findBar_->isHidden()) return;
    // In the room below the text, above the horizontal scroll bar.
    const QRect v = viewport()->geometry();
    findBar_->setGeometry(v.left(), v.bottom() + 1, v.width(), findBar_->sizeHint().height());
}

void TextView::showMatch(ByteOffset begin, ByteOffset end)
{
    const Line l = doc_.lineAt(begin);
    const bool fromRight = placement_ == Placement::Reading && LineDirection(doc_, l) == Direction::RightToLeft;
    const ByteOffset caret = fromRight ? begin : end, anchor = fromRight ? end : begin;
    selection_.set(anchor, caret);
    TextLayout at = layout();
    if (l.number.value < at.scroll.top || l.number.value >= at.scroll.top + at.fullRows()) {
        const std::uint64_t half = at.fullRows() / 2;
        at.scroll.top = l.number.value > half ? l.number.value - half : 0;
    }
    // Both ends in view when the match fits, its reading start first.
    at.scroll = at.showing(doc_, l.number, doc_.columnOf(l, anchor));
    scrollTo(at.showing(doc_, l.number, doc_.columnOf(l, caret)));
    viewport()->update();
}

void TextView::setMarked(std::u16string_view query)
{
    if (FoldForSearch(query).empty()) {
        if (!marked_) return;
        marked_.reset();
    } else if (!marked_ || marked_->folded() != FoldForSearch(query)) {
        marked_ = std::make_unique<TextSearch>(query);
    } else {
        return;
    }
    viewport()->update();
}

const std::vector<QRectF>& TextView::markRects(const TextLayout& at)
{
    markRects_.clear();
    if (!marked_ || at.scroll.top >= doc_.lineCount()) return markRects_;
    const CellSpan painted = at.paintedColumns();
    Line l = doc_.line(LineNumber{at.scroll.top});
    for (std::uint64_t r = 0, rows = at.rowsInView(); r < rows; ++r) {
        const Cells start = at.start(doc_, l);
        if (painted.to > start && l.begin != l.end) {
            // Only the bytes in view are looked at, however long the line.
            const ByteOffset from = doc_.offsetAt(l, painted.from > start ? painted.from - start : 0);
            const ByteOffset to = std::min(l.end, ByteOffset{doc_.offsetAt(l, painted.to - start).value + 1});
            marked_->matchesIn(doc_, l, from, to, marks_);
            const qreal y = at.y(l.number);
            for (const TextMatch& m : marks_)
                markRects_.emplace_back(QPointF(at.x(start + doc_.columnOf(l, m.begin)), y),
                                        QPointF(at.x(start + doc_.columnOf(l, m.end)), y + at.lineHeight));
        }
        if (l.number.value + 1 >= doc_.lineCount()) break;
        l = doc_.nextLine(l);
    }
    return markRects_;
}

// ---- font and scrolling ----

TextLayout TextView::layout() const
{
    return TextLayout{font_->cellWidth(), font_->lineHeight(), viewport()->width(), viewport()->height(),
                      scroll_,           placement_,           edge(),              doc_.widestLine()};
}

Edge TextView::edge() const
{
    return placement_ == Placement::Reading && textDirection_ == Direction::RightToLeft ? Edge::Right : Edge::Left;
}

void TextView::updateFont()
{
    QFont shown = font();
    if (zoomedTo_ > 0) shown.setPointSizeF(zoomedTo_);
    font_ = std::make_unique<CellFont>(shown, logicalDpiY() > 0 ? logicalDpiY() : 96);
    warmStarted_ = false;
    horizontalScrollBar()->setSingleStep(1);
}

double TextView::shownPointSize() const
{
    if (zoomedTo_ > 0) return zoomedTo_;
    return font().pointSizeF() > 0 ? font().pointSizeF() : 10.5;
}

void TextView::zoomBy(int steps)
{
    double size = shownPointSize();
    // A size a little off the steps (8.25) steps to its neighbours.
    constexpr double kSame = 1e-6;
    for (; steps > 0; --steps) {
        const auto next = std::find_if(kZoomSizes.begin(), kZoomSizes.end(), [&](double s) { return s > size + kSame; });
        if (next == kZoomSizes.end()) break;
        size = *next;
    }
    for (; steps < 0; ++steps) {
        const auto next = std::find_if(kZoomSizes.rbegin(), kZoomSizes.rend(), [&](double s) { return s < size - kSame; });
        if (next == kZoomSizes.rend()) break;
        size = *next;
    }
    if (std::abs(size - shownPointSize()) < kSame) return;
    showAt(std::abs(size - font().pointSizeF()) < kSame ? 0 : size);
}

void TextView::resetZoom()
{
    if (zoomedTo_ > 0) showAt(0);
}

void TextView::showAt(double points)
{
    const TextLayout before = layout();
    zoomedTo_ = points;
    updateFont();
    scroll_ = layout().keeping(doc_, before);
    updateScrollBars();
    viewport()->update();
}

void TextView::updateScrollBars()
{
    const TextLayout at = layout();
    laidOutWidth_ = at.width;
    const ScrollPosition max = at.maxScroll(doc_);
    rowScale_ = ScrollBarScale(max.top);
    columnScale_ = ScrollBarScale(max.left);
    syncing_ = true;
    setBar(verticalScrollBar(), max.top, at.fullRows(), rowScale_);
    setBar(horizontalScrollBar(), max.left, at.fullColumns(), columnScale_);
    syncing_ = false;
    scrollTo(scroll_);
}

void TextView::scrollTo(ScrollPosition to)
{
    to = layout().clamp(doc_, to);
    if (to != scroll_) {
        scroll_ = to;
        updateText();
    }
    syncScrollBars();
}

void TextView::syncScrollBars()
{
    syncing_ = true;
    verticalScrollBar()->setValue(ScrollBarValue(scroll_.top, rowScale_));
    horizontalScrollBar()->setValue(ScrollBarValue(scroll_.left, columnScale_));
    syncing_ = false;
}

void TextView::scrollContentsBy(int, int)
{
    if (syncing_) return;
    const ScrollPosition bars{ScrollBarPosition(verticalScrollBar()->value(), rowScale_),
                              ScrollBarPosition(horizontalScrollBar()->value(), columnScale_)};
    scroll_ = layout().clamp(doc_, bars);
    updateText();
}

void TextView::selectionChanged()
{
    const ByteOffset caret = selection_.caret();
    const Line l = doc_.lineAt(caret);
    scrollTo(layout().showing(doc_, l.number, doc_.columnOf(l, caret)));
    if (findBar_) findBar_->selectionMoved();
    updateText();
}

// Rasterising every glyph takes longer than a frame: it waits for the first
// frame and then goes on a slice at a time between events, so the window
// appears and answers at once, and a file opened later paints with its
// glyphs rasterised already.
void TextView::warmGlyphs()
{
    constexpr int kTilesASlice = 64;
    warmScheduled_ = false;
    if (painter_->warm(*font_, viewport()->devicePixelRatioF(), kTilesASlice)) {
        warmScheduled_ = true;
        QTimer::singleShot(0, this, &TextView::warmGlyphs);
    }
}

void TextView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    layOutFindBar();
    TextLayout before = layout();
    before.width = laidOutWidth_;
    scroll_ = layout().keeping(doc_, before);
    updateScrollBars();
    viewport()->update();
}

void TextView::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // Has to come before updateScrollBars, which counts rows and columns with the new cell
        // size.
        updateFont();
        updateScrollBars();
        viewport()->update();
    }
}

// ---- painting ----

TextScene TextView::scene()
{
    const TextLayout at = layout();
    std::optional<ByteOffset> caret;
    if (hasFocus()) caret = this->caret();
    return TextScene{doc_,
                     *font_,
                     at,
                     selectionStart(),
                     selectionEnd(),
                     caret,
                     palette().base(),
                     palette().highlight(),
                     palette().color(QPalette::Text),
                     palette().color(QPalette::HighlightedText),
                     &markRects(at),
                     kMarkColor};
}

void TextView::updateText() { viewport()->update(inked_ | InkedRegion(scene())); }

void TextView::paintEvent(QPaintEvent*)
{
    if (!warmStarted_) {
        // Once this frame has had a frame's time to reach the screen.
        constexpr int kWarmAfterMs = 20;
        warmStarted_ = warmScheduled_ = true;
        QTimer::singleShot(kWarmAfterMs, this, &TextView::warmGlyphs);
    }
    QPainter p(viewport());
    const TextScene now = scene();
    painter_->paint(p, now);
    inked_ = InkedRegion(now);
}

// ---- keys and mouse ----

bool TextView::event(QEvent* e)
{
    // Copy and select all are the text box's own, not the window's shortcuts.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k == QKeySequence::Copy || k == QKeySequence::SelectAll || zoomOf(k) != Zoom::None ||
            findKeyOf(k) != FindKey::None) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TextView::keyPressEvent(QKeyEvent* e)
{
    if (e == QKeySequence::Copy) {
        copy();
        return;
    }
    if (e == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    switch (findKeyOf(e)) {
    case FindKey::Open:
    case FindKey::Slash: openFind(); return;
    case FindKey::Next: findBar()->findNext(SearchDirection::Forward); return;
    case FindKey::Previous: findBar()->findNext(SearchDirection::Backward); return;
    case FindKey::None: break;
    }
    if (e->key() == Qt::Key_Escape && findBar_ && !findBar_->isHidden()) {
        findBar_->close();
        return;
    }
    switch (zoomOf(e)) {
    case Zoom::In: zoomBy(1); return;
    case Zoom::Out: zoomBy(-1); return;
    case Zoom::Reset: resetZoom(); return;
    case Zoom::None: break;
    }
    const Anchor anchor = e->modifiers() & Qt::ShiftModifier ? Anchor::Keep : Anchor::Move;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const std::uint64_t page = layout().fullRows();
    switch (e->key()) {
    case Qt::Key_Left: selection_.move(ctrl ? CaretMove::WordLeft : CaretMove::Left, anchor); break;
    case Qt::Key_Right: selection_.move(ctrl ? CaretMove::WordRight : CaretMove::Right, anchor); break;
    case Qt::Key_Up: selection_.moveLines(-1, anchor); break;
    case Qt::Key_Down: selection_.moveLines(1, anchor); break;
    case Qt::Key_PageUp:
        scrollTo({scroll_.top > page ? scroll_.top - page : 0, scroll_.left});
        selection_.moveLines(-std::int64_t(page), anchor);
        break;
    case Qt::Key_PageDown:
        scrollTo({scroll_.top + page, scroll_.left});
        selection_.moveLines(std::int64_t(page), anchor);
        break;
    case Qt::Key_Home: moveToReading(Toward::Start, ctrl ? Reach::Text : Reach::Line, anchor); break;
    case Qt::Key_End: moveToReading(Toward::End, ctrl ? Reach::Text : Reach::Line, anchor); break;
    default:
        // Read-only: no key types, deletes or pastes.
        e->ignore();
        return;
    }
    selectionChanged();
    e->accept();
}

void TextView::moveToReading(Toward end, Reach reach, Anchor anchor)
{
    Line l = doc_.lineAt(caret());
    if (reach == Reach::Text) l = doc_.line(LineNumber{end == Toward::Start ? 0 : doc_.lineCount() - 1});
    selection_.moveTo(end == Toward::Start ? ReadingStart(doc_, l, placement_) : ReadingEnd(doc_, l, placement_),
                      anchor);
}

void TextView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    dragging_ = true;
    const QPointF at = e->position();
    selection_.moveTo(layout().hit(doc_, at.x(), at.y()),
                      e->modifiers() & Qt::ShiftModifier ? Anchor::Keep : Anchor::Move);
    selectionChanged();
}

void TextView::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    const QPointF at = e->position();
    selection_.moveTo(layout().hit(doc_, at.x(), at.y()), Anchor::Keep);
    selectionChanged();
}

void TextView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    dragging_ = false;
    // What the mouse selected is the X11 selection, for a middle-click paste.
    if (QGuiApplication::clipboard()->supportsSelection()) toClipboard(QClipboard::Selection);
}

void TextView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    dragging_ = false;
    const QPointF at = e->position();
    selection_.selectWordAt(layout().hit(doc_, at.x(), at.y()));
    selectionChanged();
    if (QGuiApplication::clipboard()->supportsSelection()) toClipboard(QClipboard::Selection);
}

void TextView::wheelEvent(QWheelEvent* e)
{
    if (!zoomWheel(e)) QAbstractScrollArea::wheelEvent(e);
}

bool TextView::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Wheel && (watched == verticalScrollBar() || watched == horizontalScrollBar()))
        return zoomWheel(static_cast<QWheelEvent*>(e));
    return QAbstractScrollArea::eventFilter(watched, e);
}

bool TextView::zoomWheel(QWheelEvent* e)
{
    if (!(e->modifiers() & Qt::ControlModifier)) return false;
    // A smooth wheel turns in parts of a notch of 120.
    wheelTurned_ += e->angleDelta().y();
    const int notches = wheelTurned_ / 120;
    wheelTurned_ -= notches * 120;
    if (notches != 0) zoomBy(notches);
    e->accept();
    return true;
}

void TextView::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createContextMenu();
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TextView::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    // The caret is painted only with focus, so gaining or losing it needs a repaint.
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

}  // namespace rt::qt
