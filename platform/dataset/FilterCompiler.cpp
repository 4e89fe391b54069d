/*
 * Compiles the text of a filter into a flat vector of nodes by recursive descent. The tokenizer
 * keeps one token of lookahead, and each grammar level, from OR down to single operands, consumes
 * its tokens and returns the index of the node it built. Operands are appended before the operator
 * that links to them, so the root of the finished tree is the last node. An error at any level
 * throws EFilterError with a character position, which ends the whole parse.
 */
#include "platform/dataset/FilterCompiler.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace ovl {

namespace {

// The outer message, filled with a 1-based character position and one of the details below; a
// detail with its own %s quotes the text at fault.
constexpr const char* SFilterSyntax = "Ошибка в выражении фильтра (позиция %d): %s";
constexpr const char* SUnclosedString = "нет закрывающей кавычки";
constexpr const char* SUnclosedName = "нет закрывающей скобки «]»";
constexpr const char* SEmptyName = "пустое имя поля";
constexpr const char* SUnknownChar = "непонятный символ «%s»";
constexpr const char* SBadNumber = "неверное число «%s»";
constexpr const char* SOperandExpected = "ожидается значение";
constexpr const char* SCloseExpected = "ожидается «)»";
constexpr const char* SNullExpected = "ожидается NULL";
constexpr const char* SExtraText = "лишний текст «%s»";
constexpr const char* SEmptyText = "пустое выражение";
constexpr const char* STooDeep = "слишком глубокая вложенность";

/// Nesting of the text beyond this is refused, so that a hostile text cannot
/// exhaust the parser's stack.
constexpr int MaxDepth = 200;
/// Trees deeper than this are refused: the evaluator recurses once per level,
/// and a long chain of AND or OR is as deep as it is long.
constexpr int MaxTreeDepth = 4000;

// Keywords have kinds of their own, so a field whose name spells a keyword has to be bracketed:
// [AND] yields tkName, AND yields tkAnd.
enum TTokenKind {
    tkEnd,
    tkName,   ///< a field name, plain or bracketed
    tkString, ///< a quoted string, quotes removed
    tkNumber,
    tkSymbol, ///< an operator or a parenthesis
    tkAnd,
    tkOr,
    tkNot,
    tkIs,
    tkNull,
    tkMod,
};

// Text holds a name without brackets or a string without quotes. Position is the zero-based byte
// offset of the token's first byte, turned into a character position only for a message.
struct TToken {
    TTokenKind Kind = tkEnd;
    std::string Text;
    int Position = 0;
    bool Bracketed = false;
};

// Every byte from 0x80 up counts as a letter, so UTF-8 names in other alphabets stay in one token.
// The parameter is unsigned because a signed char could not reach 0x80.
bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// The dot lets a qualified name such as Orders.Id be read as one token.
bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Parses one text once. Between calls FToken is the first token not yet consumed, and each Parse
// method leaves it just past the construct it read.
class TFilterParser {
public:
    TFilterParser(std::string_view text, TFilterOptions options, std::vector<TFilterNode>& nodes)
        : FText(text), FOptions(options), FNodes(nodes)
    {
    }

    void Run()
    {
        Advance();
        if (FToken.Kind == tkEnd)
            Fail(FToken.Position, SEmptyText);
        ParseOr();
        // A complete expression must reach the end of the text. Comparisons do not chain, so in "a
        // = 1 = b" the second "=" is reported here as extra text.
        if (FToken.Kind != tkEnd)
            Fail(FToken.Position,
                 Format(SExtraText, std::string(FText.substr(size_t(FToken.Position)))));
    }

private:
    // Being noreturn, it lets callers such as ParsePrimary end a branch without a return value.
    [[noreturn]] void Fail(int byteOffset, const std::string& detail) const
    {
        const int position = FilterCharPosition(FText, byteOffset);
        throw EFilterError(Format(SFilterSyntax, position, detail), position);
    }

    // --- Tokens -------------------------------------------------------------

