#pragma once
// The bytes of Form1's icon (PNG): a page with the Persian letter zeh.
#include <string_view>

std::string_view Form1Icon();
