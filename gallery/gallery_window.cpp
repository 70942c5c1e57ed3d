/*
 * Builds a window of seven tabs, each a page that calls one operation of the shared dialog_ object
 * and shows what it did. A page builder adds arguments to an OperationPage, registers watched
 * values where it has some, and hands over the operation through setCall. On a button press or
 * Ctrl+Return, call() reads the editors, runs the optional preparation, records the values, makes
 * the call, then fills the table with the values before and after and prints the latter to stdout.
 * Since the pages use the one dialog_, properties() reads the same object whichever page made the
 * call.
 */
#include "gallery/gallery_window.h"

#include <QCheckBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "gallery/test_page.h"
#include "platform/gui/printer_object.h"
#include "platform/runtime/error.h"
#include "platform/runtime/font.h"
#include "platform/runtime/printing.h"
#include "platform/runtime/variant.h"

namespace gallery {
namespace {

const rt::Text kDefaultFilter = u"All (*.*)| *.*";

QString showValue(const rt::Variant& v)
{
    // Strings get the quoted form, so an empty string, shown as two quotes, cannot be mistaken for
    // the word Empty.
    switch (v.type()) {
    case rt::Variant::Type::Empty: return QStringLiteral("Empty");
    case rt::Variant::Type::Boolean: return ShowBool(v.ToBool());
    case rt::Variant::Type::String: return ShowText(v.ToText());
    default: return QString::fromStdU16String(v.ToText());
    }
}

// What `read` gives, or the error it raised.
template <class Read>
QString shownOrError(const Read& read)
{
    // Only a RuntimeError becomes text; another exception passes through. call() reads watched
    // values outside its own try blocks, so catching the error here limits a failing property to
    // its own row instead of ending the whole call.
    try {
        return showValue(read());
    } catch (const rt::RuntimeError& e) {
        return QStringLiteral("error %1").arg(e.Number());
    }
}

// A property of an object, or the error its reading raised.
QString showProperty(const rt::ObjectRef& object, int32_t dispid)
{
    // Expects an object: unlike the overload by name, there is no null test here. The font page
    // passes font_, which the window's constructor creates.
    return shownOrError([&] { return object->GetById(dispid); });
}

QString showProperty(const rt::ObjectRef& object, const char16_t* name)
{
    if (!object) return QStringLiteral("(no object)");
    return shownOrError([&] { return object->GetProperty(name); });
}

void printLine(const QString& line)
{
    // Written as UTF-8 whatever the locale, and flushed after each line so that a program reading
    // stdout through a pipe gets it at once, not when the buffer fills.
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The four settings the print and page setup operations put on a printer
// object, shown while the page passes the runtime's printer.
void watchPrinter(OperationPage& page, const BoolArgument& passPrinter)
{
    // The names are string literals, so each lambda can keep the bare pointer. passPrinter is
    // captured by reference and must live as long as the page's watches; both callers pass an
    // argument the page itself holds.
    for (const char16_t* property : {u"Copies", u"Orientation", u"PaperSize", u"PrintQuality"})
        page.watch(QStringLiteral("Printer.%1").arg(QString::fromStdU16String(property)), [&passPrinter, property] {
            // The flag is the value read() took at the start of the same call, so a freshly ticked
            // box already counts in the column before the call. The printer object is fetched anew
            // at each reading.
            return passPrinter.value ? showProperty(rt::PrinterObject(), property) : QStringLiteral("(not passed)");
        });
}

}  // namespace

OperationPage::OperationPage(QString operation, QWidget* parent) : QWidget(parent), operation_(std::move(operation))
{
    auto* arguments = new QGroupBox(QStringLiteral("Arguments"), this);
    auto* left = new QVBoxLayout(arguments);
    form_ = new QFormLayout;
    form_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    left->addLayout(form_);
    // A place below the form for whole widgets such as the colour table. The stretch that follows
    // takes the spare height and keeps the button at the bottom.
    extra_ = new QVBoxLayout;
    left->addLayout(extra_);
    left->addStretch();
    auto* button = new QPushButton(QStringLiteral("Call %1").arg(operation_), arguments);
    button->setToolTip(QStringLiteral("Ctrl+Return"));
    connect(button, &QPushButton::clicked, this, &OperationPage::call);
    left->addWidget(button);

    auto* written = new QGroupBox(QStringLiteral("Written back"), this);
    auto* right = new QVBoxLayout(written);
    results_ = new QTreeWidget(written);
    // The columns match the three texts that row in call() supplies; index 2, the value after the
    // call, is the one it may set in bold.
    results_->setColumnCount(3);
    results_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Passed"), QStringLiteral("After the call")});
    results_->setRootIsDecorated(false);
    results_->setAlternatingRowColors(true);
    results_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    right->addWidget(results_);
    status_ = new QLabel(QStringLiteral("Set the arguments and call %1.").arg(operation_), written);
    status_->setWordWrap(true);
    right->addWidget(status_);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(arguments, 2);
    layout->addWidget(written, 3);
}

template <class A, class... Args>
A& OperationPage::add(const QString& label, const Args&... args)
{
    // The page goes last as the editor's parent, so Qt deletes the editor with the page. Each
    // argument is an allocation of its own, so the reference returned here stays valid while
    // arguments_ grows. The lambdas in the page builders depend on that.
    auto* a = new A(label, args..., this);
    arguments_.emplace_back(a);
    // addRow makes the label the editor's buddy, so the letter marked with & moves the focus to
    // the editor.
    form_->addRow(label, a->editor());
    return *a;
}

TextArgument& OperationPage::text(const QString& label, const rt::Text& initial)
{
    return add<TextArgument>(label, initial);
}

BoolArgument& OperationPage::flag(const QString& label, bool initial) { return add<BoolArgument>(label, initial); }

LongArgument& OperationPage::number(const QString& label, int32_t initial, Number kind)
{
    return add<LongArgument>(label, initial, kind);
}

IntegerArgument& OperationPage::integer(const QString& label, int16_t initial)
{
    return add<IntegerArgument>(label, initial);
}

// Registers a value that is not an argument. call() runs the function twice, before and after the
// operation, and outside its try blocks, so a function that can raise has to turn the error into
// text itself, as showProperty does.
void OperationPage::watch(const QString& name, std::function<QString()> value)
{
    watched_.emplace_back(name, std::move(value));
}

void OperationPage::addRow(const QString& label, QWidget* field) { form_->addRow(label, field); }
void OperationPage::addWidget(QWidget* widget) { extra_->addWidget(widget); }

// Both functions must be set before call() can run: it invokes them without a test, and an empty
// std::function throws. Only the preparation is optional. The first returns the result as text and
// may add notes; the second gives APIReturn and ExtendedError, in that order.
void OperationPage::setCall(Call call, std::function<std::pair<int32_t, int32_t>()> properties)
{
    call_ = std::move(call);
    properties_ = std::move(properties);
}

void OperationPage::call()
{
    // Arguments are read in the order they were added, and the first failure stops everything.
    // Those before it have already taken their new values, but the table keeps the rows of the
    // previous call.
    for (const auto& a : arguments_)
        if (!a->read()) {
            status_->setText(QStringLiteral("%1 holds no value of its type: nothing was called.").arg(a->name()));
            printLine(QStringLiteral("%1 not called: %2 holds no value of its type").arg(operation_, a->name()));
            return;
        }
    const auto describe = [](const rt::RuntimeError& e) {
        return QStringLiteral("error %1: %2").arg(e.Number()).arg(QString::fromUtf8(e.what()));
    };
    try {
        // Runs after the reading, because it uses the values read, and before the snapshots below,
        // so that a watched font property shows under Passed what was set for this call and not
        // what the last call left.
        if (prepare_) prepare_();
    } catch (const rt::RuntimeError& e) {
        status_->setText(QStringLiteral("Setting up the call raised %1: nothing was called.").arg(describe(e)));
        printLine(QStringLiteral("%1 not called: %2").arg(operation_, describe(e)));
        return;
    }
    std::vector<QString> passed;
    // Every argument gets an entry, reported or not, so that index i means the same argument in
    // passed and in arguments_.
    for (const auto& a : arguments_) passed.push_back(a->shown());
    std::vector<QString> watchedBefore;
    for (const auto& w : watched_) watchedBefore.push_back(w.second());

    // Declared outside the try block, so notes added before an error still reach the table.
    std::vector<std::pair<QString, QString>> notes;
    QString result;
    QString raised;
    try {
        result = call_(notes);
    } catch (const rt::RuntimeError& e) {
        raised = describe(e);
    }
    // Read after an error as well, so the APIReturn and ExtendedError rows are filled whether the
    // call returned or raised.
    const auto [apiReturn, extendedError] = properties_();

    results_->clear();
    QStringList lines;
    lines << (raised.isEmpty() ? QStringLiteral("%1 = %2").arg(operation_, result)
                               : QStringLiteral("%1 raised %2").arg(operation_, raised));
    const auto row = [&](const QString& name, const QString& before, const QString& after) {
        auto* item = new QTreeWidgetItem(results_, {name, before, after});
        // A null text marks a row that has no earlier value, such as result or a note, and such a
        // row is not set in bold. An empty text argument is different: ShowText gives it two
        // quotes, so it still takes part in the comparison.
        if (!before.isNull() && before != after) {
            QFont bold = item->font(2);
            bold.setBold(true);
            item->setFont(2, bold);
        }
        lines << QStringLiteral("  %1 = %2").arg(name, after);
    };
    // The operation wrote straight into the arguments' variables, so shown() gives the new value
    // here while passed holds the old one.
    for (std::size_t i = 0; i < arguments_.size(); ++i)
        if (arguments_[i]->reported) row(arguments_[i]->name(), passed[i], arguments_[i]->shown());
    // The second run of each watched function supplies the value after the call.
    for (std::size_t i = 0; i < watched_.size(); ++i) row(watched_[i].first, watchedBefore[i], watched_[i].second());
    row(QStringLiteral("result"), QString(), raised.isEmpty() ? result : QStringLiteral("(raised)"));
    row(QStringLiteral("APIReturn"), QString(), QString::number(apiReturn));
    row(QStringLiteral("ExtendedError"), QString(), QString::number(extendedError));
    for (const auto& [name, value] : notes) row(name, QString(), value);
    status_->setText(raised.isEmpty() ? QStringLiteral("%1 returned %2.").arg(operation_, result)
                                      : QStringLiteral("%1 raised %2; nothing was written back.").arg(operation_, raised));
    printLine(lines.join(QLatin1Char('\n')));
}

GalleryWindow::GalleryWindow() : font_(rt::NewStdFont()), tabs_(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("Zarvelin dialogs"));
    // The order of these lines fixes the shortcuts below: the page added first gets Ctrl+1. The
    // hint text names seven pages and has to follow if one is added.
    tabs_->addTab(openPage(), QStringLiteral("Open"));
    tabs_->addTab(savePage(), QStringLiteral("Save"));
    tabs_->addTab(fileTitlePage(), QStringLiteral("File title"));
    tabs_->addTab(colourPage(), QStringLiteral("Colour"));
    tabs_->addTab(fontPage(), QStringLiteral("Font"));
    tabs_->addTab(printPage(), QStringLiteral("Print"));
    tabs_->addTab(pageSetupPage(), QStringLiteral("Page setup"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    auto* hint = new QLabel(QStringLiteral("Ctrl+1 to Ctrl+7 choose a page; Ctrl+Return calls its operation."), this);
    layout->addWidget(hint);
    for (int i = 0; i < tabs_->count(); ++i) {
        // Qt numbers the digit keys consecutively, so i = 6 gives Ctrl+7. This holds for up to
        // nine tabs; beyond that the sum is no longer a digit key.
        auto* go = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), this);
        connect(go, &QShortcut::activated, this, [this, i] { tabs_->setCurrentIndex(i); });
    }
    // Qt tells the main Return key from Enter on the keypad, so each needs its own shortcut.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* run = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        // The unchecked cast relies on each tab being an OperationPage. A tab of another kind
        // would need a test here.
        connect(run, &QShortcut::activated, this,
                [this] { static_cast<OperationPage*>(tabs_->currentWidget())->call(); });
    }
    resize(1000, 640);
}

