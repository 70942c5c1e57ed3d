#pragma once
// The program's own texts in Persian: a Qt translation (.qm) built from
// translations/zarvelin_fa.ts into the program. Empty where the build had
// no lrelease (Debian: qt6-l10n-tools): the texts then stay English.
#include <string_view>

namespace rt::qt {

std::string_view PersianCatalogue();

}  // namespace rt::qt
