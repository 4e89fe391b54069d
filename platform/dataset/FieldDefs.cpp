/*
 * Holds the columns a dataset offers, in order. Update leaves the refill to the dataset's
 * InternalInitFieldDefs and marks the list updated; Clear empties it and takes the mark back.
 */
#include "platform/dataset/FieldDefs.h"

#include "platform/dataset/DataSet.h"
#include "platform/rtl/TextCase.h"

namespace ovl {

TFieldDef& TFieldDefs::Add(std::string name, TFieldType dataType, int size, bool required)
{
    TFieldDef def;
    def.Name = std::move(name);
    def.DataType = dataType;
    def.Size = size;
    def.Attributes = required ? TFieldAttributes(faRequired) : 0u;
    // Counted before the push, so the first definition gets 1.
    def.FieldNo = Count() + 1;
    FItems.push_back(std::move(def));
    // The reference holds until the next Add, which may move the vector's items.
    return FItems.back();
}

void TFieldDefs::Clear()
{
    FItems.clear();
    FUpdated = false;
}

int TFieldDefs::IndexOf(std::string_view name) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (AnsiSameText(FItems[i].Name, name))
            return int(i);
    return -1;
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &FItems[size_t(i)];
}

void TFieldDefs::Update()
{
    FDataSet->InternalInitFieldDefs();
    FUpdated = true;
}

} // namespace ovl
