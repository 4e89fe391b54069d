#pragma once
// The last selector of a chain: a field of a linked dataset, or any name
// typed by hand.

#include "base/gui/ComboEdit.h"
#include "platform/dataset/FieldType.h"

#include <functional>
#include <string>

namespace ovl {

class TField;
class TLinkedDataset;

/// Decides whether Field is listed (Accept starts true).
using TFieldFilterEvent = std::function<void(QObject* Sender, TField& Field, bool& Accept)>;

/// An editable drop-down of the fields of a dataset. Blob and object fields
/// are left out unless AllowNonText; a name the list lacks stays as typed.
class TDataFieldSelector : public TAutoSizeComboBox {
public:
    explicit TDataFieldSelector(QWidget* parent = nullptr);

    /// The dataset whose fields are listed (not owned; nullptr: none). A
    /// change rebuilds.
    TLinkedDataset* Dataset() const { return FDataset; }
    void SetDataset(TLinkedDataset* value);
    /// With an empty text, the first real item is chosen. True after
    /// construction; switching it on chooses at once.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value);
    /// Lists blob, memo, picture and object fields too. False after
    /// construction; a change rebuilds.
    bool AllowNonText() const { return FAllowNonText; }
    void SetAllowNonText(bool value);
    /// Asked for every field that passes the type test.
    TFieldFilterEvent OnFieldFilterEvent;

    /// The text of the control.
    std::string FieldName() const;
    /// Selects the item of that name (else the none item, or nothing) and
    /// puts the name into the text.
    void SetFieldName(const std::string& value);
    /// The data type of the item of the text; ftUnknown when none.
    TFieldType FieldType() const;

    /// Fills the items again keeping the name, then auto-selects.
    void Rebuild();

    /// Raised after the user chose an item or typed.
    std::function<void()> OnChange;

protected:
    void FillItems() override;

private:
    void RunAutoSelect();

    TLinkedDataset* FDataset = nullptr;
    bool FAutoSelect = true;
    bool FAllowNonText = false;
};

/// Fields of these types hold no text a selector should offer: byte
/// strings, blobs and memos to cursors, and object types.
bool IsNonTextFieldType(TFieldType type);

} // namespace ovl
