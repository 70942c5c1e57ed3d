// The font dialog on QFontDialog, filled from and written back into the
// caller's logical-font record.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStringListModel>
#include <QValidator>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>

#include "platform/dialogs/text_field.h"
#include "platform/qt/color_ref.h"
#include "platform/qt/dialog_runner.h"
#include "platform/qt/qt_dialog_library.h"

namespace comdlg::qt {
namespace {

double screenDpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// The largest size the record's size field (tenths of a point) hands back.
constexpr double kMaxPoints = INT_MAX / 10.0;
// Qt draws no font above 0xFFFF pixels; asked for one, its dialog falls
// back to the family's first style, for DejaVu Sans "Oblique".
constexpr double kMaxShownPixels = 0xFFFF;

// The length of the longest prefix of `bytes` that does not end inside a
// UTF-8 sequence: a face name cut at the field's end may.
std::size_t wholeCharacters(const BYTE* bytes, std::size_t n)
{
    std::size_t lead = n;
    for (int back = 0; back < 4 && lead > 0; ++back) {
        --lead;
        if ((bytes[lead] & 0xC0) != 0x80) break;
    }
    if (lead == n) return n;
    const BYTE b = bytes[lead];
    const std::size_t need = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return lead + need <= n ? n : lead;
}

// A NUL-terminated text in a field of `size` bytes that may lack the NUL.
QString readField(const BYTE* field, std::size_t size)
{
    std::size_t n = 0;
    while (n < size && field[n] != 0) ++n;
    return QString::fromUtf8(reinterpret_cast<const char*>(field),
                             static_cast<qsizetype>(wholeCharacters(field, n)));
}

// The style of `family` nearest to the weight and slant asked for. Without
// it QFontDialog falls back to the first style it lists, which for a face
// whose plain style is called "Book" is "Oblique".
QString nearestStyle(const QString& family, int weight, bool italic)
{
    QString best;
    long bestScore = LONG_MAX;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont f = QFontDatabase::font(family, style, 12);
        // Slant first, then weight; between equals the shortest name, which
        // is the plain member of a family ("Bold" before "Condensed Bold").
        const long score = (f.italic() != italic ? 1000000L : 0L) +
                           std::abs(f.weight() - weight) * 100L + style.size();
        if (score < bestScore) {
            bestScore = score;
            best = style;
        }
    }
    return best;
}

// Qt tells apart families that several foundries make by naming the
// foundry in brackets ("Nimbus Sans [urw]"); a face name is the family's
// own, which Qt resolves all the same.
QString faceName(const QString& family)
{
    if (!family.endsWith(u']')) return family;
    const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
    if (open <= 0) return family;
    const QString plain = family.left(open);
    return QFontDatabase::hasFamily(plain) ? plain : family;
}

struct NamedColor {
    const char* name;
    COLORREF rgb;
};

// The sixteen colours the platform's font dialog offers for text.
constexpr std::array<NamedColor, 16> kTextColors{{
    {QT_TRANSLATE_NOOP("QFontDialog", "Black"), 0x000000},
    {QT_TRANSLATE_NOOP("QFontDialog", "Maroon"), 0x000080},
    {QT_TRANSLATE_NOOP("QFontDialog", "Green"), 0x008000},
    {QT_TRANSLATE_NOOP("QFontDialog", "Olive"), 0x008080},
    {QT_TRANSLATE_NOOP("QFontDialog", "Navy"), 0x800000},
    {QT_TRANSLATE_NOOP("QFontDialog", "Purple"), 0x800080},
    {QT_TRANSLATE_NOOP("QFontDialog", "Teal"), 0x808000},
    {QT_TRANSLATE_NOOP("QFontDialog", "Gray"), 0x808080},
    {QT_TRANSLATE_NOOP("QFontDialog", "Silver"), 0xC0C0C0},
    {QT_TRANSLATE_NOOP("QFontDialog", "Red"), 0x0000FF},
    {QT_TRANSLATE_NOOP("QFontDialog", "Lime"), 0x00FF00},
    {QT_TRANSLATE_NOOP("QFontDialog", "Yellow"), 0x00FFFF},
    {QT_TRANSLATE_NOOP("QFontDialog", "Blue"), 0xFF0000},
    {QT_TRANSLATE_NOOP("QFontDialog", "Fuchsia"), 0xFF00FF},
    {QT_TRANSLATE_NOOP("QFontDialog", "Aqua"), 0xFFFF00},
    {QT_TRANSLATE_NOOP("QFontDialog", "White"), 0xFFFFFF},
}};

QIcon swatch(COLORREF rgb)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(FromColorRef(rgb));
    QPainter(&pixmap).drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

// QFontDialog with the platform's size limits and, with effects, a text
// colour. QFontDialog has no API for either, so they are fitted to its
// widgets: the size edit (the line edit with an integer validator), the
// size list (the list of numbers) and the effects box (the group box with
// the underline and strike-out check boxes).
class FontDialog final : public QFontDialog {
public:
    FontDialog(int minSize, int maxSize) : minSize_(minSize), maxSize_(maxSize)
    {
        setOption(QFontDialog::DontUseNativeDialog);
        for (QGroupBox* box : findChildren<QGroupBox*>())
            if (!box->findChildren<QCheckBox*>().isEmpty()) effects_ = box;
        for (QLineEdit* edit : findChildren<QLineEdit*>())
            if (qobject_cast<const QIntValidator*>(edit->validator())) sizeEdit_ = edit;
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            sizeError_ = new QLabel(this);
            sizeError_->hide();
            grid->addWidget(sizeError_, grid->rowCount(), 0, 1, grid->columnCount());
        }
        if (minSize_ || maxSize_) limitSizes();
    }

