/*
 * Keeps named values in a vector and moves them to and from property streams. SetValue,
 * SetValueByName and LoadFrom pass values through Stored, so texts share one wide form. The vector
 * is created with the first entry and stays after Clear, which is how CheckIndex tells a
 * depository that never had entries from an emptied one. The storage calls open the
 * SDepotDepository stream as a property stream and run SaveTo or LoadFrom on it; Assign runs the
 * same pair over memory.
 */
#include "base/storage/Depository.h"

#include "base/storage/Depot.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamXML.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/storage/CompoundFile.h"

#include <algorithm>

namespace ovl {

namespace {

/// Texts are kept as wide strings, as automation hands them over.
Variant Stored(const Variant& Value)
{
    return Value.VarType() == varString ? Variant::FromOleStr(Value.AsString()) : Value;
}

} // namespace

TDepository::TDepository() = default;

TDepository::~TDepository() = default;

int TDepository::Count() const
{
    return FValues ? static_cast<int>(FValues->size()) : 0;
}

void TDepository::Changed() {}

void TDepository::DoChanged()
{
    if (!FLoading)
        Changed();
}

void TDepository::CheckIndex(int Index) const
{
    if (!FValues)
        throw EListError(Format(SDepositoryIndexTooLarge, Index));
    // An emptied depository ends here too: after Clear the vector exists with Count 0, so index 0
    // gives the list's error, not the one above.
    if (Index < 0 || Index >= Count())
        throw EListError(Format(SListIndexError, Index));
}

void TDepository::Clear()
{
    if (FValues)
        FValues->clear();
    DoChanged();
}

void TDepository::Delete(int Index)
{
    if (!FValues)
        return;
    CheckIndex(Index);
    FValues->erase(FValues->begin() + Index);
    DoChanged();
}

int TDepository::IndexOf(const std::string& AName) const
{
    // Count is 0 while FValues is null, so the loop does not dereference it.
    for (int i = 0; i < Count(); ++i)
        if ((*FValues)[static_cast<std::size_t>(i)].Name == AName)
            return i;
    return -1;
}

Variant TDepository::Value(int Index) const
{
    CheckIndex(Index);
    return (*FValues)[static_cast<std::size_t>(Index)].Value;
}

void TDepository::SetValue(int Index, const Variant& AValue)
{
    CheckIndex(Index);
    (*FValues)[static_cast<std::size_t>(Index)].Value = Stored(AValue);
    DoChanged();
}

Variant TDepository::ValueByName(const std::string& AName) const
{
    const int Index = IndexOf(AName);
    return Index >= 0 ? (*FValues)[static_cast<std::size_t>(Index)].Value : Variant();
}

void TDepository::SetValueByName(const std::string& AName, const Variant& AValue)
{
    const int Index = IndexOf(AName);
    if (Index >= 0) {
        (*FValues)[static_cast<std::size_t>(Index)].Value = Stored(AValue);
    } else {
        if (!FValues)
            FValues = std::make_unique<std::vector<TDepositRec>>();
        FValues->push_back({AName, Stored(AValue)});
    }
    DoChanged();
}

std::string TDepository::Name(int Index) const
{
    CheckIndex(Index);
    return (*FValues)[static_cast<std::size_t>(Index)].Name;
}

void TDepository::Assign(const TDepository* Source)
{
    if (!Source) {
        Clear();
        return;
    }
    // Copying through a stream applies the filter of LoadFrom: entries with an unassigned value
    // are not copied. Source is written out completely before LoadFrom clears this object, so
    // assigning a depository to itself does not lose the entries.
    std::unique_ptr<TPropertyStream> Stream =
        TPropertyStreamFormats().CreateMemoryPropertyStream("", nullptr);
    Source->SaveTo(*Stream);
    Stream->OpenRoot();
    LoadFrom(*Stream);
}

void TDepository::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteInteger("Count", Count(), 0);
    for (int i = 0; i < Count(); ++i) {
        const TDepositRec& Rec = (*FValues)[static_cast<std::size_t>(i)];
        Stream.WriteString("Name_" + std::to_string(i), Rec.Name, "");
        Stream.WriteVariant("Value_" + std::to_string(i), Rec.Value);
    }
}

void TDepository::LoadFrom(TPropertyStream& Stream)
{
    // Clear reports a change and so does the end of this method; a subclass that wants neither
    // report sets FLoading around the call.
    Clear();
    // Every entry a writer stores is an item of the directory: a larger count
    // is damage, and walking it would hang the reader for nothing.
    const int StoredCount = std::min(Stream.ReadInteger("Count", 0), Stream.Count());
    for (int i = 0; i < StoredCount; ++i) {
        try {
            const std::string EntryName = Stream.ReadString("Name_" + std::to_string(i), "");
            // The first of two equal names wins, which keeps names unique for IndexOf.
            if (EntryName.empty() || IndexOf(EntryName) >= 0)
                continue;
            const Variant EntryValue = Stream.ReadVariant("Value_" + std::to_string(i));
            if (EntryValue.IsEmpty())
                continue;
            if (!FValues)
                FValues = std::make_unique<std::vector<TDepositRec>>();
            // Positions close up after a skipped entry: if Name_1 of three is unusable, Name_2
            // becomes entry 1.
            FValues->push_back({EntryName, Stored(EntryValue)});
        } catch (const Exception&) {
            // Swallowed: a damaged entry is left out; the others still load.
        }
    }
    DoChanged();
}

void TDepository::SaveToStorage(TStgStorage& Storage, const TPropertyStreamFormats& Formats) const
{
    std::unique_ptr<TStgStream> Stream;
    try {
        try {
            Stream = Storage.OpenStream(SDepotDepository);
        } catch (const EStgError&) {
            // A depository not yet stored has no stream to open: it gets a new one.
            Stream = Storage.CreateStream(SDepotDepository);
        }
    } catch (const EStgError& E) {
        // Not silently: the user's values would be lost with the document.
        CheckStorageResult(E.ErrorCode());
    }
    // Emptied first, or a shorter set of entries would leave the tail of the old one behind.
    Stream->SetSize(0);
    // Items only borrows Stream, so Stream is declared first and outlives it.
    std::unique_ptr<TPropertyStream> Items =
        Formats.OpenPropertyStream(BorrowStream(*Stream), "", false, nullptr);
    SaveTo(*Items);
    // The open directories are closed before the XML form writes itself out with Save.
    Items->CloseAll();
    if (auto* Xml = dynamic_cast<TPropertyStreamXML*>(Items.get()))
        Xml->Save();
}

void TDepository::LoadFromStorage(TStgStorage& Storage, const TPropertyStreamFormats& Formats)
{
    std::unique_ptr<TStgStream> Stream;
    try {
        Stream = Storage.OpenStream(SDepotDepository);
    } catch (const EStgError&) {
        // Normal for a document that stored no depository; the current entries stay, since only
        // LoadFrom clears them.
        return;
    }
    std::unique_ptr<TPropertyStream> Items =
        Formats.OpenPropertyStream(BorrowStream(*Stream), "", false, nullptr);
    LoadFrom(*Items);
}

} // namespace ovl
