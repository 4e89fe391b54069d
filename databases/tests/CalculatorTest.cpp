/*
 * Checks the expression calculator and its scanner against expected values, kinds, error messages
 * and positions. Most checks are table rows that ExpectCase passes through Calc, which sets the
 * expression, calculates it and returns the result. One calculator serves a whole table, so a row
 * also shows that the rows before it left nothing behind. The later tests cover what a row cannot
 * express: format settings, handlers, the nesting limit and evaluation on the side. The scanner is
 * finally driven by itself, token by token.
 */
#include "databases/calculator/Calculator.h"

#include "databases/calculator/ExpressionScanner.h"
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace {

// Shared by a name that no function has and by arguments that no entry of a known function takes,
// so a row expecting it cannot tell the two apart.
const char* const SUnknownFunction =
    "Неизвестный идентификатор или недопустимый тип аргумента при вызове функции";

/// An expression and what it gives: the kind and the value's text (Russian
/// formats), or for rkError the message and, when not 0, the position.
struct TCalcCase {
    const char* Expression;
    TResultKind Kind;
    const char* Text;
    int Position = 0;
};

// The expression and result also stay in calc, so callers can go on to ask it for ResultAsString
// or a typed value after the call.
TExpResult Calc(const std::string& expression, TCalculator& calc)
{
    calc.SetExpression(expression);
    calc.Calculate();
    return calc.ExpResult();
}

void ExpectCase(const TCalcCase& c, TCalculator& calc)
{
    const TExpResult r = Calc(c.Expression, calc);
    SCOPED_TRACE(c.Expression);
    // A failed ASSERT leaves this function alone, so a row of the wrong kind skips its text check
    // while the caller's loop goes on with the next row.
    ASSERT_EQ(r.Kind, c.Kind) << calc.ResultAsString();
    // Errors are compared by ErrorMsg because ResultAsString adds the position to the message,
    // which would force a position into each row.
    if (c.Kind == rkError) {
        EXPECT_EQ(r.ErrorMsg, c.Text);
        if (c.Position != 0) {
            EXPECT_EQ(r.ErrorPos, c.Position);
        }
    } else {
        EXPECT_EQ(calc.ResultAsString(), c.Text);
    }
}

// Powers group from the left, 2^3^2 = 8^2 = 64, and bind tighter than a sign, which itself applies
// after SHR: -1 SHR 28 is -(1 SHR 28) = 0, but (-1) SHR 28 shifts 32 one-bits and leaves 15. NOT
// binds tighter than a comparison, so NOT 1 = 0 asks whether -2 equals 0. Integer sums wrap at 32
// bits, and a shift count is taken modulo 32: 1 SHL 33 gives 2. The integer power 2 ^ (-1) is 0.5,
// rounded to the even 0.
const TCalcCase OperatorCases[] = {
    // precedence, signs and NOT
    {"2+3*4", rkInteger, "14"},
    {"2^3^2", rkInteger, "64"},
    {"-2^2", rkInteger, "-4"},
    {"NOT 1 = 0", rkBoolean, "False"},
    {"NOT 1", rkInteger, "-2"},
    {"NOT TRUE OR TRUE", rkBoolean, "True"},
    {"NOT 'a'", rkError, "Неприменимая операция"},
    {"2*-3", rkError, "Ошибка в выражении"},
    {"2*(-3)", rkInteger, "-6"},
    {"-'a'", rkError, "Унарные плюс/минус допустимы только для целых и вещественных операндов"},
    // integer and real arithmetic
    {"7/2", rkReal, "3.5"},
    {"7 DIV 2", rkInteger, "3"},
    {"-7 DIV 2", rkInteger, "-3"},
    {"-7 MOD 2", rkInteger, "-1"},
    {"1 SHL 33", rkInteger, "2"},
    {"(-1) SHR 28", rkInteger, "15"},
    {"-1 SHR 28", rkInteger, "0"},
    {"6 AND 3", rkInteger, "2"},
    {"6 OR 3", rkInteger, "7"},
    {"6 XOR 3", rkInteger, "5"},
    {"MAXINT + 1", rkInteger, "-2147483648"},
    {"(-2147483647 - 1) DIV (-1)", rkInteger, "-2147483648"},
    {"(-2147483647 - 1) MOD (-1)", rkInteger, "0"},
    {"5 * 0.0", rkReal, "0"},
    {"1.5 + 1", rkReal, "2.5"},
    {"5 / 0.0", rkError, "Деление на ноль"},
    {"5 MOD 0", rkError, "Деление на ноль"},
    {"5 DIV 0", rkError, "Деление на ноль"},
    {"(1/0)", rkError, "Деление на ноль"},
    {"ABS(1/0)", rkError, "Деление на ноль"},
    {"7/2 MOD 2", rkError, "Недопустимая операция над вещественными числами"},
    {"7/2 OR 2", rkError, "Недопустимая операция над вещественными числами"},
    {"2 XOR 7/2", rkError, "Недопустимая операция над вещественными числами"},
    {"MAXREAL * 10", rkError, "Переполнение при операции с плавающей точкой"},
    // powers: two integers give an integer rounded half to even while it fits
    {"2 ^ (-1)", rkInteger, "0"},
    {"2 ^ (-2)", rkInteger, "0"},
    {"(-2) ^ (-1)", rkInteger, "0"},
    {"(-1) ^ (-1)", rkInteger, "-1"},
    {"2 ^ 30", rkInteger, "1073741824"},
    {"2 ^ 31", rkReal, "2147483648"},
    {"2.0 ^ (-1)", rkReal, "0.5"},
    {"2 ^ (-1.0)", rkReal, "0.5"},
    {"2 ^ 10", rkInteger, "1024"},
    {"(-2) ^ 31", rkReal, "-2147483648"},
    {"4 ^ 0.5", rkReal, "2"},
    {"0 ^ (-1)", rkError, "Деление на ноль"},
    {"(-8) ^ (1/2)", rkError, "Недопустимая операция с плавающей точкой"},
    {"'a' ^ 2", rkError, "Возведение в степень определено только для чисел"},
    // Booleans, strings, dates and times
    {"'abc' < 'abd'", rkBoolean, "True"},
    {"'B' < 'a'", rkBoolean, "True"},
    {"'ab' + 'cd'", rkString, "abcd"},
    {"'a' + 1", rkError, "Несовместимые типы"},
    {"'a' - 'b'", rkError, "Недопустимая операция над строками"},
    {"'a' * 'b'", rkError, "Несовместимые типы"},
    {"TRUE + TRUE", rkError, "Недопустимая операция над логическими операндами"},
    {"TRUE * TRUE", rkError, "Недопустимая операция над логическими операндами"},
    {"TRUE AND 1", rkError, "Несовместимые типы"},
    {"TRUE XOR FALSE", rkBoolean, "True"},
    {"FALSE < TRUE", rkBoolean, "True"},
    {"1 = 1.0", rkBoolean, "True"},
    {"1 <> 2", rkBoolean, "True"},
    {"2 <= 2", rkBoolean, "True"},
    {"2 >= 3", rkBoolean, "False"},
    {"1 = '1'", rkError, "Несовместимые типы"},
    {"25.12.2009 < 26.12.2009", rkBoolean, "True"},
    {"25,12,2009 + 1", rkError, "Недопустимая операция над датами"},
    {"10%30%00 * 2", rkError, "Недопустимая операция над временем"},
    {"10%30%00 < 25,12,2009", rkError, "Несовместимые типы"},
    // the two passes
    {"1,5+1", rkReal, "2.5"},
    {"MIN(1;2)", rkInteger, "1"},
    {"MIN(1, 'a')", rkError, "Закрывающая скобка не найдена"},
    {"10%30%00", rkTime, "10:30:00"},
    {"25,12,09", rkDate, "25.12.2009"},
    // names and calls
    {"1 + FOO", rkError, "Ожидалась открывающая скобка"},
    {"NOT FOO", rkError, "Ожидалась открывающая скобка"},
    {"FOO", rkError, "Ожидалась открывающая скобка"},
    {"FOO(1)", rkError, SUnknownFunction},
    {"MIN(TRUE)", rkError, SUnknownFunction},
    {"ABS(1", rkError, "Закрывающая скобка не найдена"},
    {"ABS()", rkError, "Ошибка в выражении"},
    {"pi", rkReal, "3.14159265"},
    {"MaxInt", rkInteger, "2147483647"},
    {"\"\"", rkError, ""},
    // the scanner's rules and messages
    {"(1 # 2)", rkError, "Закрывающая скобка не найдена"},
    {"# 2", rkError, "Ошибка в выражении", 1},
    {"", rkError, "Ошибка в выражении", 1},
    {"   ", rkError, "Ошибка в выражении", 4},
    {"2147483647", rkInteger, "2147483647"},
    {"2147483648", rkError, "Целая константа не должна превышать 2147483647"},
    {"1E5", rkError, "Ошибка в вещественном числе"},
    {"1.5E3", rkReal, "1500"},
    {"1.5E-3", rkReal, "0.0015"},
    {"1.5E+3", rkError, "Недопустимый символ \".\""},
    {".5", rkReal, "0.5"},
    {"31.02.2010", rkError, "Недопустимый символ \".\""},
    {"25.12.2009", rkDate, "25.12.2009"},
    {"25.12.09", rkDate, "25.12.2009"},
    {"1.1.50", rkDate, "01.01.1950"},
    {"10:30:00", rkTime, "10:30:00"},
    {"1.2.3.4", rkError, "Недопустимый символ \".\""},
    {"[T]", rkError, "Ожидается символ \"]\""},
    {"[T]]", rkError, "Ожидается символ \".\""},
    {"[A]B].C", rkError, "Неожиданный символ \"]\""},
    {"'abc", rkError, "Закрывающая кавычка не найдена", 5},
    {"'it\"s'", rkString, "it\"s"},
    {"2 # 3", rkError, "Недопустимый символ \"#\"", 3},
    {"2 ж 3", rkError, "Недопустимый символ \"ж\"", 3},
    {"2 3", rkError, "Недопустимые знаки после конца выражения", 4},
    {"1 LIKE 2", rkError, "Недопустимые знаки после конца выражения"},
};

// An expression that fails with the first pass's delimiters (point, comma between arguments, colon
// in times) is read again with comma, semicolon and percent sign. If that fails too, its message
// is the one reported. So 31.02.2010 and 1.5E+3 complain about the point, and MIN(1, 'a') about a
// missing bracket instead of its argument types.
TEST(Calculator, OperatorsScannerAndPasses)
{
    TCalculator calc;
    for (const TCalcCase& c : OperatorCases)
        ExpectCase(c, calc);
}

const TCalcCase FunctionCases[] = {
    {"MIN(2.0, 3.5)", rkInteger, "2"},
    {"MIN(3, 1.5, 2)", rkReal, "1.5"},
    {"MAX(1, 2.5E10)", rkReal, "25000000000"},
    {"MAX('a', 'b')", rkString, "b"},
    {"MAX(25.12.2009, 1.1.2010)", rkDate, "01.01.2010"},
    {"MIN(10:00:00, 9:30:00)", rkTime, "9:30:00"},
    {"MIN(1; 10%00%00)", rkError, SUnknownFunction},
    {"ABS(-3)", rkInteger, "3"},
    {"ABS(-2.5)", rkReal, "2.5"},
    {"ABS('a')", rkError, SUnknownFunction},
    {"SQR(3)", rkInteger, "9"},
    {"SQR(1.5)", rkReal, "2.25"},
    {"SQR(65536)", rkInteger, "0"},
    {"SIGN(-2.5)", rkInteger, "-1"},
    {"SIGN(0)", rkInteger, "0"},
    {"TRUNC(-2.7)", rkInteger, "-2"},
    {"CEIL(2.1)", rkInteger, "3"},
    {"FLOOR(-2.1)", rkInteger, "-3"},
    {"ROUND(2.5)", rkInteger, "2"},
    {"ROUND(3.5)", rkInteger, "4"},
    {"ROUND(7)", rkInteger, "7"},
    {"TRUNC(MAXREAL)", rkError, "Недопустимая операция с плавающей точкой"},
    {"ROUND(TRUE)", rkError, SUnknownFunction},
    {"FIX(2.75)", rkReal, "0.75"},
    {"FIX(3)", rkReal, "0"},
    {"SQRT(6.25)", rkReal, "2.5"},
    {"SQRT(-1)", rkError, "Недопустимая операция с плавающей точкой"},
    {"ARCTAN(1) * 4", rkReal, "3.14159265"},
    {"ARCSIN(3/2)", rkError, "Недопустимая операция с плавающей точкой"},
    {"ARCCOS(1)", rkReal, "0"},
    {"COS(0)", rkReal, "1"},
    {"SIN(0)", rkReal, "0"},
    {"TAN(0)", rkReal, "0"},
    {"LN(1)", rkReal, "0"},
    {"LN(-1)", rkError, "Недопустимая операция с плавающей точкой"},
    {"LOG10(0)", rkError, "Деление на ноль"},
    {"LOG2(8)", rkReal, "3"},
    {"LOG10(1000)", rkReal, "3"},
    {"LENGTH('абв')", rkInteger, "3"},
    {"LENGTH(1)", rkError, SUnknownFunction},
    {"TRIM('  a b  ')", rkString, "a b"},
    {"TRIMLEFT('  a  ')", rkString, "a  "},
    {"TRIMRIGHT('  a  ')", rkString, "  a"},
    {"LEFT('абвгд', 2)", rkString, "аб"},
    {"LEFT('abc', -1)", rkString, ""},
    {"LEFT('abc'; 3/2)", rkError, SUnknownFunction},
    {"RIGHT('abc', 2)", rkString, "bc"},
    {"RIGHT('abc', 5)", rkString, "abc"},
    {"MIDDLE('abcdef', 2, 3)", rkString, "bcd"},
    {"MIDDLE('abcdef', 5, 9)", rkString, "ef"},
    {"MIDDLE('abcdef'; 2)", rkError, SUnknownFunction},
    {"IF(1 > 2, 'a', 'b')", rkString, "b"},
    {"IF('', 1, 2)", rkInteger, "2"},
    {"IF(0.5, 1, 2)", rkInteger, "1"},
    {"IF(25.12.2009, 1, 2)", rkInteger, "2"},
    {"IF(TRUE; 1)", rkError, SUnknownFunction},
    {"STRING('ab', 3)", rkString, "ababab"},
    {"STRING('ab', 0)", rkString, "ab"},
    {"STRING('ab'; 2000000000)", rkError, "Недостаточно памяти"},
    {"POS('b', 'abcb')", rkInteger, "2"},
    {"POS('b', 'abcb', 3)", rkInteger, "4"},
    {"POS('z', 'abc')", rkInteger, "0"},
    {"POS('b', 'abc', 9)", rkInteger, "0"},
    {"POS(1; 'abc')", rkError, SUnknownFunction},
    {"UPCASE('абвxyz')", rkString, "АБВXYZ"},
    {"LOCASE('ЁЖ AB')", rkString, "ёж ab"},
    {"CHR(65)", rkString, "A"},
    {"CHR(1046)", rkString, "Ж"},
    {"CHR('A')", rkError, SUnknownFunction},
    {"WORDCASE('иВАН петров-водкин 2ой')", rkString, "Иван Петров-Водкин 2ой"},
    {"STR(TRUE)", rkString, "True"},
    {"STR(12)", rkString, "12"},
    {"STR(1/3)", rkString, "0.33333333"},
    {"STR(2.5, 2)", rkString, "2.5"},
    {"STR(25.12.2009)", rkString, "25.12.2009"},
    {"STR(10:30:00)", rkString, "10:30:00"},
    {"STR('a')", rkError, SUnknownFunction},
    {"VAL('42')", rkInteger, "42"},
    {"VAL(' -7')", rkInteger, "-7"},
    {"VAL('$1F')", rkInteger, "31"},
    {"VAL('0x10')", rkInteger, "16"},
    {"VAL('2.5')", rkReal, "2.5"},
    {"VAL('tRuE')", rkBoolean, "True"},
    {"VAL('25.12.09')", rkDate, "25.12.2009"},
    {"VAL('10:30:15')", rkTime, "10:30:15"},
    {"VAL('31.02.2010')", rkError, ""},
    {"VAL('abc')", rkError, SUnknownFunction},
    {"VAL('INF')", rkError, SUnknownFunction},
    {"VAL(5)", rkInteger, "5"},
    {"ISNULL('')", rkBoolean, "True"},
    {"ISNULL('a')", rkBoolean, "False"},
    {"ISNULL(0)", rkBoolean, "False"},
    // one argument of a kind no entry takes, or one argument too many
    {"SIGN('a')", rkError, SUnknownFunction},
    {"SQRT('4')", rkError, SUnknownFunction},
    {"LN(TRUE)", rkError, SUnknownFunction},
    {"FIX(25,12,2009)", rkError, SUnknownFunction},
    {"TRIM(TRUE)", rkError, SUnknownFunction},
    {"UPCASE(1)", rkError, SUnknownFunction},
    {"WORDCASE(1)", rkError, SUnknownFunction},
    {"RIGHT(1; 2)", rkError, SUnknownFunction},
    {"STRING(1; 2)", rkError, SUnknownFunction},
    {"CHR(65; 66)", rkError, SUnknownFunction},
    {"VAL(1; 2)", rkError, SUnknownFunction},
    {"ISNULL(1; 2)", rkError, SUnknownFunction},
    {"STR(1; 'a')", rkError, SUnknownFunction},
    {"POS('a'; 'b'; 1; 2)", rkError, SUnknownFunction},
    {"MAX('a'; 1)", rkError, SUnknownFunction},
};

// Rows with several unfitting arguments separate them by semicolons, so that the second pass can
// read the call and report the arguments. With commas the bracket message of that pass would hide
// what the row is about.
TEST(Calculator, FunctionsWithFittingAndUnfittingArguments)
{
    TCalculator calc;
    for (TCalcCase c : FunctionCases) {
        SCOPED_TRACE(c.Expression);
        // Converted to std::string to compare the characters; == on two const char* would compare
        // addresses. The row's own text is not used, since the wording comes from the conversion.
        if (std::string(c.Expression) == "VAL('31.02.2010')") {
            // An impossible date fails through the runtime's conversion.
            const TExpResult r = Calc(c.Expression, calc);
            EXPECT_EQ(r.Kind, rkError);
            EXPECT_FALSE(r.ErrorMsg.empty());
            continue;
        }
        ExpectCase(c, calc);
    }
}

TEST(Calculator, ResultAsStringByKind)
{
    TCalculator calc;
    EXPECT_EQ(calc.ResultAsString(), "Выражение не вычислено");
    EXPECT_TRUE(calc.Value().IsEmpty());
    Calc("0.1", calc);
    EXPECT_EQ(calc.ResultAsString(), "0.1");
    EXPECT_DOUBLE_EQ(calc.RealValue(), 0.1);
    Calc("2 3", calc);
    // The position is where the scanner stands after reading the surplus token: the 3 is the third
    // character, so it reports 4.
    EXPECT_EQ(calc.ResultAsString(), "Недопустимые знаки после конца выражения (позиция 4)");
    EXPECT_TRUE(calc.Value().IsEmpty());

    TFormatSettings us = FormatSettingsInvariant();
    // The settings change how results are written, not how expressions are read: the date below is
    // still entered as day, month and year with points but comes out as 12/25/2009.
    calc.SetFormatSettings(us);
    Calc("25.12.2009", calc);
    EXPECT_EQ(calc.ResultAsString(), "12/25/2009");
    EXPECT_EQ(calc.Value().VarType(), varDate);
    EXPECT_DOUBLE_EQ(calc.DateValue(), EncodeDate(2009, 12, 25));
    Calc("10:30:00", calc);
    EXPECT_EQ(calc.ResultAsString(), "10:30:00");
    EXPECT_DOUBLE_EQ(calc.TimeValue(), EncodeTime(10, 30, 0, 0));
    Calc("TRUE", calc);
    EXPECT_EQ(calc.ResultAsString(), "True");
    EXPECT_TRUE(calc.Value().AsBoolean());
    Calc("'x'", calc);
    EXPECT_EQ(calc.Value().AsString(), "x");
    Calc("7", calc);
    EXPECT_EQ(calc.Value().AsInteger(), 7);
}

TEST(Calculator, TodayIsNow)
{
    TCalculator calc;
    const TDateTime before = Now();
    ASSERT_EQ(Calc("TODAY", calc).Kind, rkDate);
    // TODAY carries the time of day although its kind is a date; a bare date would lie before the
    // moment taken above. Two readings of the clock bracket the value, as it cannot be known
    // exactly.
    EXPECT_GE(calc.DateValue(), before);
    EXPECT_LE(calc.DateValue(), Now());
}

TEST(Calculator, EmptyAsTrueAndSyntaxCheck)
{
    TCalculator calc;
    // Without this switch the same two texts are errors, as the operator table shows. It leaves
    // other expressions alone, so 1 below is still an integer and not a Boolean.
    calc.SetEmptyAsTrue(true);
    for (const char* text : {"", "   "}) {
        SCOPED_TRACE(testing::Message() << "\"" << text << "\"");
        EXPECT_EQ(Calc(text, calc).Kind, rkBoolean);
        EXPECT_TRUE(calc.BooleanValue());
    }
    EXPECT_EQ(Calc("1", calc).Kind, rkInteger);

    // SyntaxCheck judges the tokens, not the grammar: "1 + + )" and a call to the unknown FOO
    // pass, while an oversized integer, an impossible date or an unclosed quote fails. The empty
    // text fails although EmptyAsTrue is still on.
    const std::pair<const char*, bool> syntax[] = {
        {"2147483648 + 1", false}, {"1 + + )", true}, {"", false},         {"'abc", false},
        {"31.02.2010", false},     {"[T]", false},    {"FOO(1, 2)", true}, {"2 # 3", false},
    };
    for (const auto& [text, ok] : syntax) {
        SCOPED_TRACE(text);
        calc.SetExpression(text);
        EXPECT_EQ(calc.SyntaxCheck(), ok) << text;
    }
}

TEST(Calculator, HandlersReplaceResults)
{
    TCalculator calc;
    std::vector<std::string> asked;
    // The result arrives preset to an error, so a handler that does not know a name just leaves it
    // alone. Bare and bracketed names come in capitals, x as "X" and [t].f as "[T].F", while a
    // name in double quotes keeps its letters.
    calc.SetOnGetVariableValue([&](TObject* sender, const std::string& name, TExpResult& r) {
        EXPECT_EQ(sender, &calc);
        EXPECT_EQ(r.Kind, rkError);
        asked.push_back(name);
        if (name == "X")
            r = IntegerResult(21);
        else if (name == "Длина")
            r = RealResult(1.5);
        else if (name == "[T].F")
            r = StringResult("t");
    });
    // Steps in where no built-in entry fits, which is how ABS of a string gets a value. An error
    // set here is not passed on: BAD still ends in the general message and not in "own message".
    calc.SetOnGetFunctionValue(
        [&](TObject*, const std::string& name, const TArgumentDynArray& args, TExpResult& r) {
            if (name == "TWICE" && args.size() == 1 && args[0].Kind == rkInteger)
                r = IntegerResult(args[0].ValueInt * 2);
            else if (name == "ABS" && args[0].Kind == rkString)
                r = StringResult("abs of text");
            else if (name == "BAD")
                r = ErrorResult("own message", 1);
        });
    const TCalcCase cases[] = {
        {"x * 2", rkInteger, "42"},
        {"\"Длина\" * 2", rkReal, "3"},
        {"[t].f + 's'", rkString, "ts"},
        {"TWICE(x)", rkInteger, "42"},
        {"twice(3/2)", rkError, SUnknownFunction},
        {"ABS('a')", rkString, "abs of text"},
        {"BAD(1)", rkError, SUnknownFunction},
        {"PI > 3", rkBoolean, "True"},
    };
    for (const TCalcCase& c : cases)
        ExpectCase(c, calc);
    // A function's name goes to the variable handler first, so TWICE(x) asks for TWICE and then X.
    // The calls that fail, twice(3/2) and BAD(1), are asked for once in each of the two passes. PI
    // is missing because the calculator knows it itself.
    EXPECT_EQ(asked, (std::vector<std::string>{"X", "Длина", "[T].F", "TWICE", "X", "TWICE",
                                               "TWICE", "ABS", "BAD", "BAD"}));
}

TEST(Calculator, EvaluateLeavesTheStoredResult)
{
    TCalculator calc;
    Calc("1 + 1", calc);
    TExpResult r;
    // Gives a string while the stored result is an integer, so a result that leaked into the
    // calculator would show in the value as well as in the expression.
    calc.Evaluate("'a' + 'b'", r);
    EXPECT_EQ(r.ValueStr, "ab");
    EXPECT_EQ(calc.Expression(), "1 + 1");
    EXPECT_EQ(calc.IntegerValue(), 2);
}

TEST(Calculator, DeepNestingEndsWithAnError)
{
    TCalculator calc;
    // 100 levels are the most that is accepted; one more pair of brackets below turns the same
    // text into an error.
    const std::string deep = std::string(100, '(') + "1" + std::string(100, ')');
    EXPECT_EQ(Calc(deep, calc).Kind, rkInteger);
    EXPECT_EQ(Calc("(" + deep + ")", calc).ErrorMsg, "Слишком глубокая вложенность скобок");
    // The limit has to stop the descent early: the message must be about depth, not about the
    // closing brackets that are also missing.
    EXPECT_EQ(Calc(std::string(100000, '('), calc).ErrorMsg, "Слишком глубокая вложенность скобок");
    std::string calls;
    // Brackets of function calls count towards the same limit as plain ones, so nesting calls is
    // no way around it.
    for (int i = 0; i < 200; ++i)
        calls += "ABS(";
    EXPECT_EQ(Calc(calls + "1" + std::string(200, ')'), calc).ErrorMsg,
              "Слишком глубокая вложенность скобок");
}

TEST(ExpressionScanner, TokensOfOnePass)
{
    // Next has to be called before the first token can be read. The text mixes bracketed, bare and
    // quoted names with two-character operators and non-ASCII letters.
    TExpressionScanner s("[T].F <> 'q' >= x_É1 >> \"Имя\" SoundsLike", FirstPassDelimiters);
    s.Next();
    EXPECT_EQ(s.Lexem(), lxIdent);
    EXPECT_EQ(s.Name(), "[T].F");
    s.Next();
    EXPECT_TRUE(s.IsSymbol(opNotEqual));
    s.Next();
    EXPECT_EQ(s.Lexem(), lxString);
    EXPECT_EQ(s.Text(), "q");
    s.Next();
    EXPECT_TRUE(s.IsSymbol(opGreaterEqual));
    s.Next();
    EXPECT_EQ(s.Lexem(), lxIdent);
    EXPECT_EQ(s.Name(), "X_É1") << "only ASCII letters are upper-cased";
    s.Next();
    EXPECT_TRUE(s.IsSymbol('>')) << ">> is two symbols";
    s.Next();
    EXPECT_TRUE(s.IsSymbol('>'));
    s.Next();
    // Double quotes make a variable token, whose name is read through Text without the quotes,
    // while single quotes above made a string.
    EXPECT_EQ(s.Lexem(), lxVariable);
    EXPECT_EQ(s.Text(), "Имя");
    s.Next();
    EXPECT_TRUE(s.IsSymbol(opSoundsLike));
    s.Next();
    EXPECT_EQ(s.Lexem(), lxEnd);
    // The text has 40 UTF-16 units and positions count from 1, so the end lies at 41. Counting
    // UTF-8 bytes would give 45, as É takes one byte more and each of the three Cyrillic letters
    // does too.
    EXPECT_EQ(s.Position(), 41) << "positions count UTF-16 units";
}

} // namespace
} // namespace ovl::test
