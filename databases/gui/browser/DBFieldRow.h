#pragma once
// The rows of a record form that show a field of the record: they can tell
// the field, so that a request to focus a field's control selects its row.

#include "controls/inspector/Property.h"
#include "databases/gui/browser/FieldRowText.h"
#include "platform/rtl/Guid.h"

namespace ovl {

class TField;

/// The interface id of IDBFieldRow.
inline constexpr TGUID IID_IDBFieldRow{
    0xED809E46, 0xD25D, 0x44E0, {0x88, 0x6F, 0x91, 0x52, 0x73, 0xCE, 0x0D, 0x20}};

/// A row made from a field of a dataset's record.
class IDBFieldRow {
public:
    virtual ~IDBFieldRow() = default;
    /// The field shown (not owned; valid while the dataset keeps its fields).
    virtual TField* GetField() const = 0;
};

/// Row kind TRow reporting the field it was made from.
template <class TRow> class TDBFieldRow final : public TRow, public IDBFieldRow {
public:
    /// The class reference of this row kind.
    static const TPropertyClassInfo ClassInfo;
    using TRow::TRow;

    TPropertyClass ClassType() const override { return &ClassInfo; }
    TField* GetField() const override { return FField; }
    /// Field (not owned) and its text when the row was made.
    void SetField(TField* field, std::string text)
    {
        FField = field;
        FFieldText.SetText(std::move(text));
    }
    /// Field (not owned; HasDataText()) and its native value when the row
    /// was made (nullptr: NULL); the text is made from it when first asked
    /// for, while the field is still in its dataset.
    void SetFieldData(TField* field, const void* data)
    {
        FField = field;
        FFieldText.SetData(*field, data);
    }
    /// The field's text when the row was made.
    const std::string& FieldText() const { return FFieldText.Text(); }
    /// Also the field of another field row: a row kept across a refill
    /// takes the new record's field.
    void Assign(const TProperty* source) override
    {
        TRow::Assign(source);
        if (const auto* row = dynamic_cast<const TDBFieldRow*>(source)) {
            FField = row->FField;
            FFieldText = row->FFieldText;
        }
    }

private:
    TField* FField = nullptr;
    TFieldRowText FFieldText;
};

template <class TRow>
const TPropertyClassInfo TDBFieldRow<TRow>::ClassInfo =
    MakePropertyClass<TDBFieldRow<TRow>>("TDBFieldRow", &TRow::ClassInfo);

} // namespace ovl
