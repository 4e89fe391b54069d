#pragma once
// A data type of the served data model (a row of DictObjectTypes) with its
// attributes (rows of Attribute whose ObjectTypeID is the type's id).

#include "configurator/core/LockSteps.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TADOConnection;
class TADOQuery;

/// Value type codes of an attribute.
enum TAttributeValueType { avtNone = -1, avtInteger = 0, avtFloat = 1, avtString = 2 };

/// Names of the value types as the user reads them, by code (avtInteger ...).
inline constexpr const char* SValueTypeNames[] = {"целое число", "число с плавающей точкой",
                                                  "строка"};

/// How a type without a logical name (of an older model) is shown.
inline constexpr const char* SUnnamedType = "<без имени>";

/// The text a type is shown by: its logical name, or SUnnamedType when it
/// has none, so that it is never a blank line.
inline std::string ShownTypeName(const std::string& logicalName)
{
    return logicalName.empty() ? std::string(SUnnamedType) : logicalName;
}

/// One attribute of a data type.
class TAttribute {
public:
    /// Row id; 0 for an attribute not yet written.
    int ID() const { return FID; }
    void SetID(int value) { FID = value; }
    const std::string& LogicalName() const { return FLogicalName; }
    void SetLogicalName(std::string value) { FLogicalName = std::move(value); }
    const std::string& PhysicalName() const { return FPhysicalName; }
    void SetPhysicalName(std::string value) { FPhysicalName = std::move(value); }
    /// The attribute may stay empty; true for a new attribute.
    bool IsNullable() const { return FIsNullable; }
    void SetIsNullable(bool value) { FIsNullable = value; }
    /// Value type code (TAttributeValueType); -1 when none was chosen.
    int DataTypeID() const { return FDataTypeID; }
    void SetDataTypeID(int value) { FDataTypeID = value; }

private:
    int FID = 0;
    std::string FLogicalName;
    std::string FPhysicalName;
    bool FIsNullable = true;
    int FDataTypeID = 0;
};

/// What runs inside the transaction of a write before anything is written,
/// on its connection; raising from it writes nothing.
using TPostCheck = std::function<void(TADOConnection&)>;

/// A data type with the attributes it owns.
class TDataType {
public:
    /// Row id; 0 for a type not yet written.
    int ID() const { return FID; }
    void SetID(int value) { FID = value; }
    const std::string& LogicalName() const { return FLogicalName; }
    void SetLogicalName(std::string value) { FLogicalName = std::move(value); }
    const std::string& PhysicalName() const { return FPhysicalName; }
    void SetPhysicalName(std::string value) { FPhysicalName = std::move(value); }
    /// Id of the parent type, 0 for none.
    int ParentTypeID() const { return FParentTypeID; }
    void SetParentTypeID(int value) { FParentTypeID = value; }

    /// The attributes in list order; the type owns them.
    const std::vector<std::unique_ptr<TAttribute>>& Attributes() const { return FAttributes; }
    /// Appends an attribute and takes it over; returns it.
    TAttribute& AddAttribute(std::unique_ptr<TAttribute> attribute);
    /// Removes and frees the attribute at `index` in list order; an index
    /// out of range changes nothing.
    void RemoveAttribute(size_t index);

    /// Writes the type's row and then one row per attribute, all in one
    /// transaction: on any failure nothing is written, the ids stay as they
    /// were, and the error is raised. `check`, when given, runs first inside
    /// that transaction; what it raises ends the write the same way, and so
    /// do tables of another shape than the program needs (EModelShape). Each
    /// row's statements wait for another program's locks as `steps` say.
    void Post(TADOConnection& connection, const TPostCheck& check = {},
              const TLockSteps& steps = {});
    /// Writes one row per attribute (inside the caller's transaction, if
    /// any), each row's statements waiting for locks as `steps` say.
    void PostAttributes(TADOConnection& connection, const TLockSteps& steps = {});
    /// Re-reads the type's row (the fields stay when it is gone), then the attributes.
    void Refresh(TADOConnection& connection);
    /// Replaces the attribute list by the rows in the database.
    void RefreshAttributes(TADOConnection& connection);
    /// The attributes the database holds for the type `typeID`, in id order.
    static std::vector<std::unique_ptr<TAttribute>> ReadAttributes(TADOConnection& connection,
                                                                   int typeID);
    /// Takes the names and the parent from the current row of a query on
    /// DictObjectTypes (the id stays).
    void ReadFields(const TADOQuery& row);

private:
    int FID = 0;
    std::string FLogicalName;
    std::string FPhysicalName;
    int FParentTypeID = 0;
    std::vector<std::unique_ptr<TAttribute>> FAttributes;
};

} // namespace ovl
