/*
 * Static forwarders that let tests call clsCommonDialog's helpers one at a time and look at its
 * colour table and printer settings, without keeping any state of their own.
 */
#pragma once
// Reaches clsCommonDialog's internal operations and fields from tests.
#include "dialogs/clsCommonDialog.h"

struct clsCommonDialogAccess {
    static rt::Text TrimAtNul(rt::Text s) { return clsCommonDialog::TrimAtNul(std::move(s)); }
    static rt::Text FilterPairAt(rt::Text list, int32_t n)
    {
        return clsCommonDialog::FilterPairAt(std::move(list), n);
    }
    static void FillCustomColorsFromSystem(clsCommonDialog& d) { d.FillCustomColorsFromSystem(); }
    static void CopyTextToBytes(uint8_t* field, std::size_t n, rt::ByRef<rt::Text> text)
    {
        clsCommonDialog::CopyTextToBytes(field, n, text);
    }
    static rt::Text BytesToText(const uint8_t* field, std::size_t n)
    {
        return clsCommonDialog::BytesToText(field, n);
    }
    // Returns a reference into d, not a copy, so it follows later changes to the table and must
    // not be used once d is gone.
    static const std::array<int32_t, 16>& CustomColorTable(const clsCommonDialog& d)
    {
        return d.CustomColorTable;
    }
    static bool CustomColorsLoaded(const clsCommonDialog& d) { return d.CustomColorsLoaded; }
    static const DevModeRecord& PrinterSettings(const clsCommonDialog& d) { return d.PrinterSettings; }
};
