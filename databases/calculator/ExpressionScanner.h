#pragma once
// The calculator's scanner: splits an expression into tokens under one set of
// delimiters (decimal point, time separator, argument separator).

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ovl {

/// Token kinds, in the stored order.
enum TLexem : std::uint8_t {
    lxError,    ///< a character that begins no token; Message() tells which
    lxIdent,    ///< a name (Name(), upper case)
    lxString,   ///< text in single quotes (Text())
    lxVariable, ///< text in double quotes (Text()), a name of any characters
    lxInteger,  ///< IntegerValue()
    lxReal,     ///< RealValue()
    lxSymbol,   ///< an operator (Symbol())
    lxDate,     ///< DateValue()
    lxTime,     ///< TimeValue()
    lxBoolean,  ///< BooleanValue()
    lxEnd       ///< past the end of the text
};

/// Codes of the operators that are not one character; a one-character
/// operator is coded by its character.
enum TOperatorCode : std::uint16_t {
    opAnd = 128,
    opOr = 129,
    opNot = 130,
    opDiv = 131,
    opMod = 132,
    opXor = 133,
    opShr = 134,
    opShl = 135,
    opLike = 136,
    opSoundsLike = 137,
    opNotEqual = 138,
    opLessEqual = 139,
    opGreaterEqual = 140
};

/// The three delimiters of one pass; each an ASCII character.
struct TCalcDelimiters {
    char Float;    ///< decimal point of reals, date separator
    char Time;     ///< time separator
    char Argument; ///< separator of function arguments
};

/// The first pass reads "1.5", "10:30:00" and "MIN(1, 2)".
inline constexpr TCalcDelimiters FirstPassDelimiters{'.', ':', ','};
/// The second pass reads "1,5", "10%30%00" and "MIN(1; 2)".
inline constexpr TCalcDelimiters SecondPassDelimiters{',', '%', ';'};

/// A malformed number, name or quoted text: it ends the pass with its own
/// message wherever it stands.
class EExpressionError : public Exception {
public:
    using Exception::Exception;
};

/// Number of UTF-16 units of a UTF-8 text: the unit of the calculator's
/// positions and of the lengths of its texts.
int Utf16Length(std::string_view text);

/// The date of a calculator text: a year below 50 is 20xx, below 100 19xx.
/// Raises EConvertError for an impossible date.
TDateTime EncodeCalcDate(int day, int month, int year);

/// Scanner over a UTF-8 text, which must outlive it. Not copyable.
class TExpressionScanner {
public:
    TExpressionScanner(std::string_view text, TCalcDelimiters delimiters);
    TExpressionScanner(const TExpressionScanner&) = delete;
    TExpressionScanner& operator=(const TExpressionScanner&) = delete;

    /// Reads the next token. A character that begins no token gives lxError
    /// with Message(); a malformed number, name or quoted text raises
    /// EExpressionError, an impossible date or time EConvertError.
    void Next();

    TLexem Lexem() const { return FLexem; }
    /// True when the token is the operator of that code.
    bool IsSymbol(std::uint16_t code) const { return FLexem == lxSymbol && FSymbol == code; }
    /// Operator code of an lxSymbol token.
    std::uint16_t Symbol() const { return FSymbol; }
    /// Name of an lxIdent token, its ASCII letters in upper case.
    const std::string& Name() const { return FName; }
    /// What stands between the quotes of lxString and lxVariable.
    const std::string& Text() const { return FText; }
    std::int32_t IntegerValue() const { return FInteger; }
    double RealValue() const { return FReal; }
    TDateTime DateValue() const { return FDate; }
    TDateTime TimeValue() const { return FTime; }
    bool BooleanValue() const { return FBoolean; }
    /// Message of an lxError token.
    const std::string& Message() const { return FMessage; }
    const TCalcDelimiters& Delimiters() const { return FDelimiters; }

    /// 1-based position, in UTF-16 units, of the next character to read.
    int Position() const;

private:
    void Fail(std::string message);
    [[noreturn]] void Raise(const char* message);
    void ReadQuoted(char quote);
    void ReadNumber();
    void ReadIdentifier();
    void ReadDateOrTime(std::string token, bool isTime);
    bool IdentifierByteAt(std::size_t pos, bool first) const;

    std::string_view FSource;
    TCalcDelimiters FDelimiters;
    std::size_t FPos = 0; ///< byte index of the next character
    TLexem FLexem = lxEnd;
    std::uint16_t FSymbol = 0;
    std::string FName;
    std::string FText;
    std::string FMessage;
    std::int32_t FInteger = 0;
    double FReal = 0;
    TDateTime FDate = 0;
    TDateTime FTime = 0;
    bool FBoolean = false;
};

} // namespace ovl
