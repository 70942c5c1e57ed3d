/*
 * Checks that text cells look the same whether painted from tiles or from glyph runs, and that the
 * painter picks the right one of the two for a device. The first test paints a set of texts both
 * ways through one helper and compares the images pixel by pixel. The second leaves the choice to
 * the painter and checks which method it reports. The last forces each method in turn on a line
 * too wide for int pixel arithmetic and probes single pixels. Each scene borrows its document and
 * font, so these are made first and kept alive until the painting is done.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/cell_painter.h"
#include "platform/qt/iran_system_font.h"

using rt::ByteOffset;
using rt::qt::CellFont;
using rt::qt::CellPainter;
using rt::qt::PaintMethod;
using rt::qt::TextScene;

namespace {

// Rows of a text, painted into an image of their own.
struct Rows {
    // The defaults describe a plain scene, 16 pixel text in a 320 by 120 image with nothing
    // selected and no caret, so a case names just what it changes.
    std::string bytes;
    qreal pixels = 16;
    QFont font = QFont(QString::fromLatin1(rt::qt::kIranSystemFamily));
    rt::ScrollPosition scroll{};
    // Byte offsets into the text, not columns; equal ends mean that nothing is selected.
    std::uint64_t selectionFrom = 0, selectionTo = 0;
    std::optional<std::uint64_t> caret{};
    qreal dpr = 1;
    int width = 320, height = 120;
    rt::Placement placement = rt::Placement::Grid;
};

// Builds document, font and scene anew from the rows and paints them with the method asked for.
// The method really used goes to took when that is given, so the caller can tell a fallback from
// the real thing.
QImage paint(const Rows& r, PaintMethod method, CellPainter& painter, PaintMethod* took = nullptr)
{
    const rt::TextDocument doc{std::string(r.bytes)};
    QFont font = r.font;
    font.setPixelSize(int(r.pixels));
    const CellFont cells(font, 96);
    // The image is sized in device pixels while the layout stays in logical ones: at a ratio of
    // 1.5, 320 by 120 becomes 480 by 180. The ratio has to be set before the painter is opened on
    // the image.
    QImage image(QSize(r.width, r.height) * r.dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(r.dpr);
    // Magenta is none of the scene's colours, so a spot that one method paints and the other
    // leaves alone shows up as a large difference.
    image.fill(Qt::magenta);
    std::optional<ByteOffset> caret;
    if (r.caret) caret = ByteOffset{*r.caret};
    const TextScene scene{doc,
                          cells,
                          rt::TextLayout{cells.cellWidth(), cells.lineHeight(), r.width, r.height, r.scroll,
                                         r.placement,
                                         r.placement == rt::Placement::Reading ? rt::Edge::Right : rt::Edge::Left,
                                         doc.widestLine()},
                          ByteOffset{r.selectionFrom},
                          ByteOffset{r.selectionTo},
                          caret,
                          QBrush(Qt::white),
                          QBrush(QColor(0x30, 0x60, 0xC0)),
                          QColor(Qt::black),
                          QColor(Qt::white)};
    QPainter p(&image);
    const PaintMethod used = painter.paint(p, scene, method);
    if (took) *took = used;
    return image;
}

// Takes the largest gap of the three channels, not their sum, so the limit in the comparison holds
// for each channel by itself. Alpha is left out; colours (255, 0, 0) and (250, 3, 0) differ by 5.
int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Black text has a grey of 0 and the white ground 255, so the limit of 140 lets the darker part of
// a blended edge count as well.
bool isInk(QRgb pixel) { return qGray(pixel) < 140; }

}  // namespace

TEST(CellPainter, TilesPaintWhatGlyphRunsPaint)
{
    std::string box;
    // Four equal rows and a closing one, so that strokes have to join across line borders, where a
    // tile placed a pixel off would leave a gap or an overlap.
    for (int i = 0; i < 4; ++i) box += "\xBA  \xB3 \xDB\xB1\r\n";
    box += "\xC8\xCD\xCD\xCD\xCD\xCD\xBC";
    QFont italic(QString::fromLatin1(rt::qt::kIranSystemFamily));
    italic.setItalic(true);
    italic.setUnderline(true);
    QFont bold(QString::fromLatin1(rt::qt::kIranSystemFamily));
    bold.setBold(true);
    bold.setStrikeOut(true);
    QFont latin(QString::fromLatin1("DejaVu Sans Mono"));
    // Words in display order, digits, a TAB, a box-drawn row.
    const std::string letter = "\xF9\xF5\xA8\x93 \xA2\xF5\x9F\xF5 \x81\x82\x83\r\n"
                               "\xA4\xAF\xA1 \xFC\xE3\xFE\x93\xAF\t\xF6\x91\xF7 \xA9\xA4\x90\xA5\xF0\r\n"
                               "\xBA \xB3 \xCD\xCD\xCD \xDB";
    std::string everyByte;
    // Bytes 1 to 255 without the two line-break bytes, and a break after each value divisible by
    // 40. The last break follows 240, which gives seven lines.
    for (int b = 1; b < 256; ++b) {
        if (b != '\n' && b != '\r') everyByte.push_back(char(b));
        if (b % 40 == 0) everyByte += "\n";
    }
    struct Case {
        const char* name;
        Rows rows;
    } cases[] = {
        {"Persian words, digits and a TAB", {.bytes = letter}},
        {"box drawing meeting line to line", {.bytes = box, .pixels = 14}},
        {"a selection across lines and the caret", {.bytes = letter, .selectionFrom = 5, .selectionTo = 40, .caret = 40}},
        {"final yeh and reh overhanging their cells",
         {.bytes = "  \xFC  \xA4 \xFC\xA4", .pixels = 48, .width = 320, .height = 80}},
        {"italic and underlined", {.bytes = letter, .font = italic}},
        {"bold and struck out", {.bytes = letter, .pixels = 19, .font = bold}},
        {"scrolled down and right", {.bytes = letter, .scroll = {1, 3}}},
        {"every byte in a font of character set 0",
         {.bytes = everyByte, .pixels = 13, .font = latin, .width = 400, .height = 140}},
        {"a device pixel ratio of 2", {.bytes = letter, .selectionFrom = 3, .selectionTo = 30, .caret = 30, .dpr = 2}},
        {"a device pixel ratio of 1.5", {.bytes = box, .pixels = 14, .dpr = 1.5}},
        {"Persian lines started at the right, selected",
         {.bytes = "\xF9\xF5\xA8\x93\r\nabc def\r\n\xA4\xAF\xA1 \xFC\xE3\xFE\x93\xAF \xF6\x91\xF7",
          .selectionFrom = 2,
          .selectionTo = 18,
          .caret = 18,
          .placement = rt::Placement::Reading}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new painter for each case keeps whatever one case leaves in it from reaching the next,
        // while the two methods of a case share one.
        CellPainter painter;
        PaintMethod tookTiles{}, tookRuns{};
        const QImage tiles = paint(c.rows, PaintMethod::Tiles, painter, &tookTiles);
        const QImage runs = paint(c.rows, PaintMethod::GlyphRuns, painter, &tookRuns);
        // Without these checks a fallback could paint both images by the same method, and the
        // comparison would pass without comparing anything.
        ASSERT_EQ(tookTiles, PaintMethod::Tiles);
        ASSERT_EQ(tookRuns, PaintMethod::GlyphRuns);
        ASSERT_EQ(tiles.size(), runs.size());
        // A tile is the glyph the rasteriser draws, placed where it places
        // it: only the last bit of a blend may differ.
        int worst = 0, ink = 0;
        // The place of the first pixel with the worst difference, kept for the failure message; a
        // later pixel that merely equals it does not replace it.
        QPoint worstAt;
        for (int y = 0; y < tiles.height(); ++y)
            for (int x = 0; x < tiles.width(); ++x) {
                const QRgb a = tiles.pixel(x, y), b = runs.pixel(x, y);
                if (channelDifference(a, b) > worst) {
                    worst = channelDifference(a, b);
                    worstAt = QPoint(x, y);
                }
                // Counted on the glyph-run image alone. Two blank images would agree perfectly, so
                // the match means something only if there is ink.
                ink += isInk(b);
            }
        EXPECT_GT(ink, 50) << "nothing was drawn to compare";
        EXPECT_LE(worst, 2) << "at " << worstAt.x() << "," << worstAt.y();
        // When the variable names a directory, both images of each case are written there, whether
        // or not the checks passed. Blanks in the case name become hyphens, as in
        // "bold-and-struck-out-tiles.png".
        if (const char* dir = std::getenv("ZV_PAINT_PNG")) {
            const QString name = QString::fromLatin1(c.name).replace(' ', '-');
            tiles.save(QString::fromLocal8Bit(dir) + "/" + name + "-tiles.png");
            runs.save(QString::fromLocal8Bit(dir) + "/" + name + "-runs.png");
        }
    }
}

// No method is passed to paint here, so the painter decides. It is expected to use tiles on 32-bit
// images that are at most moved or scaled evenly, and glyph runs for other pixel formats,
// rotation, uneven scaling, opacity below 1, recorded pictures and PDFs.
TEST(CellPainter, TilesOnScreenGlyphRunsOnPrintersAndTransformedPainters)
{
    const Rows rows{.bytes = "\xF9\xF5\xA8\x93 \xBA\xCD"};
    // The PDF writer made in the table writes into this buffer, so it must be open before that and
    // must outlive the writer.
    QBuffer pdfBytes;
    pdfBytes.open(QIODevice::WriteOnly);
    struct Case {
        const char* name;
        // Devices come from a function because they are of different classes and each must be made
        // fresh; the table is built before any painting begins.
        std::function<std::unique_ptr<QPaintDevice>()> device;
        std::function<void(QPainter&)> set;
        PaintMethod expected;
    } cases[] = {
        {"an image of 32-bit pixels", [] { return std::make_unique<QImage>(320, 120, QImage::Format_RGB32); },
         [](QPainter&) {}, PaintMethod::Tiles},
        {"an image with alpha, moved", [] { return std::make_unique<QImage>(400, 200, QImage::Format_ARGB32_Premultiplied); },
         [](QPainter& p) { p.translate(13, 7); }, PaintMethod::Tiles},
        {"scaled evenly", [] { return std::make_unique<QImage>(700, 300, QImage::Format_RGB32); },
         [](QPainter& p) { p.scale(2, 2); }, PaintMethod::Tiles},
        {"an image of 16-bit pixels", [] { return std::make_unique<QImage>(320, 120, QImage::Format_RGB16); },
         [](QPainter&) {}, PaintMethod::GlyphRuns},
        {"rotated", [] { return std::make_unique<QImage>(400, 400, QImage::Format_RGB32); },
         [](QPainter& p) { p.rotate(30); }, PaintMethod::GlyphRuns},
        {"scaled across only", [] { return std::make_unique<QImage>(700, 200, QImage::Format_RGB32); },
         [](QPainter& p) { p.scale(2, 1); }, PaintMethod::GlyphRuns},
        {"half transparent", [] { return std::make_unique<QImage>(320, 120, QImage::Format_RGB32); },
         [](QPainter& p) { p.setOpacity(0.5); }, PaintMethod::GlyphRuns},
        {"a recorded picture", [] { return std::make_unique<QPicture>(); }, [](QPainter&) {}, PaintMethod::GlyphRuns},
        {"a PDF",
         [&] { return std::make_unique<QPdfWriter>(&pdfBytes); },
         [](QPainter&) {}, PaintMethod::GlyphRuns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rt::TextDocument doc{std::string(rows.bytes)};
        QFont font(QString::fromLatin1(rt::qt::kIranSystemFamily));
        font.setPixelSize(16);
        const CellFont cells(font, 96);
        const TextScene scene{doc,
                              cells,
                              rt::TextLayout{cells.cellWidth(), cells.lineHeight(), rows.width, rows.height, {}},
                              ByteOffset{0},
                              ByteOffset{0},
                              std::nullopt,
                              QBrush(Qt::white),
                              QBrush(Qt::blue),
                              QColor(Qt::black),
                              QColor(Qt::white)};
        const std::unique_ptr<QPaintDevice> device = c.device();
        // A new QImage has undefined contents, so it is made white before its dark pixels are
        // counted. Pictures and PDFs have no pixels to fill, and the cast gives null for them.
        if (auto* image = dynamic_cast<QImage*>(device.get())) image->fill(Qt::white);
        QPainter p(device.get());
        // The transform or opacity is set before paint is called, since the painter's state is
        // part of what the choice depends on.
        c.set(p);
        CellPainter painter;
        EXPECT_EQ(painter.paint(p, scene), c.expected);
        // Ending the painter closes the PDF document, which has to happen before the size of the
        // buffer is checked after the loop.
        p.end();
        // Pixels can be read back from images alone. The PDF is judged by its size after the loop,
        // the recorded picture by the method reported.
        if (auto* image = dynamic_cast<QImage*>(device.get())) {
            // Whichever way, the black text is there.
            int ink = 0;
            for (int y = 0; y < image->height(); ++y)
                for (int x = 0; x < image->width(); ++x) ink += qGray(image->pixel(x, y)) < 150;
            EXPECT_GT(ink, 30);
        }
    }
    // The PDF was written, text and all.
    EXPECT_GT(pdfBytes.size(), 1000);
}

TEST(CellPainter, ALineWiderThanAnIntOfPixelsIsPaintedWhereItLies)
{
    // Twelve million TABs and a full block, at 48 pixels: the line is more
    // pixels wide than an int counts. Scrolled to its end and selected.
    std::string line(12'000'000, '\t');
    line += '\xDB';
    const rt::TextDocument doc{std::move(line)};
    QFont font(QString::fromLatin1(rt::qt::kIranSystemFamily));
    font.setPixelSize(48);
    const CellFont cells(font, 96);
    const rt::Line l = doc.line(rt::LineNumber{0});
    // The line has no break, so its last byte, at offset 12,000,000, is the full block. Its column
    // counts the cells that the TABs before it take up.
    const rt::Cells block = doc.columnOf(l, ByteOffset{l.end.value - 1});
    // An int ends at 2,147,483,647, so 2.2e9 makes sure the block really lies beyond it. A
    // narrower font or TAB would leave the test passing without testing that.
    ASSERT_GT(double(block) * cells.cellWidth(), 2.2e9);
    // Scrolled so that the view begins five cells before the block: the block and some of the
    // TABs' stretch are both in sight.
    const rt::TextLayout at{cells.cellWidth(), cells.lineHeight(), 300, 100, {0, block - 5}};
    const TextScene scene{doc,
                          cells,
                          at,
                          ByteOffset{0},
                          ByteOffset{doc.size()},
                          ByteOffset{doc.size()},
                          QBrush(Qt::white),
                          QBrush(Qt::blue),
                          QColor(Qt::black),
                          QColor(Qt::white)};
    // The centre of the block's cell on the first row, in view coordinates. The huge column has
    // already been reduced by the scroll, so the point is small enough for an int.
    const QPointF middle(at.x(block) + cells.cellWidth() / 2, cells.lineHeight() / 2.0);
    // What a scroll repaints holds the line, however far it reaches.
    EXPECT_TRUE(rt::qt::InkedRegion(scene).contains(middle.toPoint()));
    for (const PaintMethod method : {PaintMethod::Tiles, PaintMethod::GlyphRuns}) {
        SCOPED_TRACE(method == PaintMethod::Tiles ? "tiles" : "glyph runs");
        QImage image(at.width, at.height, QImage::Format_RGB32);
        // Neither of the two colours expected below, so a pixel that was never painted fails
        // either check.
        image.fill(Qt::magenta);
        QPainter p(&image);
        CellPainter painter;
        EXPECT_EQ(painter.paint(p, scene, method), method);
        p.end();
        // Selected: the TABs before the block are the selection's colour,
        // and the block is drawn as selected text.
        EXPECT_EQ(image.pixelColor(QPoint(int(at.x(block)) - 20, int(middle.y()))), QColor(Qt::blue));
        // A full block covers its cell, so the centre shows the pure text colour and no blend with
        // the ground.
        EXPECT_EQ(image.pixelColor(middle.toPoint()), QColor(Qt::white));
    }
}
