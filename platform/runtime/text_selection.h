#pragma once
// The text box's selection: an anchor, a caret, and the column that up and
// down moves aim for, moved over a TextDocument the way a read-only text
// box moves them. The selection is [start, end); the caret is at one end
// of it and the anchor at the other.
#include <algorithm>
#include <cstdint>

#include "platform/runtime/text_document.h"
#include "platform/runtime/text_layout.h"

namespace rt {

// Whether the anchor goes with the caret (a plain move) or stays where it
// is (a shift move, a drag), extending the selection.
enum class Anchor : std::uint8_t { Move, Keep };

enum class CaretMove : std::uint8_t {
    Left,       // one byte back; a whole line end is one step
    Right,      // one byte on; a whole line end is one step
    WordLeft,   // to the start of this word or the one before it on the line
    WordRight,  // past this word and the blanks after it, to the next one on the line
    LineStart,
    LineEnd,
    TextStart,
    TextEnd,
};

class TextSelection {
public:
    // Over `doc`, which must outlive it; reset() after the text changes.
    explicit TextSelection(const TextDocument& doc) : doc_(doc) {}

    ByteOffset anchor() const { return anchor_; }
    ByteOffset caret() const { return caret_; }
    ByteOffset start() const { return std::min(anchor_, caret_); }
    ByteOffset end() const { return std::max(anchor_, caret_); }
    bool empty() const { return anchor_ == caret_; }
    // The column up and down moves aim for: the caret's, as it was last put
    // there by anything but an up or down move. A column of the view: a
    // line's cells are laid from its start (LineStart by the placement).
    Cells wantedColumn() const { return wantedColumn_; }
    void setPlacement(Placement placement);

    // Nothing selected, the caret at the start (of a new text).
    void reset();
    // Each end clamped to the text.
    void set(ByteOffset anchor, ByteOffset caret);
    void moveTo(ByteOffset to, Anchor anchor);
    void move(CaretMove move, Anchor anchor);
    // Down `lines` lines (up when negative), stopping at the first or last
    // line, to the byte at the wanted column (the line's end if it ends
    // before it, its start if it starts after it).
    void moveLines(std::int64_t lines, Anchor anchor);
    // The word that holds `at` (a non-word byte alone; nothing at a line's end).
    void selectWordAt(ByteOffset at);
    // The whole text, the caret at its end. The wanted column stays.
    void selectAll();

private:
    ByteOffset target(CaretMove move) const;
    Cells caretColumn() const;
    ByteOffset stepLeft(ByteOffset at) const;
    bool isWordAt(std::uint64_t offset) const;

    const TextDocument& doc_;
    ByteOffset anchor_, caret_;
    Cells wantedColumn_ = 0;
    Placement placement_ = Placement::Grid;
};

}  // namespace rt
