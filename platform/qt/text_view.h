#pragma once
// The text box's view: a read-only, multi-line, unwrapped view of a
// TextDocument with both scroll bars. It paints only the lines in view, in
// its CellFont, through a CellPainter, so a gigabyte opens and scrolls like
// a letter.
// The user scrolls, selects and copies; nothing changes the text but a new
// assignment.
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QRegion>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/line_cells.h"
#include "platform/runtime/text_document.h"
#include "platform/runtime/text_layout.h"
#include "platform/runtime/text_search.h"
#include "platform/runtime/text_selection.h"

class QMenu;
class QPainter;

namespace rt::qt {

class CellFont;
class CellPainter;
struct TextScene;
class FindBar;

class TextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    // The whole text, in one assignment. The new line index is built before
    // anything is replaced: when the text cannot be held, the out-of-memory
    // error is raised and the previous text stays whole. The bytes are taken
    // as they are, one character each.
    void setBytes(Bytes&& bytes);
    void setBytes(std::string&& bytes);
    // The system's text: a character up to 0xFF is held as that byte, one
    // above it as '?', as a single-byte code page does.
    void setText(std::u16string_view text);

    // Characters held: one per byte.
    std::size_t length() const { return std::size_t(doc_.size()); }
    const TextDocument& document() const { return doc_; }

    void selectAll();
    // The selection to the clipboard, as its logical-order text and as the
    // bytes themselves (kBytesMimeType), made only when a program asks for
    // them (SelectionMimeData): it returns at once.
    void copy() const;
    std::string selectedBytes() const;
    // The selection is [selectionStart, selectionEnd); the caret is at one
    // end of it and the anchor at the other.
    ByteOffset selectionStart() const { return selection_.start(); }
    ByteOffset selectionEnd() const { return selection_.end(); }
    ByteOffset caret() const { return selection_.caret(); }
    const TextSelection& selection() const { return selection_; }
    void setSelection(ByteOffset anchor, ByteOffset caret);

    LineNumber firstVisibleLine() const { return LineNumber{scroll_.top}; }
    Cells firstVisibleColumn() const { return scroll_.left; }
    // Where the cell `column` of line `line` is painted in the viewport, if
    // the line were in view (the line need not be): after the line's start.
    QRectF cellRect(LineNumber line, Cells column) const;
    const CellFont& cellFont() const { return *font_; }

    // Lines that hold Persian letters start at the right (Placement::Reading,
    // as the view starts), or every line at the left (the plain grid). The
    // choice lasts as long as the view, whatever text it is given.
    Placement placement() const { return placement_; }
    void setPlacement(Placement placement);
    // Which way the text reads, from its first bytes: with Reading, a text
    // that reads right to left opens at its right edge and keeps to it.
    Direction textDirection() const { return textDirection_; }

    // The sizes zoom steps through, in points. Zoom changes only what is
    // shown: the control's font keeps its own size.
    static constexpr std::array<double, 15> kZoomSizes{8, 9, 10, 10.5, 11, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36};
    // The size the text is drawn at: the font's own, or the one zoomed to.
    double shownPointSize() const;
    // `steps` sizes of kZoomSizes larger (smaller when negative), from the
    // size shown, stopping at the largest (smallest); and back to the
    // font's own size. Ctrl with plus, minus, the wheel and 0 do these; the
    // size lasts as long as the view, whatever text it is given.
    void zoomBy(int steps);
    void resetZoom();

    // The context menu, with Copy, Select All, Find, "Save as Unicode text…"
    // while `*handler` of offerSaveAsUnicode is set, and the choice of
    // placement; the caller owns it.
    QMenu* createContextMenu();
    // The handler the menu's "Save as Unicode text…" runs, once the menu has
    // closed; `handler` must stay valid while it is offered (nullptr offers
    // nothing).
    void offerSaveAsUnicode(const std::function<void()>* handler) { saveAsUnicode_ = handler; }

    // Find: a bar along the bottom edge (Ctrl+F, / or the menu's "Find…"),
    // find_bar.h. F3 and Shift+F3 go to the next and previous match.
    void openFind();
    // The bar, made the first time it is asked for.
    FindBar* findBar();
    // Selects [begin, end) of one line and scrolls it into view, a line out
    // of view to the middle; the caret goes where the match ends in reading.
    void showMatch(ByteOffset begin, ByteOffset end);
    // Marks every match of `query` in view (none for an empty one).
    void setMarked(std::u16string_view query);
    // The bar is shown or hidden: the text makes room for it.
    void findBarShown(bool shown);

    static constexpr const char* kBytesMimeType = "application/x-iran-system";

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    TextLayout layout() const;
    Edge edge() const;
    // Home and End: to where the caret's line (or, with Ctrl, the first or
    // the last line) is started or finished reading.
    enum class Toward : std::uint8_t { Start, End };
    enum class Reach : std::uint8_t { Line, Text };
    void moveToReading(Toward end, Reach reach, Anchor anchor);
    void replaceDocument(TextDocument&& doc);
    void toClipboard(QClipboard::Mode mode) const;
    void updateFont();
    // Draws at `points` (0: the font's own size), keeping the top line and
    // the cells beyond the edge the view keeps to.
    void showAt(double points);
    // A Ctrl+wheel turn: a step of zoom a notch; true when it was one.
    bool zoomWheel(QWheelEvent* e);
    void updateScrollBars();
    void syncScrollBars();
    void scrollTo(ScrollPosition to);
    void selectionChanged();
    void warmGlyphs();
    // What a paint now shows; and a repaint of the text where it changed:
    // where the last paint drew, and where the next one will.
    TextScene scene();
    void updateText();
    void layOutFindBar();
    // Where the matches of the marked query lie in view.
    const std::vector<QRectF>& markRects(const TextLayout& at);

    TextDocument doc_;
    TextSelection selection_{doc_};
    std::unique_ptr<CellFont> font_;
    std::unique_ptr<CellPainter> painter_;
    ScrollPosition scroll_;
    Placement placement_ = Placement::Reading;
    Direction textDirection_ = Direction::LeftToRight;
    double zoomedTo_ = 0;  // points; 0 while the font's own size is shown
    int wheelTurned_ = 0;  // the part of a notch a smooth wheel has turned
    // The viewport's width when the scroll bars were last set: a resize
    // keeps the view's distance from the edge it keeps to, measured then.
    int laidOutWidth_ = 0;
    // Scroll bars count in steps of this many lines or cells when the text
    // is too long or too wide for their int range.
    std::uint64_t rowScale_ = 1, columnScale_ = 1;
    bool syncing_ = false;
    bool dragging_ = false;
    // The glyph warm-up, after the first frame: a slice at a time.
    bool warmStarted_ = false, warmScheduled_ = false;
    // Where the last paint drew anything but the base colour.
    QRegion inked_;
    FindBar* findBar_ = nullptr;
    std::unique_ptr<TextSearch> marked_;
    std::vector<TextMatch> marks_;
    std::vector<QRectF> markRects_;
    const std::function<void()>* saveAsUnicode_ = nullptr;
};

}  // namespace rt::qt
