#pragma once
// Zarvelin's common dialogs for other programs: the one header a caller
// includes. clsCommonDialog puts one calling convention over the open,
// save, file title, colour, font, print and page setup dialogs; the
// runtime's values (texts, by-reference arguments, variants, errors), the
// font object, the runtime's printer object and printing on the device
// context the print dialog returns come with it.
//
// A program makes one rt::Session before its first dialog (after its own
// QApplication, if it has one) and keeps it until its last.
#include "dialogs/clsCommonDialog.h"
#include "platform/gui/printer_object.h"
#include "platform/gui/session.h"
#include "platform/runtime/error.h"
#include "platform/runtime/font.h"
#include "platform/runtime/printing.h"
