#pragma once
// The dialog gallery: one page for each operation of clsCommonDialog, with
// the arguments a caller sets and, after the call, every value the
// operation wrote back, its result, APIReturn and ExtendedError. Each call
// is also written to standard output, so a session can be kept.
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "dialogs/clsCommonDialog.h"
#include "gallery/arguments.h"

class QFormLayout;
class QLabel;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;

namespace gallery {

// One operation: its arguments, the call, and what came back.
class OperationPage : public QWidget {
public:
    OperationPage(QString operation, QWidget* parent);

    TextArgument& text(const QString& label, const rt::Text& initial);
    BoolArgument& flag(const QString& label, bool initial);
    LongArgument& number(const QString& label, int32_t initial, Number kind = Number::Decimal);
    IntegerArgument& integer(const QString& label, int16_t initial);
    // A value beside the arguments (an object's property, a table entry),
    // shown before and after the call.
    void watch(const QString& name, std::function<QString()> value);
    // Controls of the page's own below the arguments.
    void addRow(const QString& label, QWidget* field);
    void addWidget(QWidget* widget);

    // The call returns the operation's result as shown; `notes` receives
    // lines of its own (what the gallery did with the result).
    using Call = std::function<QString(std::vector<std::pair<QString, QString>>& notes)>;
    void setCall(Call call, std::function<std::pair<int32_t, int32_t>()> properties);
    // Runs before the values are taken as passed: gives objects their
    // editors' values.
    void setPrepare(std::function<void()> prepare) { prepare_ = std::move(prepare); }

    void call();
    const QString& operation() const { return operation_; }

private:
    // A new argument of kind A, its editor in the form.
    template <class A, class... Args>
    A& add(const QString& label, const Args&... args);

    QString operation_;
    std::vector<std::unique_ptr<Argument>> arguments_;
    std::vector<std::pair<QString, std::function<QString()>>> watched_;
    QFormLayout* form_;
    QVBoxLayout* extra_;
    QTreeWidget* results_;
    QLabel* status_;
    Call call_;
    std::function<void()> prepare_;
    std::function<std::pair<int32_t, int32_t>()> properties_;
};

class GalleryWindow : public QWidget {
public:
    GalleryWindow();

private:
    OperationPage* openPage();
    OperationPage* savePage();
    OperationPage* fileTitlePage();
    OperationPage* colourPage();
    OperationPage* fontPage();
    OperationPage* printPage();
    OperationPage* pageSetupPage();
    std::pair<int32_t, int32_t> properties() const;

    clsCommonDialog dialog_;  // one object for every page, as a caller keeps one
    rt::ObjectRef font_;      // the font object the font page chooses into
    QTabWidget* tabs_;
};

}  // namespace gallery
