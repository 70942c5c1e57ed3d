/*
 * Draws a byte document as rows of fixed-width cells and turns keys and mouse into a caret, a
 * selection and a scroll position. Input becomes a byte offset through hit or the step functions,
 * moveCaret stores it and scrolls it into view, and paintEvent later redraws from that state. The
 * exact position is held in top_ and left_; the scroll bars only mirror it, perhaps in coarser
 * steps, and syncing_ stops their updates from feeding back. A new document, font or size must go
 * through updateScrollBars, which recomputes the steps and ranges and pulls the position back
 * inside them.
 */
#include "platform/qt/text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QtMath>
#include <new>
#include <stdexcept>

#include "platform/qt/iran_system_font.h"
#include "platform/runtime/error.h"
#include "platform/runtime/iran_system.h"

namespace rt {
namespace {

// Room between the frame and the first cell, as a text box leaves it.
constexpr qreal kMargin = 3;

// Scroll bars take int values; past this, they count in larger steps.
constexpr std::uint64_t kBarLimit = std::uint64_t(1) << 30;

// Divides rounding up, so the scaled range fits the limit: a range of 2^30 + 1 gives 2, and 3 *
// 2^30 gives 3.
std::uint64_t scaleFor(std::uint64_t range) { return range <= kBarLimit ? 1 : (range + kBarLimit - 1) / kBarLimit; }

// The maximum is rounded up so that the last, partial step can be reached: max 10 at scale 4 gives
// 3 steps. Step 3 then stands for 12, which scrollContentsBy cuts back to 10.
void setBar(QScrollBar* bar, std::uint64_t max, std::uint64_t page, std::uint64_t scale)
{
    bar->setRange(0, int((max + scale - 1) / scale));
    bar->setPageStep(int(std::max<std::uint64_t>(1, page / scale)));
    bar->setSingleStep(1);
}

// Text boxes alive: the last one to go releases the shared outlines.
int liveViews = 0;

// Glyphs of one run, with their positions.
struct Run {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // Reserving up front spares the lists from growing repeatedly while a screenful of glyphs is
    // gathered.
    Run()
    {
        glyphs.reserve(8192);
        positions.reserve(8192);
    }
    void add(quint32 g, QPointF at)
    {
        glyphs.append(g);
        positions.append(at);
    }
};

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    ++liveViews;
    QFont f(QString::fromLatin1(kIranSystemFamily));
    f.setPointSizeF(10.5);
    f.setWeight(QFont::Normal);
    setFont(f);
    // font_ has to exist before updateScrollBars below, which divides by its cell sizes. The
    // direct call does not depend on setFont sending a font change.
    updateFont();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(false);
    // Cells run left to right, the text being in display order already,
    // whatever the direction of the rest of the window.
    setLayoutDirection(Qt::LeftToRight);
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent fills the whole viewport itself, so a fill by Qt would be wasted.
    viewport()->setAutoFillBackground(false);
    updateScrollBars();
}

TextView::~TextView()
{
    if (--liveViews == 0) ReleaseSharedOutlines();
}

void TextView::setBytes(std::string&& bytes)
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
    anchor_ = caret_ = ByteOffset{0};
    wantedColumn_ = 0;
    top_ = 0;
    left_ = 0;
    // The position is already 0 here, so scrollTo sees no change and requests no repaint; the
    // update below is what shows the new text.
    updateScrollBars();
    viewport()->update();
}

