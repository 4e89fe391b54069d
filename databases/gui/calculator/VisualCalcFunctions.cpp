/*
 * Holds the fixed table of rows that the calculator's list offers and hands it out as a read-only
 * span. A row keeps what the user sees apart from what goes into the expression, so the two texts
 * may differ. The table is a compile-time constant, so it needs no set-up call.
 */
#include "databases/gui/calculator/VisualCalcFunctions.h"

#include "databases/gui/calculator/CalculatorTexts.h"

namespace ovl {

namespace {

// Row order matters: the four "#" rows must stay first, and adding another means raising
// AggregateFunctionCount with it. Arguments after the "$" are prefilled: "Left($, 1)" puts the
// caret before the comma and leaves 1 as the length. Rows without "$", such as Pi, take no
// argument.
constexpr TVisualCalcFunction Functions[] = {
    {"#Avg(X)", "#Avg($)", SAggregateAvg},
    {"#Max(X)", "#Max($)", SAggregateMax},
    {"#Min(X)", "#Min($)", SAggregateMin},
    {"#Sum(X)", "#Sum($)", SAggregateSum},
    {"Pi", "Pi", SFunctionPi},
    {"Abs(X)", "Abs($)", SFunctionAbs},
    {"ArcCos(X)", "ArcCos($)", SFunctionArcCos},
    {"ArcSin(X)", "ArcSin($)", SFunctionArcSin},
    {"ArcTan(X)", "ArcTan($)", SFunctionArcTan},
    {"Ceil(X)", "Ceil($)", SFunctionCeil},
    {"Chr(S)", "Chr($)", SFunctionChr},
    {"Cos(X)", "Cos($)", SFunctionCos},
    {"Fix(X)", "Fix($)", SFunctionFix},
    {"Floor(X)", "Floor($)", SFunctionFloor},
    {"If(,,)", "If($, , )", SFunctionIf},
    {"IsNull(X)", "IsNull($)", SFunctionIsNull},
    {"Left(S,N)", "Left($, 1)", SFunctionLeft},
    {"Length(S)", "Length($)", SFunctionLength},
    {"Ln(X)", "Ln($)", SFunctionLn},
    {"LoCase(S)", "LoCase($)", SFunctionLoCase},
    {"Log10(X)", "Log10($)", SFunctionLog10},
    {"Log2(X)", "Log2($)", SFunctionLog2},
    {"Middle(S,N1,N2)", "Middle($, 1, 1)", SFunctionMiddle},
    {"Min(...)", "Min($, )", SFunctionMin},
    // Not the SFunctionMin of the older table: that slip
    // told the user the opposite of what Max does.
    {"Max(...)", "Max($, )", SFunctionMax},
    {"MaxInt", "MaxInt", SFunctionMaxInt},
    {"MaxReal", "MaxReal", SFunctionMaxReal},
    {"Pos(S1,S2[,N])", "Pos($, '', 1)", SFunctionPos},
    {"Right(S,N)", "Right($, 1)", SFunctionRight},
    {"Round(X)", "Round($)", SFunctionRound},
    {"Sign(X)", "Sign($)", SFunctionSign},
    {"Sin(X)", "Sin($)", SFunctionSin},
    {"Sqr(X)", "Sqr($)", SFunctionSqr},
    {"Sqrt(X)", "Sqrt($)", SFunctionSqrt},
    {"Str(X)", "Str($)", SFunctionStr},
    {"String(S,N)", "String($, 1)", SFunctionString},
    {"Tan(X)", "Tan($)", SFunctionTan},
    {"Today", "Today", SFunctionToday},
    {"Trim(S)", "Trim($)", SFunctionTrim},
    {"TrimLeft(S)", "TrimLeft($)", SFunctionTrimLeft},
    {"TrimRight(S)", "TrimRight($)", SFunctionTrimRight},
    {"Trunc(X)", "Trunc($)", SFunctionTrunc},
    {"UpCase(S)", "UpCase($)", SFunctionUpCase},
    {"Val(S)", "Val($)", SFunctionVal},
    {"WordCase(S)", "WordCase($)", SFunctionWordCase},
};

} // namespace

std::span<const TVisualCalcFunction> VisualCalcFunctions()
{
    // The span views the static array, so it stays valid for the whole run, and its length follows
    // the number of rows.
    return Functions;
}

} // namespace ovl
