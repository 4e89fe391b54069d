/*
 * Evaluates expression text by recursive descent, computing values while reading and keeping no
 * tree. Each precedence level is a method that calls the next tighter one, from ParseRelation down
 * to ParseFactor, which goes back to ParseRelation for brackets and, through ParseName, for
 * arguments. They share one TPass: its scanner stands on the next unread lexeme whenever a level
 * starts or succeeds, and its first failure stops all the loops. Evaluate tries up to two sets of
 * delimiters, and RunPass turns failures and exceptions into an error result.
 */
#include "databases/calculator/Calculator.h"

#include "databases/calculator/CalculatorFunctions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace ovl {

namespace {

const char* const SNotCalculated = "Выражение не вычислено";
const char* const SErrorAt = "%s (позиция %d)";
const char* const SExpressionError = "Ошибка в выражении";
const char* const SExtraText = "Недопустимые знаки после конца выражения";
const char* const SIncompatibleTypes = "Несовместимые типы";
const char* const SUnaryOnlyNumbers =
    "Унарные плюс/минус допустимы только для целых и вещественных операндов";
const char* const SBooleanOperation = "Недопустимая операция над логическими операндами";
const char* const SStringOperation = "Недопустимая операция над строками";
const char* const SRealOperation = "Недопустимая операция над вещественными числами";
const char* const SDateOperation = "Недопустимая операция над датами";
const char* const STimeOperation = "Недопустимая операция над временем";
const char* const SPowerOnlyNumbers = "Возведение в степень определено только для чисел";
const char* const SNotApplicable = "Неприменимая операция";
const char* const SClosingBracketMissing = "Закрывающая скобка не найдена";
const char* const SOpeningBracketExpected = "Ожидалась открывающая скобка";
const char* const SUnknownFunction =
    "Неизвестный идентификатор или недопустимый тип аргумента при вызове функции";
const char* const SNestingTooDeep = "Слишком глубокая вложенность скобок";

/// Brackets and calls nested deeper than this end the evaluation: each level
/// takes six frames of the evaluator's stack.
constexpr int MaxNesting = 100;

/// 32-bit two's-complement wrap of an integer result.
std::int32_t Wrap(std::int64_t value)
{
    // The unsigned steps drop the upper 32 bits: 2147483647 + 1 arrives as 2147483648 and leaves
    // as -2147483648.
    return std::int32_t(std::uint32_t(std::uint64_t(value)));
}

bool IsRelation(const TExpressionScanner& s)
{
    if (s.Lexem() != lxSymbol)
        return false;
    switch (s.Symbol()) {
    case '<':
    case '=':
    case '>':
    case opNotEqual:
    case opLessEqual:
    case opGreaterEqual:
        return true;
    default:
        return false;
    }
}

template <class T> bool Compare(std::uint16_t op, const T& a, const T& b)
{
    // Only < and == of T are used. The default case stands for opGreaterEqual, since callers pass
    // only symbols that IsRelation accepted.
    switch (op) {
    case '<':
        return a < b;
    case '=':
        return a == b;
    case '>':
        return b < a;
    case opNotEqual:
        return !(a == b);
    case opLessEqual:
        return !(b < a);
    default:
        return !(a < b);
    }
}

/// Left operands that take no operator: the operator and its right operand
/// are read and dropped.
bool IsInert(const TExpResult& r)
{
    return r.Kind == rkNone || r.Kind == rkError || r.Kind == rkReport;
}

} // namespace

/// The state of one pass over a text.
struct TCalculator::TPass {
    TPass(std::string_view text, TCalcDelimiters delimiters) : Scanner(text, delimiters) {}

    /// Ends the evaluation with `message`; the first failure stands.
    TExpResult Fail(std::string message)
    {
        // The empty result returned is only a placeholder; callers must test Failed, not its kind.
        if (!Failed) {
            Failed = true;
            Message = std::move(message);
        }
        return {};
    }