    void setEffects(bool on, COLORREF color)
    {
        if (!effects_) return;
        if (!on) {
            // The sample beside the box shares its row: keep the room, or
            // the sample shrinks to nothing.
            QSizePolicy policy = effects_->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            effects_->setSizePolicy(policy);
            effects_->hide();
            return;
        }
        color_ = new QComboBox(effects_);
        color_->setObjectName(QStringLiteral("textColor"));
        bool known = false;
        for (const NamedColor& c : kTextColors) {
            color_->addItem(swatch(c.rgb), tr(c.name), QVariant::fromValue(c.rgb));
            if (c.rgb == color) known = true;
        }
        // A colour outside the sixteen is kept, so OK does not change it.
        if (!known) color_->addItem(swatch(color), tr("Custom"), QVariant::fromValue(color));
        color_->setCurrentIndex(color_->findData(QVariant::fromValue(color)));
        auto* label = new QLabel(tr("&Color"), effects_);
        label->setBuddy(color_);
        effects_->layout()->addWidget(label);
        effects_->layout()->addWidget(color_);
        QObject::connect(color_, &QComboBox::currentIndexChanged, this, [this] { showColor(); });
        showColor();
    }

    // The dialog shows whole points, and none larger than Qt draws, so a
    // start size such as 10.5 is shown rounded and a huge one capped; it
    // stands unless the user changes the size.
    void keepStartSize(double points)
    {
        startSize_ = points;
        if (sizeEdit_)
            QObject::connect(sizeEdit_, &QLineEdit::textChanged, this, [this] { sizeChanged_ = true; });
        else
            shownSize_ = currentFont().pointSizeF();
    }

    double chosenSize() const
    {
        const double current = currentFont().pointSizeF();
        const bool changed = sizeEdit_ ? sizeChanged_ : current != shownSize_;
        return changed || startSize_ <= 0 ? current : startSize_;
    }

    bool hasColor() const { return color_ != nullptr; }
    COLORREF color() const { return color_->currentData().value<COLORREF>(); }

    void done(int result) override
    {
        if (result == QDialog::Accepted && !sizeAllowed(chosenSize())) {
            if (sizeError_) {
                sizeError_->setText(maxSize_ ? tr("Size must be between %1 and %2 points.")
                                                   .arg(minSize_ ? minSize_ : 1)
                                                   .arg(maxSize_)
                                             : tr("Size must be at least %1 points.").arg(minSize_));
                sizeError_->show();
            }
            if (sizeEdit_) {
                sizeEdit_->setFocus();
                sizeEdit_->selectAll();
            }
            return;
        }
        QFontDialog::done(result);
    }

private:
    bool sizeAllowed(double points) const
    {
        return (!minSize_ || points >= minSize_) && (!maxSize_ || points <= maxSize_);
    }

