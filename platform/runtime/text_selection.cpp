/*
 * Keeps a selection as two byte offsets into a document and moves them. For a caret move, target
 * works out the new offset without changing anything; moveTo then stores it, clamped to the text,
 * and takes the wanted column from the new caret. moveLines and selectAll set the caret
 * themselves, so the wanted column survives them.
 */
#include "platform/runtime/text_selection.h"

#include "platform/runtime/iran_system.h"

namespace rt {

void TextSelection::reset()
{
    anchor_ = caret_ = ByteOffset{0};
    // Must follow the zeroing: caretColumn looks up the line of caret_, and an old offset may lie
    // past a new text's end.
    wantedColumn_ = caretColumn();
}

void TextSelection::set(ByteOffset anchor, ByteOffset caret)
{
    const ByteOffset end{doc_.size()};
    // moveTo clamps only the caret, so the anchor is clamped here.
    anchor_ = std::min(anchor, end);
    moveTo(std::min(caret, end), Anchor::Keep);
}

void TextSelection::moveTo(ByteOffset to, Anchor anchor)
{
    caret_ = std::min(to, ByteOffset{doc_.size()});
    if (anchor == Anchor::Move) anchor_ = caret_;
    wantedColumn_ = caretColumn();
}

void TextSelection::setPlacement(Placement placement)
{
    placement_ = placement;
    // The same byte can sit in another column once line starts move.
    wantedColumn_ = caretColumn();
}

Cells TextSelection::caretColumn() const
{
    const Line l = doc_.lineAt(caret_);
    return LineStart(doc_, l, placement_) + doc_.columnOf(l, caret_);
}

void TextSelection::move(CaretMove move, Anchor anchor) { moveTo(target(move), anchor); }

void TextSelection::moveLines(std::int64_t lines, Anchor anchor)
{
    const std::uint64_t last = doc_.lineCount() - 1;
    std::uint64_t n = doc_.lineAt(caret_).number.value;
    if (lines < 0) n = std::uint64_t(-lines) > n ? 0 : n - std::uint64_t(-lines);
    else n = std::min(last, n + std::uint64_t(lines));
    const Line l = doc_.line(LineNumber{n});
    const Cells start = LineStart(doc_, l, placement_);
    // With start 30, a wanted column of 42 looks up cell 12 of the line; 20 gives the line's first
    // byte.
    caret_ = wantedColumn_ > start ? doc_.offsetAt(l, wantedColumn_ - start) : l.begin;
    if (anchor == Anchor::Move) anchor_ = caret_;
}

void TextSelection::selectWordAt(ByteOffset at)
{
    at = std::min(at, ByteOffset{doc_.size()});
    const Line l = doc_.lineAt(at);
    std::uint64_t from = at.value, to = at.value;
    // The second loop begins at the byte itself, so `to` ends one past the word: word bytes 3 and
    // 4 give [3, 5).
    if (at < l.end && isWordAt(at.value)) {
        while (from > l.begin.value && isWordAt(from - 1)) --from;
        while (to < l.end.value && isWordAt(to)) ++to;
    } else if (at < l.end) {
        to = at.value + 1;
    }
    anchor_ = ByteOffset{from};
    moveTo(ByteOffset{to}, Anchor::Keep);
}

void TextSelection::selectAll()
{
    anchor_ = ByteOffset{0};
    caret_ = ByteOffset{doc_.size()};
}

bool TextSelection::isWordAt(std::uint64_t offset) const
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed.
    return iransystem::IsWordByte(static_cast<unsigned char>(doc_.bytes()[std::size_t(offset)]));
}

ByteOffset TextSelection::stepLeft(ByteOffset at) const
{
    const Line l = doc_.lineAt(at);
    if (at > l.begin) return ByteOffset{at.value - 1};
    if (l.number.value == 0) return at;
    return doc_.line(LineNumber{l.number.value - 1}).end;
}

ByteOffset TextSelection::target(CaretMove move) const
{
    const ByteOffset at = caret_;
    switch (move) {
    case CaretMove::Left: return stepLeft(at);
    case CaretMove::Right: {
        const Line l = doc_.lineAt(at);
        return at < l.end ? ByteOffset{at.value + 1} : l.next;
    }
    case CaretMove::WordLeft: {
        const Line l = doc_.lineAt(at);
        if (at <= l.begin) return stepLeft(at);
        // Blanks go first, then the word: with word bytes 0, 1, 4 and 5, a caret at 4 passes 2 and
        // stops at 0.
        std::uint64_t o = at.value;
        while (o > l.begin.value && !isWordAt(o - 1)) --o;
        while (o > l.begin.value && isWordAt(o - 1)) --o;
        return ByteOffset{o};
    }
    case CaretMove::WordRight: {
        const Line l = doc_.lineAt(at);
        if (at >= l.end) return l.next;
        // Stops at the line's end at the latest; the next move crosses to the following line.
        std::uint64_t o = at.value;
        while (o < l.end.value && isWordAt(o)) ++o;
        while (o < l.end.value && !isWordAt(o)) ++o;
        return ByteOffset{o};
    }
    case CaretMove::LineStart: return doc_.lineAt(at).begin;
    case CaretMove::LineEnd: return doc_.lineAt(at).end;
    case CaretMove::TextStart: return ByteOffset{0};
    case CaretMove::TextEnd: return ByteOffset{doc_.size()};
    }
    return at;
}

}  // namespace rt