    TExpressionScanner Scanner;
    bool Failed = false;
    std::string Message;
    // Counts open brackets and calls together. It is lowered only on success, as a failed pass is
    // never resumed.
    int Depth = 0;
};

// Built-in functions and the result text start out with Russian formats, whatever the system's
// settings are.
TCalculator::TCalculator(TComponent* AOwner)
    : TComponent(AOwner), FFormatSettings(FormatSettingsRussian())
{
}

TCalculator::~TCalculator() = default;

void TCalculator::Calculate()
{
    // The local result keeps the previous FExpResult in place until the evaluation is over, so a
    // handler that reads it meanwhile sees the old value.
    TExpResult result;
    Evaluate(FExpression, result);
    FExpResult = std::move(result);
}

void TCalculator::Evaluate(std::string_view text, TExpResult& Result)
{
    // Any error leads to the second pass, a division by zero as well as a wrong separator.
    // Handlers can therefore be asked twice for one name, and when both passes fail the second
    // error is the one reported.
    Result = RunPass(text, FirstPassDelimiters, false);
    if (Result.Kind == rkError)
        Result = RunPass(text, SecondPassDelimiters, false);
}

bool TCalculator::SyntaxCheck()
{
    // Reads the lexemes of the first delimiter set without parsing them, so the order of operands
    // and brackets plays no part and no handler is called.
    return RunPass(FExpression, FirstPassDelimiters, true).ValueBool;
}

TExpResult TCalculator::RunPass(std::string_view text, TCalcDelimiters delimiters, bool syntaxOnly)
{
    // Made outside the try block so that the handler below can still tell where the scanner stood.
    TPass pass(text, delimiters);
    TExpressionScanner& s = pass.Scanner;
    try {
        s.Next();
        if (syntaxOnly) {
            if (s.Lexem() == lxEnd)
                return BooleanResult(false);
            while (s.Lexem() != lxEnd && s.Lexem() != lxError)
                s.Next();
            return BooleanResult(s.Lexem() == lxEnd);
        }
        // Without this case an empty text would reach ParseFactor and fail there as an error in
        // the expression.
        if (s.Lexem() == lxEnd && FEmptyAsTrue)
            return BooleanResult(true);
        TExpResult result = ParseRelation(pass);
        // An unreadable lexeme in an operator's place merely ends the parse, so the scanner's own
        // message is taken first. Readable leftovers give the general one: (2)(3) stops at the
        // second opening bracket.
        if (!pass.Failed && s.Lexem() == lxError)
            pass.Fail(s.Message());
        else if (!pass.Failed && s.Lexem() != lxEnd)
            pass.Fail(SExtraText);
        if (pass.Failed)
            return ErrorResult(pass.Message, s.Position());
        return result;
    } catch (const Exception& e) {
        if (syntaxOnly)
            return BooleanResult(false);
        return ErrorResult(e.Message(), s.Position());
    }
}

TExpResult TCalculator::ParseRelation(TPass& pass)
{
    TExpressionScanner& s = pass.Scanner;
    TExpResult left = ParseSimple(pass);
    // Relations chain from the left: 1 < 2 < 3 first gives a boolean, and comparing that with 3
    // fails as incompatible.
    while (!pass.Failed && IsRelation(s)) {
        const std::uint16_t op = s.Symbol();
        s.Next();
        const TExpResult right = ParseSimple(pass);
        if (pass.Failed || IsInert(left))
            continue;
        bool value = false;
        // Kinds must match, except that an integer and a real compare as numbers. Strings are
        // compared first by CompareUtf16Units, and its answer is then set against 0 with the same
        // operator.
        if (left.Kind == rkBoolean && right.Kind == rkBoolean)
            value = Compare(op, left.ValueBool, right.ValueBool);
        else if (left.Kind == rkString && right.Kind == rkString)
            value = Compare(op, CompareUtf16Units(left.ValueStr, right.ValueStr), 0);
        else if (left.Kind == rkInteger && right.Kind == rkInteger)
            value = Compare(op, left.ValueInt, right.ValueInt);
        else if (IsNumber(left) && IsNumber(right))
            value = Compare(op, NumberOf(left), NumberOf(right));
        else if (left.Kind == rkDate && right.Kind == rkDate)
            value = Compare(op, left.ValueDate, right.ValueDate);
        else if (left.Kind == rkTime && right.Kind == rkTime)
            value = Compare(op, left.ValueTime, right.ValueTime);
        else
            return pass.Fail(SIncompatibleTypes);
        left = BooleanResult(value);
    }
    return left;
}

