#pragma once
// The runtime's error: one exception type carrying the runtime's error number.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rt {

enum ErrNo : int32_t {
    errInvalidCall = 5,          // invalid procedure call or argument
    errOverflow = 6,
    errTypeMismatch = 13,
    errOutOfMemory = 7,
    errUserInterrupt = 18,       // the user stopped what was under way
    errBadFileNameOrNumber = 52,
    errFileNotFound = 53,
    errFileAlreadyOpen = 55,
    errDiskFull = 61,
    errInputPastEnd = 62,
    errTooManyFiles = 67,
    errPermissionDenied = 70,
    errPathFileAccess = 75,
    errPathNotFound = 76,
    errObjectNotSet = 91,
    errInvalidPropertyValue = 380,
    errNoSuchMember = 438,       // object doesn't support this property or method
};

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(int32_t number);
    RuntimeError(int32_t number, const std::string& description);
    int32_t Number() const noexcept { return number_; }

private:
    int32_t number_;
};

[[noreturn]] void Raise(int32_t number);
// The error with what made it, after its usual description: "Path/File
// access error (a folder, not a file)".
[[noreturn]] void Raise(int32_t number, std::string_view detail);

}  // namespace rt
