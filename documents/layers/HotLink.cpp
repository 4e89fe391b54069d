/*
 * Turns the text of a figure's attribute into the call of a registered action. Execute parses the
 * text strictly, fills missing parts from the link's own settings, lets CalculateValue evaluate
 * the value over the figure, and then looks the code up among the actions it is given. The handler
 * found is either a routine or an automation object, and both report failure through the same
 * exception. The settings themselves are only read during a run, and they travel to and from a
 * document through SaveTo and LoadFrom.
 */
#include "documents/layers/HotLink.h"

#include "base/streams/PropertyStream.h"
#include "databases/calculator/CalculatorFunctions.h"
#include "documents/layers/HotLinkActions.h"
#include "documents/layers/LayerCalculator.h"
#include "documents/layers/VectorLayer.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <algorithm>

namespace ovl {

namespace {

std::string Trimmed(std::string_view Text)
{
    return std::string(TrimBlanks(Text));
}

/// Where the separator after the code of "@code...:value" starts and its
/// length; npos when there is none.
std::pair<std::size_t, std::size_t> FindCodeSeparator(const std::string& Rest)
{
    // With a bracket present the separator is "):", so a colon inside the parameters does not end
    // the code: "@open(C:1):v" splits after the bracket. Where no "):" follows, as in "@run:f(x)",
    // the first colon counts.
    const std::size_t Open = Rest.find('(');
    if (Open != std::string::npos) {
        const std::size_t Close = Rest.find("):");
        if (Close != std::string::npos && Close > Open)
            return {Close, 2};
    }
    return {Rest.find(':'), 1};
}

} // namespace

// Text, number, date and memo kinds qualify; a kind not listed is refused, so a new field type has
// to be added here to carry links.
bool CanCarryHotLinkText(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftAutoInc:
    case ftMemo:
    case ftFmtMemo:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

// Traced for "doc=@open(a, b):c.txt": the name goes, leaving "@open(a, b):c.txt"; the separator is
// found at 10 with length 2; Value becomes "c.txt" and the code part "open(a, b)", which then
// splits into Code "open" and Parameters "a, b".
THotLinkText ParseHotLinkText(const std::string& Text, bool Strict)
{
    THotLinkText Result;
    std::string Rest = Text;
    const std::size_t Equal = Rest.find('=');
    const std::size_t At = Rest.find('@');
    // Only an equals sign ahead of the "@" ends a name; in "@run:a=1" it belongs to the value and
    // stays.
    if (Equal != std::string::npos && (At == std::string::npos || Equal < At))
        Rest.erase(0, Equal + 1);
    if (Rest.empty() || Rest.front() != '@') {
        Result.Value = Rest;
        return Result;
    }
    const auto [Separator, SeparatorLength] = FindCodeSeparator(Rest);
    if (Separator == std::string::npos) {
        if (Strict)
            throw Exception(Format(SHotLinkNoColon, Rest));
        Result.Value = Rest;
        return Result;
    }
    // With the "):" separator the code keeps its closing bracket.
    const std::size_t CodeLength = Separator - 1 + (SeparatorLength == 2 ? 1 : 0);
    Result.Value = Rest.substr(Separator + SeparatorLength);
    Result.Code = Trimmed(std::string_view(Rest).substr(1, CodeLength));
    // Without Strict an unclosed bracket is tolerated: the code still ends at the bracket and the
    // parameters stay empty.
    const std::size_t Open = Result.Code.find('(');
    if (Open != std::string::npos) {
        const std::size_t Close = Result.Code.find(')');
        if (Close == std::string::npos || Close < Open) {
            if (Strict)
                throw Exception(Format(SHotLinkNoClosingBracket, Rest));
        } else {
            Result.Parameters =
                Trimmed(std::string_view(Result.Code).substr(Open + 1, Close - Open - 1));
        }
        Result.Code = Trimmed(std::string_view(Result.Code).substr(0, Open));
    }
    if (Strict && Result.Code.empty())
        throw Exception(Format(SHotLinkNoCode, Rest));
    return Result;
}

// Item names and defaults must agree with LoadFrom. A value equal to its default is not stored, so
// changing a default on one side alone would alter links already saved.
void THotLink::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteBoolean("Enabled", FEnabled, false);
    Stream.WriteString("Attr", FAttr, "");
    Stream.WriteString("DefaultCode", FDefaultCode, "");
    Stream.WriteString("Parameters", FParameters, "");
    Stream.WriteInteger("DefID", FDefID, -1);
    Stream.WriteString("DefaultParams", FDefaultParams, "");
}

void THotLink::LoadFrom(TPropertyStream& Stream)
{
    FEnabled = Stream.ReadBoolean("Enabled", false);
    FAttr = Stream.ReadString("Attr", "");
    FDefaultCode = Stream.ReadString("DefaultCode", "");
    FParameters = Stream.ReadString("Parameters", "");
    FDefID = Stream.ReadInteger("DefID", -1);
    FDefaultParams = Stream.ReadString("DefaultParams", "");
}

// Only a result of kind rkString replaces the value; with any other kind the text stays as
// written, so a value such as "1+2" is not turned into its sum if that comes out as a number.
std::string THotLink::CalculateValue(const std::string& Value, TCompositionLayer* Layer,
                                     TFigure* Figure) const
{
    auto* VectorLayer = dynamic_cast<TVectorLayer*>(Layer);
    if (Value.empty() || VectorLayer == nullptr || Figure == nullptr)
        return Value;
    try {
        std::string Expression = Value;
        // Line breaks become blanks so that a value spread over several lines is calculated as one
        // expression.
        std::replace_if(
            Expression.begin(), Expression.end(), [](char C) { return C == '\n' || C == '\r'; },
            ' ');
        TLayerCalculator Calculator;
        // Layer and definition id come before the figure: SetFigure fetches the dataset for them,
        // and changing either afterwards would drop that dataset together with its current figure.
        Calculator.SetLayer(VectorLayer);
        Calculator.SetDefId(FDefID);
        Calculator.SetExpression(std::move(Expression));
        Calculator.SetFigure(Figure);
        Calculator.Calculate();
        if (Calculator.ExpResult().Kind == rkString)
            return Calculator.ExpResult().ValueStr;
    } catch (const std::exception&) {
        // Swallowed: a value that is no expression is used as it stands.
    }
    return Value;
}

void THotLink::Execute(const THotLinkActions& Actions, TMapView* Container,
                       const std::string& AttrValue, TCompositionLayer* Layer,
                       TFigure* Figure) const
{
    THotLinkText Text = ParseHotLinkText(AttrValue, true);
    // The defaults are filled in before the calculation, so the default value may itself be an
    // expression.
    if (Text.Parameters.empty())
        Text.Parameters = FParameters;
    if (Text.Value.empty())
        Text.Value = FDefaultParams;
    Text.Value = CalculateValue(Text.Value, Layer, Figure);
    if (Text.Code.empty())
        Text.Code = Trimmed(FDefaultCode);
    if (Text.Code.empty())
        throw Exception(SHotLinkNoDefaultAction);
    const THotLinkAction* Action = Actions.FindHotLinkAction(Text.Code);
    if (Action == nullptr)
        throw Exception(SHotLinkUnknownCode);
    // An action registered without PassParameters gets an empty string, even where the text or the
    // link gives parameters.
    const std::string Parameters = Action->PassParameters ? Text.Parameters : std::string();
    bool Ok = true;
    if (Action->Handler) {
        Ok = Action->Handler(Container, Figure, Text.Value, Parameters);
    } else if (Action->ComHandler != nullptr) {
        // The fourth argument is the handler's success flag. It starts as true, so a handler that
        // leaves it alone counts as successful, and it is read back only if the call itself
        // succeeded.
        TDispArgs Args{VariantFromInterface(Actions.ContainerTwin(Container)),
                       Variant::FromOleStr(Text.Value), Variant::FromOleStr(Parameters),
                       Variant(true)};
        const ComResult<Variant> Called = Action->ComHandler->Invoke(1, DISPATCH_METHOD, Args);
        Ok = Called.Succeeded() && Args[3].AsBoolean();
    }
    if (!Ok)
        throw Exception(Format(SHotLinkFailed, AttrValue));
}

} // namespace ovl
