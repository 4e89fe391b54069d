#pragma once
// One linking's part of a layer-dataset record: which detail record belongs
// to the record's figure, and the values being edited for it until the
// layer dataset posts.

#include "documents/data/DatasetLinking.h"
#include "platform/dataset/DataSet.h"
#include "platform/rtl/Variant.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ovl {

class TStream;

class TDatasetLinkingInBuffer {
public:
    /// The buffer of ALinking (not owned, must outlive it), unresolved.
    explicit TDatasetLinkingInBuffer(TDatasetLinking& ALinking);

    TDatasetLinking& Linking() const { return *FLinking; }
    TDatasetLinkingStatus Status() const { return FStatus; }
    /// The detail record's bookmark while linked.
    const TBookmark& Bookmark() const { return FBookmark; }
    /// Whether the edited values are in use.
    bool IsEdited() const { return FIsEdited; }
    /// Whether there are edited values.
    bool HasEditedValues() const { return !FEditedFields.empty(); }

    /// Unresolved again, without edited values (a record was fetched, or a
    /// master value changed).
    void Unresolve();
    /// No edited values; IsEdited becomes EditMode.
    void ResetFieldValues(bool EditMode);
    /// The detail record's values become the edited values.
    void LoadFieldValues();
    /// Resolves for reading: NeedWrite(false).
    void NeedRead() { NeedWrite(false); }
    /// Resolves the detail record: positions the detail dataset on it when
    /// found; for writing, loads its values or, when none is found and the
    /// link's add mode allows, prepares a new one from the master values.
    void NeedWrite(bool WriteMode);
    /// Copies edited value I (a detail field's index) into Buffer; false
    /// without one. For a blob field only tells whether there is a value.
    bool GetEditedData(int I, void* Buffer) const;
    /// Makes Buffer (the field's native data, nullptr for null) edited
    /// value I.
    void SetEditedData(int I, const void* Buffer);
    /// A stream over edited value I of a blob field; what is written
    /// through it becomes the value when the stream goes. nullptr for
    /// other fields or without edited values.
    std::unique_ptr<TStream> GetEditedBlobStream(int I, TBlobStreamMode Mode);
    /// Writes the edited values into the detail record (a new one for
    /// dlsNew). A key the server makes for damAutoinc is read back into the
    /// first master field. A failure cancels the detail record, keeps the
    /// state and the edited values, and raises SLinkedDatasetPostError.
    void PostFieldValues();

private:
    class TEditedBlobStream;
    using TEditedValue = std::optional<std::string>;

    /// Finds the detail record of the master values; false when none (or
    /// when the key cannot be read).
    bool Search() const;
    /// Prepares a new detail record (add mode other than damNone).
    void PrepareNew();
    /// The next key of damAutoinc: 1 + the largest value of the first
    /// detail field.
    std::int64_t NextKey() const;
    /// Whether the server makes the first detail field's value itself.
    bool KeyFromServer() const;
    /// The master values as a variant array.
    Variant MasterValues() const;
    /// Writes the detail record's own key back into the first master field.
    void TakeServerKey();

    TDatasetLinking* FLinking;
    TBookmark FBookmark;
    TDatasetLinkingStatus FStatus = dlsNone;
    std::vector<TEditedValue> FEditedFields;
    Variant FMasterFieldValues = Variant::Null();
    bool FIsEdited = false;
};

} // namespace ovl
