#include "tests/runtime/layout_oracle.h"

#include <fribidi.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace testing_support {
namespace {

// Sets the bytes of `c`, made anew rather than assigned over: GCC 12 warns
// of an overlap in an assigned short string at -O3 (its bug 105651).
void put(std::map<char32_t, std::string>& to, char32_t c, std::string_view bytes)
{
    to.erase(c);
    to.emplace(c, bytes);
}

// Presentation form -> byte, from tests/fixtures/iran-system.tsv: each byte
// stands for its shape and, where the table says it serves two or all forms,
// for the forms that follow the shape in Unicode (isolated, final, initial,
// medial).
std::map<char32_t, std::string> loadTable()
{
    std::ifstream in(ZV_FIXTURES_DIR "/iran-system.tsv");
    if (!in) throw std::runtime_error("missing " ZV_FIXTURES_DIR "/iran-system.tsv");
    std::map<char32_t, std::string> to;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string byte, shape, serves;
        std::getline(fields, byte, '\t');
        std::getline(fields, shape, '\t');
        std::getline(fields, serves, '\t');
        const char b = char(std::stoi(byte, nullptr, 16));
        const char32_t cp = char32_t(std::stoul(shape.substr(2), nullptr, 16));
        const int forms = serves == "all" ? 4 : serves == "-" ? 1 : 2;
        for (int k = 0; k < forms; ++k) put(to, cp + char32_t(k), std::string(1, b));
    }
    for (char32_t c = 0x20; c < 0x7F; ++c) put(to, c, std::string(1, char(c)));
    // Forms the code page lacks: the one byte its letter has.
    put(to, 0xFE82, "\x8D");  // alef with madda, final
    put(to, 0xFE89, "\x8E");  // yeh with hamza, isolated
    put(to, 0xFE8A, "\x8E");  // and final
    put(to, 0xFEFC, "\xF2");  // lam-alef, final
    // lam with alef madda, isolated and final: drawn as its two letters
    put(to, 0xFEF5, "\x8D\xF3");
    put(to, 0xFEF6, "\x8D\xF3");
    put(to, 0x0621, "\x8F");  // FriBidi leaves hamza, a letter of one form, as it is
    // Our choices for the bytes below 0x20: TAB stays, NUL is the symbol for
    // null, the others and 0x7F are code page 437's symbols.
    put(to, U'\t', "\t");
    put(to, 0x2400, std::string(1, '\0'));
    const char32_t cp437[32] = {0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                0x25D8, 0,      0,      0x2642, 0x2640, 0,      0x266B, 0x263C,
                                0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    for (int b = 1; b < 32; ++b)
        if (cp437[b]) put(to, cp437[b], std::string(1, char(b)));
    put(to, 0x2302, "\x7F");
    return to;
}

bool invisible(char32_t c)
{
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x061C || c == 0xFEFF;
}

}  // namespace

std::string LayOut(std::u16string_view logical, Paragraph paragraph)
{
    static const std::map<char32_t, std::string> table = loadTable();
    std::vector<FriBidiChar> in(logical.begin(), logical.end());
    std::vector<FriBidiChar> out(in.size() + 1);
    FriBidiParType type = FRIBIDI_PAR_ON;
    switch (paragraph) {
    case Paragraph::LeftToRight: type = FRIBIDI_PAR_LTR; break;
    case Paragraph::RightToLeft: type = FRIBIDI_PAR_RTL; break;
    case Paragraph::FirstStrongOrLeft: type = FRIBIDI_PAR_WLTR; break;
    case Paragraph::FirstStrongOrRight: type = FRIBIDI_PAR_WRTL; break;
    }
    if (!in.empty() &&
        !fribidi_log2vis(in.data(), FriBidiStrIndex(in.size()), &type, out.data(), nullptr, nullptr, nullptr))
        throw std::runtime_error("FriBidi failed");
    std::string bytes;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char32_t c = out[i];
        if (invisible(c)) continue;  // marks, joiners and the place of a ligature's second letter
        const auto it = table.find(c);
        if (it != table.end()) {
            bytes += it->second;
        } else {
            char name[16];
            std::snprintf(name, sizeof name, "<U+%04X>", unsigned(c));
            bytes += name;
        }
    }
    return bytes;
}

std::string Bytes(std::string_view bytes)
{
    std::string s;
    for (unsigned char b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            s += char(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", b);
            s += hex;
        }
    }
    return s;
}

std::string Text(std::u16string_view text)
{
    std::string s;
    for (char16_t c : text) {
        switch (c) {
        case 0x200C: s += "<ZWNJ>"; break;
        case 0x200D: s += "<ZWJ>"; break;
        case 0x200E: s += "<LRM>"; break;
        case 0x200F: s += "<RLM>"; break;
        case 0x202C: s += "<PDF>"; break;
        case 0x202D: s += "<LRO>"; break;
        case 0x202E: s += "<RLO>"; break;
        default: s += ToUtf8(std::u16string_view(&c, 1));
        }
    }
    return s;
}

std::u16string FromUtf8(std::string_view s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < n && i + std::size_t(k) < s.size(); ++k) c = (c << 6) | (s[i + std::size_t(k)] & 0x3F);
        i += std::size_t(n);
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace testing_support
