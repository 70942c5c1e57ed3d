// Printing on device contexts of the PDF printer, read back with poppler's
// pdftotext and pdfinfo: what a PDF reader finds is what was printed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/qt/device_contexts.h"
#include "platform/runtime/font.h"
#include "platform/runtime/printing.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"

namespace {

// "سیستم ایران" as the code page stores it: display order, shaped.
const rt::Text kIranSystemLine = rt::Text(u"\u00F4\u0097\u00A8\u00FE\u00A8 \u00F6\u0090\u00A4\u00FE\u0090");

// Each test gets its own folder, PDF printer and device context. The printer's settings can still
// be changed through printer_ after the context is made, and several tests rely on that to set the
// page, the copies or the file name late.
class PdfPrinting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("out file.pdf"));
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path_);
        // Taken before the move below, which leaves the unique_ptr null.
        printer_ = printer.get();
        dc_ = rt::qt::CreatePrinterDC(std::move(printer));
        ASSERT_NE(dc_, 0);
    }
    // Runs even after a fatal failure in SetUp, when dc_ may still be 0, and after a test that has
    // deleted the context itself. The result is ignored for that reason.
    void TearDown() override { rt::DeleteDC(dc_); }

    // The program's standard output, or "" when it failed.
    static QString run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        // A program that cannot start, takes over 30 seconds or exits with an error gives an empty
        // string, so the caller's text checks fail instead of hanging.
        if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // The same number as first and last page limits the output to that page, and "-" as the output
    // name sends the text to standard output, where run() collects it.
    QString pageText(int page) const
    {
        const QString n = QString::number(page);
        return run(QStringLiteral(ZV_PDFTOTEXT), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, path_,
                                                  QStringLiteral("-")});
    }
    int pageCount() const
    {
        // The label "Pages:" has six characters, so mid(6) leaves the padded number and trimmed()
        // makes it fit for toInt(). When run() failed there is no such line and the result is -1,
        // which no expected count matches.
        const QString info = run(QStringLiteral(ZV_PDFINFO), {path_});
        for (const QString& line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
        return -1;
    }
    static rt::ObjectRef font(const char16_t* name, double points, bool bold = false)
    {
        rt::ObjectRef f = rt::NewStdFont();
        f->PutById(rt::DISPID_FONT_NAME, rt::Text(name));
        f->PutById(rt::DISPID_FONT_SIZE, points);
        f->PutById(rt::DISPID_FONT_BOLD, bold);
        return f;
    }

    QTemporaryDir dir_;
    QString path_;
    // Borrowed: ownership went to CreatePrinterDC, so use it only while dc_ lives.
    QPrinter* printer_ = nullptr;
    int32_t dc_ = 0;
};

TEST_F(PdfPrinting, PagesOfLatinAndIranSystemTextReachThePdf)
{
    ASSERT_GT(rt::StartDoc(dc_, u"Test document"), 0);
    // Positions are in device dots, so dpi dots make one inch. At 1200 dpi the Latin line starts
    // at y 1200 and the Persian one at 2400, both an inch from the left edge.
    const int32_t dpi = rt::GetDeviceCaps(dc_, rt::LOGPIXELSY);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        ASSERT_GT(rt::StartPage(dc_), 0);
        ASSERT_TRUE(rt::SelectFont(dc_, font(u"DejaVu Sans", 12)));
        EXPECT_TRUE(rt::TextOut(dc_, dpi, dpi, rt::FromUtf8("Page " + std::to_string(page) + " of 3")));
        // Page 2 is bold, so the text must survive extraction in the bold face as well as in the
        // regular one.
        ASSERT_TRUE(rt::SelectFont(dc_, font(u"Iran System", 14, page == 2)));
        EXPECT_TRUE(rt::TextOut(dc_, dpi, 2 * dpi, kIranSystemLine));
        ASSERT_GT(rt::EndPage(dc_), 0);
    }
    // The document has to be ended before the PDF is read: until then the file need not be
    // complete.
    ASSERT_GT(rt::EndDoc(dc_), 0);

    ASSERT_EQ(pageCount(), 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        // The reader gives the Persian in reading order, as presentation
        // forms: compatibility forms fold them into letters.
        const QString text = pageText(page).normalized(QString::NormalizationForm_KC);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of 3").arg(page))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("ایران"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("سیستم"))) << text.toStdString();
    }
}

