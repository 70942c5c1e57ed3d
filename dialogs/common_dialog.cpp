// What every operation shares: the two result properties and DialogHook.
#include "dialogs/clsCommonDialog.h"

rt::Variant clsCommonDialog::DialogHook(int32_t, int32_t, int32_t, int32_t) { return {}; }

int32_t clsCommonDialog::APIReturn() const { return APIReturnValue; }

int32_t clsCommonDialog::ExtendedError() const { return ExtendedErrorValue; }
