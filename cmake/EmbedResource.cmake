# Writes a C++ source that holds a file's bytes as an array and a function
# that answers them, for resources compiled into the program.
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DFUNCTION=<name> -P EmbedResource.cmake
# The function is ovl::<name>() returning std::span<const std::uint8_t>.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
set(lines "")
set(offset 0)
# 32 bytes a line.
while(offset LESS length)
  string(SUBSTRING "${hex}" ${offset} 64 chunk)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," chunk "${chunk}")
  string(APPEND lines "    ${chunk}\n")
  math(EXPR offset "${offset} + 64")
endwhile()
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Made from ${name} by cmake/EmbedResource.cmake; do not edit.
#include <cstdint>
#include <span>

namespace ovl {

namespace {

const std::uint8_t Data[] = {
${lines}};

} // namespace

std::span<const std::uint8_t> ${FUNCTION}()
{
    return Data;
}

} // namespace ovl
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