TEST_F(PdfPrinting, EachCellTakesTheFormItsNeighboursGive)
{
    // Meem between two neighbours that join it is medial; alone, isolated;
    // the lam-alef byte after a joining letter is the final ligature.
    ASSERT_GT(rt::StartDoc(dc_, u"Forms"), 0);
    ASSERT_GT(rt::StartPage(dc_), 0);
    ASSERT_TRUE(rt::SelectFont(dc_, font(u"iran system", 14)));  // names match without case
    // The cells are in display order, left to right, while Persian reads from the right. The
    // neighbour on the right is therefore the earlier letter, and the last pair puts the ligature
    // after its joining letter.
    EXPECT_TRUE(rt::TextOut(dc_, 100, 100, rt::Text(u"\u00A8\u00F5\u00A8 \u00F4 \u00F2\u00A8")));
    ASSERT_GT(rt::EndPage(dc_), 0);
    ASSERT_GT(rt::EndDoc(dc_), 0);
    // Not normalized, unlike the text in the page test: folding would turn U+FEE4 and U+FEE1 into
    // the same letter and hide which form was drawn.
    const QString text = pageText(1);
    for (const char16_t form : {u'\uFEE4', u'\uFEE1', u'\uFEFC'})
        EXPECT_TRUE(text.contains(QChar(form))) << std::hex << int(form) << " in " << text.toStdString();
}

TEST_F(PdfPrinting, CallsOutOfOrderOrOnNoDeviceContextFail)
{
    const int32_t none = 0x7FFFFFF0;
    // Document and page calls report failure as SP_ERROR, the others as 0 or false. The casts to
    // int32_t let both kinds share one table.
    struct Case { const char* name; std::function<int32_t()> call; int32_t expected; } cases[] = {
        {"StartDoc on no context", [&] { return rt::StartDoc(none, u"x"); }, rt::SP_ERROR},
        {"StartPage on no context", [&] { return rt::StartPage(none); }, rt::SP_ERROR},
        {"TextOut on no context", [&] { return int32_t(rt::TextOut(none, 0, 0, u"x")); }, 0},
        {"SelectFont on no context", [&] { return int32_t(rt::SelectFont(none, rt::NewStdFont())); }, 0},
        {"caps of no context", [&] { return rt::GetDeviceCaps(none, rt::HORZRES); }, 0},
        {"copies of no context", [&] { return rt::CopiesMadeByDevice(none); }, 0},
        {"line height of no context", [&] { return rt::TextLineHeight(none); }, 0},
        {"DeleteDC of no context", [&] { return int32_t(rt::DeleteDC(none)); }, 0},
        {"no font object", [&] { return int32_t(rt::SelectFont(dc_, nullptr)); }, 0},
        {"StartPage before StartDoc", [&] { return rt::StartPage(dc_); }, rt::SP_ERROR},
        {"EndPage before StartDoc", [&] { return rt::EndPage(dc_); }, rt::SP_ERROR},
        {"EndDoc before StartDoc", [&] { return rt::EndDoc(dc_); }, rt::SP_ERROR},
        {"AbortDoc before StartDoc", [&] { return rt::AbortDoc(dc_); }, rt::SP_ERROR},
        {"TextOut before StartDoc", [&] { return int32_t(rt::TextOut(dc_, 0, 0, u"x")); }, 0},
        {"unknown caps index", [&] { return rt::GetDeviceCaps(dc_, 4); }, 0},
    };
    // This loop has to run before the StartDoc below, since several rows need a context with no
    // document open. The steps after it also show that the refused calls left the context usable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
    // With a document open but no page, a second StartDoc, text and EndPage are refused; with a
    // page open, a second StartPage is. The final count of 1 shows that the refused StartPage
    // added no page.
    ASSERT_GT(rt::StartDoc(dc_, u"x"), 0);
    EXPECT_EQ(rt::StartDoc(dc_, u"again"), rt::SP_ERROR);
    EXPECT_FALSE(rt::TextOut(dc_, 0, 0, u"no page open"));
    EXPECT_EQ(rt::EndPage(dc_), rt::SP_ERROR);
    ASSERT_GT(rt::StartPage(dc_), 0);
    EXPECT_EQ(rt::StartPage(dc_), rt::SP_ERROR);
    EXPECT_GT(rt::EndPage(dc_), 0);
    EXPECT_GT(rt::EndDoc(dc_), 0);
    EXPECT_EQ(pageCount(), 1);
}

