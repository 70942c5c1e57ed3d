// Texts in the fixed-size byte fields of the platform's records.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/dialogs/text_field.h"

using comdlg::BYTE;
using comdlg::PutTextField;

// The text gets at most size - 1 bytes, and a cut moves back to where a character starts. With the
// six-byte name in a field of 6, five bytes are free, but the fifth is the first half of a
// character, so four are kept and two NULs follow.
TEST(PutTextField, NulTerminatedAndCutWhereACharacterStarts)
{
    // "نام" is three two-byte characters.
    const std::string name = "\xD9\x86\xD8\xA7\xD9\x85";
    struct Case {
        const char* name;
        std::string text;
        std::size_t size;
        // Expected values with NULs inside are given with their length, or they would end at the
        // first one.
        std::string field;  // every byte of the field after the call
    } cases[] = {
        {"fits, the rest NUL", "PDF", 8, std::string("PDF\0\0\0\0\0", 8)},
        {"one short of the field: the NUL fits", "1234567", 8, std::string("1234567\0", 8)},
        {"as long as the field: cut for the NUL", "12345678", 8, std::string("1234567\0", 8)},
        {"longer: cut for the NUL", "123456789abc", 8, std::string("1234567\0", 8)},
        {"the cut falls inside a character: it goes whole", name, 6, std::string("\xD9\x86\xD8\xA7\0\0", 6)},
        {"the cut falls after a character: it stays", name, 7, name + std::string(1, '\0')},
        {"no room for the first character", name, 2, std::string(2, '\0')},
        {"a field of one byte holds the NUL alone", "abc", 1, std::string(1, '\0')},
        {"an empty text", "", 4, std::string(4, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<BYTE, 16> field;
        // The filler differs from NUL, so a byte left unwritten inside the field shows, as does
        // one written past it.
        field.fill('x');
        PutTextField(field.data(), c.size, c.text);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(field.data()), c.size), c.field);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(field.data()) + c.size, field.size() - c.size),
                  std::string(field.size() - c.size, 'x'))
            << "bytes past the field";
    }
}

// With a size of 0 there is no room even for the NUL, so nothing may be written.
TEST(PutTextField, AFieldOfNoBytesIsLeftAlone)
{
    BYTE field[2] = {'x', 'y'};
    PutTextField(field, 0, "abc");
    EXPECT_EQ(field[0], 'x');
    EXPECT_EQ(field[1], 'y');
}
