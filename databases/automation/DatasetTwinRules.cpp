#include "databases/automation/DatasetTwinRules.h"

#include "databases/automation/DatasetTwin.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/BdeTable.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TextCase.h"

#include <vector>

namespace ovl {

namespace {

std::vector<std::string> KeyFieldNames(const std::string& KeyFields)
{
    std::vector<std::string> names;
    std::string::size_type from = 0;
    for (;;) {
        const auto at = KeyFields.find(';', from);
        std::string name = KeyFields.substr(from, at == std::string::npos ? at : at - from);
        const auto first = name.find_first_not_of(' ');
        const auto last = name.find_last_not_of(' ');
        names.push_back(first == std::string::npos ? std::string()
                                                   : name.substr(first, last - first + 1));
        if (at == std::string::npos)
            return names;
        from = at + 1;
    }
}

} // namespace

bool LocateExactly(TDataSet& Dataset, const std::string& KeyFields, const Variant& KeyValues,
                   bool CaseInsensitive, bool PartialKey)
{
    TLocateOptions options = 0;
    if (CaseInsensitive)
        options |= loCaseInsensitive;
    if (PartialKey)
        options |= loPartialKey;
    if (!Dataset.Locate(KeyFields, KeyValues, options))
        return false;
    // The options only steer the cursor: the answer says whether the record
    // found holds exactly what was asked for.
    if (!VarIsArray(KeyValues))
        return Dataset.FieldByName(KeyFields).Value() == KeyValues;
    const std::vector<std::string> names = KeyFieldNames(KeyFields);
    const int low = VarArrayLowBound(KeyValues);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!(Dataset.FieldByName(names[i]).Value() ==
              VarArrayGet(KeyValues, low + static_cast<int>(i))))
            return false;
    return true;
}

TField* FieldByDisplayName(const TDataSet& Dataset, const std::string& Text)
{
    for (int i = 0; i < Dataset.FieldCount(); ++i)
        if (AnsiSameText(Dataset.Fields(i).DisplayName(), Text))
            return &Dataset.Fields(i);
    return nullptr;
}

// The table engine orders by no index of the server's yet: a table answers
// an empty list and keeps its order; any other dataset has no indexes at all.

std::string TableIndexNames(TDataSet& Dataset)
{
    if (!dynamic_cast<TTable*>(&Dataset))
        throw Exception(SDatasetHasNoIndexes);
    return {};
}

std::string TableIndexName(TDataSet& Dataset)
{
    (void)Dataset;
    return {};
}

void SetTableIndex(TDataSet& Dataset, const std::string& Text)
{
    (void)Dataset;
    (void)Text;
}

} // namespace ovl