TExpResult TCalculator::ParseSimple(TPass& pass)
{
    TExpressionScanner& s = pass.Scanner;
    std::uint16_t sign = 0;
    // A sign is accepted only here, before the first term, and applies to that whole term: -2 ^ 2
    // is -(2 ^ 2) = -4. A sign after another operator needs brackets, as in 2 * (-3).
    if (s.IsSymbol('+') || s.IsSymbol('-')) {
        sign = s.Symbol();
        s.Next();
    }
    TExpResult left = ParseTerm(pass);
    if (pass.Failed)
        return left;
    if (sign != 0) {
        if (!IsNumber(left))
            return pass.Fail(SUnaryOnlyNumbers);
        if (sign == '-') {
            // Negating -2147483648 gives 2147483648 in 64 bits, which wraps back to -2147483648.
            if (left.Kind == rkInteger)
                left.ValueInt = Wrap(-std::int64_t(left.ValueInt));
            else
                left.ValueReal = -left.ValueReal;
        }
    }
    // OR and XOR bind like + and -, tighter than relations: A = 1 OR B = 2 groups as (A = (1 OR
    // B)) = 2. Relations joined by them need their own brackets.
    while (!pass.Failed &&
           (s.IsSymbol('+') || s.IsSymbol('-') || s.IsSymbol(opOr) || s.IsSymbol(opXor))) {
        const std::uint16_t op = s.Symbol();
        s.Next();
        const TExpResult right = ParseTerm(pass);
        if (pass.Failed || IsInert(left))
            continue;
        const bool logical = op == opOr || op == opXor;
        switch (left.Kind) {
        case rkBoolean:
            if (right.Kind != rkBoolean)
                return pass.Fail(SIncompatibleTypes);
            if (!logical)
                return pass.Fail(SBooleanOperation);
            // The right operand has already been evaluated, so a failure in it counts even when
            // the left one settles the answer.
            left.ValueBool =
                op == opOr ? left.ValueBool || right.ValueBool : left.ValueBool != right.ValueBool;
            break;
        case rkString:
            if (right.Kind != rkString)
                return pass.Fail(SIncompatibleTypes);
            if (op != '+')
                return pass.Fail(SStringOperation);
            // The joint length is checked before the append allocates memory for it.
            CheckTextLength(left.ValueStr.size() + right.ValueStr.size());
            left.ValueStr += right.ValueStr;
            break;
        case rkInteger:
        case rkReal:
            if (!IsNumber(right))
                return pass.Fail(SIncompatibleTypes);
            if (left.Kind == rkInteger && right.Kind == rkInteger) {
                // In 64 bits the sum or difference of two 32-bit values cannot overflow before
                // Wrap cuts it. OR and XOR of integers work bit by bit.
                const std::int64_t a = left.ValueInt;
                const std::int64_t b = right.ValueInt;
                left.ValueInt = Wrap(op == '+'    ? a + b
                                     : op == '-'  ? a - b
                                     : op == opOr ? (a | b)
                                                  : (a ^ b));
            } else {
                if (logical)
                    return pass.Fail(SRealOperation);
                const long double a = NumberOf(left);
                const long double b = NumberOf(right);
                left = RealResult(CheckedReal(op == '+' ? a + b : a - b));
            }
            break;
        case rkDate:
            return pass.Fail(SDateOperation);
        case rkTime:
            return pass.Fail(STimeOperation);
        default:
            return pass.Fail(SIncompatibleTypes);
        }
    }
    return left;
}