TEST_F(PdfPrinting, AnAbandonedDocumentLeavesNoPdf)
{
    // The order matters: after AbortDoc the same context must take a new document, but DeleteDC
    // ends it, so that row comes last.
    struct Case { const char* name; std::function<void()> abandon; } cases[] = {
        {"AbortDoc", [&] { EXPECT_GT(rt::AbortDoc(dc_), 0); }},
        {"DeleteDC in the middle", [&] { EXPECT_TRUE(rt::DeleteDC(dc_)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(rt::StartDoc(dc_, u"x"), 0);
        ASSERT_GT(rt::StartPage(dc_), 0);
        EXPECT_TRUE(rt::TextOut(dc_, 0, 0, u"never printed"));
        c.abandon();
        EXPECT_FALSE(QFile::exists(path_));
    }
    EXPECT_EQ(rt::StartDoc(dc_, u"after DeleteDC"), rt::SP_ERROR);
}

TEST_F(PdfPrinting, AFileThatCannotBeMadeFailsTheDocument)
{
    // The name is changed after the context was made, so the failure can come no earlier than
    // StartDoc. No document is open after it, and StartPage is refused in turn.
    printer_->setOutputFileName(dir_.filePath(QStringLiteral("no such folder/out.pdf")));
    EXPECT_EQ(rt::StartDoc(dc_, u"x"), rt::SP_ERROR);
    EXPECT_EQ(rt::StartPage(dc_), rt::SP_ERROR);
}

TEST_F(PdfPrinting, DeviceCapsDescribeThePaperInDots)
{
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageMargins(QMarginsF(10, 20, 10, 20), QPageLayout::Millimeter);
    const int32_t dpi = rt::GetDeviceCaps(dc_, rt::LOGPIXELSX);
    EXPECT_EQ(dpi, printer_->resolution());
    EXPECT_EQ(rt::GetDeviceCaps(dc_, rt::LOGPIXELSY), dpi);
    // An inch is 25.4 mm. At 1200 dpi the 210 mm width is about 9921 dots. The printable area is
    // the paper less both margins: 210 - 20 = 190 mm wide and 297 - 40 = 257 mm high.
    const auto dots = [dpi](double mm) { return mm / 25.4 * dpi; };
    struct Case { int32_t index; double expected; } cases[] = {
        {rt::PHYSICALWIDTH, dots(210)}, {rt::PHYSICALHEIGHT, dots(297)},
        {rt::HORZRES, dots(190)},       {rt::VERTRES, dots(257)},
        {rt::PHYSICALOFFSETX, dots(10)}, {rt::PHYSICALOFFSETY, dots(20)},
    };
    // Qt keeps a page's geometry in whole points.
    const double point = dpi / 72.0 + 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(rt::GetDeviceCaps(dc_, c.index), c.expected, point);
    }
}

TEST_F(PdfPrinting, ThePdfPrinterLeavesCopiesToTheCaller)
{
    // The count set on the printer is not honoured by the device: it reports one copy, so a caller
    // that wants three has to print the pages three times.
    printer_->setCopyCount(3);
    EXPECT_EQ(rt::CopiesMadeByDevice(dc_), 1);
}

TEST_F(PdfPrinting, LineHeightFollowsTheSelectedFont)
{
    ASSERT_TRUE(rt::SelectFont(dc_, font(u"Iran System", 10)));
    const int32_t small = rt::TextLineHeight(dc_);
    ASSERT_TRUE(rt::SelectFont(dc_, font(u"Iran System", 20)));
    const int32_t large = rt::TextLineHeight(dc_);
    // A 10-point line at the printer's dots is more than 10 points high.
    EXPECT_GT(small, 10 * rt::GetDeviceCaps(dc_, rt::LOGPIXELSY) / 72);
    EXPECT_NEAR(large, 2 * small, 2);
}

}  // namespace
