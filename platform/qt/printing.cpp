// Printing on a device context, on QPainter over the context's QPrinter.
#include "platform/qt/printing.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QtMath>
#include <memory>
#include <string>

#include "platform/qt/device_contexts.h"
#include "platform/qt/iran_system_font.h"
#include "platform/runtime/font.h"
#include "platform/runtime/line_cells.h"
#include "platform/runtime/variant.h"

namespace rt::qt {

struct DrawingState {
    explicit DrawingState(QPrinter& p) : printer(p) {}
    // A document still open when its device context ends is abandoned.
    ~DrawingState()
    {
        if (painter && painter->isActive()) abandon();
    }
    // Qt's PDF output cannot be stopped once begun, and writes its file
    // when the painter ends: an abandoned PDF is removed. (Its file was
    // emptied when the document started.)
    void abandon()
    {
        const bool stopped = printer.abort();
        painter->end();
        painter.reset();
        pageOpen = false;
        if (!stopped && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
    }
    DrawingState(const DrawingState&) = delete;
    DrawingState& operator=(const DrawingState&) = delete;

    QPrinter& printer;
    std::unique_ptr<QPainter> painter;  // while a document is open
    bool pageOpen = false;
    bool pageStarted = false;  // a page has been started in this document
    QFont font{QStringLiteral("Sans Serif"), 10};
    bool iranSystem = false;
};

namespace {

DrawingState* stateOf(HDC hdc)
{
    std::shared_ptr<DrawingState>* slot = DrawingStateOf(hdc);
    QPrinter* printer = PrinterFromDC(hdc);
    if (!slot || !printer) return nullptr;
    if (!*slot) *slot = std::make_shared<DrawingState>(*printer);
    return slot->get();
}

bool documentOpen(const DrawingState& s) { return s.painter && s.painter->isActive(); }

// "Iran System" prints with its own outlines, registered once per weight.
QString iranSystemFamily(bool bold)
{
    static QString families[2];
    QString& family = families[bold ? 1 : 0];
    if (family.isEmpty()) {
        const int id = QFontDatabase::addApplicationFontFromData(IranSystemOutlines(bold));
        const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        family = names.isEmpty() ? QStringLiteral("DejaVu Sans Mono") : names.front();
    }
    return family;
}

// The font a painter draws with: "Iran System" is drawn with its outlines.
QFont drawingFont(const DrawingState& s)
{
    if (!s.iranSystem) return s.font;
    QFont f = s.font;
    f.setFamily(iranSystemFamily(s.font.weight() >= QFont::DemiBold));
    // Each cell is drawn alone, as its own glyph: nothing may stand in
    // for a glyph the outlines lack.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

}  // namespace

int32_t QtPrinting::GetDeviceCaps(HDC hdc, int32_t index)
{
    QPrinter* p = PrinterFromDC(hdc);
    if (!p) return 0;
    const QRect paper = p->paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = p->pageRect(QPrinter::DevicePixel).toRect();
    switch (index) {
    case HORZRES: return p->width();
    case VERTRES: return p->height();
    case LOGPIXELSX: return p->logicalDpiX();
    case LOGPIXELSY: return p->logicalDpiY();
    case PHYSICALWIDTH: return paper.width();
    case PHYSICALHEIGHT: return paper.height();
    case PHYSICALOFFSETX: return page.left() - paper.left();
    case PHYSICALOFFSETY: return page.top() - paper.top();
    default: return 0;
    }
}

int32_t QtPrinting::CopiesMadeByDevice(HDC hdc)
{
    QPrinter* p = PrinterFromDC(hdc);
    if (!p) return 0;
    // Qt's PDF output makes one copy whatever the count asks.
    return p->supportsMultipleCopies() ? qMax(1, p->copyCount()) : 1;
}

int32_t QtPrinting::StartDoc(HDC hdc, const Text& docName)
{
    DrawingState* s = stateOf(hdc);
    if (!s || documentOpen(*s)) return SP_ERROR;
    s->printer.setDocName(QString::fromStdU16String(docName));
    auto painter = std::make_unique<QPainter>();
    // A PDF file that cannot be made fails here.
    if (!painter->begin(&s->printer)) return SP_ERROR;
    s->painter = std::move(painter);
    s->pageOpen = false;
    s->pageStarted = false;
    static int32_t job = 0;
    return ++job;
}

int32_t QtPrinting::StartPage(HDC hdc)
{
    DrawingState* s = stateOf(hdc);
    if (!s || !documentOpen(*s) || s->pageOpen) return SP_ERROR;
    // The painter began on the first page; each later one is a new page.
    if (s->pageStarted && !s->printer.newPage()) return SP_ERROR;
    s->pageOpen = true;
    s->pageStarted = true;
    return 1;
}

int32_t QtPrinting::EndPage(HDC hdc)
{
    DrawingState* s = stateOf(hdc);
    if (!s || !s->pageOpen) return SP_ERROR;
    s->pageOpen = false;
    return 1;
}

int32_t QtPrinting::EndDoc(HDC hdc)
{
    DrawingState* s = stateOf(hdc);
    if (!s || !documentOpen(*s)) return SP_ERROR;
    s->pageOpen = false;
    const bool written = s->painter->end();
    s->painter.reset();
    return written ? 1 : SP_ERROR;
}

int32_t QtPrinting::AbortDoc(HDC hdc)
{
    DrawingState* s = stateOf(hdc);
    if (!s || !documentOpen(*s)) return SP_ERROR;
    s->abandon();
    return 1;
}

bool QtPrinting::SelectFont(HDC hdc, const ObjectRef& font)
{
    DrawingState* s = stateOf(hdc);
    if (!s || !font) return false;
    const Text name = font->GetById(DISPID_FONT_NAME).ToText();
    const double size = font->GetById(DISPID_FONT_SIZE).ToCurrency().ToDouble();
    const int16_t weight = font->GetById(DISPID_FONT_WEIGHT).ToInteger();
    QFont f(QString::fromStdU16String(name));
    if (size > 0) f.setPointSizeF(size);
    f.setWeight(static_cast<QFont::Weight>(std::clamp<int>(weight > 0 ? weight : 400, 1, 1000)));
    f.setItalic(font->GetById(DISPID_FONT_ITALIC).ToBool());
    f.setUnderline(font->GetById(DISPID_FONT_UNDER).ToBool());
    f.setStrikeOut(font->GetById(DISPID_FONT_STRIKE).ToBool());
    s->font = f;
    s->iranSystem = f.family().compare(QLatin1String(kIranSystemFamily), Qt::CaseInsensitive) == 0;
    return true;
}

bool QtPrinting::TextOut(HDC hdc, int32_t x, int32_t y, const Text& text)
{
    DrawingState* s = stateOf(hdc);
    if (!s || !s->pageOpen) return false;
    QPainter& p = *s->painter;
    const QFont f = drawingFont(*s);
    p.setFont(f);
    const QFontMetricsF metrics(f, &s->printer);
    const QPointF origin(x, y + metrics.ascent());
    if (!s->iranSystem) {
        p.drawText(origin, QString::fromStdU16String(text));
        return true;
    }
    // One cell per byte, each drawn alone: the form is ours (from its
    // neighbours), and a glyph drawn alone keeps its own code point in
    // the document, so a PDF reader finds the text.
    const qreal cell = metrics.horizontalAdvance(QLatin1Char('0'));
    std::string bytes(text.size(), '?');
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] <= 0xFF) bytes[i] = static_cast<char>(text[i]);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (KindOf(CharacterSet::IranSystem, b) == CellKind::Blank) continue;
        const char32_t glyph = ShownCodePoint(CharacterSet::IranSystem, b, FormInLine(bytes, i));
        p.drawText(origin + QPointF(cell * static_cast<qreal>(i), 0), QString::fromUcs4(&glyph, 1));
    }
    return true;
}

int32_t QtPrinting::TextLineHeight(HDC hdc)
{
    DrawingState* s = stateOf(hdc);
    if (!s) return 0;
    return qCeil(QFontMetricsF(drawingFont(*s), &s->printer).height());
}

bool QtPrinting::DeleteDC(HDC hdc) { return qt::DeleteDC(hdc); }

}  // namespace rt::qt
