/*
 * Matches, finds and replaces with PCRE2 in UTF-8 text, ignoring case. Each call compiles its
 * pattern anew, runs it and frees the compiled code and match data through smart pointers, even
 * when an exception leaves the function, so nothing is kept between calls. A pattern that does not
 * compile raises ERegexError, while a match that ends in an error counts as no match.
 */
#include "configurator/core/Regex.h"

#include "platform/rtl/Utf8.h"

// pcre2.h needs the code unit width before it is included; 8 selects the functions that work on
// bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <memory>
#include <pcre2.h>

namespace ovl {

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};
using TCode = std::unique_ptr<pcre2_code, CodeDeleter>;
using TMatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// PCRE2_MATCH_INVALID_UTF lets a subject with broken UTF-8 be searched instead of failing the
// whole match; the broken bytes themselves match nothing.
TCode Compile(std::string_view pattern)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_CASELESS | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error,
                                     &offset, nullptr);
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw ERegexError("Ошибка в регулярном выражении \"" + std::string(pattern) +
                          "\": " + reinterpret_cast<const char*>(message));
    }
    return TCode(code);
}

// `groups` is what pcre2_match returned, one more than the highest group that was set, so a later
// or unset group adds nothing. One digit is read: "$12" is group 1 followed by "2". A "$" before
// anything but a digit is copied as it stands.
void AppendReplacement(std::string& out, std::string_view replacement, std::string_view subject,
                       const PCRE2_SIZE* ovector, int groups)
{
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        if (c == '$' && i + 1 < replacement.size() && replacement[i + 1] >= '0' &&
            replacement[i + 1] <= '9') {
            const int g = replacement[i + 1] - '0';
            if (g < groups && ovector[2 * g] != PCRE2_UNSET)
                out.append(subject.substr(ovector[2 * g], ovector[2 * g + 1] - ovector[2 * g]));
            ++i;
        } else {
            out += c;
        }
    }
}

} // namespace

bool RegexIsMatch(std::string_view pattern, std::string_view subject)
{
    TCode code = Compile(pattern);
    TMatchData md(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                               subject.size(), 0, 0, md.get(), nullptr);
    return rc >= 0;
}

std::size_t RegexFind(std::string_view pattern, std::string_view subject)
{
    TCode code = Compile(pattern);
    TMatchData md(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                               subject.size(), 0, 0, md.get(), nullptr);
    return rc >= 0 ? std::size_t(pcre2_get_ovector_pointer(md.get())[0]) : std::string_view::npos;
}

std::string RegexReplaceAll(std::string_view pattern, std::string_view subject,
                            std::string_view replacement)
{
    TCode code = Compile(pattern);
    TMatchData md(pcre2_match_data_create_from_pattern(code.get(), nullptr));
    std::string result;
    size_t start = 0;  // where the next search begins
    size_t copied = 0; // subject bytes already in the result
    // `<=` allows an empty match at the very end: "x*" replaced by "-" turns "ab" into "-a-b-".
    while (start <= subject.size()) {
        // The whole subject is passed with an offset, not its tail, so that "^" and lookbehinds
        // still see the text before `start`.
        const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                   subject.size(), start, 0, md.get(), nullptr);
        if (rc < 0)
            break;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
        result.append(subject.substr(copied, ov[0] - copied));
        AppendReplacement(result, replacement, subject, ov, rc);
        copied = ov[1];
        if (ov[1] == ov[0]) {
            // An empty match: step over one character so the search moves on.
            if (ov[1] >= subject.size())
                break;
            size_t next = ov[1];
            char32_t skipped = 0;
            NextUtf8CodePoint(subject, next, skipped);
            // The skipped character is part of no match and `copied` moves past it, so it would be
            // lost if not copied here.
            result.append(subject.substr(ov[1], next - ov[1]));
            copied = next;
            start = copied;
        } else {
            start = ov[1];
        }
    }
    result.append(subject.substr(copied));
    return result;
}

} // namespace ovl

#undef PCRE2_CODE_UNIT_WIDTH
