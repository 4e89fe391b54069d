/*
 * Finds the functions declared at the top level of a script text, and checks names, without a full
 * parser. One forward pass looks at the current character and hands it to a method that consumes a
 * whole token. Strings, comments and regular expressions are stepped over so that brackets and
 * words inside them do not count. Two flags and a bracket depth carry the context from token to
 * token: whether a "/" may start a regular expression, and whether a declaration may start here.
 */
#include "platform/macro/MacroSource.h"

#include <cctype>

namespace ovl {

namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 name stays one word. The casts are needed
// because isalpha is undefined for negative char values.
bool IsWordStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool IsWordChar(char c)
{
    return IsWordStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

/// Walks a source text token by token, keeping the brace depth and the line.
class TSourceWalker {
public:
    explicit TSourceWalker(std::string_view source) : FSource(source) {}

    // Serves one pass per walker, since position, line and flags are not reset. The comment tests
    // come before the regular expression test, so "//" is never taken for an empty expression.
    std::vector<TMacroProcedure> Procedures()
    {
        std::vector<TMacroProcedure> result;
        while (FPos < FSource.size()) {
            const char c = FSource[FPos];
            if (c == '\n') {
                ++FLine;
                ++FPos;
                // Lines without ";" end statements too.
                FStatementStart = FStatementStart || FDepth == 0;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++FPos;
            } else if (c == '/' && Next() == '/') {
                SkipLineComment();
            } else if (c == '/' && Next() == '*') {
                SkipBlockComment();
            } else if (c == '"' || c == '\'') {
                SkipQuoted(c);
                FRegexAllowed = false;
            } else if (c == '`') {
                SkipQuoted(c);
                FRegexAllowed = false;
            } else if (c == '/' && FRegexAllowed) {
                SkipRegex();
                FRegexAllowed = false;
            } else if (IsWordStart(c)) {
                Word(result);
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                // Letters and dots are taken along, so "0x1F" or "1.5e3" passes as one token and
                // its letters are not read as a word.
                while (FPos < FSource.size() && (IsWordChar(FSource[FPos]) || FSource[FPos] == '.'))
                    ++FPos;
                FRegexAllowed = false;
            } else {
                Punctuator(c);
            }
        }
        return result;
    }

private:
    char Next() const { return FPos + 1 < FSource.size() ? FSource[FPos + 1] : '\0'; }

    void SkipLineComment()
    {
        while (FPos < FSource.size() && FSource[FPos] != '\n')
            ++FPos;
    }

    void SkipBlockComment()
    {
        FPos += 2;
        while (FPos < FSource.size() && !(FSource[FPos] == '*' && Next() == '/')) {
            if (FSource[FPos] == '\n')
                ++FLine;
            ++FPos;
        }
        FPos = std::min(FPos + 2, FSource.size());
    }

    void SkipQuoted(char quote)
    {
        ++FPos;
        while (FPos < FSource.size() && FSource[FPos] != quote) {
            // The backslash is passed here and the character after it by the increment at the end
            // of the loop, so an escaped quote does not close the string. An escaped line feed is
            // still counted.
            if (FSource[FPos] == '\\')
                ++FPos;
            else if (FSource[FPos] == '\n' && quote != '`')
                break; // an unterminated string ends with its line
            if (FPos < FSource.size() && FSource[FPos] == '\n')
                ++FLine;
            ++FPos;
        }
        if (FPos < FSource.size() && FSource[FPos] == quote)
            ++FPos;
    }

    void SkipRegex()
    {
        ++FPos;
        // Inside a class a "/" is plain text. In /[/"]/g the "[" sets inClass, the inner "/" and
        // the quote are passed, "]" clears it, and the next "/" ends the expression before the
        // flag is taken.
        bool inClass = false;
        while (FPos < FSource.size() && FSource[FPos] != '\n') {
            const char c = FSource[FPos];
            if (c == '\\') {
                FPos += 2;
                continue;
            }
            if (c == '[')
                inClass = true;
            else if (c == ']')
                inClass = false;
            else if (c == '/' && !inClass)
                break;
            ++FPos;
        }
        if (FPos < FSource.size() && FSource[FPos] == '/')
            ++FPos;
        while (FPos < FSource.size() && IsWordChar(FSource[FPos]))
            ++FPos; // flags
    }

    std::string_view ReadWord()
    {
        const std::size_t start = FPos;
        while (FPos < FSource.size() && IsWordChar(FSource[FPos]))
            ++FPos;
        return FSource.substr(start, FPos - start);
    }

    void SkipBlanks()
    {
        while (FPos < FSource.size()) {
            const char c = FSource[FPos];
            if (c == '\n')
                ++FLine;
            else if (c == '/' && Next() == '*') {
                SkipBlockComment();
                continue;
            } else if (!std::isspace(static_cast<unsigned char>(c)))
                break;
            ++FPos;
        }
    }

    void Word(std::vector<TMacroProcedure>& result)
    {
        // Taken before the blanks are skipped, so a name on a later line still reports the line of
        // "function".
        const int line = FLine;
        const std::string_view word = ReadWord();
        // After a keyword that ends an expression's left side a "/" starts a
        // regular expression; after a name it divides.
        FRegexAllowed = word == "return" || word == "typeof" || word == "case" || word == "do" ||
                        word == "else" || word == "in" || word == "of" || word == "new" ||
                        word == "delete" || word == "void" || word == "throw" ||
                        word == "instanceof" || word == "yield" || word == "await";
        // In "var f = function g() {}" the word "var" has already cleared FStatementStart, so g is
        // not listed.
        if (word != "function" || FDepth != 0 || !FStatementStart)
            return FinishWord(word);
        SkipBlanks();
        if (FPos < FSource.size() && FSource[FPos] == '*') {
            ++FPos;
            SkipBlanks();
        }
        // Without a name nothing is added. The "(" is left to Punctuator either way, so the
        // parameters and body raise the depth and functions nested there fail the test above.
        if (FPos < FSource.size() && IsWordStart(FSource[FPos])) {
            const std::string_view name = ReadWord();
            result.push_back({std::string(name), line});
        }
        FStatementStart = false;
    }

    void FinishWord(std::string_view word)
    {
        // "async function" at the start of a statement still declares.
        FStatementStart = FStatementStart && word == "async";
    }

    // The depth stops at zero, so a stray closing bracket cannot make it negative. The ";" inside
    // "for (;;)" stands at depth 1 and therefore starts no statement.
    void Punctuator(char c)
    {
        if (c == '{' || c == '(' || c == '[') {
            ++FDepth;
        } else if (c == '}' || c == ')' || c == ']') {
            if (FDepth > 0)
                --FDepth;
        }
        // A declaration stands at the start of a statement: after ";", after
        // the "}" that closes a block, or at the top.
        FStatementStart = FDepth == 0 && (c == ';' || c == '}');
        // After a closing bracket a "/" divides, as in "(a + b) / 2"; after other punctuation it
        // may open a regular expression.
        FRegexAllowed = !(c == ')' || c == ']' || c == '}');
        ++FPos;
    }

    std::string_view FSource;
    std::size_t FPos = 0;
    int FLine = 1;
    int FDepth = 0;
    bool FRegexAllowed = true;
    bool FStatementStart = true;
};

} // namespace

std::vector<TMacroProcedure> ScanMacroProcedures(std::string_view source)
{
    return TSourceWalker(source).Procedures();
}

// The empty test must come first, as name[0] is read below. "_1" passes, while "1_" fails on its
// leading digit.
bool IsMacroIdentifier(std::string_view name)
{
    if (name.empty() || name.size() > 31)
        return false;
    const auto ascii = [](char c, bool first) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
               (!first && std::isdigit(static_cast<unsigned char>(c)));
    };
    if (!ascii(name[0], true))
        return false;
    for (char c : name.substr(1)) {
        if (!ascii(c, false))
            return false;
    }
    return true;
}

} // namespace ovl
