#pragma once
// Running the outside programs that interoperability tests read our files
// with (readers of other projects, converters), and skipping the test when
// one is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace ovl::test {

/// The standard output of a shell command, or nullopt when it could not run or
/// ended with a non-zero status. Its standard error is dropped.
std::optional<std::string> RunTool(const std::string& command);

/// The argument quoted for the shell.
std::string ShellQuoted(const std::string& argument);

} // namespace ovl::test

/// Skips the test (fails it under CI) when the shell command `check` fails;
/// `package` names the Debian package that brings the tool.
#define OVL_REQUIRE_TOOL(check, package)                                                           \
    do {                                                                                           \
        if (!::ovl::test::RunTool(check)) {                                                        \
            const char* ci = std::getenv("CI");                                                    \
            if (ci && std::string(ci) == "true")                                                   \
                FAIL() << "missing " package " (scripts/install-deps installs it)";                \
            GTEST_SKIP() << "missing " package;                                                    \
        }                                                                                          \
    } while (0)
