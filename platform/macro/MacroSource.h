#pragma once
// What the engine reads of a module's source text without running it: the
// procedures, which are the module's top-level function declarations.

#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// One procedure of a module.
struct TMacroProcedure {
    std::string Name; ///< the function's name
    int Line = 0;     ///< line of its declaration, from 1
};

/// The functions declared at the top level of `source` ("function Name(" or
/// "async function Name(", generators included), in their order. Strings,
/// template texts, comments and regular expressions are skipped; nested
/// functions and function expressions are not procedures.
std::vector<TMacroProcedure> ScanMacroProcedures(std::string_view source);

/// True when `name` can name a procedure, module or host item: an ASCII
/// letter, "_" or "$", then letters, digits, "_" or "$"; at most 31 characters.
bool IsMacroIdentifier(std::string_view name);

} // namespace ovl
