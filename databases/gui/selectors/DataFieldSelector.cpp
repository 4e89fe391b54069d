/*
 * Lists the field names of a dataset, which is opened only for the time of the fill, in a combo
 * that also takes free text. The text, not the current index, is the value: rebuilding keeps it,
 * the field type is looked up from it, and auto-selection acts only when it is empty. Changes made
 * by code do not reach OnChange.
 */
#include "databases/gui/selectors/DataFieldSelector.h"

#include "databases/linked/LinkedDataset.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/qt/QtString.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <memory>

namespace ovl {

namespace {

constexpr int FieldTypeRole = Qt::UserRole;

} // namespace

// The ranges rest on the order of the TFieldType enumerators: a type placed between ftBlob and
// ftCursor, or between ftADT and ftDataSet, counts as non-text too.
bool IsNonTextFieldType(TFieldType type)
{
    return type == ftBytes || type == ftVarBytes || (type >= ftBlob && type <= ftCursor) ||
           (type >= ftADT && type <= ftDataSet);
}

TDataFieldSelector::TDataFieldSelector(QWidget* parent) : TAutoSizeComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int) {
        if (OnChange)
            OnChange();
    });
    // textEdited fires for typing only, so setEditText in SetFieldName does not raise OnChange.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) {
        if (OnChange)
            OnChange();
    });
}

void TDataFieldSelector::SetDataset(TLinkedDataset* value)
{
    if (value == FDataset)
        return;
    FDataset = value;
    Rebuild();
}

void TDataFieldSelector::SetAutoSelect(bool value)
{
    if (value == FAutoSelect)
        return;
    FAutoSelect = value;
    RunAutoSelect();
}

void TDataFieldSelector::SetAllowNonText(bool value)
{
    if (value == FAllowNonText)
        return;
    FAllowNonText = value;
    Rebuild();
}

void TDataFieldSelector::Rebuild()
{
    if (NoRebuild())
        return;
    const std::string kept = FieldName();
    RebuildList();
    SetFieldName(kept);
    RunAutoSelect();
}

void TDataFieldSelector::FillItems()
{
    if (FDataset == nullptr)
        return;
    try {
        // The unique_ptr frees the dataset when the fill ends or throws, so the items keep just
        // the name and the type number, no pointer to a field.
        const std::unique_ptr<TDataSet> opened(FDataset->Open(nullptr, false));
        if (!opened)
            return;
        for (int i = 0; i < opened->FieldCount(); ++i) {
            TField& field = opened->Fields(i);
            if (!FAllowNonText && IsNonTextFieldType(field.DataType()))
                continue;
            bool accept = true;
            if (OnFieldFilterEvent)
                OnFieldFilterEvent(this, field, accept);
            if (!accept)
                continue;
            addItem(ToQString(field.FieldName()));
            setItemData(count() - 1, static_cast<int>(field.DataType()), FieldTypeRole);
        }
    } catch (const std::exception&) {
        // Swallowed: the list stays as far as it was filled.
    }
}

std::string TDataFieldSelector::FieldName() const
{
    return FromQString(currentText());
}

void TDataFieldSelector::SetFieldName(const std::string& value)
{
    const QString name = ToQString(value);
    int found = findText(name, Qt::MatchExactly);
    if (found < 0 && !NoneText().empty() && count() > 0)
        found = 0;
    const QSignalBlocker blocker(this);
    setCurrentIndex(found);
    // Comes after setCurrentIndex, which overwrites the edit text; an unlisted name thus stays
    // readable by FieldName.
    setEditText(name);
}

TFieldType TDataFieldSelector::FieldType() const
{
    // Typing alone need not move the current index, so the type is found by the text.
    const int index = findText(currentText(), Qt::MatchExactly);
    if (index < 0 || (index == 0 && !NoneText().empty()))
        return ftUnknown;
    const QVariant type = itemData(index, FieldTypeRole);
    return type.isValid() ? static_cast<TFieldType>(type.toInt()) : ftUnknown;
}

void TDataFieldSelector::RunAutoSelect()
{
    if (!FAutoSelect || !currentText().isEmpty())
        return;
    const int first = NoneText().empty() ? 0 : 1;
    if (first >= count())
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(first);
    setEditText(itemText(first));
}

} // namespace ovl