TExpResult TCalculator::ParseTerm(TPass& pass)
{
    TExpressionScanner& s = pass.Scanner;
    TExpResult left = ParsePower(pass);
    for (;;) {
        if (pass.Failed || s.Lexem() != lxSymbol)
            return left;
        const std::uint16_t op = s.Symbol();
        // A symbol of a looser level is left unread for the caller. The operators here group from
        // the left: 7 DIV 2 * 2 is 3 * 2 = 6.
        if (op != '*' && op != '/' && op != opAnd && op != opDiv && op != opMod && op != opShr &&
            op != opShl)
            return left;
        s.Next();
        const TExpResult right = ParsePower(pass);
        if (pass.Failed || IsInert(left))
            continue;
        switch (left.Kind) {
        case rkBoolean:
            if (op != opAnd)
                return pass.Fail(SBooleanOperation);
            if (right.Kind != rkBoolean)
                return pass.Fail(SIncompatibleTypes);
            left.ValueBool = left.ValueBool && right.ValueBool;
            break;
        case rkInteger:
        case rkReal:
            if (!IsNumber(right))
                return pass.Fail(SIncompatibleTypes);
            if (left.Kind == rkInteger && right.Kind == rkInteger) {
                const std::int64_t a = left.ValueInt;
                const std::int64_t b = right.ValueInt;
                // Only these three operators divide; multiplying or shifting by 0 is valid. The
                // test must come before the switch, because integer division by zero is undefined
                // in C++.
                if (b == 0 && (op == '/' || op == opDiv || op == opMod))
                    return pass.Fail(SDivisionByZero);
                switch (op) {
                case '*':
                    // The full product fits 64 bits before it is cut: 65536 * 65536 is 4294967296
                    // and wraps to 0.
                    left.ValueInt = Wrap(a * b);
                    break;
                case '/':
                    // The slash gives a real even for two integers: 7 / 2 is 3.5 and 6 / 3 is the
                    // real 2, while 7 DIV 2 is the integer 3.
                    left = RealResult(double(a) / double(b));
                    break;
                case opAnd:
                    left.ValueInt = Wrap(a & b);
                    break;
                case opDiv:
                    left.ValueInt = Wrap(a / b); // -2147483648 DIV -1 wraps like the rest
                    break;
                case opMod:
                    // The remainder takes the sign of the left operand, matching DIV, which cuts
                    // toward zero: (-7) DIV 2 is -3 and (-7) MOD 2 is -1.
                    left.ValueInt = Wrap(a % b);
                    break;
                case opShr:
                    // The unsigned cast shifts in zeros instead of the sign: (-1) SHR 1 is
                    // 2147483647. The mask keeps the count within 0 to 31, as C++ leaves larger
                    // shifts of 32 bits undefined, so a count of 33 shifts by 1.
                    left.ValueInt = Wrap(std::uint32_t(a) >> (b & 31));
                    break;
                default:
                    // A bit moved into the top position makes the result negative: 1 SHL 31 is
                    // -2147483648.
                    left.ValueInt = Wrap(std::int64_t(std::uint32_t(a) << (b & 31)));
                    break;
                }
            } else {
                // AND, DIV, MOD and the shifts need two integers; one real operand is enough to
                // refuse them.
                if (op != '*' && op != '/')
                    return pass.Fail(SRealOperation);
                const long double a = NumberOf(left);
                const long double b = NumberOf(right);
                if (op == '/' && b == 0)
                    return pass.Fail(SDivisionByZero);
                left = RealResult(CheckedReal(op == '*' ? a * b : a / b));
            }
            break;
        case rkDate:
            return pass.Fail(SDateOperation);
        case rkTime:
            return pass.Fail(STimeOperation);
        default:
            return pass.Fail(SIncompatibleTypes);
        }
    }
}

