#pragma once
// Choices of one of two values by a flag, and a call that does nothing, for
// code that wants an expression where a statement would do.

#include <string>

namespace ovl {

/// A when Flag, else B.
constexpr int IfThenInt(bool Flag, int A, int B)
{
    return Flag ? A : B;
}

/// A when Flag, else B (texts in UTF-8, as every text of the system).
inline std::string IfThenWide(bool Flag, const std::string& A, const std::string& B)
{
    return Flag ? A : B;
}

/// Does nothing: a place for a breakpoint or a handler that must be given.
constexpr void NoOperation() {}

} // namespace ovl