    void limitSizes()
    {
        if (sizeEdit_)
            sizeEdit_->setValidator(new QIntValidator(minSize_ ? minSize_ : 1,
                                                      maxSize_ ? maxSize_ : 512, sizeEdit_));
        for (QListView* list : findChildren<QListView*>()) {
            auto* model = qobject_cast<QStringListModel*>(list->model());
            if (!model || !isSizeList(*model)) continue;
            // The dialog refills the list for each face and style; hide the
            // rows out of bounds each time (hiding keeps its row numbers).
            auto hide = [this, list, model] {
                const QStringList sizes = model->stringList();
                for (int row = 0; row < sizes.size(); ++row)
                    list->setRowHidden(row, !sizeAllowed(sizes[row].toDouble()));
            };
            QObject::connect(model, &QAbstractItemModel::modelReset, list, hide);
            hide();
        }
    }

    static bool isSizeList(const QStringListModel& model)
    {
        const QStringList rows = model.stringList();
        if (rows.isEmpty()) return false;
        for (const QString& row : rows) {
            bool number = false;
            row.toInt(&number);
            if (!number) return false;
        }
        return true;
    }

    void showColor()
    {
        if (auto* sample = findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"))) {
            QPalette p = sample->palette();
            p.setColor(QPalette::Text, FromColorRef(color()));
            sample->setPalette(p);
        }
    }

    int minSize_;
    int maxSize_;
    double startSize_ = 0;
    double shownSize_ = 0;
    bool sizeChanged_ = false;
    QGroupBox* effects_ = nullptr;
    QLineEdit* sizeEdit_ = nullptr;
    QLabel* sizeError_ = nullptr;
    QComboBox* color_ = nullptr;
};

// What the dialog is asked for.
struct FontRequest {
    HWND owner;
    int minSize;  // 0: that side open
    int maxSize;
    QFontDialog::FontDialogOptions options;
    bool effects;
    COLORREF color;
    QFont start;
    double startPoints;  // the exact start size, which the dialog may show rounded
    bool screenFonts;
    bool printerFonts;
    bool useStyle;  // the style name goes back into lpszStyle
    double dpi;
};

// What the user chose.
struct FontAnswer {
    QFont chosen;
    double points;
    std::optional<COLORREF> color;  // with effects only
};

Outcome<FontRequest> readFontRequest(const CHOOSEFONT* cf)
{
    if (!cf) return Failure(CDERR_INITIALIZATION);
    if (cf->lStructSize != kChooseFontSize) return Failure(CDERR_STRUCTSIZE);
    if (!cf->lpLogFont) return Failure(CDERR_INITIALIZATION);
    // No hook procedure or template is ever run by this library.
    if (cf->Flags & CF_ENABLEHOOK) return Failure(CDERR_NOHOOK);
    if (cf->Flags & (CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE)) return Failure(CDERR_NOTEMPLATE);

    FontRequest request{};
    request.owner = cf->hwndOwner;
    // A bound of 0 (or below) leaves that side open.
    const bool limit = (cf->Flags & CF_LIMITSIZE) != 0;
    request.minSize = limit && cf->nSizeMin > 0 ? cf->nSizeMin : 0;
    request.maxSize = limit && cf->nSizeMax > 0 ? cf->nSizeMax : 0;
    if (request.minSize && request.maxSize && request.minSize > request.maxSize)
        return Failure(CFERR_MAXLESSTHANMIN);

    // Qt shares one font database between screen and printer; a printer
    // takes the scalable fonts. Printer fonts need the printer's context.
    request.screenFonts = (cf->Flags & CF_SCREENFONTS) != 0;
    request.printerFonts = (cf->Flags & CF_PRINTERFONTS) && cf->hDC != 0;
    if (!request.screenFonts && !request.printerFonts) return Failure(CFERR_NOFONTS);
    if (!request.screenFonts || (cf->Flags & (CF_SCALABLEONLY | CF_TTONLY)))
        request.options |= QFontDialog::ScalableFonts;
    if (cf->Flags & CF_FIXEDPITCHONLY) request.options |= QFontDialog::MonospacedFonts;
    const QStringList families = QFontDatabase::families();
    const bool anyFont = std::any_of(families.begin(), families.end(), [&](const QString& family) {
        return !((request.options & QFontDialog::ScalableFonts) && !QFontDatabase::isScalable(family)) &&
               !((request.options & QFontDialog::MonospacedFonts) && !QFontDatabase::isFixedPitch(family));
    });
    if (!anyFont) return Failure(CFERR_NOFONTS);

    request.effects = (cf->Flags & CF_EFFECTS) != 0;
    request.color = cf->rgbColors;
    request.dpi = screenDpiY();
    const LOGFONT& lf = *cf->lpLogFont;
    QFont start = QApplication::font();
    double startPoints = 0;
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
        const QString face = readField(lf.lfFaceName, LF_FACESIZE);
        if (!face.isEmpty()) start.setFamily(face);
        // The size in tenths is exact; the pixel height is the fallback.
        // A positive height counts the cell: taken as the character height.
        if (cf->iPointSize > 0) startPoints = cf->iPointSize / 10.0;
        else if (lf.lfHeight != 0)
            startPoints = std::min(std::abs(static_cast<double>(lf.lfHeight)) * 72.0 / request.dpi, kMaxPoints);
        if (startPoints > 0) start.setPointSizeF(std::min(startPoints, kMaxShownPixels * 72.0 / request.dpi));
        const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<int>(lf.lfWeight, 1000);
        start.setWeight(static_cast<QFont::Weight>(weight));
        start.setItalic(lf.lfItalic != 0);
        start.setUnderline(lf.lfUnderline != 0);
        start.setStrikeOut(lf.lfStrikeOut != 0);
    }
    request.useStyle = (cf->Flags & CF_USESTYLE) && cf->lpszStyle;
    const QString wantedStyle =
        request.useStyle ? readField(reinterpret_cast<const BYTE*>(cf->lpszStyle), LF_FACESIZE) : QString();
    const QString style = !wantedStyle.isEmpty()
                              ? wantedStyle
                              : nearestStyle(QFontInfo(start).family(), start.weight(), start.italic());
    if (!style.isEmpty()) start.setStyleName(style);
    request.start = start;
    request.startPoints = startPoints > 0 ? startPoints : start.pointSizeF();
    return request;
}

