#pragma once
// Case-insensitive regular expressions over UTF-8 text (PCRE2), used to read
// values out of connection strings and to double apostrophes in SQL literals.

#include "platform/rtl/Exception.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ovl {

/// A pattern that does not compile.
class ERegexError : public Exception {
public:
    using Exception::Exception;
};

/// Whether `pattern` matches anywhere in `subject`, ignoring case.
bool RegexIsMatch(std::string_view pattern, std::string_view subject);

/// Byte offset in `subject` of the first match of `pattern` (ignoring case);
/// std::string_view::npos when there is none.
std::size_t RegexFind(std::string_view pattern, std::string_view subject);

/// Replaces every match of `pattern` (ignoring case) in `subject` by
/// `replacement`, where "$1".."$9" stand for the groups and "$0" for the whole
/// match. The search goes on after each replacement, one character further
/// after an empty match. No match returns `subject` unchanged.
std::string RegexReplaceAll(std::string_view pattern, std::string_view subject,
                            std::string_view replacement);

} // namespace ovl
