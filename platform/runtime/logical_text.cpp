#include "platform/runtime/logical_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/runtime/iran_system.h"
#include "platform/runtime/unicode_conversion.h"

namespace rt {
namespace {

constexpr std::string_view kZwj = "\u200D";
constexpr std::string_view kLrm = "\u200E";
constexpr std::string_view kRlm = "\u200F";

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// The first CR or LF at or after `from`, or the end.
std::size_t lineEndFrom(std::string_view text, std::size_t from)
{
    const char* d = text.data();
    const std::size_t n = text.size();
    const void* lf = from < n ? std::memchr(d + from, '\n', n - from) : nullptr;
    const std::size_t limit = lf ? std::size_t(static_cast<const char*>(lf) - d) : n;
    const void* cr = from < limit ? std::memchr(d + from, '\r', limit - from) : nullptr;
    return cr ? std::size_t(static_cast<const char*>(cr) - d) : limit;
}

// A line holding a Persian letter is a right-to-left paragraph, as the
// conversion takes it.
bool holdsPersianLetter(std::string_view line)
{
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 0x8D && b <= 0xAF) || (b >= 0xE0 && b <= 0xFE)) return true;
    }
    return false;
}

void putUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool startsWith(std::string_view s, std::size_t at, std::string_view part) { return s.substr(at, part.size()) == part; }

}  // namespace

Cut CutOf(std::string_view text, ByteOffset from, ByteOffset to)
{
    const std::size_t f = std::size_t(std::min<std::uint64_t>(from.value, text.size()));
    const std::size_t t = std::size_t(std::min<std::uint64_t>(to.value, text.size()));
    std::uint8_t cut = 0;
    if (f > 0 && !isLineEnd(text[f - 1]) && !(f < text.size() && isLineEnd(text[f]))) cut |= std::uint8_t(Cut::AtStart);
    if (t < text.size() && !isLineEnd(text[t]) && !(t > 0 && isLineEnd(text[t - 1]))) cut |= std::uint8_t(Cut::AtEnd);
    return Cut(cut);
}

LogicalText::LogicalText(CharacterSet set) : set_(set)
{
    if (set_ == CharacterSet::IranSystem) converter_ = std::make_unique<iransystem::UnicodeConverter>();
}

LogicalText::~LogicalText() = default;

void LogicalText::appendUtf8(std::string_view piece, Cut cut, std::string& out)
{
    for (std::size_t at = 0;;) {
        const std::size_t end = lineEndFrom(piece, at);
        std::uint8_t lineCut = 0;
        if (at == 0) lineCut |= std::uint8_t(cut) & std::uint8_t(Cut::AtStart);
        if (end == piece.size()) lineCut |= std::uint8_t(cut) & std::uint8_t(Cut::AtEnd);
        appendLine(piece.substr(at, end - at), Cut(lineCut), out);
        if (end == piece.size()) return;
        const std::size_t next = piece[end] == '\r' && end + 1 < piece.size() && piece[end + 1] == '\n' ? end + 2 : end + 1;
        out.append(piece.substr(end, next - end));
        at = next;
    }
}

void LogicalText::writeUtf8(std::string_view piece, Cut cut, const std::function<void(std::string_view)>& write,
                            const std::function<void(std::size_t done)>& advanced)
{
    std::string part;
    part.reserve(kPart + kPart / 2);
    // Whole lines at a time, so that each is cut only where the piece is.
    for (std::size_t at = 0; at < piece.size() || at == 0;) {
        std::size_t end = std::min(piece.size(), at + kPart);
        if (end < piece.size()) {
            // Up to the last line end in the part, or past a line longer than it.
            std::size_t last = end;
            while (last > at && !isLineEnd(piece[last - 1])) --last;
            if (last > at && piece[last - 1] == '\r' && last < piece.size() && piece[last] == '\n') ++last;
            if (last == at) {
                last = lineEndFrom(piece, end);
                if (last < piece.size()) last += piece[last] == '\r' && last + 1 < piece.size() && piece[last + 1] == '\n' ? 2 : 1;
            }
            end = last;
        }
        std::uint8_t partCut = 0;
        if (at == 0) partCut |= std::uint8_t(cut) & std::uint8_t(Cut::AtStart);
        if (end == piece.size()) partCut |= std::uint8_t(cut) & std::uint8_t(Cut::AtEnd);
        part.clear();
        appendUtf8(piece.substr(at, end - at), Cut(partCut), part);
        if (!part.empty()) write(part);
        if (advanced) advanced(end);
        if (end == piece.size()) return;
        at = end;
    }
}

