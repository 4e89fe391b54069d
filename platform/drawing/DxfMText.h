#pragma once
// The texts of drawings as they are drawn: a multi-line text's record keeps
// its formatting codes (paragraphs, fonts, stacked fractions), which are
// taken out only where the text is shown or written as plain lines.

#include <string>
#include <string_view>

namespace ovl {

/// The special characters of texts replaced: the caret codes of control
/// characters (^I a tab, ^J a line feed: ^ and the character 64 above it)
/// and "^ " (a caret); %%c (diameter), %%d (degree), %%p (plus-minus), %%%
/// (percent); the underline and overline switches %%u and %%o dropped.
/// Other text stays as it is (UTF-8).
std::string DxfTextSpecials(std::string s);

/// A multi-line text's content as the record keeps it: the paragraph code
/// \P as a line break (LF), which the writers spell \P again; every other
/// code stays as it is.
std::string MTextParagraphsAsLineBreaks(std::string_view text);

/// The visible text of a multi-line text's record `text` (UTF-8): the
/// paragraph code \P and line breaks (LF, CR LF, CR) become LF, \~ a blank,
/// stacked fractions "a/b", escaped \\ \{ \} their character; braces and
/// the other codes (fonts, heights, colours, widths...) go; then
/// DxfTextSpecials.
std::string MTextPlainText(std::string_view text);

} // namespace ovl