TExpResult TCalculator::ParsePower(TPass& pass)
{
    TExpressionScanner& s = pass.Scanner;
    TExpResult left = ParseNot(pass);
    // Powers also group from the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64, not 2 ^ 9. There is no pass for
    // inert left operands here; they fail the number test.
    while (!pass.Failed && s.IsSymbol('^')) {
        s.Next();
        const TExpResult right = ParseNot(pass);
        if (pass.Failed)
            break;
        if (!IsNumber(left) || !IsNumber(right))
            return pass.Fail(SPowerOnlyNumbers);
        const long double base = NumberOf(left);
        const long double exponent = NumberOf(right);
        if (base == 0 && exponent < 0)
            return pass.Fail(SDivisionByZero);
        // Such a power has no real value and std::pow would give NaN. Whole exponents are fine:
        // (-2) ^ 3 is -8.
        if (base < 0 && exponent != std::trunc(exponent))
            throw ECalculatorError(SInvalidFloatOperation);
        // The limit below is symmetric, so 2 ^ 30 stays an integer, while 2 ^ 31 and (-2) ^ 31
        // both become reals.
        const long double power = std::pow(base, exponent);
        // Two integers keep the integer kind wherever the power fits, a
        // fraction rounded half to even (2 ^ (-1) is 0): expressions written
        // for that kind rely on it.
        if (left.Kind == rkInteger && right.Kind == rkInteger && std::fabs(power) <= 2147483647.0L)
            left = IntegerResult(std::int32_t(std::nearbyint(power)));
        else
            left = RealResult(CheckedReal(power));
    }
    return left;
}

TExpResult TCalculator::ParseNot(TPass& pass)
{
    TExpressionScanner& s = pass.Scanner;
    // NOT binds tighter than any operator with two operands: NOT A = B means (NOT A) = B. It takes
    // a factor, so a second NOT directly after it is an error.
    if (!s.IsSymbol(opNot))
        return ParseFactor(pass);
    s.Next();
    TExpResult operand = ParseFactor(pass);
    if (pass.Failed)
        return operand;
    // Integers are complemented bit by bit: NOT 5 is -6.
    if (operand.Kind == rkInteger)
        operand.ValueInt = ~operand.ValueInt;
    else if (operand.Kind == rkBoolean)
        operand.ValueBool = !operand.ValueBool;
    else
        return pass.Fail(SNotApplicable);
    return operand;
}

TExpResult TCalculator::ParseFactor(TPass& pass)
{
    TExpressionScanner& s = pass.Scanner;
    TExpResult result;
    switch (s.Lexem()) {
    case lxString:
        result = StringResult(s.Text());
        break;
    case lxInteger:
        result = IntegerResult(s.IntegerValue());
        break;
    case lxReal:
        result = RealResult(s.RealValue());
        break;
    case lxDate:
        result = DateResult(s.DateValue());
        break;
    case lxTime:
        result = TimeResult(s.TimeValue());
        break;
    case lxBoolean:
        result = BooleanResult(s.BooleanValue());
        break;
    case lxIdent:
        // Names return directly because ParseName moves the scanner itself; the Next at the end
        // would skip a lexeme.
        return ParseName(pass, s.Name());
    case lxVariable:
        // GetVariableValue compares with upper-case names, hence the conversion.
        return ParseName(pass, UpperCase(s.Text()));
    default:
        if (!s.IsSymbol('('))
            return pass.Fail(SExpressionError);
        if (++pass.Depth > MaxNesting)
            return pass.Fail(SNestingTooDeep);
        s.Next();
        result = ParseRelation(pass);
        --pass.Depth;
        if (pass.Failed)
            return result;
        if (!s.IsSymbol(')'))
            return pass.Fail(SClosingBracketMissing);
        break;
    }
    // Steps over the literal or the closing bracket, so the caller finds the operator that
    // follows.
    s.Next();
    return result;
}

