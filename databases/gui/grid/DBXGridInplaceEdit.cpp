/*
 * Edits the grid's current cell and, where the column offers a choice, drops a list of lookup
 * records or pick-list lines below it. UpdateContents picks the edit style from the column, and
 * DropDown uses that style to choose the list to fill and show. CloseUp hides the list and, when
 * accepting, writes the choice to the field and rereads the editor's text from the grid. While a
 * list is open the focus stays in the editor, so EditorKey forwards the keys. FListVisible and
 * FActiveList tell whether a list is open and which one.
 */
#include "databases/gui/grid/DBXGridInplaceEdit.h"

#include "databases/gui/grid/CustomDBXGrid.h"
#include "platform/dataset/Field.h"
#include "platform/dbgui/DBGridDataLink.h"
#include "platform/dbgui/DBLookupListBox.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/DialogService.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ovl {

TDBXGridInplaceEdit::TDBXGridInplaceEdit(TCustomDBXGrid& grid) : TInplaceEdit(grid), FXGrid(grid) {}

TDBXGridInplaceEdit::~TDBXGridInplaceEdit()
{
    // FLookupSource is declared after FDataPopup and so is destroyed before it. The list lives in
    // that popup and must let go of the source first, or it would outlive what it points to.
    if (FDataList)
        FDataList->SetListSource(nullptr);
}

// The index is checked because the grid may have no column at it; callers get nullptr then and
// must test for it.
TColumn* TDBXGridInplaceEdit::CurrentColumn() const
{
    const int index = FXGrid.SelectedIndex();
    return index >= 0 && index < FXGrid.Columns().Count() ? &FXGrid.Column(index) : nullptr;
}

// The column's own button setting comes first, then a lookup, then a pick list, then the field's
// type. A lookup that cannot be written now yields a plain editor and does not go on to the pick
// list; only a lookup field whose key field is absent or fixed falls through to the later tests.
TEditStyle TDBXGridInplaceEdit::StyleFor(const TColumn& column) const
{
    const TField* field = column.Field();
    if (column.ButtonStyle() == cbsEllipsis)
        return esEllipsis;
    if (column.ButtonStyle() != cbsAuto || !field)
        return esSimple;
    const TDBGridDataLink& link = FXGrid.DataLink();
    const bool listUsable =
        !column.ReadOnly() && !FXGrid.ReadOnly() && link.Active() && !link.ReadOnly();
    if (field->FieldKind() == fkLookup) {
        // A lookup field holds no value of its own: choosing a record writes the key field of the
        // same dataset, so that is the field that has to be modifiable.
        const TDataSet* ds = field->DataSet();
        const TField* key = ds ? ds->FindField(field->KeyFields()) : nullptr;
        if (key && key->CanModify())
            return listUsable ? esDataList : esSimple;
    } else if (field->FieldKind() == fkData && column.ActiveLookupDataSet()) {
        return listUsable ? esDataList : esSimple;
    }
    if (column.PickList().Count() > 0 && !column.ReadOnly())
        return esPickList;
    if (field->DataType() == ftReference || field->DataType() == ftDataSet)
        return esEllipsis;
    return esSimple;
}

void TDBXGridInplaceEdit::UpdateContents()
{
    TColumn* column = CurrentColumn();
    // An open list was filled for the cell as it was, so it is closed without accepting before the
    // style can change.
    if (FListVisible)
        CloseUp(false);
    SetEditStyle(column ? StyleFor(*column) : esSimple);
    TInplaceEdit::UpdateContents();
    if (column) {
        // A lookup column is chosen from its list, never typed.
        setReadOnly(isReadOnly() || column->ReadOnly() || column->LookupDataSource());
        setFont(column->Font());
    }
}

