// Calculator expressions from untrusted text, as users type them and stored
// documents hand them over (calculated fields, record conditions, hot links):
// evaluated in both passes, checked for syntax and shown as text.

#include "databases/calculator/Calculator.h"
#include "databases/calculator/ExpressionScanner.h"
#include "fuzz/support/FuzzTarget.h"

#include <string>

namespace ovl::fuzz {

void FuzzCalculatorExpression(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const std::uint8_t Options = Bytes.TakeByte();
    const std::string Text(Bytes.RestText());

    TCalculator Calc;
    Calc.SetEmptyAsTrue(Options & 1);
    Calc.SetFormatSettings(FuzzFormatSettings(Options >> 1));
    // Names and functions an owner supplies, so that their paths are reached too.
    Calc.SetOnGetVariableValue([](TObject*, const std::string& Name, TExpResult& Result) {
        if (Name == "X")
            Result = IntegerResult(7);
        else if (Name == "S")
            Result = StringResult("текст");
        else if (Name == "R")
            Result.Kind = rkReport;
    });
    Calc.SetOnGetFunctionValue([](TObject*, const std::string& Name,
                                  const TArgumentDynArray& Arguments, TExpResult& Result) {
        if (Name == "FIRST")
            Result = Arguments.front();
    });
    Calc.SetExpression(Text);
    Calc.Calculate();
    const TExpResult& Result = Calc.ExpResult();
    FuzzCheck(Result.Kind != rkNone, "an evaluation left no result");
    if (Result.Kind == rkError)
        FuzzCheck(Result.ErrorPos >= 1 && Result.ErrorPos <= Utf16Length(Text) + 1,
                  "an error names a position outside the text");
    Calc.ResultAsString();
    Calc.Value();
    Calc.SyntaxCheck();
}

void SeedCalculatorExpression(TFuzzSeeds& Seeds)
{
    const char* const Texts[] = {
        "2+3*4 - -2^2 / (7 DIV 2) MOD 3 SHL 1",
        "NOT 1 = 0 OR 'abc' < 'abd' AND TRUE XOR FALSE",
        "1,5+1; MIN(1;2)",
        "MAX('a', 'b') + STRING('ab', 3) + WORDCASE('иван петров')",
        "IF(X > 2, LEFT(S, 2), MIDDLE('abcdef', 2, 3)) + STR(25.12.2009) + STR(10:30:00)",
        "VAL('$1F') + POS('b', 'abcb', 3) + LENGTH(TRIM('  a  ')) + ROUND(2.5)",
        "SQRT(2) * LN(10) / LOG2(8) + ARCSIN(0.5) - FIX(2.75) + FIRST(\"Имя\", 1)",
        "[T].F + R + 2147483648 + 1E5 + 31.02.2010 + 'abc",
        "((((1))))",
    };
    int Number = 0;
    for (const char* Text : Texts) {
        const char Options = char(Number & 3);
        Seeds.Add("text-" + std::to_string(Number++), std::string(1, Options) + Text);
    }
}

} // namespace ovl::fuzz
