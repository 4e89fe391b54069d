/*
 * Keeps the calculated fields as separately allocated objects, so a reference from Add or Items
 * survives growth of the list and ends when its field is freed. Assign and both loaders empty the
 * list first, then fill it through Add and leave the contents of each field to TCalcField. If
 * reading throws midway, the fields added so far remain.
 */
#include "databases/browser/CalcFields.h"

#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "databases/browser/CalcField.h"
#include "databases/linked/LinkedDatabaseTexts.h"
#include "databases/storage/IndexedDirs.h"
#include "databases/storage/OldEntryList.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

namespace ovl {

// Constructor and destructor are defined here because the header only declares TCalcField, and
// unique_ptr needs the complete type to delete it.
TCalcFields::TCalcFields() = default;

TCalcFields::~TCalcFields() = default;

void TCalcFields::Clear()
{
    while (!FFields.empty())
        FFields.pop_back();
}

TCalcField& TCalcFields::Items(int Index) const
{
    // A bad index throws std::out_of_range; a negative one turns into a huge unsigned value and is
    // caught the same way.
    return *FFields.at(static_cast<std::size_t>(Index));
}

TCalcField& TCalcFields::Add()
{
    FFields.push_back(std::make_unique<TCalcField>());
    return *FFields.back();
}

void TCalcFields::Delete(int Index)
{
    // Erase does not check its position, so Index must already lie within 0 to Count - 1.
    FFields.erase(FFields.begin() + Index);
}

TCalcField* TCalcFields::FindField(const std::string& AFieldName) const
{
    const std::string Key = AnsiUpperCase(AFieldName);
    for (const auto& Field : FFields)
        if (AnsiUpperCase(Field->FieldName()) == Key)
            return Field.get();
    return nullptr;
}

void TCalcFields::Assign(const TCalcFields& Source)
{
    Clear();
    for (const auto& Field : Source.FFields)
        Add().Assign(*Field);
}

void TCalcFields::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteInteger("Count", Count(), 0);
    for (int I = 0; I < Count(); ++I) {
        Stream.CreateDir("CalcField_%d", I);
        Items(I).SaveTo(Stream);
        Stream.Close();
    }
}

void TCalcFields::LoadFrom(TPropertyStream& Stream)
{
    Clear();
    const std::int32_t Count = Stream.ReadInteger("Count", 0);
    for (const std::int32_t I : IndexedDirs(Stream, "CalcField_", Count)) {
        const TPropertyDirScope Dir(Stream, Format("CalcField_%d", I));
        if (Dir.Opened())
            Add().LoadFrom(Stream);
    }
}

void TCalcFields::LoadFromOldStream(TStream& Stream)
{
    Clear();
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SOldCalcFieldsRecord);
    // A field takes its version, name, type and expression: 13 bytes at least.
    const std::int32_t Count = ReadCheckedCount(Stream, 13);
    for (std::int32_t I = 0; I < Count; ++I)
        Add().LoadFromOldStream(Stream);
}

} // namespace ovl