std::pair<int32_t, int32_t> GalleryWindow::properties() const
{
    return {dialog_.APIReturn(), dialog_.ExtendedError()};
}

OperationPage* GalleryWindow::openPage()
{
    auto* p = new OperationPage(QStringLiteral("VBGetOpenFileName"), this);
    // The letters after & are all different within the page. With a repeated one, Qt treats the
    // key as ambiguous and does not go straight to one editor.
    auto& fileName = p->text(QStringLiteral("&fileName"), {});
    auto& FileTitle = p->text(QStringLiteral("File&Title"), {});
    auto& FileMustExist = p->flag(QStringLiteral("File&MustExist"), true);
    auto& MultiSelect = p->flag(QStringLiteral("Multi&Select"), false);
    auto& ReadOnly = p->flag(QStringLiteral("&ReadOnly"), false);
    auto& HideReadOnly = p->flag(QStringLiteral("&HideReadOnly"), false);
    auto& Filter = p->text(QStringLiteral("Fi&lter"), kDefaultFilter);
    auto& FilterIndex = p->number(QStringLiteral("Filter&Index"), 1);
    auto& InitDir = p->text(QStringLiteral("I&nitDir"), {});
    auto& DlgTitle = p->text(QStringLiteral("&DlgTitle"), {});
    auto& DefaultExt = p->text(QStringLiteral("Default&Ext"), {});
    auto& Owner = p->number(QStringLiteral("&Owner"), -1);
    auto& flags = p->number(QStringLiteral("fla&gs"), 0, Number::Flags);
    // The captured names are references to arguments the page holds, so capturing them by
    // reference stays valid after this function returns. Passing their value members directly is
    // what lets the operation write into the variables that shown() formats.
    p->setCall(
        [&, this](auto&) {
            return ShowBool(dialog_.VBGetOpenFileName(fileName.value, FileTitle.value, FileMustExist.value,
                                                      MultiSelect.value, ReadOnly.value, HideReadOnly.value,
                                                      Filter.value, FilterIndex.value, InitDir.value, DlgTitle.value,
                                                      DefaultExt.value, Owner.value, flags.value));
        },
        [this] { return properties(); });
    return p;
}

