#pragma once
// One table of filter texts with the records each selects, run against every
// kind of dataset that filters: the same rows in memory and on a server must
// give the same answers.

#include "platform/dataset/FilterCompiler.h"

#include <optional>
#include <string>
#include <vector>

namespace ovl {
class TDataSet;
}

namespace ovl::test {

/// One row of the filtered table. Columns: ID (integer), Name and Город
/// (texts), "Дата заказа" (a date, "yyyy-mm-dd"), Amount (float), Note (text);
/// nullptr and nullopt are NULL.
struct TFilterRow {
    int Id;
    const char* Name;
    const char* City;
    const char* OrderDate;
    std::optional<double> Amount;
    const char* Note;
};

/// A filter text, its options and the IDs of the rows it selects, in order.
struct TFilterCase {
    const char* Text;
    TFilterOptions Options;
    std::vector<int> Ids;
};

/// The rows every case runs over.
const std::vector<TFilterRow>& FilterRows();
/// The cases: each operator, NULL tests, prefix compare under both options,
/// letter case, bracketed and Cyrillic names, dates and numbers.
const std::vector<TFilterCase>& FilterCases();

/// The IDs of the records `dataSet` (open, holding FilterRows) shows with the
/// case's filter on; the filter is switched off again afterwards.
std::vector<int> FilteredIds(TDataSet& dataSet, const TFilterCase& filterCase);

} // namespace ovl::test
