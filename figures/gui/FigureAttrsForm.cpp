/*
 * Shows a list of attribute copies as rows of a tree widget, where row N stands for FAttrs[N]. The
 * figure's own list is read once by LoadFrom and written by SaveTo after the dialog was accepted,
 * so a cancelled dialog leaves it alone. Commands that change the list alter FAttrs first and then
 * rebuild the rows with FillListView. FFilling is set while code writes row texts, so that the
 * change handler reacts to the user's edits only. Copy and paste go through a clipboard that
 * outlives the form: the running program's, or one the caller supplies.
 */
#include "figures/gui/FigureAttrsForm.h"

#include "base/gui/ImageList.h"
#include "base/gui/Storage.h"
#include "figures/FigureAttrs.h"
#include "figures/gui/FigureAttrForm.h"
#include "figures/gui/FigureAttrTexts.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/ui/DialogService.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ovl {

namespace {

// Action captions.
constexpr const char* SAttrEdit = "&Изменить...";
constexpr const char* SAttrAdd = "&Добавить...";
constexpr const char* SAttrDelete = "&Удалить";
constexpr const char* SAttrUp = "&Выше";
constexpr const char* SAttrDown = "&Ниже";
constexpr const char* SAttrCopy = "Все атрибуты в буфер";
constexpr const char* SAttrPaste = "Все атрибуты из буфера";
// The order must match the column numbers used in FillListView. The number of titles also sets the
// column count, and column 0 is the one that can be edited in place.
constexpr const char* ColumnTitles[] = {"Имя",    "Описание", "Тип",        "По умолчанию",
                                        "Размер", "Видим",    "Не изменяем"};
constexpr const char* NewAttrName = "Attr";

// Standard images of the tool bar's actions.
constexpr int ImageMoveUp = 542;
constexpr int ImageMoveDown = 543;
constexpr int ImageCopy = 289;

/// Only the caption (the field name) is edited in place.
class TCaptionOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning null opens no editor, so the other columns stay read-only although the editable
    // flag applies to the whole row.
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override
    {
        return Index.column() == 0 ? QStyledItemDelegate::createEditor(Parent, Option, Index)
                                   : nullptr;
    }
};

std::unique_ptr<TFigureAttr> FreeCopy(const TFigureAttr& Source)
{
    auto Copy = std::make_unique<TFigureAttr>();
    Copy->Assign(Source);
    return Copy;
}

QIcon StandardIcon(int Index)
{
    const QImage Image = GetSmallImages().Image(Index);
    return Image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(Image));
}

QString YesNo(bool Value)
{
    return ToQString(Value ? SYes : SNo);
}

// Registration and lookup both use this key and the slot type below, so they must stay in step.
constexpr const char* SFigureAttrClipboardUnit = "FigureAttrClipboard";

// The program's clipboard (the vector's type alone would not name it apart
// from other lists of attributes).
struct TFigureAttrClipboardSlot {
    TFigureAttrClipboard Clipboard;
};

} // namespace

// Copy and paste happen in dialogs opened long after start-up, by code that
// cannot be handed the clipboard: it is found through the running program.
TFigureAttrClipboard& FigureAttrClipboard()
{
    return TProgramUnits::Running<TFigureAttrClipboardSlot>(SFigureAttrClipboardUnit).Clipboard;
}

void AddFigureAttrClipboardUnit(TProgramUnits& Program)
{
    // The lambda keeps a reference to Program, so Program must still exist when the unit starts.
    Program.List().AddUnit(SFigureAttrClipboardUnit,
                           [&Program] { Program.Object<TFigureAttrClipboardSlot>(); });
}

