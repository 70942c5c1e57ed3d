#pragma once
// What Find must find, by the definition alone: each line converted to its
// logical text, folded and searched for the folded query, nothing looked
// over first. The test of Find and its fuzz target both check Find against
// it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/text_document.h"
#include "platform/runtime/text_layout.h"
#include "platform/runtime/text_search.h"
#include "platform/runtime/unicode_conversion.h"

namespace testing_support {

struct ExpectedMatch {
    std::uint64_t line;
    rt::TextMatch match;
};

// Every match of `query` in `doc`, in the order Find meets them going
// forward: line by line, and within a line in its reading order.
inline std::vector<ExpectedMatch> ExpectedMatches(const rt::TextDocument& doc, std::u16string_view query,
                                                  rt::iransystem::UnicodeConverter& converter)
{
    const std::u16string q = rt::FoldForSearch(query);
    std::vector<std::int32_t> cells;
    rt::FoldedText f;
    std::vector<ExpectedMatch> all;
    rt::Line l = doc.line(rt::LineNumber{0});
    for (;;) {
        rt::FoldForSearch(converter.toLogical(doc.text(l), cells), f);
        std::vector<rt::TextMatch> line;
        for (std::size_t a = 0; !q.empty() && a + q.size() <= f.text.size(); ++a) {
            if (f.text.compare(a, q.size(), q) != 0) continue;
            std::int64_t lo = -1, hi = -1;
            for (std::uint32_t k = f.from[a]; k < f.to[a + q.size() - 1]; ++k) {
                if (cells[k] < 0) continue;
                lo = lo < 0 ? cells[k] : std::min<std::int64_t>(lo, cells[k]);
                hi = std::max<std::int64_t>(hi, cells[k]);
            }
            const rt::TextMatch m{rt::ByteOffset{l.begin.value + std::uint64_t(lo)},
                                  rt::ByteOffset{l.begin.value + std::uint64_t(hi) + 1}};
            if (std::find(line.begin(), line.end(), m) == line.end()) line.push_back(m);
        }
        const bool rtl = rt::LineDirection(doc, l) == rt::Direction::RightToLeft;
        std::sort(line.begin(), line.end(), [rtl](const rt::TextMatch& x, const rt::TextMatch& y) {
            return rtl ? std::pair(y.end, y.begin) < std::pair(x.end, x.begin)
                       : std::pair(x.begin, x.end) < std::pair(y.begin, y.end);
        });
        for (const rt::TextMatch& m : line) all.push_back({l.number.value, m});
        if (l.number.value + 1 >= doc.lineCount()) break;
        l = doc.nextLine(l);
    }
    return all;
}

}  // namespace testing_support
