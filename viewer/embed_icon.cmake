# Writes the bytes of INPUT as a C++ array behind Form1Icon() into OUTPUT.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE ${OUTPUT}
"// Generated from ${INPUT}.
#include \"viewer/form1_icon.h\"

namespace {
const char icon[${size}] = {${bytes}};
}

std::string_view Form1Icon() { return {icon, sizeof icon}; }
")
