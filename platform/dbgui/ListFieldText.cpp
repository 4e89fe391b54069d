/*
 * Joins the display texts of the named fields, in the order SplitFieldNames yields them.
 */
#include "platform/dbgui/ListFieldText.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldNames.h"

namespace ovl {

std::string ListFieldText(const TDataSet& dataSet, std::string_view listFields)
{
    std::string text;
    for (const std::string& name : SplitFieldNames(listFields)) {
        const TField* field = dataSet.FindField(name);
        if (!field || field->Text().empty())
            continue;
        // Added only before a later part: "Ann", "" and "Oslo" give "Ann, Oslo".
        if (!text.empty())
            text += ", ";
        text += field->DisplayText();
    }
    return text;
}

} // namespace ovl
