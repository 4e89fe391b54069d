/*
 * Implements what fields have in common: naming, layout settings, modification rules, the lookup
 * cache and the passage of native values to and from the dataset. GetData and SetData are the
 * gateway to the record buffers, and IsNull, Clear and the byte accessors are built on them. The
 * other typed accessors raise an error here, so a concrete field class overrides those it
 * supports. Name, kind and size may change only while the dataset is closed, which CheckInactive
 * enforces.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/ControlsDisabledScope.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetTexts.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldFreeNotify.h"
#include "platform/rtl/Format.h"

#include <algorithm>

namespace ovl {

TField::TField() = default;

TField::TField(TFieldType type) : FDataType(type) {}

TField::~TField()
{
    // Each listener is told once and dropped first, so that one which
    // unregisters while it hears does not disturb the walk.
    while (!FFreeNotifies.empty()) {
        TFieldFreeNotify* who = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // The derived parts are gone by now, so virtual calls on the field reach TField's own
        // versions, where AsString for one raises. FieldFreed must not let an exception out of
        // this destructor.
        who->FieldFreed(*this);
    }
}

void TField::FreeNotification(TFieldFreeNotify* who)
{
    if (who && std::find(FFreeNotifies.begin(), FFreeNotifies.end(), who) == FFreeNotifies.end())
        FFreeNotifies.push_back(who);
}

void TField::RemoveFreeNotification(TFieldFreeNotify* who)
{
    std::erase(FFreeNotifies, who);
}

// Searches by address on each call, so the cost grows with the number of fields.
int TField::Index() const
{
    if (!FDataSet)
        return -1;
    for (int i = 0; i < FDataSet->FieldCount(); ++i)
        if (&FDataSet->Fields(i) == this)
            return i;
    return -1;
}

// A field without a dataset passes.
void TField::CheckInactive() const
{
    if (FDataSet && FDataSet->Active())
        throw EDatabaseError(datasettexts::SDataSetOpen);
}

void TField::SetFieldName(std::string value)
{
    CheckInactive();
    if (FDataSet) {
        TField* other = FDataSet->FindField(value);
        // Finding itself is no duplicate, which permits a change of case such as id to ID. On a
        // clash the old name stays.
        if (other && other != this)
            throw EDatabaseError(Format(datasettexts::SDuplicateFieldName, value));
    }
    FFieldName = std::move(value);
    // Told after the name is stored, so that the dataset sees the new one.
    if (FDataSet)
        FDataSet->FieldListChanged();
}

const std::string& TField::DisplayName() const
{
    return FDisplayLabel.empty() ? FFieldName : FDisplayLabel;
}

void TField::SetFieldKind(TFieldKind value)
{
    // Setting the same kind again is accepted even on an open dataset; SetSize has no such
    // shortcut.
    if (value == FFieldKind)
        return;
    CheckInactive();
    FFieldKind = value;
}

void TField::SetSize(int value)
{
    CheckInactive();
    CheckTypeSize(value);
    FSize = value;
}

void TField::CheckTypeSize(int value) const
{
    // The base rule accepts only 0 unless the field is a blob; types with a real size override it.
    if (value != 0 && !IsBlob())
        throw EDatabaseError(datasettexts::SInvalidFieldSize);
}

void TField::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    if (FDataSet)
        FDataSet->DataEvent(deLayoutChange);
}

bool TField::CanModify() const
{
    if (FReadOnly || !FDataSet)
        return false;
    // Calculated and lookup values can be written only while the dataset is in dsCalcFields. In
    // dsEdit they are refused even if the dataset itself can be modified.
    if (FFieldKind != fkData)
        return FDataSet->State() == dsCalcFields;
    return FDataSet->CanModify();
}

void TField::SetLookupCache(bool value)
{
    FLookupCache = value;
    // On a closed dataset only the flag is stored and the list is not read here.
    if (value && FDataSet && FDataSet->Active())
        RefreshLookupList();
    if (!value)
        FLookupList.clear();
}

void TField::RefreshLookupList()
{
    FLookupList.clear();
    TDataSet* source = FLookupDataSet;
    if (!source || !source->Active())
        return;
    std::vector<TField*> keyFields;
    // Splits at semicolons. For "A;B" of length 3, start 0 and end 1 give A, start 2 and end 3
    // give B, and start 4 ends the loop.
    for (size_t start = 0; start <= FLookupKeyFields.size();) {
        size_t end = FLookupKeyFields.find(';', start);
        if (end == std::string::npos)
            end = FLookupKeyFields.size();
        keyFields.push_back(&source->FieldByName(FLookupKeyFields.substr(start, end - start)));
        start = end + 1;
    }
    TField& resultField = source->FieldByName(FLookupResultField);
    // Declared before the walk so that it lasts until the return to the bookmark below is done.
    const TControlsDisabledScope quiet(*source);
    const TBookmark saved = source->GetBookmark();
    for (source->First(); !source->Eof(); source->Next()) {
        Variant keys = keyFields[0]->AsVariant();
        // One key is stored as a plain value, several as a variant array, with bounds 0 to 1 for
        // two keys. LookupFromCache must be given keys of the same shape to match.
        if (keyFields.size() > 1) {
            keys = VarArrayCreate(0, int(keyFields.size()) - 1, varVariant);
            for (size_t i = 0; i < keyFields.size(); ++i)
                VarArrayPut(keys, keyFields[i]->AsVariant(), int(i));
        }
        FLookupList.emplace_back(keys, resultField.AsVariant());
    }
    if (!saved.empty())
        source->GotoBookmark(saved);
}

bool TField::LookupFromCache(const Variant& keys, Variant& result) const
{
    // Linear search in the order the lookup dataset was read, so the first of several equal keys
    // wins. Without a match, result is left untouched.
    for (const auto& [key, value] : FLookupList) {
        bool same = false;
        try {
            same = VarCompareValue(key, keys) == vrEqual;
        } catch (const EVariantError&) {
            // Keys that do not compare are not the same key.
            same = false;
        }
        if (same) {
            result = value;
            return true;
        }
    }
    return false;
}

void TField::FocusControl()
{
    if (FDataSet && FDataSet->Active()) {
        TField* field = this;
        // Passes the address of a local pointer, which a link clears once it has focused its
        // control; it is valid only during this call.
        FDataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&field));
    }
}

bool TField::GetData(void* buffer, bool nativeFormat) const
{
    if (!FDataSet)
        throw EDatabaseError(Format(datasettexts::SNoDataSet, DisplayName()));
    return FDataSet->GetFieldData(*this, buffer, nativeFormat);
}

void TField::SetData(const void* buffer, bool nativeFormat)
{
    if (!FDataSet)
        throw EDatabaseError(Format(datasettexts::SNoDataSet, DisplayName()));
    FDataSet->SetFieldData(*this, buffer, nativeFormat);
}

const TFormatSettings& TField::Settings() const
{
    // A field standing alone falls back to the invariant settings, so its texts can still be made.
    return FDataSet ? FDataSet->FormatSettings() : FormatSettingsInvariant();
}

void TField::AccessError(const char* typeName) const
{
    throw EDatabaseError(Format(datasettexts::SFieldAccess, DisplayName(), typeName));
}

std::string TField::AsString() const
{
    // AccessError never returns, which is why these accessors need no return value.
    AccessError("String");
}

void TField::SetAsString(const std::string&)
{
    AccessError("String");
}

int32_t TField::AsInteger() const
{
    AccessError("Integer");
}

void TField::SetAsInteger(int32_t)
{
    AccessError("Integer");
}

int64_t TField::AsLargeInt() const
{
    AccessError("Largeint");
}

void TField::SetAsLargeInt(int64_t)
{
    AccessError("Largeint");
}

double TField::AsFloat() const
{
    AccessError("Float");
}

void TField::SetAsFloat(double)
{
    AccessError("Float");
}

bool TField::AsBoolean() const
{
    AccessError("Boolean");
}

void TField::SetAsBoolean(bool)
{
    AccessError("Boolean");
}

TDateTime TField::AsDateTime() const
{
    AccessError("DateTime");
}

void TField::SetAsDateTime(TDateTime)
{
    AccessError("DateTime");
}

Variant TField::AsVariant() const
{
    AccessError("Variant");
}

void TField::SetAsVariant(const Variant&)
{
    AccessError("Variant");
}

std::vector<uint8_t> TField::AsBytes() const
{
    // DataSize is clamped at 0 because a negative size would become a huge unsigned one. NULL and
    // fields of size 0, such as blobs, both give an empty vector.
    std::vector<uint8_t> bytes(size_t(std::max(DataSize(), 0)));
    if (bytes.empty() || !GetData(bytes.data()))
        return {};
    return bytes;
}

void TField::SetAsBytes(const std::vector<uint8_t>& value)
{
    if (value.empty()) {
        Clear();
        return;
    }
    // SetData takes only a pointer, so the length has to be checked here: a field with a DataSize
    // of 4 accepts exactly 4 bytes.
    if (int(value.size()) != DataSize())
        AccessError("Bytes");
    SetData(value.data());
}

std::string TField::GetText(bool) const
{
    // NULL is tested first, because AsString would give 0 as text for a NULL number in some types.
    // This version gives the same text for editing and display.
    return IsNull() ? std::string() : AsString();
}

std::string TField::DataText(const void*, bool) const
{
    // Matches HasDataText, which is false in this class; a class that answers true there must
    // override both.
    AccessError("DataText");
}

} // namespace ovl
