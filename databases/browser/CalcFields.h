#pragma once
// The calculated fields of a browser item list, in order.

#include "platform/automation/TwinSlot.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TCalcField;
class TPropertyStream;
class TStream;

/// An owning list of TCalcField.
class TCalcFields {
public:
    TCalcFields();
    ~TCalcFields();
    TCalcFields(const TCalcFields&) = delete;
    TCalcFields& operator=(const TCalcFields&) = delete;

    /// Frees every field.
    void Clear();
    /// Number of fields.
    int Count() const { return static_cast<int>(FFields.size()); }
    /// Field Index, 0 <= Index < Count.
    TCalcField& Items(int Index) const;
    /// A new field appended.
    TCalcField& Add();
    /// Frees field Index.
    void Delete(int Index);
    /// The first field named AFieldName without regard to case; nullptr.
    TCalcField* FindField(const std::string& AFieldName) const;
    /// Copies of Source's fields in place of these.
    void Assign(const TCalcFields& Source);
    /// Writes "Count" and a "CalcField_<i>" directory per field.
    void SaveTo(TPropertyStream& Stream) const;
    /// Clears the list and reads what SaveTo wrote; missing directories
    /// are skipped.
    void LoadFrom(TPropertyStream& Stream);
    /// Clears the list and reads the old compact form.
    void LoadFromOldStream(TStream& Stream);
    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }

private:
    TTwinSlot FCom;
    std::vector<std::unique_ptr<TCalcField>> FFields;
};

} // namespace ovl
