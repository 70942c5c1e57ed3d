#pragma once
// The runtime's message box: a prompt the user reads and closes with OK.
#include <cstdint>

#include "platform/runtime/text.h"

namespace rt {

enum VbMsgBoxStyle : int32_t {
    vbOKOnly = 0,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};

enum VbMsgBoxResult : int32_t { vbOK = 1 };

// Shows `Prompt` in a box titled `Title` (the program's name when empty),
// modal over the active window, with an OK button and the icon `Buttons`
// names; returns when the user has closed it. Only the OK button is
// offered: any other button set in `Buttons` raises error 5.
VbMsgBoxResult MsgBox(const Text& Prompt, int32_t Buttons = vbOKOnly, const Text& Title = {});

}  // namespace rt