TFigureAttrsForm::TFigureAttrsForm(TFigureAttrClipboard& Clipboard, QWidget* Parent)
    : QDialog(Parent), FClipboard(Clipboard)
{
    setWindowTitle(ToQString(SFigureAttrsFormCaption));
    // Each action runs its method under the guard, which reports a failure to the user.
    // UpdateActions follows outside the guard, so the enabled states are refreshed after a failed
    // command too.
    auto MakeAction = [this](const char* Caption, void (TFigureAttrsForm::*Execute)()) {
        auto* Action = new QAction(ToQString(Caption), this);
        connect(Action, &QAction::triggered, this, [this, Execute] {
            RunGuarded([this, Execute] { (this->*Execute)(); });
            UpdateActions();
        });
        return Action;
    };
    FAttrEdit = MakeAction(SAttrEdit, &TFigureAttrsForm::AttrEditExecute);
    FAttrAdd = MakeAction(SAttrAdd, &TFigureAttrsForm::AttrAddExecute);
    FAttrDelete = MakeAction(SAttrDelete, &TFigureAttrsForm::AttrDeleteExecute);
    FAttrUp = MakeAction(SAttrUp, &TFigureAttrsForm::AttrUpExecute);
    FAttrDown = MakeAction(SAttrDown, &TFigureAttrsForm::AttrDownExecute);
    FAttrCopy = MakeAction(SAttrCopy, &TFigureAttrsForm::AttrCopyExecute);
    FAttrPaste = MakeAction(SAttrPaste, &TFigureAttrsForm::AttrPasteExecute);
    FAttrUp->setIcon(StandardIcon(ImageMoveUp));
    FAttrDown->setIcon(StandardIcon(ImageMoveDown));
    FAttrCopy->setIcon(StandardIcon(ImageCopy));
    FAttrPaste->setIcon(QIcon::fromTheme("edit-paste"));

    FToolBar = new QToolBar(this);
    FToolBar->setIconSize(QSize(16, 16));
    FToolBar->addAction(FAttrUp);
    FToolBar->addAction(FAttrDown);
    FToolBar->addSeparator();
    FToolBar->addAction(FAttrCopy);
    FToolBar->addAction(FAttrPaste);

    FListView = new QTreeWidget(this);
    FListView->setRootIsDecorated(false);
    FListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Double click is left out of the triggers because it opens the parameter dialog, through the
    // connection made further down.
    FListView->setEditTriggers(QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    // A view does not take ownership of its delegate; the parent given here is what frees it.
    FListView->setItemDelegate(new TCaptionOnlyDelegate(FListView));
    QStringList Titles;
    for (const char* Title : ColumnTitles)
        Titles << ToQString(Title);
    FListView->setHeaderLabels(Titles);
    FListView->header()->setStretchLastSection(false);
    FListView->setContextMenuPolicy(Qt::CustomContextMenu);

    FPopupMenu = new QMenu(this);
    FPopupMenu->addAction(FAttrAdd);
    FPopupMenu->addAction(FAttrEdit);
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(FAttrDelete);
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(FAttrUp);
    FPopupMenu->addAction(FAttrDown);

    // A button only triggers its action, so it takes the same guarded path as the menu and the
    // tool bar. The changed signal carries the action's enabled state over to the button.
    auto MakeButton = [this](QAction* Action) {
        auto* Button = new QPushButton(Action->text(), this);
        connect(Button, &QPushButton::clicked, Action, &QAction::trigger);
        connect(Action, &QAction::changed, Button,
                [Button, Action] { Button->setEnabled(Action->isEnabled()); });
        return Button;
    };
    FButtonAdd = MakeButton(FAttrAdd);
    FButtonEdit = MakeButton(FAttrEdit);
    FButtonDelete = MakeButton(FAttrDelete);
    FButtonOK = new QPushButton(ToQString(SButtonOK), this);
    FButtonOK->setDefault(true);
    FButtonCancel = new QPushButton(ToQString(SButtonCancel), this);

    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(FButtonAdd);
    Buttons->addWidget(FButtonEdit);
    Buttons->addWidget(FButtonDelete);
    Buttons->addStretch(1);
    Buttons->addWidget(FButtonOK);
    Buttons->addWidget(FButtonCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FToolBar);
    Layout->addWidget(FListView, 1);
    Layout->addLayout(Buttons);

    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    connect(FListView, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (FAttrEdit->isEnabled())
            FAttrEdit->trigger();
    });
    // Setting a text from code emits itemChanged as well. Without the FFilling test every refill
    // would be taken for a series of renames.
    connect(FListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
        if (!FFilling && Column == 0)
            ListViewEdited(Item);
    });
    connect(FListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        FPopupMenu->popup(FListView->viewport()->mapToGlobal(At));
    });

    FListView->installEventFilter(this);

    resize(QSize(660, 300).expandedTo(minimumSizeHint()));
    FStorage = new TStorage(this);
    // Comes after the buttons are connected: actions start enabled, and switching them off here
    // must reach the buttons through the changed signal.
    UpdateActions();
}

TFigureAttrsForm::~TFigureAttrsForm() = default;

