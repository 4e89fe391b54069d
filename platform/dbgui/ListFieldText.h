#pragma once
// The text a lookup shows for a record: its list fields, joined.

#include <string>
#include <string_view>

namespace ovl {

class TDataSet;

/// The display texts of the fields `listFields` (";"-separated) names on the
/// active record of `dataSet`, joined by ", "; names of no field and fields
/// with an empty text are left out.
std::string ListFieldText(const TDataSet& dataSet, std::string_view listFields);

} // namespace ovl
