/*
 * Builds the runtime's exceptions from their numbers. Both forms of Raise take the usual text from
 * describe(), and the second puts its detail in brackets after it. The number travels in the
 * exception beside the text, so handlers can test it without reading the message.
 */
#include "platform/runtime/error.h"

namespace rt {
namespace {

std::string describe(int32_t number)
{
    switch (number) {
    case errInvalidCall: return "Invalid procedure call or argument";
    case errOverflow: return "Overflow";
    case errTypeMismatch: return "Type mismatch";
    case errOutOfMemory: return "Out of memory";
    case errUserInterrupt: return "User interrupt occurred";
    case errBadFileNameOrNumber: return "Bad file name or number";
    case errFileNotFound: return "File not found";
    case errFileAlreadyOpen: return "File already open";
    case errDiskFull: return "Disk full";
    case errInputPastEnd: return "Input past end of file";
    case errTooManyFiles: return "Too many files";
    case errPermissionDenied: return "Permission denied";
    case errPathFileAccess: return "Path/File access error";
    case errPathNotFound: return "Path not found";
    case errObjectNotSet: return "Object variable not set";
    case errInvalidPropertyValue: return "Invalid property value";
    case errNoSuchMember: return "Object doesn't support this property or method";
    // A number without a text of its own still gets a message: 9 gives "Run-time error 9".
    default: return "Run-time error " + std::to_string(number);
    }
}

}  // namespace

RuntimeError::RuntimeError(int32_t number) : RuntimeError(number, describe(number)) {}

// The description given here is used alone; the number's usual text is not added.
RuntimeError::RuntimeError(int32_t number, const std::string& description)
    : std::runtime_error(description), number_(number)
{
}

void Raise(int32_t number) { throw RuntimeError(number); }

void Raise(int32_t number, std::string_view detail)
{
    // The detail also follows the fallback text, as in "Run-time error 9 (detail)".
    throw RuntimeError(number, describe(number) + " (" + std::string(detail) + ")");
}

}  // namespace rt
