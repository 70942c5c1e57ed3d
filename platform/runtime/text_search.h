#pragma once
// Find in the text box: what a user types, found in the text as a reader
// reads it.
//
// The query is typed as on any keyboard today: Persian in logical order,
// Persian or ASCII digits, Latin. A match is a stretch of a line's logical
// text (unicode_conversion.h) that reads as the query once both are folded:
// - Latin letters ignore case;
// - Persian, Arabic-Indic and ASCII digits are the same digits;
// - Arabic yeh and alef maksura are the Persian yeh, Arabic kaf the keheh,
//   alef with hamza above or below (which the code page cannot hold) alef;
// - the half-space is not there: a zero-width non-joiner (and joiner, and
//   the direction marks) is dropped, so "میشود" finds "می‌شود" and the other
//   way round, the one word a reader sees. The code page draws a half-space
//   as two letters drawn apart, so in the file it is only a pair of forms;
// - a tatweel after a letter is not there: it only stretches a join;
// - a no-break space is a space, and a run of spaces is one space; a space
//   still parts two words ("می شود" is not "میشود").
// So a word is found whatever joining form the file draws its letters in
// (its first and last letters joined to neighbours or not), lam-alef drawn
// as one cell or as two, and across the line's visual order: "سال ۱۴۰۲"
// finds the line that shows the year at the left of the word.
//
// A match is reported as the bytes of its line that its logical text comes
// from, from the first to the last: where bidi order splits a match in the
// line (a query that takes part of a number and part of a word), the bytes
// between are covered too.
//
// Matches come in the order of the text: by line, and within a line in
// reading order (from the right in a line that reads right to left, as
// LineDirection tells). A line longer than kLongLine bytes is searched in
// pieces of kLongLine bytes, each read with kPieceContext bytes of its line
// either side, and its matches come from left to right.
//
// Most lines are never converted to logical text: the bytes are first
// looked over for a pair of neighbouring letters of the query, in every
// form the code page draws them in (32 bytes at a time with AVX2), then for
// the whole of each word of the query; only a line whose bytes may hold the
// query is converted and its logical text searched.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text_document.h"

namespace rt {

// A line longer than this is searched in pieces (see above).
inline constexpr std::uint64_t kLongLine = 16 * 1024;
inline constexpr std::uint64_t kPieceContext = 2 * 1024;

// Text folded for matching (see above), with, for each of its code units,
// the code units [from, to) of the source it stands for.
struct FoldedText {
    std::u16string text;
    std::vector<std::uint32_t> from, to;
};
void FoldForSearch(std::u16string_view text, FoldedText& out);
std::u16string FoldForSearch(std::u16string_view text);

// A match: the bytes [begin, end) of one line. Also where a search goes on
// from: a match, a selection, or an empty range at a caret.
struct TextMatch {
    ByteOffset begin, end;
    friend bool operator==(const TextMatch&, const TextMatch&) = default;
};

enum class SearchDirection : std::uint8_t { Forward, Backward };

// An empty range at the start of line `l` in the order of a search: a
// search forward from it meets the line's own matches first (its right end,
// for a line that reads right to left).
TextMatch SearchStartOf(const TextDocument& doc, const Line& l);
// An empty range just before `range` in the order of a search: a search
// forward from it finds `range` first when it is a match.
TextMatch SearchStartBefore(const TextDocument& doc, TextMatch range);

// Shared between a search and whoever waits for it on another thread.
struct SearchControl {
    std::atomic<bool> cancel{false};
    std::atomic<std::uint64_t> searched{0};  // bytes looked over so far
};

struct SearchOutcome {
    std::optional<TextMatch> match;
    bool wrapped = false;  // found past the end (or the start) of the text, from the other end
    bool cancelled = false;
};

// One query, compiled. It converts lines with a converter of its own, so a
// search is used on one thread at a time; the document may be shared.
class TextSearch {
public:
    // `query` as typed. `path` as for TextDocument: with anything but Avx2
    // the bytes are looked over one at a time.
    explicit TextSearch(std::u16string_view query, ScanPath path = FastestScanPath());
    ~TextSearch();
    TextSearch(const TextSearch&) = delete;
    TextSearch& operator=(const TextSearch&) = delete;

    // The query folded; empty when it holds nothing to find (marks alone).
    const std::u16string& folded() const;

    // The first match after `from` in the order of the text (forward) or
    // the last one before it (backward), going on from the other end of the
    // text when there is none; `from` itself when it is the only match.
    // An empty `from` is a caret: forward, a match that begins at it (or,
    // in a line that reads right to left, ends at it) counts as after it.
    // Nothing when the text holds no match or the search was cancelled
    // through `control`.
    SearchOutcome find(const TextDocument& doc, TextMatch from, SearchDirection direction,
                       SearchControl* control = nullptr);

    // The matches on line `l` that meet the bytes [from, to), in order.
    void matchesIn(const TextDocument& doc, const Line& l, ByteOffset from, ByteOffset to,
                   std::vector<TextMatch>& out);

private:
    struct Compiled;
    struct Unit;
    void matchesOf(const TextDocument& doc, const Unit& unit, std::vector<TextMatch>& out);
    template <class Pick>
    std::optional<TextMatch> scan(const TextDocument& doc, std::uint64_t lo, std::uint64_t hi, std::uint64_t countLo,
                                  std::uint64_t countHi, SearchDirection direction, SearchControl* control,
                                  bool& cancelled, Pick pick);

    std::unique_ptr<Compiled> c_;
};

}  // namespace rt
