#pragma once
// The rules behind the dataset twin's members that do more than forward:
// locating with an exact answer, finding a field by its display name, and
// the index members that only a table has.

#include "platform/rtl/Variant.h"

#include <string>

namespace ovl {

class TDataSet;
class TField;

/// Locates the record as the dataset does (the options move the cursor);
/// true only when the record found holds exactly KeyValues: an array
/// compared element by element with the ";"-separated KeyFields in order,
/// else the single field KeyFields compared with KeyValues.
bool LocateExactly(TDataSet& Dataset, const std::string& KeyFields, const Variant& KeyValues,
                   bool CaseInsensitive, bool PartialKey);
/// The first field, in field order, whose display name equals Text without
/// regard to case; nullptr when none.
TField* FieldByDisplayName(const TDataSet& Dataset, const std::string& Text);
/// A table's index names joined by ";"; raises SDatasetHasNoIndexes for
/// any other dataset.
std::string TableIndexNames(TDataSet& Dataset);
/// A table's current index name; "" for any other dataset or on failure.
std::string TableIndexName(TDataSet& Dataset);
/// Orders a table by the index fields Text, else by the index named Text;
/// nothing for any other dataset or when neither works.
void SetTableIndex(TDataSet& Dataset, const std::string& Text);

} // namespace ovl