OperationPage* GalleryWindow::savePage()
{
    auto* p = new OperationPage(QStringLiteral("VBGetSaveFileName"), this);
    auto& fileName = p->text(QStringLiteral("&fileName"), {});
    auto& FileTitle = p->text(QStringLiteral("File&Title"), {});
    // Takes the place of the four flags on the open page; the remaining arguments are the same and
    // in the same order.
    auto& OverWritePrompt = p->flag(QStringLiteral("O&verWritePrompt"), true);
    auto& Filter = p->text(QStringLiteral("Fi&lter"), kDefaultFilter);
    auto& FilterIndex = p->number(QStringLiteral("Filter&Index"), 1);
    auto& InitDir = p->text(QStringLiteral("I&nitDir"), {});
    auto& DlgTitle = p->text(QStringLiteral("&DlgTitle"), {});
    auto& DefaultExt = p->text(QStringLiteral("Default&Ext"), {});
    auto& Owner = p->number(QStringLiteral("&Owner"), -1);
    auto& flags = p->number(QStringLiteral("fla&gs"), 0, Number::Flags);
    p->setCall(
        [&, this](auto&) {
            return ShowBool(dialog_.VBGetSaveFileName(fileName.value, FileTitle.value, OverWritePrompt.value,
                                                      Filter.value, FilterIndex.value, InitDir.value, DlgTitle.value,
                                                      DefaultExt.value, Owner.value, flags.value));
        },
        [this] { return properties(); });
    return p;
}

