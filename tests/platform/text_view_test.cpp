#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <string>

#include "platform/qt/text_view.h"
#include "platform/runtime/error.h"

using namespace std::string_literals;
using rt::ByteOffset;
using rt::LineNumber;
using rt::TextView;

TEST(TextView, SystemTextIsHeldOneBytePerCharacter)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {"empty", u"", ""},
        {"ASCII with line ends", u"ab\r\ncd", "ab\r\ncd"},
        {"up to 0xFF as that byte", u"\u0000\u0085\u00AD\u00FF"s, "\x00\x85\xAD\xFF"s},
        {"above 0xFF as '?'", u"a\u0100\u06F1\uFFFF", "a???"},
        {"each half of a surrogate pair", u"\U0001F600", "??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextView view;
        view.setText(c.text);
        EXPECT_EQ(view.length(), c.text.size());
        EXPECT_EQ(view.document().bytes(), c.bytes);
    }
}

TEST(TextView, FileBytesAreHeldAsTheyAre)
{
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(char(b));
    const std::string copy = bytes;
    TextView view;
    view.setBytes(std::move(bytes));
    EXPECT_EQ(view.length(), 256u);
    EXPECT_EQ(view.document().bytes(), copy);
    EXPECT_EQ(view.document().lineCount(), 3u);  // LF at 0x0A, CR at 0x0D
}

TEST(TextView, TextTooLargeToHoldFailsAndKeepsThePreviousText)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the program on a failed allocation instead of throwing";
#else
    TextView view;
    view.setBytes("before\r\nafter"s);
    view.setSelection(ByteOffset{2}, ByteOffset{9});
    const char16_t one = u'x';
    // Far more than any address space: the allocation fails at once.
    const std::u16string_view huge(&one, std::size_t(1) << 50);
    try {
        view.setText(huge);
        ADD_FAILURE() << "setText of 2^50 characters raised nothing";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), rt::errOutOfMemory);
    }
    EXPECT_EQ(view.document().bytes(), "before\r\nafter");
    EXPECT_EQ(view.document().lineCount(), 2u);
    EXPECT_EQ(view.selectedBytes(), "fore\r\na");
#endif
}