Outcome<FontAnswer> runFontDialog(const FontRequest& request)
{
    OwnedDialog<FontDialog> dialog(request.minSize, request.maxSize);
    dialog->setOptions(dialog->options() | request.options);
    dialog->setCurrentFont(request.start);
    dialog->setEffects(request.effects, request.color);
    dialog->keepStartSize(request.startPoints);
    if (RunDialog(*dialog, request.owner) != QDialog::Accepted || dialog.gone()) return kCancelled;
    FontAnswer answer{dialog->selectedFont(), dialog->chosenSize(), std::nullopt};
    if (dialog->hasColor()) answer.color = dialog->color();
    return answer;
}

void writeFontAnswer(const FontRequest& request, const FontAnswer& answer, CHOOSEFONT& cf)
{
    const QFont& chosen = answer.chosen;
    LOGFONT& lf = *cf.lpLogFont;
    PutTextField(lf.lfFaceName, LF_FACESIZE, faceName(chosen.family()).toStdString());
    lf.lfHeight = -roundHalfEven(answer.points * request.dpi / 72.0);
    lf.lfWeight = chosen.weight();
    // The platform's dialog writes TRUE as 1 into these byte fields.
    lf.lfItalic = chosen.italic() ? 1 : 0;
    lf.lfUnderline = chosen.underline() ? 1 : 0;
    lf.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    cf.iPointSize = roundHalfEven(answer.points * 10.0);
    if (answer.color) cf.rgbColors = *answer.color;
    if (request.useStyle)
        PutTextField(reinterpret_cast<BYTE*>(cf.lpszStyle), LF_FACESIZE, chosen.styleName().toStdString());

    WORD type = chosen.weight() >= 600 ? BOLD_FONTTYPE : REGULAR_FONTTYPE;
    if (chosen.italic()) type |= ITALIC_FONTTYPE;
    if (request.screenFonts) type |= SCREEN_FONTTYPE;
    if (request.printerFonts && QFontDatabase::isScalable(chosen.family(), chosen.styleName()))
        type |= PRINTER_FONTTYPE;
    cf.nFontType = type;
}

}  // namespace

BOOL QtDialogLibrary::ChooseFontA(CHOOSEFONT* cf)
{
    const Outcome<FontRequest> request = readFontRequest(cf);
    if (!request) return fail(request.failure());
    const Outcome<FontAnswer> answer = runFontDialog(*request);
    if (!answer) return fail(answer.failure());
    writeFontAnswer(*request, *answer, *cf);
    return succeed();
}

}  // namespace comdlg::qt