void LogicalText::appendLine(std::string_view line, Cut cut, std::string& out)
{
    if (set_ == CharacterSet::Latin1) {
        // NUL as the symbol for null, as in logical text: drawn blank, it
        // would otherwise come back as a space.
        for (const char c : line) {
            const auto b = static_cast<unsigned char>(c);
            putUtf8(out, b == '\t' ? U'\t' : b == 0 ? U'\u2400' : iransystem::Latin1Shape(b));
        }
        return;
    }
    if (line.size() <= kLongLine) {
        appendPiece(line, cut, out);
        return;
    }
    // Pieces from left to right; each ends after a space where one lies
    // within its last 4 KiB, so that words and Latin runs stay whole.
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t end = std::min(line.size(), at + kLongLine);
        if (end < line.size()) {
            const std::size_t space = line.substr(end - 4096, 4096).rfind(' ');
            if (space != std::string_view::npos) end = end - 4096 + space + 1;
        }
        pieces.push_back(line.substr(at, end - at));
        at = end;
    }
    const bool rightToLeft = holdsPersianLetter(line);
    const std::size_t n = pieces.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = rightToLeft ? n - 1 - k : k;
        std::uint8_t pieceCut = 0;
        if (i > 0 || HasCut(cut, Cut::AtStart)) pieceCut |= std::uint8_t(Cut::AtStart);
        if (i + 1 < n || HasCut(cut, Cut::AtEnd)) pieceCut |= std::uint8_t(Cut::AtEnd);
        appendPiece(pieces[i], Cut(pieceCut), out);
    }
}

void LogicalText::appendPiece(std::string_view line, Cut cut, std::string& out)
{
    const std::size_t start = out.size();
    converter_->appendLogicalUtf8(line, out);
    if (cut == Cut::None) return;
    // A joiner can only stand beside a Persian letter, so the piece is right
    // to left: its visual right side is where its logical text starts.
    if (HasCut(cut, Cut::AtEnd)) {
        std::size_t at = start;
        if (startsWith(out, at, kLrm) || startsWith(out, at, kRlm)) at += kRlm.size();
        if (startsWith(out, at, kZwj)) out.erase(at, kZwj.size());
    }
    if (HasCut(cut, Cut::AtStart)) {
        const std::size_t spaces = line.find_first_not_of(' ');
        if (spaces == 0) {
            // The letter at the cut itself.
            if (out.size() >= start + kZwj.size() && std::string_view(out).substr(out.size() - kZwj.size()) == kZwj)
                out.resize(out.size() - kZwj.size());
        } else {
            // The conversion takes the spaces at a line's visual left for
            // margin padding and drops them; here they were selected. Every
            // other space comes out as one space.
            const auto inLine = std::size_t(std::count(line.begin(), line.end(), ' '));
            const auto inText = std::size_t(std::count(out.begin() + std::ptrdiff_t(start), out.end(), ' '));
            if (inLine > inText) out.append(inLine - inText, ' ');
        }
    }
}

std::string LogicalTextUtf8(std::string_view text, ByteOffset from, ByteOffset to, CharacterSet set)
{
    std::string out;
    if (from >= to) return out;
    const std::size_t f = std::size_t(std::min<std::uint64_t>(from.value, text.size()));
    const std::size_t t = std::size_t(std::min<std::uint64_t>(to.value, text.size()));
    LogicalText logical(set);
    logical.appendUtf8(text.substr(f, t - f), CutOf(text, from, to), out);
    return out;
}

}  // namespace rt
