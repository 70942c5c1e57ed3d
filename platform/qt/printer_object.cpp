#include "platform/gui/printer_object.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <algorithm>

#include "platform/dialogs/constants.h"
#include "platform/qt/device_contexts.h"
#include "platform/qt/printers.h"
#include "platform/runtime/devices.h"
#include "platform/runtime/error.h"

namespace rt::qt {
namespace {

bool isProperty(std::u16string_view name, const char* property)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(name.data()), static_cast<qsizetype>(name.size()))
               .compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
}

class RuntimePrinterObject final : public Object {
public:
    Variant GetProperty(std::u16string_view name) override
    {
        if (isProperty(name, "hDC")) return Variant(Printer().hDC());
        QPrinter& p = printer();
        if (isProperty(name, "Copies")) return Variant(static_cast<int16_t>(std::clamp(p.copyCount(), 1, 32767)));
        if (isProperty(name, "Orientation"))
            return Variant(p.pageLayout().orientation() == QPageLayout::Landscape ? comdlg::DMORIENT_LANDSCAPE
                                                                                   : comdlg::DMORIENT_PORTRAIT);
        if (isProperty(name, "PaperSize")) return Variant(PaperSizeCode(p.pageLayout().pageSize()));
        if (isProperty(name, "PrintQuality"))
            return Variant(static_cast<int16_t>(std::clamp(p.resolution(), 1, 32767)));
        Raise(errNoSuchMember);
    }

    void LetProperty(std::u16string_view name, const Variant& value) override
    {
        if (isProperty(name, "Copies")) {
            const int16_t copies = value.ToInteger();
            if (copies < 1) Raise(errInvalidPropertyValue);
            printer().setCopyCount(copies);
        } else if (isProperty(name, "Orientation")) {
            const int16_t orientation = value.ToInteger();
            if (orientation != comdlg::DMORIENT_PORTRAIT && orientation != comdlg::DMORIENT_LANDSCAPE)
                Raise(errInvalidPropertyValue);
            printer().setPageOrientation(orientation == comdlg::DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                    : QPageLayout::Portrait);
        } else if (isProperty(name, "PaperSize")) {
            const QPageSize size = PageSizeFromCode(value.ToInteger());
            if (!size.isValid()) Raise(errInvalidPropertyValue);
            printer().setPageSize(size);
        } else if (isProperty(name, "PrintQuality")) {
            const int dpi = ResolutionFromQuality(value.ToInteger());
            if (dpi == 0) Raise(errInvalidPropertyValue);
            printer().setResolution(dpi);
        } else {
            // hDC has no let form.
            Raise(errNoSuchMember);
        }
    }

private:
    static QPrinter& printer()
    {
        // Looked up on every access instead of being kept, so a replaced printer service is
        // followed.
        QPrinter* p = PrinterFromDC(Printer().hDC());
        if (!p) Raise(errObjectNotSet);
        return *p;
    }
};

}  // namespace
}  // namespace rt::qt

namespace rt {

ObjectRef PrinterObject()
{
    static const ObjectRef object = std::make_shared<qt::RuntimePrinterObject>();
    return object;
}

}  // namespace rt