// Does nothing when a list is already open, when the column has no field, or for a style without a
// list. Both list methods rely on this check and use the field without testing it. The owner's
// event comes last, when the list is already shown.
void TDBXGridInplaceEdit::DropDown()
{
    TColumn* column = CurrentColumn();
    if (FListVisible || !column || !column->Field())
        return;
    if (EditStyle() == esDataList)
        DropDataList(*column);
    else if (EditStyle() == esPickList)
        DropPickList(*column);
    else
        return;
    FListVisible = true;
    SetPressed(true);
    if (FXGrid.OnInplaceEditDropDown)
        FXGrid.OnInplaceEditDropDown(this);
}

void TDBXGridInplaceEdit::DropDataList(TColumn& column)
{
    // The popup and its list are made once and reused; the source, fields and sizes below are set
    // again at each drop-down because the column may be another one.
    if (!FDataPopup) {
        FDataPopup = std::make_unique<TPopupWindow>(window());
        auto* layout = new QVBoxLayout(FDataPopup.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        FDataList = new TDBLookupListBox(FDataPopup.get());
        FDataList->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        FDataList->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(FDataList);
    }
    FDataList->setPalette(palette());
    FDataList->setFont(font());
    FDataList->SetRowCount(column.DropDownRows());
    TField& field = *column.Field();
    int width = this->width();
    if (column.LookupDataSource()) {
        FDataList->SetDataField(field.FieldName());
        FDataList->SetListSource(column.LookupDataSource());
        FDataList->SetKeyField(column.KeyField());
        FDataList->SetListField(column.ListField());
        width = column.DropDownWidth() > 0 ? column.DropDownWidth() : column.Width();
        // A lookup column stores the key itself, so the list starts at the field's own value. In
        // the other branch the key comes from the lookup field's key field.
        FDataList->SetKeyValue(field.AsVariant());
    } else {
        FLookupSource.SetDataSet(field.LookupDataSet());
        FDataList->SetDataField(field.FieldName());
        FDataList->SetListSource(&FLookupSource);
        FDataList->SetKeyField(field.LookupKeyFields());
        FDataList->SetListField(field.LookupResultField());
        const TField* key = field.DataSet()->FindField(field.KeyFields());
        FDataList->SetKeyValue(key ? key->AsVariant() : Variant::Null());
    }
    FDataPopup->resize(width, FDataList->DropDownHeight());
    // The list hangs from the editor's left edge, or its right edge or centre.
    int left = 0;
    // With an editor 100 pixels wide and a list of 160, daRight gives a left of -60 and daCenter
    // one of -30, so the list reaches out to the left. A lookup field without a lookup source
    // stays at 0.
    if (column.LookupDataSource() && column.DropDownAlign() == daRight)
        left = this->width() - width;
    else if (column.LookupDataSource() && column.DropDownAlign() == daCenter)
        left = (this->width() - width) / 2;
    FDataPopup->ShowNextTo(this, TRect{left, 0, left + this->width(), height()});
    FActiveList = FDataPopup.get();
}

void TDBXGridInplaceEdit::DropPickList(TColumn& column)
{
    if (!FPickList) {
        FPickList = std::make_unique<TPopupListbox>(window());
        FPickList->SetClock(FXGrid.Clock());
        // A mouse choice takes the same way as Enter: CloseUp(true) reads the list's current row.
        FPickList->OnMouseAccept = [this] { CloseUp(true); };
    }
    QListWidget& list = FPickList->List();
    list.setFont(font());
    list.clear();
    for (int i = 0; i < column.PickList().Count(); ++i)
        list.addItem(ToQString(column.PickList().Strings(i)));
    const bool null = column.Field()->IsNull();
    const QList<QListWidgetItem*> same = list.findItems(text(), Qt::MatchExactly);
    // A null field starts with no current row, even if the list has an empty line that would match
    // the editor's empty text. Accepting with row -1 writes nothing.
    list.setCurrentRow(null || same.isEmpty() ? -1 : list.row(same.front()));
    // Three lines with DropDownRows at 7 give a list three rows high; ten lines give seven.
    const int rows = std::min(list.count(), column.DropDownRows());
    int width = this->width();
    for (int i = 0; i < list.count(); ++i)
        width = std::max(width, list.sizeHintForColumn(0) + 2 * list.frameWidth() + 4);
    FPickList->resize(width, FPickList->HeightForRows(rows));
    FPickList->ShowNextTo(this, TRect{0, 0, this->width(), height()});
    FActiveList = FPickList.get();
}

void TDBXGridInplaceEdit::CloseUp(bool accept)
{
    if (!FListVisible)
        return;
    // Cleared before anything else, so that a CloseUp arriving while the list is being hidden or
    // the value written returns at once.
    FListVisible = false;
    SetPressed(false);
    TColumn* column = CurrentColumn();
    if (FActiveList)
        FActiveList->hide();
    // A refused value is shown as a message and the closing goes on: the list is still released
    // and the owner still gets its event.
    try {
        if (accept && column && column->Field()) {
            if (FActiveList == FDataPopup.get())
                AcceptDataList(*column);
            else if (FActiveList == FPickList.get())
                AcceptPickList(*column);
        }
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
    // Only now may the list be emptied, since accepting reads its current row or key. FActiveList
    // must also keep its value until here, as it tells which list was open.
    if (FActiveList == FPickList.get())
        FPickList->List().clear();
    else if (FDataList)
        FDataList->SetListSource(nullptr);
    FActiveList = nullptr;
    if (FXGrid.OnInplaceEditCloseUp)
        FXGrid.OnInplaceEditCloseUp(this, accept);
}

// Without a chosen key the field stays as it is. The dataset must enter edit mode before the
// write; afterwards the editor's text is fetched anew, because the key written is not the text
// shown, and marked unmodified since the field already has the value.
void TDBXGridInplaceEdit::AcceptDataList(TColumn& column)
{
    const Variant key = FDataList->KeyValue();
    if (key.IsNull())
        return;
    TField& field = *column.Field();
    TField* target =
        column.LookupDataSource() ? &field : field.DataSet()->FindField(field.KeyFields());
    if (!target || !target->CanModify() || !FXGrid.DataLink().Edit())
        return;
    target->SetAsVariant(key);
    setText(ToQString(FXGrid.CurrentEditText()));
    setModified(false);
    selectAll();
}

void TDBXGridInplaceEdit::AcceptPickList(TColumn& column)
{
    const int line = FPickList->List().currentRow();
    TField& field = *column.Field();
    if (line < 0 || !field.CanModify() || !FXGrid.DataLink().Edit())
        return;
    // The stored value is written, not the line the user saw: with "Closed" standing for "2", the
    // field gets "2".
    field.SetText(column.PickValue(line));
    setText(ToQString(FXGrid.CurrentEditText()));
    setModified(false);
    selectAll();
}

// Alt with Up or Down opens the list, or closes it accepting. Plain Enter accepts and plain Escape
// discards, but only while a list is open. Any other key goes to the open list and counts as
// handled.
bool TDBXGridInplaceEdit::EditorKey(QKeyEvent& event)
{
    if (EditStyle() != esPickList && EditStyle() != esDataList)
        return TInplaceEdit::EditorKey(event);
    const int key = event.key();
    const bool alt = event.modifiers() & Qt::AltModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && !alt &&
        FListVisible) {
        CloseUp(key != Qt::Key_Escape);
        return true;
    }
    if (alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (FListVisible)
            CloseUp(true);
        else
            DropDown();
        return true;
    }
    if (!FListVisible)
        return false;
    if (FActiveList == FPickList.get()) {
        FPickList->KeyPress(event);
        return true;
    }
    // From no current row, -1, Up goes to row 0; at the last row Down stays there.
    if (key == Qt::Key_Up)
        FDataList->setCurrentRow(std::max(FDataList->currentRow() - 1, 0));
    else if (key == Qt::Key_Down)
        FDataList->setCurrentRow(std::min(FDataList->currentRow() + 1, FDataList->count() - 1));
    else // The list never takes the focus: its page keys and search come from here.
        QCoreApplication::sendEvent(FDataList, &event);
    return true;
}

} // namespace ovl
