// The text box's selection on the clipboard: logical-order text made when
// it is asked for, from bytes that stay as they were copied.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/selection_mime_data.h"
#include "platform/qt/text_view.h"
#include "platform/runtime/logical_text.h"

using rt::ByteOffset;
using rt::qt::SelectionMimeData;
using rt::qt::TextView;

namespace {

// "یک کتاب کوچک" as the file holds it (display order), CR LF.
const std::string kBooks = "\xED\x9D\xF8\xEE \x92\x91\x97\xEE \xED\xFE\r\n";

const SelectionMimeData* clipboard()
{
    // The cast gives null when the clipboard holds some other kind of data, so tests assert on the
    // result before using it. The clipboard owns the object, and a later copy replaces it.
    return qobject_cast<const SelectionMimeData*>(QGuiApplication::clipboard()->mimeData());
}

void press(TextView& view, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QApplication::sendEvent(&view, &down);
}

}  // namespace

TEST(SelectionClipboard, APersianWordIsCopiedInReadingOrder)
{
    TextView view;
    view.setBytes(std::string(kBooks));
    // Offsets count bytes in display order and the end is exclusive. The first word takes bytes 0
    // to 3 and the space is byte 4, so 5 to 9 selects the four bytes 92 91 97 EE.
    view.setSelection(ByteOffset{5}, ByteOffset{9});
    view.copy();
    ASSERT_NE(clipboard(), nullptr);
    EXPECT_EQ(clipboard()->formats(),
              (QStringList{"text/plain", "text/plain;charset=utf-8", TextView::kBytesMimeType}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("کتاب"));
    // The private format keeps the selected bytes in display order, though the text formats give
    // the same word in reading order.
    EXPECT_EQ(clipboard()->data(TextView::kBytesMimeType), QByteArray("\x92\x91\x97\xEE"));
    EXPECT_FALSE(clipboard()->hasFormat("text/html"));
}

TEST(SelectionClipboard, SelectAllAndCopyGiveTheWholeTextAsSaveWritesIt)
{
    std::string text;
    // Even rows are a short word padded on the left with eight spaces and ended by LF; odd rows
    // end in CR LF. The expected start below has no padding and keeps each row's own line ending.
    for (int i = 0; i < 2000; ++i) text += i % 2 ? kBooks : "        \xF4\xF2\xA8\n";
    TextView view;
    view.setBytes(std::string(text));
    press(view, Qt::Key_A);
    press(view, Qt::Key_C);
    ASSERT_NE(clipboard(), nullptr);
    const QByteArray copied = clipboard()->data("text/plain");
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, which come from
    // 26,000 bytes of input.
    EXPECT_TRUE(copied.toStdString() == rt::LogicalTextUtf8(text, ByteOffset{0}, ByteOffset{text.size()}));
    EXPECT_TRUE(copied.startsWith("سلام\nیک کتاب کوچک\r\n"));
}

TEST(SelectionClipboard, ItHoldsWhatWasCopiedWhateverTheBoxShowsNext)
{
    // A selection past the size copied out of the text shares the text box's
    // bytes; a smaller one holds only its own.
    std::string large;
    while (large.size() <= SelectionMimeData::kCopiedUpTo) large += kBooks;
    struct Case {
        const char* name;
        std::string text;
        std::size_t from, to;
        std::size_t held;
    } cases[] = {
        {"a word", kBooks, 5, 9, 4},
        {"more than is copied out", large, 0, large.size(), large.size()},
        {"a word of the large text", large, 5, 9, 4},
    };
    // The third case selects four bytes of the large text and expects only four held, so a small
    // copy does not keep the whole buffer alive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextView view;
        view.setBytes(std::string(c.text));
        view.setSelection(ByteOffset{c.from}, ByteOffset{c.to});
        view.copy();
        ASSERT_NE(clipboard(), nullptr);
        EXPECT_EQ(clipboard()->heldBytes(), c.held);
        // The box gets new text and a new selection before the clipboard is asked for its data, so
        // an answer read from the box's current state would fail here.
        view.setBytes(std::string("another file"));
        view.selectAll();
        const std::string expected = rt::LogicalTextUtf8(c.text, ByteOffset{c.from}, ByteOffset{c.to});
        EXPECT_TRUE(clipboard()->data("text/plain").toStdString() == expected);
        EXPECT_EQ(clipboard()->data(TextView::kBytesMimeType).size(), qsizetype(c.to - c.from));
    }
}

TEST(SelectionClipboard, AFontOfCharacterSetZeroCopiesTheCharactersItShows)
{
    TextView view;
    // The explicit length keeps the final zero byte, at which a plain C string would end.
    view.setBytes(std::string("ab\xF9\xF5\0", 5));
    QFont latin(QStringLiteral("DejaVu Sans Mono"));
    view.setFont(latin);
    view.selectAll();
    view.copy();
    // With this font, F9 and F5 come out as the Latin letters U+00F9 and U+00F5, and the zero byte
    // as the visible symbol U+2400.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("ab\u00F9\u00F5\u2400"));
}

TEST(SelectionClipboard, SaveAsUnicodeIsOfferedOnlyWithAHandlerAndRunsAfterTheMenu)
{
    TextView view;
    view.setBytes(std::string(kBooks));
    auto saveItem = [](QMenu& menu) -> QAction* {
        for (QAction* a : menu.actions())
            if (a->text() == QString::fromUtf8("Save as &Unicode text…")) return a;
        return nullptr;
    };
    std::unique_ptr<QMenu> plain(view.createContextMenu());
    EXPECT_EQ(saveItem(*plain), nullptr) << "offered with nothing to run";

    bool ran = false;
    std::function<void()> handler;
    // The view is given the handler's address, so the assignment further down takes effect without
    // a second offer. An empty function counts as nothing to run.
    view.offerSaveAsUnicode(&handler);
    std::unique_ptr<QMenu> unset(view.createContextMenu());
    EXPECT_EQ(saveItem(*unset), nullptr) << "offered while the handler is unset";

    handler = [&] { ran = true; };
    std::unique_ptr<QMenu> menu(view.createContextMenu());
    QAction* save = saveItem(*menu);
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_FALSE(ran) << "it ran inside the menu";
    // Triggering the item leaves the handler for the event loop, so it has run only once pending
    // events are processed.
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    // The handler is declared after the view and so is destroyed first; withdrawing it leaves the
    // view no pointer to a dead object.
    view.offerSaveAsUnicode(nullptr);
}
