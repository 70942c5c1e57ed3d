// The title of a path, worked out from the text alone, without Qt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs/file_title.h"
#include "platform/runtime/text.h"

using comdlg::FileTitle;
using comdlg::WORD;

// Each row gives a path and a buffer capacity with the expected return: 0 when the title was
// copied, -1 when the path yields no title, or a positive size when the buffer is too small. That
// size counts the terminator, so "a" needs 2 and the four Persian letters need 5, although they
// take 8 bytes in UTF-8.
TEST(FileTitle, LastElementOrWhyNot)
{
    // With its terminator this name needs 40001, which fits 0xFFFF but exceeds the int16_t maximum
    // of 32767, so the too-small case expects 0x7FFF.
    const std::string longName(40000, 'a');
    const std::string longPath = "/x/" + longName;
    struct Case {
        const char* name;
        std::string path;
        WORD capacity;
        int16_t result;
        std::string title;  // what the buffer holds after; "" when untouched
    } cases[] = {
        {"the root alone", "/", 260, -1, ""},
        {"a folder's trailing separator", "a/b/", 260, -1, ""},
        {"a dot", ".", 260, -1, ""},
        {"two dots without a folder", "..", 260, -1, ""},
        {"three dots are a name", "/x/...", 260, 0, "..."},
        {"a colon is a name's own", "/x/a:b", 260, 0, "a:b"},
        {"DEL", "/x/a\x7F", 260, -1, ""},
        {"less than", "/x/a<b", 260, -1, ""},
        {"greater than", "/x/a>b", 260, -1, ""},
        {"a bar", "/x/a|b", 260, -1, ""},
        {"a quote", "/x/a\"b", 260, -1, ""},
        {"a separator before the name only", "//x//a", 260, 0, "a"},
        {"capacity 0", "/x/a", 0, 2, ""},
        {"Persian one short, counted in characters", "/x/نامه", 4, 5, ""},
        {"a long name fits the largest capacity", longPath, 0xFFFF, 0, longName},
        {"a long name, too small: the need capped", longPath, 260, 0x7FFF, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sentinels past the terminator show what was written.
        std::vector<char> buffer(rt::AnsiCapacity(c.capacity) + 1 + 8, 'Z');
        EXPECT_EQ(FileTitle(c.path.c_str(), buffer.data(), c.capacity), c.result);
        if (c.result == 0) {
            EXPECT_EQ(std::string(buffer.data()), c.title);
            // Checking starts past the terminator: for title "a", index 0 holds the letter, index
            // 1 the NUL, and index 2 onward must still be sentinels.
            EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(c.title.size()) + 1, buffer.end(),
                                    [](char b) { return b == 'Z'; }));
        } else {
            EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](char b) { return b == 'Z'; })) << "touched";
        }
    }
    EXPECT_EQ(FileTitle(nullptr, nullptr, 260), -1);
    EXPECT_EQ(FileTitle("/x/نامه", nullptr, 260), 5) << "no buffer: the size needed";
}
