#include "documents/data/DatasetLinkingInBuffer.h"

#include "databases/interfaces/DatasetLink.h"
#include "platform/dataset/ControlsDisabledScope.h"
#include "platform/dataset/Field.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <cstring>

namespace ovl {

namespace {

int IndexOfField(const TDataSet& Dataset, const TField* Field)
{
    for (int I = 0; I < Dataset.FieldCount(); ++I)
        if (&Dataset.Fields(I) == Field)
            return I;
    return -1;
}

/// Whether Value, a master field's value of type Type, can serve as a key:
/// not null or empty, no empty text and no integer 0. A value that does not
/// convert to a number passes.
bool UsableKey(const Variant& Value, TFieldType Type)
{
    try {
        if (Value.IsNull() || Value.IsEmpty())
            return false;
        if (IsIntegerFieldType(Type) || VarTypeIsInteger(VarType(Value)))
            return Value.AsInt64() != 0;
        if (VarToStr(Value).empty())
            return false;
        if (Type == ftFloat || Type == ftCurrency || Type == ftBCD)
            return Value.AsDouble() != 0;
    } catch (const std::exception&) {
        // Swallowed: a value that does not convert to a number is a usable key.
    }
    return true;
}

/// UsableKey of Master's value; a value that cannot be read passes.
bool UsableKey(const TField& Master)
{
    Variant Value;
    try {
        Value = Master.AsVariant();
    } catch (const std::exception&) {
        return true;
    }
    return UsableKey(Value, Master.DataType());
}

/// Field's value as native bytes; nullopt when it has none.
std::optional<std::string> NativeOf(const TField& Field)
{
    std::string Bytes(static_cast<std::size_t>(Field.DataSize()), '\0');
    if (!Field.GetData(Bytes.data()))
        return std::nullopt;
    return Bytes;
}

/// Key as the native bytes of an integer Field.
std::string NativeKey(const TField& Field, std::int64_t Key)
{
    std::string Bytes(static_cast<std::size_t>(Field.DataSize()), '\0');
    if (Bytes.size() == sizeof(std::int64_t)) {
        std::memcpy(Bytes.data(), &Key, sizeof Key);
    } else if (Bytes.size() == sizeof(std::int32_t)) {
        const auto Small = static_cast<std::int32_t>(Key);
        std::memcpy(Bytes.data(), &Small, sizeof Small);
    } else if (Bytes.size() == sizeof(std::int16_t)) {
        const auto Small = static_cast<std::int16_t>(Key);
        std::memcpy(Bytes.data(), &Small, sizeof Small);
    }
    return Bytes;
}

} // namespace

/// A stream over one edited blob value: it starts with the value's text and
/// gives what it holds back to the value when it goes.
class TDatasetLinkingInBuffer::TEditedBlobStream : public TMemoryStream {
public:
    TEditedBlobStream(std::optional<std::string>& Value, bool Writes)
        : FValue(Value), FWrites(Writes)
    {
        if (Value && !Value->empty()) {
            Write(Value->data(), static_cast<std::int64_t>(Value->size()));
            SetPosition(0);
        }
        if (Writes)
            SetSize(0);
    }
    ~TEditedBlobStream() override
    {
        if (!FWrites)
            return;
        const auto* Data = reinterpret_cast<const char*>(Memory());
        FValue = std::string(Data != nullptr ? Data : "", static_cast<std::size_t>(Size()));
    }

private:
    std::optional<std::string>& FValue;
    bool FWrites;
};

TDatasetLinkingInBuffer::TDatasetLinkingInBuffer(TDatasetLinking& ALinking) : FLinking(&ALinking) {}

void TDatasetLinkingInBuffer::Unresolve()
{
    FStatus = dlsNone;
    FBookmark.clear();
    FEditedFields.clear();
    FMasterFieldValues = Variant::Null();
}

void TDatasetLinkingInBuffer::ResetFieldValues(bool EditMode)
{
    FEditedFields.clear();
    FIsEdited = EditMode;
}

void TDatasetLinkingInBuffer::LoadFieldValues()
{
    TDataSet& Detail = FLinking->DetailDataset();
    FEditedFields.clear();
    if (!Detail.Active())
        return;
    FMasterFieldValues = Variant::Null();
    FIsEdited = true;
    FEditedFields.resize(static_cast<std::size_t>(Detail.FieldCount()));
    for (int I = 0; I < Detail.FieldCount(); ++I) {
        const TField& Field = Detail.Fields(I);
        try {
            FEditedFields[std::size_t(I)] =
                Field.IsBlob() ? std::optional<std::string>(Field.AsString()) : NativeOf(Field);
        } catch (const std::exception&) {
            // A value that cannot be read is not taken as edited: the field keeps its stored value.
            FEditedFields[std::size_t(I)].reset();
        }
    }
}

bool TDatasetLinkingInBuffer::Search() const
{
    const std::vector<TField*>& Masters = FLinking->MasterFields();
    TDataSet& Detail = FLinking->DetailDataset();
    try {
        if (Masters.empty())
            return false;
        if (Masters.size() == 1) {
            // The master's value is read once: for a layer it is the
            // figure's attribute, looked up on every read.
            const Variant Key = Masters.front()->AsVariant();
            return UsableKey(Key, Masters.front()->DataType()) && FLinking->GotoKey(Key);
        }
        return Detail.Locate(FLinking->Link().DetailFields(), MasterValues(), {});
    } catch (const std::exception&) {
        return false;
    }
}

Variant TDatasetLinkingInBuffer::MasterValues() const
{
    const std::vector<TField*>& Masters = FLinking->MasterFields();
    Variant Values = VarArrayCreate(0, static_cast<int>(Masters.size()) - 1, varVariant);
    for (std::size_t I = 0; I < Masters.size(); ++I)
        VarArrayPut(Values, Masters[I]->AsVariant(), static_cast<int>(I));
    return Values;
}

void TDatasetLinkingInBuffer::NeedWrite(bool WriteMode)
{
    TDataSet& Detail = FLinking->DetailDataset();
    if (!Detail.Active()) {
        FStatus = dlsError;
        return;
    }
    if (FStatus == dlsLinked) {
        // Every read of a linked field comes here: a detail dataset already
        // on the record is not searched for it again.
        if (Detail.GetBookmark() != FBookmark)
            Detail.GotoBookmark(FBookmark);
        if (WriteMode && FEditedFields.empty())
            LoadFieldValues();
        return;
    }
    if (FStatus != dlsNone && !(FStatus == dlsNoLink && WriteMode))
        return;
    if (FStatus == dlsNone && Search()) {
        FStatus = dlsLinked;
        FBookmark = Detail.GetBookmark();
        ResetFieldValues(false);
        FMasterFieldValues = Variant::Null();
        if (WriteMode)
            LoadFieldValues();
        return;
    }
    FStatus = dlsNoLink;
    if (WriteMode && FLinking->Link().AddMode() != damNone)
        PrepareNew();
}

bool TDatasetLinkingInBuffer::KeyFromServer() const
{
    const std::vector<TField*>& Details = FLinking->DetailFields();
    return !Details.empty() && Details.front()->DataType() == ftAutoInc;
}

std::int64_t TDatasetLinkingInBuffer::NextKey() const
{
    TDataSet& Detail = FLinking->DetailDataset();
    TField& Key = *FLinking->DetailFields().front();
    std::int64_t Largest = 0;
    const TBookmark Here = Detail.GetBookmark();
    const TControlsDisabledScope quiet(Detail);
    const TScopeExit back([&] {
        if (!Here.empty())
            Detail.GotoBookmark(Here);
    });
    for (Detail.First(); !Detail.Eof(); Detail.Next())
        if (!Key.IsNull())
            Largest = std::max<std::int64_t>(Largest, Key.AsVariant().AsInt64());
    return Largest + 1;
}

void TDatasetLinkingInBuffer::PrepareNew()
{
    TDataSet& Detail = FLinking->DetailDataset();
    const std::vector<TField*>& Masters = FLinking->MasterFields();
    const std::vector<TField*>& Details = FLinking->DetailFields();
    std::size_t Passed = 0;
    while (Passed < Masters.size() && UsableKey(*Masters[Passed]))
        ++Passed;
    const TDatasetLinkAddMode Mode = FLinking->Link().AddMode();
    std::optional<std::int64_t> Key;
    // A key the server makes itself is not guessed here: the master would
    // hold a number the new record never gets; it is taken after the post.
    if (Mode == damAutoinc && !Details.empty() && !Masters.empty() && !KeyFromServer()) {
        Key = NextKey();
        // The master key is written before this buffer takes its new state:
        // the master's change makes the buffers that depend on it resolve
        // anew, this one among them.
        TDataSet* MasterDataset = Masters.front()->DataSet();
        if (MasterDataset != nullptr && MasterDataset->State() != dsEdit &&
            MasterDataset->State() != dsInsert)
            MasterDataset->Edit();
        Masters.front()->SetAsVariant(Variant(*Key));
    }
    FStatus = dlsNew;
    ResetFieldValues(true);
    FEditedFields.assign(static_cast<std::size_t>(Detail.FieldCount()), std::nullopt);
    if (Mode == damMaster) {
        for (std::size_t I = 0; I < Passed && I < Details.size(); ++I) {
            const TField& Target = *Details[I];
            const int Index = IndexOfField(Detail, &Target);
            if (Index < 0 || Target.ReadOnly())
                continue;
            // Native data are copied only between fields of one type (or
            // integers of any width); the post writes every key by value.
            if (Target.IsBlob())
                FEditedFields[std::size_t(Index)] = Masters[I]->AsString();
            else if (Target.DataType() == Masters[I]->DataType())
                FEditedFields[std::size_t(Index)] = NativeOf(*Masters[I]);
            else if (IsIntegerFieldType(Target.DataType()) &&
                     IsIntegerFieldType(Masters[I]->DataType()))
                FEditedFields[std::size_t(Index)] =
                    NativeKey(Target, Masters[I]->AsVariant().AsInt64());
        }
    } else if (Key) {
        const int Index = IndexOfField(Detail, Details.front());
        if (Index >= 0)
            FEditedFields[std::size_t(Index)] = NativeKey(*Details.front(), *Key);
    }
    FMasterFieldValues = MasterValues();
    FBookmark.clear();
    if (Mode == damMaster && Passed < Masters.size())
        FStatus = dlsNone;
}

bool TDatasetLinkingInBuffer::GetEditedData(int I, void* Buffer) const
{
    if (Buffer == nullptr || I < 0 || I >= static_cast<int>(FEditedFields.size()))
        return false;
    const TEditedValue& Value = FEditedFields[std::size_t(I)];
    const TField& Field = FLinking->DetailDataset().Fields(I);
    if (Field.IsBlob())
        return Value.has_value() && !Value->empty();
    if (!Value || static_cast<int>(Value->size()) != Field.DataSize())
        return false;
    std::memcpy(Buffer, Value->data(), Value->size());
    return true;
}

void TDatasetLinkingInBuffer::SetEditedData(int I, const void* Buffer)
{
    if (I < 0 || I >= static_cast<int>(FEditedFields.size()))
        return;
    const TField& Field = FLinking->DetailDataset().Fields(I);
    if (Buffer == nullptr)
        FEditedFields[std::size_t(I)].reset();
    else
        FEditedFields[std::size_t(I)] =
            std::string(static_cast<const char*>(Buffer), std::size_t(Field.DataSize()));
}

std::unique_ptr<TStream> TDatasetLinkingInBuffer::GetEditedBlobStream(int I, TBlobStreamMode Mode)
{
    if (I < 0 || I >= static_cast<int>(FEditedFields.size()) ||
        !FLinking->DetailDataset().Fields(I).IsBlob())
        return nullptr;
    return std::make_unique<TEditedBlobStream>(FEditedFields[std::size_t(I)], Mode != bmRead);
}

void TDatasetLinkingInBuffer::TakeServerKey()
{
    const std::vector<TField*>& Masters = FLinking->MasterFields();
    const std::vector<TField*>& Details = FLinking->DetailFields();
    if (Masters.empty() || Details.empty() || Details.front()->IsNull())
        return;
    Masters.front()->SetAsVariant(Details.front()->AsVariant());
}

void TDatasetLinkingInBuffer::PostFieldValues()
{
    if (FEditedFields.empty() || (FStatus != dlsLinked && FStatus != dlsNew))
        return;
    TDataSet& Detail = FLinking->DetailDataset();
    if (!Detail.Active() || !Detail.CanModify() ||
        static_cast<int>(FEditedFields.size()) != Detail.FieldCount()) {
        ResetFieldValues(false);
        FStatus = dlsNone;
        return;
    }
    const TDatasetLinkingStatus Before = FStatus;
    const bool Appending = FStatus == dlsNew;
    const bool AutoKeys = FLinking->Link().AddMode() == damAutoinc;
    const std::vector<TField*>& Details = FLinking->DetailFields();
    try {
        if (Appending)
            Detail.Append();
        else
            Detail.Edit();
        bool KeysWritten = false;
        for (int I = 0; I < Detail.FieldCount(); ++I) {
            TField& Field = Detail.Fields(I);
            const bool IsKey = std::find(Details.begin(), Details.end(), &Field) != Details.end();
            if (IsKey && FMasterFieldValues.IsArray()) {
                if (KeysWritten)
                    continue;
                KeysWritten = true;
                for (std::size_t K = 0; K < Details.size(); ++K) {
                    // A key the server makes is left to it only when the
                    // link asks for new keys; a master's key is written,
                    // or the new record would never link back.
                    if (Details[K]->DataType() == ftAutoInc && AutoKeys)
                        continue;
                    try {
                        Details[K]->SetAsVariant(
                            VarArrayGet(FMasterFieldValues, static_cast<int>(K)));
                    } catch (const std::exception&) {
                        // Swallowed: a key the detail field does not take stays empty;
                        // the server says so if it matters.
                    }
                }
                continue;
            }
            const TEditedValue& Value = FEditedFields[std::size_t(I)];
            if (!Value || Field.ReadOnly() || Field.DataType() == ftAutoInc)
                continue;
            if (Field.IsBlob())
                Field.SetAsString(*Value);
            else
                Field.SetData(Value->data());
        }
        Detail.Post();
        FLinking->InvalidateKeys();
    } catch (const std::exception& E) {
        // The edited values and the state stay, so that the user can mend
        // them and post again.
        FStatus = Before;
        try {
            Detail.Cancel();
        } catch (const std::exception&) {
            // Swallowed: the first failure is the one to report.
        }
        throw Exception(Format(SLinkedDatasetPostError, FLinking->Link().Caption(), E.what()));
    }
    if (Appending && AutoKeys && KeyFromServer())
        TakeServerKey();
    FStatus = dlsLinked;
    FBookmark = Detail.GetBookmark();
    FIsEdited = false;
    FEditedFields.clear();
    FMasterFieldValues = Variant::Null();
}

} // namespace ovl
