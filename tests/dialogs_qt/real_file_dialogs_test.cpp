// The file-name operations through the real Qt dialogs, driven offscreen:
// what the user picks comes back to the caller exactly, Persian names too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include "dialogs/clsCommonDialog.h"
#include "tests/support/qt/dialog_driver.h"

using rt::Text;
using testing_support::WhenShown;

namespace {

// QFileDialog::accept is protected, so it is called by name through the meta-object. The direct
// connection runs it before this function returns.
void typeAndAccept(QFileDialog& d, const QString& name)
{
    d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection);
}

// The length is passed along with the UTF-16 units, so the text does not depend on a terminator to
// find its end.
Text toText(const QString& s) { return Text(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }

}  // namespace

TEST(RealFileDialogs, OpenHandsBackAPersianPathExactly)
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QString::fromUtf8("/نامه‌های من");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The extension is in capitals although the chosen filter says *.txt. The name must come back
    // spelled as it is on disk.
    QFile file(folder + QString::fromUtf8("/گزارش سال.TXT"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));

    clsCommonDialog d;
    Text fileName;
    Text FileTitle;
    // The filter is a list of label and pattern pairs parted by bars, and its index counts pairs
    // from 1, so 2 means the "Text (*.txt)" pair.
    Text Filter = u"Data|*.dat|Text (*.txt)|*.txt";
    int32_t FilterIndex = 2;
    int32_t flags = 0;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        typeAndAccept(dialog, QString::fromUtf8("گزارش سال.TXT"));
    });
    ASSERT_TRUE(d.VBGetOpenFileName(fileName, FileTitle, true, false, false, true, Filter, FilterIndex,
                                    toText(folder), Text(), Text(), -1, flags));
    EXPECT_EQ(d.APIReturn(), 1);
    EXPECT_EQ(d.ExtendedError(), 0);
    EXPECT_EQ(fileName, toText(folder) + u"/گزارش سال.TXT");
    EXPECT_EQ(FileTitle, u"گزارش سال.TXT");
    EXPECT_EQ(FilterIndex, 2);
    // The call leaves just the chosen pair in Filter, with a NUL between its halves: 12 units, the
    // NUL and 5 more make 18. The count is given so that the text runs on past the NUL.
    EXPECT_EQ(Filter, Text(u"Text (*.txt)\0*.txt", 18));
    EXPECT_EQ(flags, 0x1004);
    EXPECT_EQ(d.VBGetFileTitle(fileName), u"گزارش سال.TXT");
}

TEST(RealFileDialogs, SaveAddsTheDefaultExtensionAndCancelEmptiesTheName)
{
    QTemporaryDir tmp;
    clsCommonDialog d;
    Text fileName = u"پیش‌نویس";
    Text FileTitle;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) { typeAndAccept(dialog, QString::fromUtf8("نامه")); });
    // The name typed has no extension, so the default one, given without its dot, is added: both
    // the path and the title end in ".txt".
    ASSERT_TRUE(d.VBGetSaveFileName(fileName, FileTitle, true, Text(u"All (*.*)| *.*"), 1,
                                    toText(tmp.path()), Text(), Text(u"txt")));
    EXPECT_EQ(fileName, toText(tmp.path()) + u"/نامه.txt");
    EXPECT_EQ(FileTitle, u"نامه.txt");

    WhenShown<QFileDialog>([&](QFileDialog& dialog) { dialog.reject(); });
    // Both variables still hold the saved name from the call before, so an empty fileName shows
    // that the cancel cleared it.
    EXPECT_FALSE(d.VBGetSaveFileName(fileName, FileTitle));
    EXPECT_EQ(fileName, u"");
    EXPECT_EQ(d.APIReturn(), 0);
    EXPECT_EQ(d.ExtendedError(), 0);
}
