# Writes the bytes of INPUT into OUTPUT as a C++ array behind the function
# FUNCTION (std::string_view FUNCTION()), declared in HEADER.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE ${OUTPUT}
"// Generated from ${INPUT}.
#include \"${HEADER}\"

namespace {
const char bytes[${size}] = {${bytes}};
}

std::string_view ${FUNCTION}() { return {bytes, sizeof bytes}; }
")