bool TFigureAttrsForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // The view's own F2 would try the current column, where the delegate may refuse an editor, so
    // column 0 is opened explicitly and the key is consumed. With a cell editor open the focus is
    // in the editor, and the key is passed on.
    if (Watched == FListView && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F2 && FListView->currentItem() &&
        FListView->hasFocus()) {
        FListView->editItem(FListView->currentItem(), 0);
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TFigureAttrsForm::LoadFrom(const TFigureAttrs& Attrs)
{
    FAttrs.clear();
    for (int I = 0; I < Attrs.Count(); ++I)
        FAttrs.push_back(FreeCopy(Attrs[I]));
    FillListView();
}

void TFigureAttrsForm::SaveTo(TFigureAttrs& Attrs) const
{
    // The begin and end calls make the clearing and all the additions one update. EndUpdate is
    // called on both paths, so an exception cannot leave the list inside an update.
    Attrs.BeginUpdate(&SChangeAttrsParams);
    try {
        Attrs.Clear();
        // The target list creates its own attributes and takes over the values; the working copies
        // stay with the form.
        for (const auto& Copy : FAttrs)
            Attrs.Add()->Assign(*Copy);
    } catch (...) {
        Attrs.EndUpdate();
        throw;
    }
    Attrs.EndUpdate();
}

void TFigureAttrsForm::FillListView()
{
    FFilling = true;
    // The current row must be read before clear(), which discards it along with the items.
    const QModelIndex Current = FListView->currentIndex();
    int Row = Current.isValid() ? Current.row() : -1;
    FListView->clear();
    for (const auto& Attr : FAttrs) {
        auto* Item = new QTreeWidgetItem(FListView);
        Item->setFlags(Item->flags() | Qt::ItemIsEditable);
        Item->setText(0, ToQString(Attr->FieldName()));
        Item->setText(1, ToQString(Attr->DisplayName()));
        Item->setText(2,
                      ToQString(FigureAttrTypeItems[FigureAttrTypeItem(Attr->FieldType())].Text));
        Item->setText(3, ToQString(Attr->DefaultValue()));
        // For a real type the precision follows the size after a point: size 10 and precision 3
        // show as "10.3". Other types show the size alone.
        QString Size = QString::number(Attr->Size());
        if (Attr->FieldType() == ftFloat)
            Size += "." + QString::number(Attr->Precision());
        Item->setText(4, Size);
        Item->setText(5, YesNo(Attr->Visible()));
        Item->setText(6, YesNo(Attr->ReadOnly()));
    }
    for (int Column = 0; Column < FListView->columnCount(); ++Column)
        FListView->resizeColumnToContents(Column);
    // After deleting the last of five rows, Row is 4 and four copies remain, so row 3 is chosen.
    // An empty list gives -1 and selects nothing. The cast comes before the subtraction because an
    // unsigned 0 - 1 would wrap.
    Row = std::min(Row, static_cast<int>(FAttrs.size()) - 1);
    if (Row >= 0)
        SelectRow(Row);
    FFilling = false;
    // Needed even though selection changes update the actions, since with Row at -1 nothing gets
    // selected here.
    UpdateActions();
}

// Up needs a row above and Down a row below, so a single row disables both. Copy depends on the
// list, not on the selection. Add and Paste are not touched and stay enabled; pasting from an
// empty clipboard answers with a message.
void TFigureAttrsForm::UpdateActions()
{
    const int Selected = SelectedIndex();
    FAttrEdit->setEnabled(Selected >= 0);
    FAttrDelete->setEnabled(Selected >= 0);
    FAttrUp->setEnabled(Selected > 0);
    FAttrDown->setEnabled(Selected >= 0 && Selected < static_cast<int>(FAttrs.size()) - 1);
    FAttrCopy->setEnabled(!FAttrs.empty());
}

int TFigureAttrsForm::SelectedIndex() const
{
    const QList<QTreeWidgetItem*> Items = FListView->selectedItems();
    return Items.isEmpty() ? -1 : FListView->indexOfTopLevelItem(Items.first());
}

// Row must be an existing row, because the item is used without a null check. Making it current
// matters as well: FillListView reads the current row, not the selection.
void TFigureAttrsForm::SelectRow(int Row)
{
    QTreeWidgetItem* Item = FListView->topLevelItem(Row);
    FListView->setCurrentItem(Item);
    Item->setSelected(true);
}

void TFigureAttrsForm::AttrAddExecute()
{
    auto Attr = std::make_unique<TFigureAttr>();
    std::string Name = NewAttrName;
    auto Taken = [this](const std::string& N) {
        return std::any_of(FAttrs.begin(), FAttrs.end(),
                           [&](const auto& A) { return A->FieldName() == N; });
    };
    // Tries "Attr", then "Attr1", "Attr2" and so on; with "Attr" and "Attr1" present the result is
    // "Attr2".
    for (int Number = 1; Taken(Name); ++Number)
        Name = NewAttrName + std::to_string(Number);
    // A failure drops the new attribute; the action's guard tells the user why.
    Attr->SetFieldName(Name);
    // The argument type selects the overload for a single attribute. On Cancel the new attribute
    // is freed on return, and the list has not changed.
    if (!EditProperties(*Attr, this))
        return;
    FAttrs.push_back(std::move(Attr));
    FillListView();
    // FillListView has restored the earlier row, so the new last row is selected explicitly.
    SelectRow(static_cast<int>(FAttrs.size()) - 1);
}

void TFigureAttrsForm::AttrEditExecute()
{
    const int Index = SelectedIndex();
    // The dialog writes straight into the working copy, so only the rows need rebuilding, and only
    // after OK.
    if (Index >= 0 && EditProperties(*FAttrs[static_cast<std::size_t>(Index)], this))
        FillListView();
}

void TFigureAttrsForm::AttrDeleteExecute()
{
    const int Index = SelectedIndex();
    if (Index < 0)
        return;
    FAttrs.erase(FAttrs.begin() + Index);
    // The row number is kept, so the selection passes to the attribute that followed the deleted
    // one, or to the new last row.
    FillListView();
}

void TFigureAttrsForm::MoveSelected(int Delta)
{
    const int Index = SelectedIndex();
    const int Target = Index + Delta;
    // Index needs its own test: with nothing selected, -1 + 1 gives Target 0, which looks valid.
    if (Index < 0 || Target < 0 || Target >= static_cast<int>(FAttrs.size()))
        return;
    std::swap(FAttrs[static_cast<std::size_t>(Index)], FAttrs[static_cast<std::size_t>(Target)]);
    FillListView();
    // The refill keeps the old row number, which now holds the neighbour; this makes the selection
    // follow the moved attribute.
    SelectRow(Target);
}

void TFigureAttrsForm::AttrUpExecute()
{
    MoveSelected(-1);
}

void TFigureAttrsForm::AttrDownExecute()
{
    MoveSelected(1);
}

void TFigureAttrsForm::AttrCopyExecute()
{
    // Replaces the earlier clipboard content. Copies are stored, so the clipboard does not depend
    // on the form's lifetime.
    FClipboard.clear();
    for (const auto& Attr : FAttrs)
        FClipboard.push_back(FreeCopy(*Attr));
}

void TFigureAttrsForm::AttrPasteExecute()
{
    // Checked before the list is cleared, so a failed paste leaves the working copies as they
    // were.
    if (FClipboard.empty())
        throw Exception(SAttrClipboardEmpty);
    FAttrs.clear();
    // Pasting replaces the whole working list instead of appending. The clipboard keeps its own
    // copies and can be pasted again.
    for (const auto& Attr : FClipboard)
        FAttrs.push_back(FreeCopy(*Attr));
    FillListView();
}

void TFigureAttrsForm::ListViewEdited(QTreeWidgetItem* Item)
{
    const int Index = FListView->indexOfTopLevelItem(Item);
    if (Index < 0 || Index >= static_cast<int>(FAttrs.size()))
        return;
    TFigureAttr& Attr = *FAttrs[static_cast<std::size_t>(Index)];
    RunGuarded([&] { Attr.SetFieldName(FromQString(Item->text(0))); });
    FFilling = true;
    // The text is read back from the attribute whether or not the rename succeeded, so the row
    // cannot keep a name the attribute did not take. FFilling stops this write from calling the
    // method again.
    Item->setText(0, ToQString(Attr.FieldName()));
    FFilling = false;
}

bool EditProperties(TFigureAttrs& Attrs, QWidget* Parent, TFigureAttrClipboard* Clipboard)
{
    // The program's clipboard is looked up only when none is given, so a caller with its own needs
    // no running program.
    TFigureAttrsForm Form(Clipboard ? *Clipboard : FigureAttrClipboard(), Parent);
    Form.LoadFrom(Attrs);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    Form.SaveTo(Attrs);
    return true;
}

} // namespace ovl
