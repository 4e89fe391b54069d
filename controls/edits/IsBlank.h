#pragma once
// The blanks that the controls' text parsing skips between words and numbers.

namespace ovl {

/// True for a space or a tab; line breaks are not blanks here.
inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace ovl