OperationPage* GalleryWindow::fileTitlePage()
{
    auto* p = new OperationPage(QStringLiteral("VBGetFileTitle"), this);
    auto& sFIle = p->text(QStringLiteral("&sFIle"), {});
    // This result is a text and not a Boolean, so it is quoted with ShowText and an empty answer
    // stays visible.
    p->setCall([&, this](auto&) { return ShowText(dialog_.VBGetFileTitle(sFIle.value)); },
               [this] { return properties(); });
    return p;
}

OperationPage* GalleryWindow::colourPage()
{
    auto* p = new OperationPage(QStringLiteral("VBChooseColor"), this);
    auto& Color = p->number(QStringLiteral("&Color"), 0, Number::Colour);
    auto& AnyColor = p->flag(QStringLiteral("&AnyColor"), true);
    auto& FullOpen = p->flag(QStringLiteral("&FullOpen"), false);
    auto& DisableFullOpen = p->flag(QStringLiteral("&DisableFullOpen"), false);
    auto& Owner = p->number(QStringLiteral("&Owner"), -1);
    auto& flags = p->number(QStringLiteral("fla&gs"), 0, Number::Flags);

    // The sixteen custom colours the object keeps, and a way to set one.
    auto* table = new QGroupBox(QStringLiteral("CustomColor(0) to CustomColor(15)"), p);
    auto* grid = new QGridLayout(table);
    QLabel* swatches[16];
    for (int i = 0; i < 16; ++i) {
        swatches[i] = new QLabel(table);
        swatches[i]->setFixedSize(28, 20);
        swatches[i]->setFrameShape(QFrame::Box);
        // In the colour dialog's order: down each column of two.
        grid->addWidget(swatches[i], i % 2, i / 2);
    }
    // Copies the array of label pointers, because the lambda is kept by the button and by the
    // page's call and outlives the local array. The labels themselves belong to table.
    const auto refresh = [this, swatches] {
        for (int16_t i = 0; i < 16; ++i) {
            const int32_t c = dialog_.CustomColor(i);
            // HexColour ignores the top byte, so the style sheet gets a valid #RRGGBB for whatever
            // number comes back; -1 is painted as #FFFFFF, and the tooltip tells it apart as no
            // colour.
            swatches[i]->setStyleSheet(QStringLiteral("background: %1").arg(HexColour(c)));
            swatches[i]->setToolTip(QStringLiteral("CustomColor(%1) = %2").arg(i).arg(ShowColour(c)));
        }
    };
    auto* setter = new QWidget(table);
    auto* row = new QHBoxLayout(setter);
    row->setContentsMargins(0, 0, 0, 0);
    auto* index = new QSpinBox(setter);
    // The whole 16-bit range instead of 0 to 15, so an index outside the table can be tried as
    // well. It also means the cast to int16_t in the handler loses nothing.
    index->setRange(-32768, 32767);
    auto* value = new QLineEdit(QStringLiteral("#FF0000"), setter);
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("#FFFFFFFF")));
    auto* set = new QPushButton(QStringLiteral("Se&t"), setter);
    set->setToolTip(QStringLiteral("CustomColor(i) = iValue"));
    auto* indexLabel = new QLabel(QStringLiteral("&i"), setter);
    // A label outside a form layout has no buddy of its own, and without one its marked letter
    // would move the focus nowhere.
    indexLabel->setBuddy(index);
    auto* valueLabel = new QLabel(QStringLiteral("i&Value"), setter);
    valueLabel->setBuddy(value);
    row->addWidget(indexLabel);
    row->addWidget(index);
    row->addWidget(valueLabel);
    row->addWidget(value, 1);
    row->addWidget(set);
    // Third row, below the two rows of swatches and across all eight of their columns.
    grid->addWidget(setter, 2, 0, 1, 8);
    connect(set, &QPushButton::clicked, p, [this, index, value, refresh] {
        int32_t v = 0;
        // Accepts the same forms as a colour argument: #FF0000 gives 255. Text that does not parse
        // leaves the colours as they are and prints nothing.
        if (!ParseNumber(value->text(), Number::Colour, v)) return;
        int16_t i = static_cast<int16_t>(index->value());
        dialog_.CustomColor(i, v);
        printLine(QStringLiteral("CustomColor(%1) = %2").arg(i).arg(ShowColour(v)));
        // Reads the colours back from the object, so the swatches show what it now holds and not
        // merely what was typed.
        refresh();
    });
    p->addWidget(table);
    // Gives the swatches their first colours. dialog_ is a member, so it is already constructed
    // when the window's constructor body builds this page.
    refresh();
    // i is captured by value, since each watch needs its own index and the loop variable is gone
    // when call() runs them.
    for (int16_t i = 0; i < 16; ++i)
        p->watch(QStringLiteral("CustomColor(%1)").arg(i), [this, i] { return ShowColour(dialog_.CustomColor(i)); });

    // refresh is named in the capture list to be copied. It is a local object, not a reference to
    // something the page holds, so the default capture by reference would leave it dangling.
    p->setCall(
        [&, this, refresh](auto&) {
            const bool ok = dialog_.VBChooseColor(Color.value, AnyColor.value, FullOpen.value, DisableFullOpen.value,
                                                  Owner.value, flags.value);
            // The call may have changed the custom colours, so the swatches are repainted whether
            // it returned True or False. If it raises, this line is skipped, but the watched rows
            // still show the current colours.
            refresh();
            return ShowBool(ok);
        },
        [this] { return properties(); });
    return p;
}