    void Advance()
    {
        while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t' ||
                                       FText[FPos] == '\r' || FText[FPos] == '\n'))
            ++FPos;
        // Clears the previous token's text and flags; the default kind, tkEnd, is what remains at
        // the end of the text.
        FToken = TToken();
        FToken.Position = int(FPos);
        if (FPos >= FText.size())
            return;
        const char c = FText[FPos];
        if (c == '\'')
            ReadString();
        else if (c == '[')
            ReadBracketedName();
        else if (IsDigit(c) || (c == '.' && FPos + 1 < FText.size() && IsDigit(FText[FPos + 1])))
            ReadNumber();
        else if (IsNameStart(static_cast<unsigned char>(c)))
            ReadName();
        else
            ReadSymbol();
    }

    // A doubled quote stands for one quote: 'O''Neil' gives O'Neil, and '' alone gives an empty
    // string.
    void ReadString()
    {
        std::string value;
        size_t pos = FPos + 1;
        for (;;) {
            if (pos >= FText.size())
                Fail(FToken.Position, SUnclosedString);
            if (FText[pos] == '\'') {
                if (pos + 1 < FText.size() && FText[pos + 1] == '\'') {
                    value += '\'';
                    pos += 2;
                    continue;
                }
                break;
            }
            value += FText[pos++];
        }
        FPos = pos + 1;
        FToken.Kind = tkString;
        FToken.Text = std::move(value);
    }

    // The name runs to the first "]", with no escape for that character. Spaces around the name
    // are kept, but a name that is empty or only spaces is refused.
    void ReadBracketedName()
    {
        const size_t close = FText.find(']', FPos + 1);
        if (close == std::string_view::npos)
            Fail(FToken.Position, SUnclosedName);
        FToken.Text = std::string(FText.substr(FPos + 1, close - FPos - 1));
        if (FToken.Text.find_first_not_of(' ') == std::string::npos)
            Fail(FToken.Position, SEmptyName);
        FToken.Kind = tkName;
        FToken.Bracketed = true;
        FPos = close + 1;
    }

    void ReadNumber()
    {
        size_t pos = FPos;
        while (pos < FText.size() && IsDigit(FText[pos]))
            ++pos;
        if (pos < FText.size() && FText[pos] == '.') {
            ++pos;
            while (pos < FText.size() && IsDigit(FText[pos]))
                ++pos;
        }
        if (pos < FText.size() && (FText[pos] == 'e' || FText[pos] == 'E')) {
            size_t exp = pos + 1;
            if (exp < FText.size() && (FText[exp] == '+' || FText[exp] == '-'))
                ++exp;
            // The exponent is taken only when a digit follows. In "1e+" the number stops at 1, and
            // the check below then refuses the "e".
            if (exp < FText.size() && IsDigit(FText[exp])) {
                pos = exp;
                while (pos < FText.size() && IsDigit(FText[pos]))
                    ++pos;
            }
        }
        FToken.Text = std::string(FText.substr(FPos, pos - FPos));
        // A number must not run into a name or a second dot: "12abc" and "1.2.3" are errors, not
        // two tokens.
        if (pos < FText.size() && IsNameChar(static_cast<unsigned char>(FText[pos])))
            Fail(FToken.Position, Format(SBadNumber, FToken.Text + FText[pos]));
        FToken.Kind = tkNumber;
        FPos = pos;
    }

    void ReadName()
    {
        size_t pos = FPos;
        while (pos < FText.size() && IsNameChar(static_cast<unsigned char>(FText[pos])))
            ++pos;
        FToken.Text = std::string(FText.substr(FPos, pos - FPos));
        FPos = pos;
        FToken.Kind = tkName;
        static constexpr std::pair<const char*, TTokenKind> Keywords[] = {
            {"AND", tkAnd}, {"OR", tkOr},     {"NOT", tkNot},
            {"IS", tkIs},   {"NULL", tkNull}, {"MOD", tkMod},
        };
        // The whole word has to match, so Android stays a name although it begins with AND.
        for (const auto& keyword : Keywords)
            if (SameText(FToken.Text, keyword.first))
                FToken.Kind = keyword.second;
    }

    void ReadSymbol()
    {
        // Two-character symbols come first; otherwise "<=" would be read as "<" followed by "=".
        static constexpr const char* Symbols[] = {"<>", "<=", ">=", "=", "<", ">",
                                                  "+",  "-",  "*",  "/", "(", ")"};
        for (const char* symbol : Symbols) {
            if (FText.substr(FPos).starts_with(symbol)) {
                FToken.Kind = tkSymbol;
                FToken.Text = symbol;
                FPos += FToken.Text.size();
                return;
            }
        }
        // Steps over a whole UTF-8 character, so that the message does not quote half of one.
        size_t end = FPos;
        char32_t cp = 0;
        NextUtf8CodePoint(FText, end, cp);
        Fail(FToken.Position, Format(SUnknownChar, std::string(FText.substr(FPos, end - FPos))));
    }

    bool IsSymbol(const char* symbol) const
    {
        return FToken.Kind == tkSymbol && FToken.Text == symbol;
    }

    // --- Nodes --------------------------------------------------------------

    int Add(TFilterNode node)
    {
        // A leaf has depth 1 and an operator one more than its deeper operand; a negative link
        // means no operand. In "a AND b AND c" the first AND has depth 2 and the second 3, so a
        // chain of 4000 plain names just fits.
        int depth = 1;
        for (const int operand : {node.Left, node.Right})
            if (operand >= 0)
                depth = std::max(depth, FDepths[size_t(operand)] + 1);
        if (depth > MaxTreeDepth)
            Fail(node.Position, STooDeep);
        // FDepths grows in step with FNodes, so one index serves both; this relies on the node
        // vector being empty at the start.
        FDepths.push_back(depth);
        FNodes.push_back(std::move(node));
        return int(FNodes.size()) - 1;
    }

    int Unary(TFilterOperator op, int operand, int position)
    {
        TFilterNode node;
        node.Kind = nkUnary;
        node.Operator = op;
        node.Left = operand;
        node.Position = position;
        return Add(std::move(node));
    }

    int Binary(TFilterOperator op, int left, int right, int position)
    {
        TFilterNode node;
        node.Kind = nkBinary;
        node.Operator = op;
        node.Left = left;
        node.Right = right;
        node.Position = position;
        return Add(std::move(node));
    }

    // --- Grammar ------------------------------------------------------------

    struct TDepth {
        // Counts a level for the lifetime of the guard. ParseNot and ParseUnary each hold one, so
        // a pair of parentheses costs two levels: the innermost operand inside 99 pairs sits at
        // level 200, and a 100th pair is refused. When the constructor throws, the destructor does
        // not run, but the exception ends the parse anyway.
        explicit TDepth(TFilterParser& parser) : Parser(parser)
        {
            if (++Parser.FDepth > MaxDepth)
                Parser.Fail(Parser.FToken.Position, STooDeep);
        }
        ~TDepth() { --Parser.FDepth; }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;
        TFilterParser& Parser;
    };

    // OR binds loosest. The loop makes it left-associative: "a OR b OR c" becomes (a OR b) OR c,
    // without a deeper call per operand.
    int ParseOr()
    {
        int left = ParseAnd();
        while (FToken.Kind == tkOr) {
            const int position = FToken.Position;
            Advance();
            left = Binary(foOr, left, ParseAnd(), position);
        }
        return left;
    }

    int ParseAnd()
    {
        int left = ParseNot();
        while (FToken.Kind == tkAnd) {
            const int position = FToken.Position;
            Advance();
            left = Binary(foAnd, left, ParseNot(), position);
        }
        return left;
    }

    // NOT binds looser than a comparison, so "NOT a = 1" negates the whole of a = 1. It calls
    // itself for the operand, which allows NOT NOT a.
    int ParseNot()
    {
        const TDepth depth(*this);
        if (FToken.Kind != tkNot)
            return ParseComparison();
        const int position = FToken.Position;
        Advance();
        return Unary(foNot, ParseNot(), position);
    }

    // Takes at most one comparison or IS [NOT] NULL; without either, the operand is returned as it
    // is, so a lone field can be a condition. NULL is accepted only after IS: "a = NULL" fails
    // with an operand expected.
    int ParseComparison()
    {
        const int left = ParseAdditive();
        if (FToken.Kind == tkIs) {
            const int position = FToken.Position;
            Advance();
            TFilterOperator op = foIsBlank;
            if (FToken.Kind == tkNot) {
                op = foIsNotBlank;
                Advance();
            }
            if (FToken.Kind != tkNull)
                Fail(FToken.Position, SNullExpected);
            Advance();
            return Unary(op, left, position);
        }
        static constexpr std::pair<const char*, TFilterOperator> Comparisons[] = {
            {"=", foEqual}, {"<>", foNotEqual},       {">", foGreater},
            {"<", foLess},  {">=", foGreaterOrEqual}, {"<=", foLessOrEqual},
        };
        for (const auto& comparison : Comparisons) {
            if (IsSymbol(comparison.first)) {
                const int position = FToken.Position;
                Advance();
                return Binary(comparison.second, left, ParseAdditive(), position);
            }
        }
        return left;
    }

    int ParseAdditive()
    {
        int left = ParseMultiplicative();
        while (IsSymbol("+") || IsSymbol("-")) {
            const TFilterOperator op = IsSymbol("+") ? foAdd : foSubtract;
            // Operator and position are saved before Advance replaces the token. Folding to the
            // left makes "10 - 4 - 3" mean (10 - 4) - 3.
            const int position = FToken.Position;
            Advance();
            left = Binary(op, left, ParseMultiplicative(), position);
        }
        return left;
    }

    int ParseMultiplicative()
    {
        int left = ParseUnary();
        while (IsSymbol("*") || IsSymbol("/") || FToken.Kind == tkMod) {
            const TFilterOperator op = IsSymbol("*")   ? foMultiply
                                       : IsSymbol("/") ? foDivide
                                                       : foModulus;
            const int position = FToken.Position;
            Advance();
            left = Binary(op, left, ParseUnary(), position);
        }
        return left;
    }

    // The tokenizer gives numbers no sign, so "-5" is foMinus over the constant 5, and "a -1" is a
    // subtraction. A unary plus adds no node.
    int ParseUnary()
    {
        const TDepth depth(*this);
        if (IsSymbol("-")) {
            const int position = FToken.Position;
            Advance();
            return Unary(foMinus, ParseUnary(), position);
        }
        if (IsSymbol("+")) {
            Advance();
            return ParseUnary();
        }
        return ParsePrimary();
    }

    // Constants are built from the current token, so Advance has to come after the switch.
    int ParsePrimary()
    {
        TFilterNode node;
        node.Position = FToken.Position;
        switch (FToken.Kind) {
        case tkName:
            node.Kind = nkField;
            node.FieldName = FToken.Text;
            break;
        case tkString:
            node.Kind = nkConstant;
            node.Value = StringConstant(node.Prefix);
            break;
        case tkNumber:
            node.Kind = nkConstant;
            node.Value = NumberConstant();
            break;
        case tkSymbol:
            if (IsSymbol("("))
                return ParseParenthesis();
            [[fallthrough]];
        default:
            Fail(FToken.Position, SOperandExpected);
        }
        Advance();
        return Add(std::move(node));
    }

    // Adds no node of its own: grouping shows only in how the nodes are linked.
    int ParseParenthesis()
    {
        Advance();
        const int inner = ParseOr();
        if (!IsSymbol(")"))
            Fail(FToken.Position, SCloseExpected);
        Advance();
        return inner;
    }

    // A trailing star marks a prefix match unless foNoPartialCompare is set. Only one star is
    // removed: 'Ab*' gives Ab, 'Ab**' gives Ab* and '*' an empty prefix.
    Variant StringConstant(bool& prefix) const
    {
        std::string text = FToken.Text;
        prefix = false;
        if ((FOptions & foNoPartialCompare) == 0 && !text.empty() && text.back() == '*') {
            text.pop_back();
            prefix = true;
        }
        return Variant(std::move(text));
    }

    /// Integers as the narrowest of 32-bit signed, 32-bit unsigned and 64-bit
    /// signed that holds them; the rest as doubles.
    Variant NumberConstant() const
    {
        const std::string& text = FToken.Text;
        if (text.find_first_of(".eE") == std::string::npos) {
            // strtoull sets errno on overflow but does not clear it on success, so a stale value
            // would be taken for an overflow.
            errno = 0;
            char* end = nullptr;
            const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
            if (errno == 0 && *end == 0) {
                if (value <= uint64_t(std::numeric_limits<int32_t>::max()))
                    return Variant(int(value));
                if (value <= std::numeric_limits<uint32_t>::max())
                    return Variant::FromLongWord(uint32_t(value));
                if (value <= uint64_t(std::numeric_limits<int64_t>::max()))
                    return Variant(int64_t(value));
            }
        }
        // Reached by fractions, exponents and integers above the 64-bit signed maximum, which lose
        // exactness as doubles. A partly read text is refused rather than cut short.
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (*end != 0)
            Fail(FToken.Position, Format(SBadNumber, text));
        return Variant(value);
    }

    // A view of the caller's text, which must outlive the parser.
    std::string_view FText;
    TFilterOptions FOptions;
    std::vector<TFilterNode>& FNodes;
    std::vector<int> FDepths; ///< the depth of each node's subtree
    TToken FToken;
    // Byte offset just past the current token, where the next Advance starts.
    size_t FPos = 0;
    int FDepth = 0;
};

} // namespace

// Earlier contents of nodes are dropped. If the text is refused, including a blank one, the
// exception leaves behind whatever nodes were added before the error, so use the vector only after
// a normal return.
void TFilterCompiler::Compile(std::string_view text, TFilterOptions options,
                              std::vector<TFilterNode>& nodes)
{
    nodes.clear();
    TFilterParser(text, options, nodes).Run();
}

// Counts the characters that begin before byteOffset, starting from 1. In "Имя ~" the "~" is at
// byte 7, after three two-byte letters and a space, which gives position 5.
int FilterCharPosition(std::string_view text, int byteOffset)
{
    int position = 1;
    size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size() && pos < size_t(byteOffset)) {
        NextUtf8CodePoint(text, pos, cp);
        ++position;
    }
    return position;
}

} // namespace ovl
