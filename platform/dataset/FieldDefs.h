#pragma once
// Field definitions: what the record source offers, before fields are made.

#include "platform/dataset/FieldType.h"

#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TDataSet;

/// One column the record source offers.
struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftUnknown;
    /// Characters of a string, decimals of a BCD; 0 otherwise.
    int Size = 0;
    /// Digits of a BCD or float.
    int Precision = 0;
    TFieldAttributes Attributes = 0;
    /// 1-based number in the list.
    int FieldNo = 0;
    bool Required() const { return (Attributes & faRequired) != 0; }
};

/// The field definitions of a dataset, in column order.
class TFieldDefs {
public:
    explicit TFieldDefs(TDataSet& dataSet) : FDataSet(&dataSet) {}

    int Count() const { return int(FItems.size()); }
    const TFieldDef& operator[](int index) const { return FItems.at(size_t(index)); }
    TFieldDef& operator[](int index) { return FItems.at(size_t(index)); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    /// Appends a definition; `required` adds faRequired.
    TFieldDef& Add(std::string name, TFieldType dataType, int size = 0, bool required = false);
    void Clear();
    /// Index of a name without regard to case; -1 when absent.
    int IndexOf(std::string_view name) const;
    /// nullptr when absent.
    const TFieldDef* Find(std::string_view name) const;
    /// Asks the dataset for its definitions again.
    void Update();
    bool Updated() const { return FUpdated; }
    void SetUpdated(bool value) { FUpdated = value; }

private:
    TDataSet* FDataSet;
    std::vector<TFieldDef> FItems;
    bool FUpdated = false;
};

} // namespace ovl