OperationPage* GalleryWindow::fontPage()
{
    auto* p = new OperationPage(QStringLiteral("VBChooseFont"), this);
    // CurFont is a font object: the page sets its properties before the call.
    auto& name = p->text(QStringLiteral("CurFont.&Name"), u"DejaVu Sans");
    // A text argument, because 10.5 fits neither number(), which parses whole numbers only, nor
    // integer(). The font object receives the string.
    auto& size = p->text(QStringLiteral("CurFont.Si&ze"), u"10.5");
    auto& weight = p->integer(QStringLiteral("CurFont.&Weight"), 400);
    auto& italic = p->flag(QStringLiteral("CurFont.&Italic"), false);
    auto& underline = p->flag(QStringLiteral("CurFont.&Underline"), false);
    auto& strikethrough = p->flag(QStringLiteral("CurFont.Stri&kethrough"), false);
    auto& PrinterDC = p->number(QStringLiteral("&PrinterDC"), -1);
    auto& Owner = p->number(QStringLiteral("&Owner"), -1);
    auto& Color = p->number(QStringLiteral("&Color"), 0, Number::Colour);
    auto& MinSize = p->number(QStringLiteral("&MinSize"), 0);
    auto& MaxSize = p->number(QStringLiteral("Ma&xSize"), 0);
    auto& flags = p->number(QStringLiteral("fla&gs"), 0, Number::Flags);
    // This local name hides the member function properties(), which is why the last lambda of this
    // page calls it through this. Bold is watched although it has no editor; Weight is what the
    // page sets.
    const std::pair<const char*, int32_t> properties[] = {
        {"Name", rt::DISPID_FONT_NAME},     {"Size", rt::DISPID_FONT_SIZE},
        {"Bold", rt::DISPID_FONT_BOLD},     {"Weight", rt::DISPID_FONT_WEIGHT},
        {"Italic", rt::DISPID_FONT_ITALIC}, {"Underline", rt::DISPID_FONT_UNDER},
        {"Strikethrough", rt::DISPID_FONT_STRIKE},
    };
    // id is copied through an initialiser because C++17 does not allow a structured binding to be
    // captured by its plain name.
    for (const auto& [property, id] : properties)
        p->watch(QStringLiteral("CurFont.%1").arg(QLatin1String(property)),
                 [this, id = id] { return showProperty(font_, id); });
    auto* sample = new QLabel(QStringLiteral("The quick brown fox, 0123456789"), p);
    sample->setMinimumHeight(60);
    p->addWidget(sample);
    // The watches above already give rows with these names, such as CurFont.Name, read from the
    // font object. Reporting the arguments too would list each of them twice.
    for (Argument* a : std::initializer_list<Argument*>{&name, &size, &weight, &italic, &underline, &strikethrough})
        a->reported = false;
    // The properties are put one by one, so an error part way leaves the earlier ones set on the
    // font object.
    p->setPrepare([&, this] {
        // The font object converts what it is given; an error of its own
        // (an empty name, a size out of range) stops the call.
        font_->PutById(rt::DISPID_FONT_NAME, name.value);
        font_->PutById(rt::DISPID_FONT_SIZE, size.value);
        font_->PutById(rt::DISPID_FONT_WEIGHT, weight.value);
        font_->PutById(rt::DISPID_FONT_ITALIC, italic.value);
        font_->PutById(rt::DISPID_FONT_UNDER, underline.value);
        font_->PutById(rt::DISPID_FONT_STRIKE, strikethrough.value);
    });
    // sample is a local pointer and is copied; the arguments are references and can be captured as
    // such.
    p->setCall(
        [&, this, sample](auto&) {
            const bool ok = dialog_.VBChooseFont(font_, PrinterDC.value, Owner.value, Color.value, MinSize.value,
                                                 MaxSize.value, flags.value);
            // The sample is drawn from the font object and not from the editors, so it shows what
            // the call left there. This happens for a False result too, but not when the call
            // raises.
            QFont f(QString::fromStdU16String(font_->GetById(rt::DISPID_FONT_NAME).ToText()));
            f.setPointSizeF(font_->GetById(rt::DISPID_FONT_SIZE).ToDouble());
            // QFont takes weights from 1 to 1000, so a number outside that is brought to the
            // nearer end before the cast.
            f.setWeight(static_cast<QFont::Weight>(
                std::clamp<int>(font_->GetById(rt::DISPID_FONT_WEIGHT).ToInteger(), 1, 1000)));
            f.setItalic(font_->GetById(rt::DISPID_FONT_ITALIC).ToBool());
            f.setUnderline(font_->GetById(rt::DISPID_FONT_UNDER).ToBool());
            f.setStrikeOut(font_->GetById(rt::DISPID_FONT_STRIKE).ToBool());
            sample->setFont(f);
            // Color.value is read after the call and so includes a colour the operation wrote
            // back.
            sample->setStyleSheet(QStringLiteral("color: %1").arg(HexColour(Color.value)));
            return ShowBool(ok);
        },
        [this] { return this->properties(); });
    return p;
}