void TextView::selectAll()
{
    // Both ends are set directly, not through moveCaret, so the view stays where it is and does
    // not jump to the end of the text.
    anchor_ = ByteOffset{0};
    caret_ = ByteOffset{doc_.size()};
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
    const std::uint64_t from = selectionStart().value, to = selectionEnd().value;
    // An empty selection leaves the clipboard alone, so a plain click does not wipe out what was
    // selected earlier.
    if (from == to) return;
    // A selection too large to copy (memory) leaves the clipboard as it was.
    try {
        // Shapes as drawn, with their neighbours on the line; line ends and
        // TABs stay themselves.
        QString text;
        text.reserve(qsizetype(to - from));
        for (std::uint64_t i = from; i < to; ++i) {
            const unsigned char b = byteAt(i);
            if (b == '\r' || b == '\n' || b == '\t') {
                text.append(QChar(b));
                continue;
            }
            const auto neighbour = [&](std::uint64_t at) {
                const unsigned char n = byteAt(at);
                return n == '\r' || n == '\n' ? iransystem::kNone : int(n);
            };
            // The limits are the document's, not the selection's: the first and last selected
            // bytes take their shapes from neighbours outside the selection, just as on the
            // screen.
            const int left = i > 0 ? neighbour(i - 1) : iransystem::kNone;
            const int right = i + 1 < doc_.size() ? neighbour(i + 1) : iransystem::kNone;
            // Every shape is in the Basic Multilingual Plane.
            text.append(QChar(char16_t(font_->codePoint(left, b, right))));
        }
        // Held by the unique_ptr until the clipboard takes ownership, so a failed allocation in
        // between does not leak it.
        auto mime = std::make_unique<QMimeData>();
        mime->setText(text);
        const std::string_view bytes = doc_.bytes().substr(std::size_t(from), std::size_t(to - from));
        // This QByteArray constructor copies, so the clipboard data stays valid after the document
        // is replaced.
        mime->setData(QString::fromLatin1(kBytesMimeType), QByteArray(bytes.data(), qsizetype(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(mime.release(), mode);
    } catch (const std::bad_alloc&) {
    }
}

// Offsets past the end are cut to it, and the ends may come in either order: in a text of 10
// bytes, anchor 20 and caret 4 select [4, 10). The anchor is stored first because moveCaret is
// told to keep it.
void TextView::setSelection(ByteOffset anchor, ByteOffset caret)
{
    const ByteOffset end{doc_.size()};
    anchor_ = std::min(anchor, end);
    moveCaret(std::min(caret, end), Anchor::Keep, Column::Track);
}

QRectF TextView::cellRect(LineNumber line, Cells column) const
{
    // Both values become floating point before the subtraction; as unsigned numbers they would
    // wrap for a cell left of the view. Column 2 with left_ at 5 lies 3 cells to the left.
    const qreal x = kMargin + (qreal(column) - qreal(left_)) * font_->cellWidth();
    const qreal y = (qreal(line.value) - qreal(top_)) * font_->lineHeight();
    return QRectF(x, y, font_->cellWidth(), font_->lineHeight());
}

QMenu* TextView::createContextMenu()
{
    auto* menu = new QMenu(this);
    QAction* copyAction = menu->addAction(tr("&Copy"), this, [this] { copy(); });
    copyAction->setShortcut(QKeySequence::Copy);
    // Decided once, as the menu is built, so each opening needs a newly created menu.
    copyAction->setEnabled(selectionStart() != selectionEnd());
    menu->addSeparator();
    QAction* all = menu->addAction(tr("Select &All"), this, [this] { selectAll(); });
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(doc_.size() > 0);
    return menu;
}

// ---- font and scrolling ----

void TextView::updateFont()
{
    // A screen that reports no resolution is taken as 96 dots per inch. Callers must refresh the
    // scroll bars afterwards, since the cell size may have changed.
    font_ = std::make_unique<CellFont>(font(), logicalDpiY() > 0 ? logicalDpiY() : 96);
    WarmGlyphCache(*font_, QImage::Format_ARGB32_Premultiplied);
    WarmGlyphCache(*font_, QImage::Format_RGB32);
    horizontalScrollBar()->setSingleStep(1);
}

// Counts whole rows only: 205 pixels at 20 a line give 10. The minimum of 1 keeps paging moving
// and the scroll arithmetic valid in a viewport lower than one line.
std::uint64_t TextView::fullRows() const
{
    return std::max<std::uint64_t>(1, std::uint64_t(viewport()->height() / font_->lineHeight()));
}

Cells TextView::fullColumns() const
{
    // The inner maximum stops a viewport narrower than the margin from giving a negative width,
    // which must not reach the unsigned type.
    return std::max<Cells>(1, Cells(std::max<qreal>(0, viewport()->width() - kMargin) / font_->cellWidth()));
}

void TextView::updateScrollBars()
{
    const std::uint64_t rows = fullRows(), lines = doc_.lineCount();
    const std::uint64_t maxTop = lines > rows ? lines - rows : 0;
    // Room for the caret after the widest line.
    const Cells width = doc_.widestLine() + 1, columns = fullColumns();
    const Cells maxLeft = width > columns ? width - columns : 0;
    rowScale_ = scaleFor(maxTop);
    columnScale_ = scaleFor(maxLeft);
    // Narrowing a range can change a bar's value, which calls scrollContentsBy; without the flag
    // that would overwrite top_ and left_ with rounded positions.
    syncing_ = true;
    setBar(verticalScrollBar(), maxTop, rows, rowScale_);
    setBar(horizontalScrollBar(), maxLeft, columns, columnScale_);
    syncing_ = false;
    scrollTo(std::min(top_, maxTop), std::min(left_, maxLeft));
}

void TextView::scrollTo(std::uint64_t top, Cells left)
{
    const std::uint64_t rows = fullRows(), lines = doc_.lineCount();
    const std::uint64_t maxTop = lines > rows ? lines - rows : 0;
    const Cells width = doc_.widestLine() + 1, columns = fullColumns();
    const Cells maxLeft = width > columns ? width - columns : 0;
    top = std::min(top, maxTop);
    left = std::min(left, maxLeft);
    if (top != top_ || left != left_) {
        top_ = top;
        left_ = left;
        viewport()->update();
    }
    // Runs even when the position has not moved, because the caller may have just changed the
    // scale or range under the bars.
    syncScrollBars();
}

void TextView::syncScrollBars()
{
    syncing_ = true;
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    // Rounded up, so that only the true start shows as 0: top_ 5 at a scale of 4 gives 2. top_
    // itself stays 5, as the flag keeps scrollContentsBy from turning the 2 back into 8.
    v->setValue(top_ == 0 ? 0 : std::max(1, int((top_ + rowScale_ - 1) / rowScale_)));
    h->setValue(left_ == 0 ? 0 : std::max(1, int((left_ + columnScale_ - 1) / columnScale_)));
    syncing_ = false;
}

// The deltas are ignored, since they count bar steps and not pixels. The position is read from the
// bars' values and the viewport repainted whole, not shifted.
void TextView::scrollContentsBy(int, int)
{
    if (syncing_) return;
    top_ = std::uint64_t(verticalScrollBar()->value()) * rowScale_;
    left_ = Cells(horizontalScrollBar()->value()) * columnScale_;
    const std::uint64_t rows = fullRows(), lines = doc_.lineCount();
    // The bar's maximum was rounded up, so its last step can lie past the last valid top line.
    top_ = std::min(top_, lines > rows ? lines - rows : 0);
    const Cells width = doc_.widestLine() + 1, columns = fullColumns();
    left_ = std::min(left_, width > columns ? width - columns : 0);
    viewport()->update();
}

void TextView::ensureCaretVisible()
{
    const Line l = doc_.lineAt(caret_);
    const Cells column = doc_.columnOf(l, caret_);
    const std::uint64_t rows = fullRows();
    const Cells columns = fullColumns();
    std::uint64_t top = top_;
    Cells left = left_;
    if (l.number.value < top) top = l.number.value;
    else if (l.number.value >= top + rows) top = l.number.value - rows + 1;
    if (column < left) left = column;
    else if (column >= left + columns) left = column - columns + 1;
    scrollTo(top, left);
}

void TextView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // A larger viewport lowers the furthest scroll position, so the view may be pulled back here
    // to avoid empty space below the text.
    updateScrollBars();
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

void TextView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().base());
    if (top_ >= doc_.lineCount()) return;

    const CellFont& f = *font_;
    const qreal cw = f.cellWidth();
    const int lineHeight = f.lineHeight();
    // Rounded up to include a partly visible bottom row, unlike fullRows: 205 pixels at 20 a line
    // give 11 here.
    const std::uint64_t rows = std::uint64_t(viewport()->height() + lineHeight - 1) / std::uint64_t(lineHeight);
    // One cell more on each side: glyphs that overhang their cell (final
    // yeh, reh) reach into view from there.
    const Cells first = left_ > 0 ? left_ - 1 : 0;
    const Cells last = left_ + Cells(viewport()->width() / cw) + 3;
    const auto x = [&](Cells c) { return kMargin + (qreal(c) - qreal(left_)) * cw; };
    const bool boxes = f.isIranSystem();
    // Italic leans each line about its own baseline.
    const qreal lean = f.italic() ? 0.2 : 0;
    const std::uint64_t selFrom = selectionStart().value, selTo = selectionEnd().value;
    // Without focus this is a number no line in view has, so caretX stays -1 and no caret is
    // drawn.
    const LineNumber caretLine = hasFocus() ? doc_.lineAt(caret_).number : LineNumber{~std::uint64_t(0)};

    // Every line in view goes into one run of text and one of box drawing.
    Run text, box;
    QRegion selected;
    QList<QRectF> strokes;
    qreal caretX = -1, caretY = 0;
    Line l = doc_.line(LineNumber{top_});
    for (std::uint64_t r = 0; r < rows; ++r) {
        const qreal y = qreal(r) * lineHeight;
        const std::uint64_t from = doc_.offsetAt(l, first).value;
        // Read back from the offset and not assumed to be `first`: a byte can cover several cells
        // and begin before that one.
        Cells column = doc_.columnOf(l, ByteOffset{from});
        const Cells firstColumn = column;

        // The selection behind the text; a selected line end shows as one cell.
        const std::uint64_t a = std::max(selFrom, l.begin.value), b = std::min(selTo, l.next.value);
        if (a < b) {
            // Offsets inside the line break are cut to the line's end before being turned into
            // columns. For a line with begin 0, end 5 and next 7 and one cell a byte, selecting 3
            // to 7 gives columns 3 to 5, then 6 with the extra cell.
            const Cells c0 = doc_.columnOf(l, ByteOffset{std::min(a, l.end.value)});
            Cells c1 = doc_.columnOf(l, ByteOffset{std::min(b, l.end.value)});
            if (b > l.end.value) ++c1;
            const QRectF rect(QPointF(x(c0), y), QPointF(x(c1), y + lineHeight));
            p.fillRect(rect, palette().highlight());
            // A region holds whole pixels, so the rectangle is widened outward to cover its
            // fractional edges.
            selected += rect.toAlignedRect();
        }

        const std::uint64_t end = l.end.value;
        const qreal baseline = y + f.baseline();
        // Box glyphs are drawn under a vertical scale, so the position is divided by it
        // beforehand. Scaled back, a point boxTop() below boxY lands at y - 0.5, whatever the
        // scale.
        const qreal boxY = (y - 0.5) / f.boxScale() - f.boxTop();
        // The byte just outside the view still counts as a neighbour, so a letter at the left edge
        // keeps its shape while scrolling sideways.
        int left = from > l.begin.value ? byteAt(from - 1) : iransystem::kNone;
        for (std::uint64_t o = from; o < end && column < last; ++o) {
            const unsigned char byte = byteAt(o);
            const int right = o + 1 < end ? byteAt(o + 1) : iransystem::kNone;
            // Blanks add no glyph, but they still advance the column and become the next byte's
            // left neighbour.
            if (byte != '\t' && byte != ' ') {
                const quint32 g = f.glyph(left, byte, right);
                if (boxes && iransystem::IsBoxDrawing(byte)) box.add(g, QPointF(x(column), boxY));
                else text.add(g, QPointF(x(column) + lean * baseline, baseline));
            }
            column = AdvanceCells(column, byte);
            left = byte;
        }
        // Lines are measured by columns, so they run under spaces and TABs too. They are kept for
        // later because draw paints them once in each colour.
        if ((f.underline() || f.strikeOut()) && column > firstColumn) {
            const qreal thick = std::max<qreal>(1, f.raw().lineThickness());
            if (f.underline())
                strokes.append(QRectF(x(firstColumn), baseline + f.raw().underlinePosition(), x(column) - x(firstColumn), thick));
            if (f.strikeOut())
                strokes.append(QRectF(x(firstColumn), baseline - f.raw().xHeight() / 2, x(column) - x(firstColumn), thick));
        }
        if (l.number == caretLine) {
            caretX = x(doc_.columnOf(l, caret_));
            caretY = y;
        }
        if (l.number.value + 1 >= doc_.lineCount()) break;
        l = doc_.nextLine(l);
    }

    // Paints everything gathered above in one colour, so that the same glyphs can be laid down
    // twice without shaping the text again.
    const auto draw = [&](const QColor& color) {
        p.setPen(color);
        if (!text.glyphs.isEmpty()) {
            QGlyphRun run;
            run.setRawFont(f.raw());
            run.setGlyphIndexes(text.glyphs);
            run.setPositions(text.positions);
            p.save();
            // The shear moves a point by -lean * y, and each glyph was stored with lean * baseline
            // added, so the two cancel on the baseline: at a baseline of 100, 20 is added and 20
            // taken off.
            if (lean != 0) p.shear(-lean, 0);
            p.drawGlyphRun(QPointF(0, 0), run);
            p.restore();
        }
        if (!box.glyphs.isEmpty()) {
            // Stretched to the line's full height, so frames meet line to line.
            QGlyphRun run;
            run.setRawFont(f.raw());
            run.setGlyphIndexes(box.glyphs);
            run.setPositions(box.positions);
            p.save();
            p.scale(1, f.boxScale());
            p.drawGlyphRun(QPointF(0, 0), run);
            p.restore();
        }
        for (const QRectF& s : strokes) p.fillRect(s, color);
    };
    draw(palette().color(QPalette::Text));
    if (!selected.isEmpty()) {
        p.save();
        // The second pass repeats the same runs inside the selection only. Letters keep their
        // joined shapes, and one crossing the edge changes colour exactly there.
        p.setClipRegion(selected);
        draw(palette().color(QPalette::HighlightedText));
        p.restore();
    }
    // A caret scrolled out to the left has a negative x and is skipped by the same test as no
    // caret at all.
    if (caretX >= 0) p.fillRect(QRectF(caretX, caretY, 1, lineHeight), palette().color(QPalette::Text));
}

// ---- keys and mouse ----

bool TextView::event(QEvent* e)
{
    // Copy and select all are the text box's own, not the window's shortcuts.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k == QKeySequence::Copy || k == QKeySequence::SelectAll) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which
            // keyPressEvent then handles.
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

// Nearly all caret movement ends here. Anchor::Move drops the selection and Anchor::Keep extends
// it; Column::Track records the new column for later vertical moves, while Column::Keep leaves the
// recorded one.
void TextView::moveCaret(ByteOffset to, Anchor anchor, Column column)
{
    caret_ = to;
    if (anchor == Anchor::Move) anchor_ = to;
    if (column == Column::Track) wantedColumn_ = doc_.columnOf(doc_.lineAt(to), to);
    ensureCaretVisible();
    viewport()->update();
}

// From a line's beginning the caret goes to the end of the line before, ahead of its break, so a
// two-byte line break is crossed in one step. stepRight does the same in the other direction.
ByteOffset TextView::stepLeft(ByteOffset at) const
{
    const Line l = doc_.lineAt(at);
    if (at > l.begin) return ByteOffset{at.value - 1};
    if (l.number.value == 0) return at;
    return doc_.line(LineNumber{l.number.value - 1}).end;
}

ByteOffset TextView::stepRight(ByteOffset at) const
{
    const Line l = doc_.lineAt(at);
    if (at < l.end) return ByteOffset{at.value + 1};
    return l.next;
}

// Passes the rest of the word, then the gap, and stops at the next word or the line's end. With
// letters as word bytes, offset 1 in "ab  cd" goes to 4.
ByteOffset TextView::wordRight(ByteOffset at) const
{
    const Line l = doc_.lineAt(at);
    if (at >= l.end) return l.next;
    std::uint64_t o = at.value;
    while (o < l.end.value && iransystem::IsWordByte(byteAt(o))) ++o;
    while (o < l.end.value && !iransystem::IsWordByte(byteAt(o))) ++o;
    return ByteOffset{o};
}

// Tests the byte before the caret: first back over the gap, then to the word's start. In "ab  cd"
// offset 4 goes to 0.
ByteOffset TextView::wordLeft(ByteOffset at) const
{
    const Line l = doc_.lineAt(at);
    if (at <= l.begin) return stepLeft(at);
    std::uint64_t o = at.value;
    while (o > l.begin.value && !iransystem::IsWordByte(byteAt(o - 1))) --o;
    while (o > l.begin.value && iransystem::IsWordByte(byteAt(o - 1))) --o;
    return ByteOffset{o};
}

// Aims for wantedColumn_, not the current column, so passing through a short line does not lose
// the original one. The document must have at least one line, or the count less one would wrap.
ByteOffset TextView::lineMove(ByteOffset at, std::int64_t lines) const
{
    const Line l = doc_.lineAt(at);
    const std::uint64_t last = doc_.lineCount() - 1;
    std::uint64_t n = l.number.value;
    if (lines < 0) n = std::uint64_t(-lines) > n ? 0 : n - std::uint64_t(-lines);
    else n = std::min(last, n + std::uint64_t(lines));
    return doc_.offsetAt(doc_.line(LineNumber{n}), wantedColumn_);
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
    const Anchor anchor = e->modifiers() & Qt::ShiftModifier ? Anchor::Keep : Anchor::Move;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const auto page = std::int64_t(fullRows());
    switch (e->key()) {
    case Qt::Key_Left: moveCaret(ctrl ? wordLeft(caret_) : stepLeft(caret_), anchor, Column::Track); break;
    case Qt::Key_Right: moveCaret(ctrl ? wordRight(caret_) : stepRight(caret_), anchor, Column::Track); break;
    case Qt::Key_Up: moveCaret(lineMove(caret_, -1), anchor, Column::Keep); break;
    case Qt::Key_Down: moveCaret(lineMove(caret_, 1), anchor, Column::Keep); break;
    case Qt::Key_PageUp:
        scrollTo(top_ > std::uint64_t(page) ? top_ - std::uint64_t(page) : 0, left_);
        moveCaret(lineMove(caret_, -page), anchor, Column::Keep);
        break;
    case Qt::Key_PageDown:
        scrollTo(top_ + std::uint64_t(page), left_);
        moveCaret(lineMove(caret_, page), anchor, Column::Keep);
        break;
    case Qt::Key_Home:
        moveCaret(ctrl ? ByteOffset{0} : doc_.lineAt(caret_).begin, anchor, Column::Track);
        break;
    case Qt::Key_End:
        moveCaret(ctrl ? ByteOffset{doc_.size()} : doc_.lineAt(caret_).end, anchor, Column::Track);
        break;
    default:
        // Read-only: no key types, deletes or pastes.
        e->ignore();
        return;
    }
    e->accept();
}

ByteOffset TextView::hit(QPointF pos) const
{
    const CellFont& f = *font_;
    // Rounding down, not toward zero, makes a point just above the viewport row -1, so dragging
    // there reaches earlier lines and moveCaret scrolls to them.
    const qreal row = std::floor(pos.y() / f.lineHeight());
    const std::uint64_t last = doc_.lineCount() - 1;
    std::uint64_t n = top_;
    if (row < 0) n = std::uint64_t(-row) > n ? 0 : n - std::uint64_t(-row);
    else n = std::min(last, n + std::uint64_t(row));
    const Line l = doc_.line(LineNumber{n});
    const qreal cell = std::max<qreal>(0, (pos.x() - kMargin) / f.cellWidth() + qreal(left_));
    const ByteOffset o = doc_.offsetAt(l, Cells(cell));
    if (o >= l.end) return l.end;
    // Past the middle of the byte's cells, the caret goes after it.
    const Cells start = doc_.columnOf(l, o);
    const Cells end = AdvanceCells(start, byteAt(o.value));
    // For a byte covering cells 4 to 8 the middle is 6: a click at 5.9 puts the caret before it,
    // one at 6.1 after it.
    return cell - qreal(start) > qreal(end - start) / 2 ? ByteOffset{o.value + 1} : o;
}

// On a word byte, takes the whole word within its line; on another byte, just that byte; at the
// line's end, nothing.
void TextView::selectWordAt(ByteOffset at)
{
    const Line l = doc_.lineAt(at);
    std::uint64_t from = at.value, to = at.value;
    if (at < l.end && iransystem::IsWordByte(byteAt(at.value))) {
        while (from > l.begin.value && iransystem::IsWordByte(byteAt(from - 1))) --from;
        while (to < l.end.value && iransystem::IsWordByte(byteAt(to))) ++to;
    } else if (at < l.end) {
        to = at.value + 1;
    }
    anchor_ = ByteOffset{from};
    moveCaret(ByteOffset{to}, Anchor::Keep, Column::Track);
}

void TextView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    dragging_ = true;
    moveCaret(hit(e->position()), e->modifiers() & Qt::ShiftModifier ? Anchor::Keep : Anchor::Move, Column::Track);
}

void TextView::mouseMoveEvent(QMouseEvent* e)
{
    // The button state is checked as well, so a release that went elsewhere does not leave the
    // selection following the pointer.
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    moveCaret(hit(e->position()), Anchor::Keep, Column::Track);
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
    // Ends the drag begun by the first press, so a small movement with the button still down does
    // not undo the word selection.
    dragging_ = false;
    selectWordAt(hit(e->position()));
    if (QGuiApplication::clipboard()->supportsSelection()) toClipboard(QClipboard::Selection);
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

}  // namespace rt
