/*
 * Runs a shell command through popen and collects what it prints. RunTool takes a finished command
 * line, so an argument with spaces or quotes has to go through ShellQuoted first.
 */
#include "testsupport/ExternalTool.h"

#include <array>
#include <cstdio>

namespace ovl::test {

std::optional<std::string> RunTool(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

std::string ShellQuoted(const std::string& argument)
{
    std::string result = "'";
    // A quote ends the string, adds an escaped quote and starts a new string: it's becomes
    // 'it'\''s'.
    for (char c : argument)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

} // namespace ovl::test
