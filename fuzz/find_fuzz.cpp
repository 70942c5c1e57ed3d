// Find over random texts and queries, against its definition: the matches
// on each line are exactly the stretches of the line's logical text that
// fold to the query, as the bytes they come from; and one find after
// another, forward and back, meets them all in order and wraps. What is
// fuzzed is the looking over the bytes that comes first (a pair of letters
// in all their forms, then each word whole): it must never pass over a
// line that holds a match.
//
// Input: a flags byte, a byte that picks where the query comes from, a
// length byte, then the text. Flags bit 0: the query is the text's first
// (length % 8 + 1) UTF-16 code units, as bytes, and the text what follows;
// otherwise it is a stretch of a line's own logical text, typed another
// way by bits 1-4 (Latin in capitals, Persian digits, a half-space, Arabic
// yeh). Bit 5: looked over byte by byte rather than 32 bytes at a time.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text_document.h"
#include "platform/runtime/text_layout.h"
#include "platform/runtime/text_search.h"
#include "platform/runtime/unicode_conversion.h"
#include "tests/support/find_oracle.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& text, std::u16string_view query)
{
    std::fprintf(stderr, "find: %s\nquery:", what);
    for (char16_t c : query) std::fprintf(stderr, " U+%04X", unsigned(c));
    std::fprintf(stderr, "\ntext:");
    for (unsigned char b : text) std::fprintf(stderr, " %02X", b);
    std::fprintf(stderr, "\n");
    std::abort();
}

rt::iransystem::UnicodeConverter& converter()
{
    static rt::iransystem::UnicodeConverter converter;
    return converter;
}

// Every match by the definition alone, in the order of the text.
std::vector<rt::TextMatch> expectedMatches(const rt::TextDocument& doc, std::u16string_view query)
{
    std::vector<rt::TextMatch> all;
    for (const testing_support::ExpectedMatch& e : testing_support::ExpectedMatches(doc, query, converter()))
        all.push_back(e.match);
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || size > 4096) return 0;
    const std::uint8_t flags = data[0], pick = data[1], length = data[2];
    std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    std::u16string query;
    if (flags & 1) {
        const std::size_t units = std::min<std::size_t>(length % 8 + 1, text.size() / 2);
        for (std::size_t i = 0; i < units; ++i)
            query += char16_t(static_cast<unsigned char>(text[2 * i]) | static_cast<unsigned char>(text[2 * i + 1]) << 8);
        text.erase(0, 2 * units);
    }
    const rt::TextDocument doc{std::string(text)};
    if (!(flags & 1)) {
        const rt::Line l = doc.line(rt::LineNumber{pick % doc.lineCount()});
        const std::u16string folded = rt::FoldForSearch(converter().toLogical(doc.text(l)));
        if (folded.empty()) return 0;
        query = folded.substr((pick * 7u) % folded.size(), length % 12 + 1);
        for (char16_t& c : query) {
            if ((flags & 2) && c >= 'a' && c <= 'z') c = char16_t(c - 'a' + 'A');
            if ((flags & 4) && c >= '0' && c <= '9') c = char16_t(0x06F0 + (c - '0'));
            if ((flags & 16) && c == 0x06CC) c = 0x064A;
        }
        if ((flags & 8) && query.size() > 1) query.insert(1, 1, u'\u200C');
    }

    rt::TextSearch search(query, flags & 32 ? rt::ScanPath::Plain : rt::FastestScanPath());
    const std::vector<rt::TextMatch> expected = expectedMatches(doc, query);

    std::vector<rt::TextMatch> got, ms;
    for (std::uint64_t n = 0; n < doc.lineCount(); ++n) {
        const rt::Line l = doc.line(rt::LineNumber{n});
        search.matchesIn(doc, l, l.begin, rt::ByteOffset{l.next.value + 1}, ms);
        got.insert(got.end(), ms.begin(), ms.end());
    }
    if (got != expected) fail("the matches on the lines are not the stretches that fold to the query", text, query);

    rt::TextMatch from = rt::SearchStartOf(doc, doc.line(rt::LineNumber{0}));
    if (expected.empty()) {
        if (search.find(doc, from, rt::SearchDirection::Forward).match) fail("found where nothing matches", text, query);
        return 0;
    }
    const std::size_t steps = std::min<std::size_t>(expected.size(), 64);
    for (std::size_t i = 0; i < steps; ++i) {
        const rt::SearchOutcome o = search.find(doc, from, rt::SearchDirection::Forward);
        if (!o.match || *o.match != expected[i] || o.wrapped) fail("find forward missed the next match", text, query);
        from = *o.match;
    }
    if (steps == expected.size()) {
        const rt::SearchOutcome o = search.find(doc, from, rt::SearchDirection::Forward);
        if (!o.match || *o.match != expected.front() || !o.wrapped) fail("find forward did not wrap to the first", text, query);
        const rt::SearchOutcome back = search.find(doc, *o.match, rt::SearchDirection::Backward);
        if (!back.match || *back.match != expected.back() || !back.wrapped)
            fail("find backward did not wrap to the last", text, query);
    }
    for (std::size_t i = steps - 1; i-- > 0;) {
        const rt::SearchOutcome o = search.find(doc, expected[i + 1], rt::SearchDirection::Backward);
        if (!o.match || *o.match != expected[i] || o.wrapped) fail("find backward missed the match before", text, query);
    }
    return 0;
}
