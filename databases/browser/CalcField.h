#pragma once
// A calculated field of a browser item list: a field the dataset does not
// have, whose value is a calculator expression over the record's fields.

#include "platform/automation/TwinSlot.h"
#include "platform/dataset/FieldType.h"

#include <cstdint>
#include <string>

namespace ovl {

class TBrowserItemDialogs;
class TPropertyStream;
class TStream;

/// One calculated field. A string field of size 0 keeps the platform's
/// default size.
class TCalcField {
public:
    TCalcField() = default;
    TCalcField(const TCalcField&) = delete;
    TCalcField& operator=(const TCalcField&) = delete;

    /// Copies name, type, expression and size.
    void Assign(const TCalcField& Source);
    /// Writes "FieldName", "DataType", "Expression", "FieldSize".
    void SaveTo(TPropertyStream& Stream) const;
    /// Reads what SaveTo wrote.
    void LoadFrom(TPropertyStream& Stream);
    /// Reads the old compact form (versions 1 and 2).
    void LoadFromOldStream(TStream& Stream);
    /// Opens the calculated-field dialog of Dialogs on this field; true on
    /// OK. Raises when the dialog is not registered.
    bool EditProperties(const TBrowserItemDialogs& Dialogs);

    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(std::string Value) { FFieldName = std::move(Value); }
    /// The type of the field made for it.
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType Value) { FDataType = Value; }
    /// The calculator expression; its names are fields of the dataset.
    const std::string& Expression() const { return FExpression; }
    void SetExpression(std::string Value) { FExpression = std::move(Value); }
    /// Characters of a string field when above 0.
    std::int32_t FieldSize() const { return FFieldSize; }
    void SetFieldSize(std::int32_t Value) { FFieldSize = Value; }
    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }

private:
    TTwinSlot FCom;
    std::string FFieldName;
    TFieldType FDataType = ftString;
    std::string FExpression;
    std::int32_t FFieldSize = 0;
};

} // namespace ovl
