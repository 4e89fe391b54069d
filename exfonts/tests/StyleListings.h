#pragma once
// What the style tests read back as lists of names: the items a style
// writes into a property stream, and the captions of its inspector rows.

#include "base/streams/PropertyStreamBinary.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"

#include <functional>
#include <string>
#include <vector>

namespace ovl::test {

/// The names of the items Write puts into a fresh binary property stream,
/// in the stream's order.
inline std::vector<std::string> StoredItemNames(const std::function<void(TPropertyStream&)>& Write)
{
    TPropertyStreamBinary Stream("");
    Write(Stream);
    std::vector<std::string> Names;
    for (int i = 0; i < Stream.GetCount(); ++i) {
        TPropertyItemType Type{};
        std::string Name;
        Stream.GetItem(i, Type, Name);
        Names.push_back(Name);
    }
    return Names;
}

/// The captions of Rows and their sub-rows, each sub-row after its row and
/// indented by two spaces a level.
inline std::vector<std::string> RowCaptions(const TProperties& Rows, const std::string& Indent = "")
{
    std::vector<std::string> Result;
    for (int i = 0; i < Rows.Count(); ++i) {
        TProperty* P = Rows.Properties(i);
        Result.push_back(Indent + P->Name());
        if (P->HasSubProperties())
            for (std::string& Sub : RowCaptions(*P->GetSubProperties(), Indent + "  "))
                Result.push_back(std::move(Sub));
    }
    return Result;
}

} // namespace ovl::test
