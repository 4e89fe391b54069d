#pragma once
// The parameters of one linked query or stored procedure: their names, data
// types, directions and values as the user edits them in the inspector and
// as they are stored with the database interface.

#include "databases/linked/DatabasePropertyIds.h"
#include "platform/automation/TwinSlot.h"

#include <memory>
#include <string>

namespace ovl {

class TParameters;
class TParams;
class TProperties;
class TProperty;
class TPropertyStream;
class TStream;
class Variant;

/// Positions of the parameter rows in the block of TDatabasePropertyIds;
/// every row of a parameter's section carries its index as second id.
enum TLinkedParamsPropertyId {
    lppParamMain = dpiFirstEngineRow,
    lppParamName,
    lppParamDataType,
    lppParamValue,
    lppFirstEngineRow,
};

/// Which of the two engines' lists the parameters stand in.
enum TLinkedParamsKind {
    lpkBDE, ///< a parameter list (TParams) with parameter types
    lpkADO, ///< a parameter collection (TParameters) with directions
};

/// Number of data-type captions: one per field-type ordinal 0 .. 51.
inline constexpr int LinkedParamTypeCount = 52;

/// The caption of a field-type ordinal ("Неизвестный" outside 1 .. 29).
std::string GetFieldTypeCaption(int DataType);

/// The parameters of a linked query or procedure, over a list it owns.
class TLinkedParams {
public:
    /// Takes the list of the given kind (nullptr: no parameters at all).
    /// AQueryParams: a query's parameters, whose sections show no direction.
    TLinkedParams(TLinkedParamsKind Kind, bool AQueryParams, std::unique_ptr<TParams> AList);
    ~TLinkedParams();
    TLinkedParams(const TLinkedParams&) = delete;
    TLinkedParams& operator=(const TLinkedParams&) = delete;

    /// The BDE list; nullptr for the ADO kind or without a list.
    TParams* Params() const;
    /// The ADO collection; nullptr for the BDE kind or without a list.
    TParameters* Parameters() const { return FParameters.get(); }
    /// Number of parameters (0 without a list).
    int Count() const;
    /// True for a query's parameters.
    bool QueryParams() const { return FQueryParams; }
    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }

    /// Readies the parameters of a platform dataset about to run: one of
    /// undetermined type becomes input, and every input parameter takes the
    /// value of the linked parameter of its name (and its data type while
    /// its own is unknown). Parameters are matched by name only, so a
    /// platform list in another order or with parameters of its own keeps
    /// the values that belong to each.
    void ApplyTo(TParams& Target) const;

    /// Adds a section per parameter ("Параметр %d %s") to Properties.
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) const;
    /// Applies an edited parameter row; false when Prop is no parameter row
    /// (or there is no list). An index beyond the list raises
    /// EDatabaseError; a value the type cannot take raises its conversion
    /// error.
    bool SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids);

    /// Writes "Params" (BDE) or "Parameters" (ADO); nothing for no
    /// parameters.
    void SaveTo(TPropertyStream& Stream) const;
    /// Applies the stored parameters by name, adding the ones the list
    /// lacks; a missing directory leaves the list as it is.
    void LoadFrom(TPropertyStream& Stream);
    /// Reads the old block (version at most 1, else EVersionMismatch with
    /// the list unchanged).
    void LoadFromOldStream(TStream& Stream);

private:
    /// Finds or adds a stored parameter and gives it its value.
    void ApplyStored(const std::string& Name, int DataType, int ParamType, const Variant& Value);
    void SetValue(int Index, const TProperty& Prop);

    bool FQueryParams;
    TLinkedParamsKind FKind;
    std::unique_ptr<TParams> FList;
    std::unique_ptr<TParameters> FParameters; ///< the ADO view of FList
    TTwinSlot FCom;
};

} // namespace ovl
