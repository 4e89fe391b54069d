#pragma once
// TCalculator: evaluates one expression of a user's (a calculated field, a
// record condition, a hot link's target, a calculator dialog's formula) to a
// typed value. The value is computed while the text is read; every failure
// is a result of kind rkError with a message and a position, never an
// exception.

#include "databases/calculator/ExpResult.h"
#include "databases/calculator/ExpressionScanner.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"

#include <functional>
#include <string>
#include <string_view>

namespace ovl {

/// Supplies the value of a name the calculator does not know; may replace
/// Result (an rkError on entry). VariableName is in upper case.
using TGetVariableValueEvent =
    std::function<void(TObject* Sender, const std::string& VariableName, TExpResult& Result)>;
/// Supplies the value of a function call the calculator does not know; may
/// replace Result (an rkError on entry). FunctionName is in upper case.
using TGetFunctionValueEvent =
    std::function<void(TObject* Sender, const std::string& FunctionName,
                       const TArgumentDynArray& Arguments, TExpResult& Result)>;

/// The expression calculator. Texts are UTF-8; positions count UTF-16 units
/// from 1. The user's decimal separator and date and time formats come from
/// FormatSettings(), never from process-wide state.
class TCalculator : public TComponent {
public:
    explicit TCalculator(TComponent* AOwner = nullptr);
    ~TCalculator() override;

    /// The expression Calculate evaluates.
    const std::string& Expression() const { return FExpression; }
    void SetExpression(std::string value) { FExpression = std::move(value); }
    /// Whether an expression without tokens is rkBoolean true (false: an error).
    bool EmptyAsTrue() const { return FEmptyAsTrue; }
    void SetEmptyAsTrue(bool value) { FEmptyAsTrue = value; }
    const TGetVariableValueEvent& OnGetVariableValue() const { return FOnGetVariableValue; }
    void SetOnGetVariableValue(TGetVariableValueEvent value)
    {
        FOnGetVariableValue = std::move(value);
    }
    const TGetFunctionValueEvent& OnGetFunctionValue() const { return FOnGetFunctionValue; }
    void SetOnGetFunctionValue(TGetFunctionValueEvent value)
    {
        FOnGetFunctionValue = std::move(value);
    }
    /// The user's locale: the short date and long time formats of date and
    /// time texts, the decimal separator of aggregates' numbers. Russian by
    /// default.
    const TFormatSettings& FormatSettings() const { return FFormatSettings; }
    void SetFormatSettings(const TFormatSettings& value) { FFormatSettings = value; }

    /// Evaluates Expression() into the result below. Never raises.
    virtual void Calculate();
    /// Evaluates `text` with the first pass's delimiters and, when that ends
    /// in rkError, with the second pass's; the second pass's result stands
    /// then. Expression() and the stored result are untouched. Never raises.
    void Evaluate(std::string_view text, TExpResult& Result);
    /// Whether Expression() scans into tokens without a scanner error (the
    /// grammar is not examined); false for an expression without tokens.
    bool SyntaxCheck();

    /// The result of the last Calculate.
    const TExpResult& ExpResult() const { return FExpResult; }
    TResultKind ResultKind() const { return FExpResult.Kind; }
    bool BooleanValue() const { return FExpResult.ValueBool; }
    const std::string& StringValue() const { return FExpResult.ValueStr; }
    std::int32_t IntegerValue() const { return FExpResult.ValueInt; }
    double RealValue() const { return FExpResult.ValueReal; }
    TDateTime DateValue() const { return FExpResult.ValueDate; }
    TDateTime TimeValue() const { return FExpResult.ValueTime; }
    int ErrorPosition() const { return FExpResult.ErrorPos; }
    const std::string& ErrorMessage() const { return FExpResult.ErrorMsg; }
    /// The result as a Variant: Boolean, string, Integer, Double or a date;
    /// Unassigned for the other kinds.
    Variant Value() const;
    /// The result as text (GetResultAsString).
    std::string ResultAsString() const { return GetResultAsString(); }

protected:
    /// Value of a name (upper case): PI, TODAY, MAXINT, MAXREAL, else rkError
    /// and then OnGetVariableValue.
    virtual void GetVariableValue(const std::string& Name, TExpResult& Result);
    /// Value of a function call: the built-in functions, else Result stays
    /// rkError and OnGetFunctionValue is asked.
    virtual void GetFunctionValue(const std::string& Name, const TArgumentDynArray& Arguments,
                                  TExpResult& Result);
    /// Text of the stored result by its kind; never raises.
    virtual std::string GetResultAsString() const;
    /// Replaces the stored result (for descendants' Calculate).
    void SetExpResult(TExpResult value) { FExpResult = std::move(value); }

private:
    struct TPass;

    TExpResult RunPass(std::string_view text, TCalcDelimiters delimiters, bool syntaxOnly);
    TExpResult ParseRelation(TPass& pass);
    TExpResult ParseSimple(TPass& pass);
    TExpResult ParseTerm(TPass& pass);
    TExpResult ParsePower(TPass& pass);
    TExpResult ParseNot(TPass& pass);
    TExpResult ParseFactor(TPass& pass);
    TExpResult ParseName(TPass& pass, std::string name);

    std::string FExpression;
    bool FEmptyAsTrue = false;
    TGetVariableValueEvent FOnGetVariableValue;
    TGetFunctionValueEvent FOnGetFunctionValue;
    TFormatSettings FFormatSettings;
    TExpResult FExpResult;
};

} // namespace ovl