TExpResult TCalculator::ParseName(TPass& pass, std::string name)
{
    TExpressionScanner& s = pass.Scanner;
    if (name.empty())
        return pass.Fail({});
    // The name is tried as a variable first, so a variable hides a function of the same name. The
    // error kind set here marks it as unknown until something supplies a value.
    TExpResult result = ErrorResult({}, 0);
    GetVariableValue(name, result);
    s.Next();
    if (result.Kind != rkError)
        return result;
    // An unknown name without a bracket ends here, so a misspelt variable is reported as a missing
    // opening bracket.
    if (!s.IsSymbol('('))
        return pass.Fail(SOpeningBracketExpected);
    if (++pass.Depth > MaxNesting)
        return pass.Fail(SNestingTooDeep);
    TArgumentDynArray arguments;
    // At least one argument is read: for an empty pair of brackets ParseRelation meets the closing
    // one and fails. The separator belongs to the delimiter set of the pass.
    do {
        s.Next();
        arguments.push_back(ParseRelation(pass));
        if (pass.Failed)
            return {};
    } while (s.IsSymbol(std::uint8_t(s.Delimiters().Argument)));
    --pass.Depth;
    if (!s.IsSymbol(')'))
        return pass.Fail(SClosingBracketMissing);
    result = ErrorResult({}, 0);
    GetFunctionValue(name, arguments, result);
    // An error kind means that nobody supplied the function, or that it refused the arguments; the
    // message is the same for both.
    if (result.Kind == rkError)
        return pass.Fail(SUnknownFunction);
    s.Next();
    return result;
}

void TCalculator::GetVariableValue(const std::string& Name, TExpResult& Result)
{
    if (Name == "PI")
        Result = RealResult(3.141592653589793);
    else if (Name == "TODAY")
        Result = DateResult(Now());
    else if (Name == "MAXINT")
        Result = IntegerResult(2147483647);
    else if (Name == "MAXREAL")
        Result = RealResult(1.7e308);
    else {
        // The handler is asked only for names not built in. Resetting the result first makes a
        // name it leaves alone count as unknown.
        Result = ErrorResult({}, 0);
        if (FOnGetVariableValue)
            FOnGetVariableValue(this, Name, Result);
    }
}

void TCalculator::GetFunctionValue(const std::string& Name, const TArgumentDynArray& Arguments,
                                   TExpResult& Result)
{
    // Built-in functions come first, so the handler sees only the calls they do not accept.
    if (BuiltInFunctionValue(Name, Arguments, FFormatSettings, Result))
        return;
    if (FOnGetFunctionValue)
        FOnGetFunctionValue(this, Name, Arguments, Result);
}

std::string TCalculator::GetResultAsString() const
{
    switch (FExpResult.Kind) {
    case rkNone:
        return SNotCalculated;
    case rkError:
        return Format(SErrorAt, FExpResult.ErrorMsg, FExpResult.ErrorPos);
    default:
        try {
            return ExpValueText(FExpResult, 10, FFormatSettings);
        } catch (const Exception& e) {
            return e.Message(); // a date beyond the calendar, handed in by a field
        }
    }
}

Variant TCalculator::Value() const
{
    switch (FExpResult.Kind) {
    case rkBoolean:
        return Variant(FExpResult.ValueBool);
    case rkString:
        return Variant(FExpResult.ValueStr);
    case rkInteger:
        return Variant(int(FExpResult.ValueInt));
    case rkReal:
        return Variant(FExpResult.ValueReal);
    case rkDate:
        return Variant::FromDate(FExpResult.ValueDate);
    case rkTime:
        return Variant::FromDate(FExpResult.ValueTime);
    // An error gives the same empty value as an expression not yet calculated; GetResultAsString
    // tells them apart.
    default:
        return Variant();
    }
}

} // namespace ovl