OperationPage* GalleryWindow::printPage()
{
    auto* p = new OperationPage(QStringLiteral("VBPrintDlg"), this);
    auto& hdc = p->number(QStringLiteral("&hdc"), 0);
    auto& PrintRange = p->number(QStringLiteral("Print&Range"), 0);
    auto& DisablePageNumbers = p->flag(QStringLiteral("DisablePageNu&mbers"), false);
    auto& FromPage = p->number(QStringLiteral("&FromPage"), 1);
    auto& ToPage = p->number(QStringLiteral("&ToPage"), -1);
    auto& DisableSelection = p->flag(QStringLiteral("Disable&Selection"), false);
    auto& Copies = p->integer(QStringLiteral("&Copies"), 0);
    auto& ShowPrintToFile = p->flag(QStringLiteral("Sho&wPrintToFile"), false);
    auto& DisablePrintToFile = p->flag(QStringLiteral("Disa&blePrintToFile"), true);
    auto& PrintToFile = p->flag(QStringLiteral("PrintToF&ile"), false);
    auto& Collate = p->flag(QStringLiteral("Co&llate"), false);
    auto& PreventWarning = p->flag(QStringLiteral("Pre&ventWarning"), false);
    auto& Owner = p->number(QStringLiteral("&Owner"), 0);
    // name() drops the marker and the note after the colon, so this argument's row is called
    // Printer.
    auto& passPrinter = p->flag(QStringLiteral("Pri&nter: the runtime's printer object"), false);
    auto& flags = p->number(QStringLiteral("fla&gs"), 0, Number::Flags);
    // Not an argument of the operation: it is an ordinary check box whose state is looked up after
    // the call, so it has no row in the table.
    auto* testPage = new QCheckBox(QStringLiteral("Print a test &page on hdc, then delete hdc"), p);
    testPage->setChecked(true);
    p->addWidget(testPage);
    watchPrinter(*p, passPrinter);
    p->setCall(
        [&, this, testPage](std::vector<std::pair<QString, QString>>& notes) {
            // Null when the box is clear; the watched Printer rows then read (not passed), as they
            // test the same flag.
            rt::ObjectRef Printer = passPrinter.value ? rt::PrinterObject() : nullptr;
            const bool ok = dialog_.VBPrintDlg(hdc.value, PrintRange.value, DisablePageNumbers.value, FromPage.value,
                                               ToPage.value, DisableSelection.value, Copies.value,
                                               ShowPrintToFile.value, DisablePrintToFile.value, PrintToFile.value,
                                               Collate.value, PreventWarning.value, Owner.value, Printer, flags.value);
            // Prints only after a True result, with the values as they stand after the call: hdc,
            // the page range and the copies may all have been written by it.
            if (ok && testPage->isChecked()) {
                const PrintOutcome printed = PrintTestDocument(
                    {hdc.value, PrintRange.value, FromPage.value, ToPage.value, Copies.value, Collate.value});
                // Printing comes before DeleteDC because it draws on that device context. Both
                // outcomes go in as notes, which appear as the last rows of the table.
                notes.emplace_back(QStringLiteral("test page"), QString::fromStdString(printed.report));
                // The device context is ours: the wrapper never deletes it.
                notes.emplace_back(QStringLiteral("DeleteDC(hdc)"), ShowBool(rt::DeleteDC(hdc.value)));
            }
            return ShowBool(ok);
        },
        [this] { return properties(); });
    return p;
}

