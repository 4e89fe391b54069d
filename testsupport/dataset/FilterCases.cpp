/*
 * Holds a fixed set of rows, filter texts with the IDs they must select, and the routine that runs
 * one case on a dataset. The expected IDs depend on the rows, so a changed or added row means
 * going through the cases again.
 */
#include "testsupport/dataset/FilterCases.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace ovl::test {

const std::vector<TFilterRow>& FilterRows()
{
    // Row 5 has a Latin "ivan", which must not match the Cyrillic 'иван' even without regard to
    // case. Rows 1 and 3 differ in the case of the city.
    static const std::vector<TFilterRow> Rows = {
        {1, "Иван", "Москва", "2020-01-15", 10.5, "a"},
        {2, "Пётр", "Тверь", "2020-02-01", 20, nullptr},
        {3, "Анна", "москва", "2021-03-10", 30, "O'Brien"},
        {4, "Мария", "Казань", nullptr, -7, "b"},
        {5, "ivan", "Moscow", "2020-02-01", std::nullopt, nullptr},
    };
    return Rows;
}

const std::vector<TFilterCase>& FilterCases()
{
    // NULL does not follow SQL's three-valued logic here: row 5 has no Amount, yet "Amount <> 20"
    // and "NOT Amount > 10.5" select it. A remainder by zero is NULL, and a remainder keeps the
    // sign of the left side: -4 MOD 3 is -1, so ID 4 matches. 4294967295 does not fit 32 signed
    // bits; cut down to -1 it would select nothing.
    static const std::vector<TFilterCase> Cases = {
        {"ID = 3", 0, {3}},
        {"ID <> 3", 0, {1, 2, 4, 5}},
        {"Amount > 10.5", 0, {2, 3}},
        {"Amount < 0", 0, {4}},
        {"Amount >= 20", 0, {2, 3}},
        {"Amount <= 10.5", 0, {1, 4}},
        {"Note IS NULL", 0, {2, 5}},
        {"Note is not null", 0, {1, 3, 4}},
        {"Amount <> 20", 0, {1, 3, 4, 5}},
        {"Name = 'Ив*'", 0, {1}},
        {"Name = 'Ив*'", foNoPartialCompare, {}},
        {"Name <> 'Ив*'", 0, {2, 3, 4, 5}},
        {"Name = 'ИВ*'", foCaseInsensitive, {1}},
        {"Name = 'иван'", foCaseInsensitive, {1}},
        {"Name = 'иван'", 0, {}},
        {"Name > 'Иван'", 0, {2, 4}},
        {"Город = 'Москва'", 0, {1}},
        {"Город = 'Москва'", foCaseInsensitive, {1, 3}},
        {"[Дата заказа] = '2020-02-01'", 0, {2, 5}},
        {"[Дата заказа] >= '2021-01-01'", 0, {3}},
        {"[Дата заказа] IS NULL", 0, {4}},
        {"[ID] = 2", 0, {2}},
        {"Note = 'O''Brien'", 0, {3}},
        {"ID MOD 2 = 1", 0, {1, 3, 5}},
        {"-ID MOD 3 = -1", 0, {1, 4}},
        {"ID MOD 0 IS NULL", 0, {1, 2, 3, 4, 5}},
        {"ID * 2 + 1 = 7", 0, {3}},
        {"Amount / 2 = 5.25", 0, {1}},
        {"Amount + 1 > 21", 0, {3}},
        {"ID - 1 = 0 OR ID = 5", 0, {1, 5}},
        {"NOT (ID > 2)", 0, {1, 2}},
        {"NOT Amount > 10.5", 0, {1, 4, 5}},
        {"ID > 1 AND (Name = 'Анна' OR Note IS NULL)", 0, {2, 3, 5}},
        {"Amount > 100 OR Amount IS NULL", 0, {5}},
        {"ID < 4294967295", 0, {1, 2, 3, 4, 5}},
        {"ID < 2.5e0", 0, {1, 2}},
    };
    return Cases;
}

std::vector<int> FilteredIds(TDataSet& dataSet, const TFilterCase& filterCase)
{
    dataSet.SetFilterOptions(filterCase.Options);
    dataSet.SetFilter(filterCase.Text);
    dataSet.SetFiltered(true);
    std::vector<int> ids;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        ids.push_back(dataSet.FieldByName("ID").AsInteger());
    // The next case may use the same dataset. The options stay as they are, since each call sets
    // its own before filtering.
    dataSet.SetFiltered(false);
    dataSet.SetFilter("");
    return ids;
}

} // namespace ovl::test
