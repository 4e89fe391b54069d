#pragma once
// A hot link turns an attribute of a figure into an action: the figure's
// value in the attribute field is a hot-link text naming an action code,
// optional parameters and a value, and executing it runs the registered
// action. A vector layer keeps one hot link per figure definition id.

#include "platform/automation/TwinSlot.h"
#include "platform/dataset/FieldType.h"

#include <string>

namespace ovl {

class TCompositionLayer;
class TMapView;
class TFigure;
class THotLinkActions;
class TPropertyStream;

inline constexpr const char* SHotLinkNoColon =
    "Ошибка задания горячей связи: не хватает двоеточия (%s)";
inline constexpr const char* SHotLinkNoClosingBracket =
    "Ошибка задания горячей связи: не хватает закрывающейся скобки (%s)";
inline constexpr const char* SHotLinkNoCode =
    "Ошибка задания горячей связи: не задан код связи (%s)";
inline constexpr const char* SHotLinkNoDefaultAction =
    "Ошибка задания горячей связи (не задано действие по умолчанию)";
inline constexpr const char* SHotLinkUnknownCode =
    "Ошибка задания горячей связи (неопознанный код горячей связи)";
inline constexpr const char* SHotLinkFailed = "Ошибка выполнения горячей связи (%s)";

/// The parts of a hot-link text. A plain record.
struct THotLinkText {
    std::string Code;
    std::string Parameters;
    std::string Value;
};

/// Whether a field of Type can carry a hot-link text.
bool CanCarryHotLinkText(TFieldType Type);

/// Splits a hot-link text "[name=]@code[(parameters)]:value". A text
/// without "@" is all value with no code. With Strict a missing colon,
/// closing bracket or code raises Exception with the text after the name;
/// without, a text with no colon is all value.
THotLinkText ParseHotLinkText(const std::string& Text, bool Strict);

class THotLink {
public:
    THotLink() = default;
    THotLink(const THotLink&) = delete;
    THotLink& operator=(const THotLink&) = delete;

    /// Enabled with an attribute field named.
    bool Possible() const { return FEnabled && !FAttr.empty(); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    /// Name of the attribute field whose value is the hot-link text.
    const std::string& Attr() const { return FAttr; }
    void SetAttr(std::string Value) { FAttr = std::move(Value); }
    /// Action code of texts that name none.
    const std::string& DefaultCode() const { return FDefaultCode; }
    void SetDefaultCode(std::string Value) { FDefaultCode = std::move(Value); }
    /// Parameters of texts that give none.
    const std::string& Parameters() const { return FParameters; }
    void SetParameters(std::string Value) { FParameters = std::move(Value); }
    /// Figure definition id the value expressions are calculated for.
    int DefID() const { return FDefID; }
    void SetDefID(int Value) { FDefID = Value; }
    /// Value (or value expression) of texts that give none.
    const std::string& DefaultParams() const { return FDefaultParams; }
    void SetDefaultParams(std::string Value) { FDefaultParams = std::move(Value); }
    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }

    /// Writes the settings into the current directory (defaults left out).
    void SaveTo(TPropertyStream& Stream) const;
    /// Reads what SaveTo wrote; missing items take their defaults.
    void LoadFrom(TPropertyStream& Stream);

    /// Runs the action AttrValue names among Actions. With a vector layer
    /// and a figure, a value is first calculated as an expression over the
    /// figure's attributes (a text result replaces it; failures keep it).
    /// Raises Exception when the text does not parse, no action is found
    /// or the action fails; nothing runs then.
    void Execute(const THotLinkActions& Actions, TMapView* Container, const std::string& AttrValue,
                 TCompositionLayer* Layer, TFigure* Figure) const;

private:
    /// Value calculated over Figure's attributes, or Value unchanged.
    std::string CalculateValue(const std::string& Value, TCompositionLayer* Layer,
                               TFigure* Figure) const;

    bool FEnabled = false;
    std::string FAttr;
    std::string FDefaultCode;
    std::string FParameters;
    int FDefID = -1;
    std::string FDefaultParams;
    TTwinSlot FCom;
};

} // namespace ovl