OperationPage* GalleryWindow::pageSetupPage()
{
    auto* p = new OperationPage(QStringLiteral("VBPageSetupDlg"), this);
    auto& Owner = p->number(QStringLiteral("&Owner"), 0);
    auto& DisableMargins = p->flag(QStringLiteral("Disable&Margins"), false);
    auto& DisableOrientation = p->flag(QStringLiteral("DisableOri&entation"), false);
    auto& DisablePaper = p->flag(QStringLiteral("Disable&Paper"), false);
    auto& DisablePrinter = p->flag(QStringLiteral("DisablePri&nter"), false);
    auto& LeftMargin = p->number(QStringLiteral("&LeftMargin"), 0);
    auto& MinLeftMargin = p->number(QStringLiteral("MinLeftMargin"), 0);
    auto& RightMargin = p->number(QStringLiteral("&RightMargin"), 0);
    auto& MinRightMargin = p->number(QStringLiteral("MinRightMargin"), 0);
    auto& TopMargin = p->number(QStringLiteral("&TopMargin"), 0);
    auto& MinTopMargin = p->number(QStringLiteral("MinTopMargin"), 0);
    auto& BottomMargin = p->number(QStringLiteral("&BottomMargin"), 0);
    auto& MinBottomMargin = p->number(QStringLiteral("MinBottomMargin"), 0);
    auto& PaperSize = p->number(QStringLiteral("PaperSi&ze"), 1);
    auto& Orientation = p->number(QStringLiteral("Orient&ation"), 1);
    auto& PrintQuality = p->number(QStringLiteral("PrintQuality"), -1);
    // Here too the note after the colon stays in the form only: the row is called Units.
    auto& Units = p->number(QStringLiteral("&Units: 0 inches, else millimetres"), 0);
    auto& passPrinter = p->flag(QStringLiteral("Pr&inter: the runtime's printer object"), false);
    auto& flags = p->number(QStringLiteral("fla&gs"), 0, Number::Flags);
    // Needs passPrinter to exist already, as the watches keep a reference to it.
    watchPrinter(*p, passPrinter);
    p->setCall(
        [&, this](auto&) {
            rt::ObjectRef Printer = passPrinter.value ? rt::PrinterObject() : nullptr;
            // The arguments go in by position and many are of the same type, int32_t, so the
            // compiler would not notice LeftMargin and MinLeftMargin changing places. Keep this
            // list in step with the operation's parameters.
            return ShowBool(dialog_.VBPageSetupDlg(
                Owner.value, DisableMargins.value, DisableOrientation.value, DisablePaper.value, DisablePrinter.value,
                LeftMargin.value, MinLeftMargin.value, RightMargin.value, MinRightMargin.value, TopMargin.value,
                MinTopMargin.value, BottomMargin.value, MinBottomMargin.value, PaperSize.value, Orientation.value,
                PrintQuality.value, Units.value, Printer, flags.value));
        },
        [this] { return properties(); });
    return p;
}

}  // namespace gallery
