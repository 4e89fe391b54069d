/*
 * Checks the scanner that lists a macro's procedures and the rule for macro names. Both tests are
 * tables: a loop feeds each row to the function under test, compares the result with the row's
 * expectation and names the failing row. The rows share no state, so one can be added or dropped
 * without touching the others.
 */
#include "platform/macro/MacroSource.h"

#include <gtest/gtest.h>

namespace ovl::test {

TEST(MacroSource, FindsTopLevelFunctionsOnly)
{
    const struct {
        const char* Source;
        std::vector<std::pair<std::string, int>> Expected;
    } cases[] = {
        {"", {}},
        {"function A() {}\nfunction B(x) { return x; }", {{"A", 1}, {"B", 2}}},
        {"function Outer() {\n  function Inner() {}\n}\n", {{"Outer", 1}}},
        {"var f = function Named() {};\nfunction Real() {}", {{"Real", 2}}},
        {"// function Commented() {}\n/* function Block() {}\n*/function After() {}",
         {{"After", 3}}},
        {"var s = 'function InString() {}';\nvar t = \"function Q() {}\";\nfunction Z() {}",
         {{"Z", 3}}},
        {"var t = `line\nfunction InTemplate() {}\n`;\nfunction Y() {}", {{"Y", 4}}},
        {"var r = /function Re() {}/g;\nfunction X() {}", {{"X", 2}}},
        {"var q = a / b; function Div() {}", {{"Div", 1}}},
        {"async function Later() {}\nfunction* Gen() {}", {{"Later", 1}, {"Gen", 2}}},
        {"if (x) { function InBlock() {} }\nfunction Top() {}", {{"Top", 2}}},
        {"var x = 1\nfunction NoSemicolon() {}", {{"NoSemicolon", 2}}},
        {"function Unclosed() {\n  var s = 'x", {{"Unclosed", 1}}},
        {"function Привет() {}", {{"Привет", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        std::vector<std::pair<std::string, int>> found;
        for (const TMacroProcedure& p : ScanMacroProcedures(c.Source))
            found.emplace_back(p.Name, p.Line);
        EXPECT_EQ(found, c.Expected) << c.Source;
    }
}

TEST(MacroSource, IdentifiersAreAsciiNamesOfAtMost31Characters)
{
    // The two long rows sit on either side of the limit: 31 characters pass and 32 fail.
    const struct {
        const char* Name;
        bool Valid;
    } cases[] = {
        {"Module1", true},
        {"_x", true},
        {"$", true},
        {"1Module", false},
        {"", false},
        {"Mod ule", false},
        {"Модуль", false},
        {"a.b", false},
        {"a/b", false},
        {"A23456789012345678901234567890B", true},
        {"A23456789012345678901234567890BC", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsMacroIdentifier(c.Name), c.Valid) << c.Name;
    }
}

} // namespace ovl::test
