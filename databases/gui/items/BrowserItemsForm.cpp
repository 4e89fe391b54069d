/*
 * Edits a list of browser items together with its calculated fields, on a private TBrowserItems
 * copy. Setup assigns the copy and fills two lists; commands change the copy and then rebuild the
 * affected list from it, and WriteBack hands the copy over after OK. Each row stores the index of
 * its item or field, so a list must be refilled after entries are added or removed before the
 * indices are used again. The nested dialogs are reached through TBrowserItemDialogs, where
 * InstallBrowserItemsDialogs registers the form itself along with its helper dialogs.
 */
#include "databases/gui/items/BrowserItemsForm.h"

#include "base/gui/ImageList.h"
#include "base/gui/Storage.h"
#include "controls/HelpLink.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "databases/gui/items/BrowserFieldForm.h"
#include "databases/gui/items/BrowserItemLinksForm.h"
#include "databases/gui/items/BrowserSeparatorForm.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "platform/dataset/DataSource.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ovl {

namespace {

constexpr const char* SItemsHelpTopic = "Chapter19-1.htm#pic-19-3";

// Where a row keeps the index of its item or calculated field, and its
// indent in steps.
constexpr int ItemsRowIndexRole = Qt::UserRole;
constexpr int ItemsRowIndentRole = Qt::UserRole + 1;
// Pixels per indent step.
constexpr int ItemsIndentStep = 16;

// Paints a row's first cell (check box, image and text) moved right by its
// indent, and takes clicks on the check box where it is painted.
class TIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override
    {
        QStyledItemDelegate::paint(Painter, Indented(Option, Index), Index);
    }

protected:
    // Uses the same shifted rectangle as paint; otherwise the check box would be hit-tested where
    // it would stand without the indent.
    bool editorEvent(QEvent* Event, QAbstractItemModel* Model, const QStyleOptionViewItem& Option,
                     const QModelIndex& Index) override
    {
        return QStyledItemDelegate::editorEvent(Event, Model, Indented(Option, Index), Index);
    }

private:
    // Returns a shifted copy, as the option handed in by the view is const. Only the left edge
    // moves: a first cell from x 0 with width 200 and indent 1 is drawn from x 16 with width 184.
    // The second column is left alone.
    static QStyleOptionViewItem Indented(const QStyleOptionViewItem& Option,
                                         const QModelIndex& Index)
    {
        QStyleOptionViewItem Moved(Option);
        if (Index.column() == 0)
            Moved.rect.adjust(Index.data(ItemsRowIndentRole).toInt() * ItemsIndentStep, 0, 0, 0);
        return Moved;
    }
};

// Builds the two-column tree widget that both lists use as a flat table: no expander decoration,
// one selected row at most.
QTreeWidget* ItemsFormList(QWidget* Parent, const char* First, const char* Second)
{
    auto* List = new QTreeWidget(Parent);
    List->setColumnCount(2);
    List->setHeaderLabels({QString::fromUtf8(First), QString::fromUtf8(Second)});
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    // This policy makes the widget emit customContextMenuRequested, which BuildLists connects to
    // the popup menus.
    List->setContextMenuPolicy(Qt::CustomContextMenu);
    List->header()->setStretchLastSection(true);
    List->setColumnWidth(0, 200);
    return List;
}

QIcon ItemsFormImage(int Index)
{
    const QImage Image = GetSmallImages().Image(Index);
    // A null image gives an empty icon, so the row is shown without a picture.
    return Image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(Image));
}

} // namespace

// The order matters: the actions come first because BuildLists puts them on tool bars and menus,
// and UpdateActions comes last because it reads both lists and all the actions it enables.
TBrowserItemsForm::TBrowserItemsForm(const TBrowserItemDialogs& Dialogs, QWidget* parent)
    : QDialog(parent), FDialogs(Dialogs), FHelpLink(std::make_unique<THelpLink>()),
      FBrowserItems(std::make_unique<TBrowserItems>()), FDataSource(std::make_unique<TDataSource>())
{
    FHelpLink->SetLink(SItemsHelpTopic);
    setWindowTitle(QString::fromUtf8(SMainItemsCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    // Negated because QFont::setPixelSize accepts only a positive size.
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    resize(560, 480);

    FBrowserItemProperties = MakeAction(SActionItemProperties, SHintItemProperties,
                                        &TBrowserItemsForm::DoItemProperties);
    FBrowserMakeDefault =
        MakeAction(SActionMakeDefault, SHintMakeDefault, &TBrowserItemsForm::DoMakeDefault);
    FBrowserItemAdd = MakeAction(SActionItemAdd, SHintItemAdd, &TBrowserItemsForm::DoItemAdd);
    FBrowserItemSeparator =
        MakeAction(SActionSeparatorAdd, SHintSeparatorAdd, &TBrowserItemsForm::DoItemSeparator);
    FBrowserItemDelete =
        MakeAction(SActionItemDelete, SHintItemDelete, &TBrowserItemsForm::DoItemDelete);
    FCalcFieldAdd =
        MakeAction(SActionCalcFieldAdd, SHintCalcFieldAdd, &TBrowserItemsForm::DoCalcFieldAdd);
    FCalcFieldRemove = MakeAction(SActionCalcFieldRemove, SHintCalcFieldRemove,
                                  &TBrowserItemsForm::DoCalcFieldRemove);
    FCalcFieldEdit =
        MakeAction(SActionCalcFieldEdit, SHintCalcFieldEdit, &TBrowserItemsForm::DoCalcFieldEdit);
    BuildLists();

    FStorage = new TStorage(this);
    // The column widths travel through these two callbacks, which use the lists made by BuildLists
    // above.
    FStorage->OnSave = [this](TStorage*) { SaveColumns(); };
    FStorage->OnRestore = [this](TStorage*) { RestoreColumns(); };
    UpdateActions();
}

TBrowserItemsForm::~TBrowserItemsForm()
{
    // The dataset comes from Setup's caller, so the data source lets go of it before the form's
    // members are destroyed.
    FDataSource->SetDataSet(nullptr);
}

// Makes one action per command and binds it to a member function. Tool bar, menu and double click
// all trigger the same action, so a command has a single path and a single enabled state.
QAction* TBrowserItemsForm::MakeAction(const char* Caption, const char* Hint,
                                       void (TBrowserItemsForm::*Run)())
{
    auto* Action = new QAction(QString::fromUtf8(Caption), this);
    // The tool bar shows the hint's two lines; the menus show the caption.
    QString Tip = QString::fromUtf8(Hint);
    // Qt breaks lines at a bare newline, so the carriage returns are dropped.
    Tip.replace("\r\n", "\n");
    Action->setIconText(Tip);
    Action->setToolTip(Tip);
    // The handler runs inside RunGuarded, so an exception such as the one DoItemAdd rethrows
    // arrives there first instead of leaving the slot directly.
    connect(Action, &QAction::triggered, this,
            [this, Run] { RunGuarded([this, Run] { (this->*Run)(); }); });
    return Action;
}

void TBrowserItemsForm::BuildLists()
{
    auto* Main = new QVBoxLayout(this);
    Main->setContentsMargins(4, 4, 4, 8);
    Main->setSpacing(4);

    FToolBar = new QToolBar(this);
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FToolBar->addActions({FBrowserItemProperties, FBrowserMakeDefault, FBrowserItemAdd,
                          FBrowserItemSeparator, FBrowserItemDelete});
    Main->addWidget(FToolBar);

    FSplitter = new QSplitter(Qt::Vertical, this);
    FListViewBrowserItems = ItemsFormList(FSplitter, SColumnCaption, SColumnField);
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted. Only this list indents its rows.
    FListViewBrowserItems->setItemDelegate(new TIndentDelegate(FListViewBrowserItems));
    auto* CalcPanel = new QWidget(FSplitter);
    auto* CalcLayout = new QVBoxLayout(CalcPanel);
    CalcLayout->setContentsMargins(0, 0, 0, 0);
    CalcLayout->setSpacing(2);
    FCalcToolBar = new QToolBar(CalcPanel);
    FCalcToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FCalcToolBar->addActions({FCalcFieldAdd, FCalcFieldEdit, FCalcFieldRemove});
    // MakeAction set the icon text to the long hint. This bar shows the short caption instead,
    // without the ampersand that marks the menu mnemonic; the action's own text keeps it for the
    // popup menu.
    for (QAction* Action : FCalcToolBar->actions())
        Action->setIconText(Action->text().remove('&'));
    CalcLayout->addWidget(FCalcToolBar);
    FListViewCalcFields = ItemsFormList(CalcPanel, SColumnCalcName, SColumnExpression);
    CalcLayout->addWidget(FListViewCalcFields);
    // With factors 3 and 1, extra height goes mostly to the items list.
    FSplitter->setStretchFactor(0, 3);
    FSplitter->setStretchFactor(1, 1);
    // Neither list can be dragged down to nothing.
    FSplitter->setChildrenCollapsible(false);
    Main->addWidget(FSplitter, 1);

    FPopupMenuItems = new QMenu(this);
    FPopupMenuItems->addAction(FBrowserItemProperties);
    FPopupMenuItems->addSeparator();
    FPopupMenuItems->addActions({FBrowserItemAdd, FBrowserItemSeparator, FBrowserItemDelete});
    FPopupMenuItems->addSeparator();
    FPopupMenuItems->addAction(FBrowserMakeDefault);
    FPopupMenuCalcFields = new QMenu(this);
    FPopupMenuCalcFields->addActions({FCalcFieldAdd, FCalcFieldEdit, FCalcFieldRemove});
    connect(FListViewBrowserItems, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) {
                // For a scrolling view the signal's position is relative to the viewport, not to
                // the widget with its header, so the viewport does the mapping.
                FPopupMenuItems->popup(FListViewBrowserItems->viewport()->mapToGlobal(At));
            });
    connect(FListViewCalcFields, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) {
                FPopupMenuCalcFields->popup(FListViewCalcFields->viewport()->mapToGlobal(At));
            });
    // This signal reports any change of a row's data, not just clicks on the check box;
    // ItemCheckChanged sorts them out.
    connect(FListViewBrowserItems, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* Row, int Column) { ItemCheckChanged(Row, Column); });
    // Goes through the action rather than calling DoItemProperties, so that a double click also
    // runs inside RunGuarded.
    connect(FListViewBrowserItems, &QTreeWidget::itemDoubleClicked, this,
            [this] { FBrowserItemProperties->trigger(); });
    connect(FListViewCalcFields, &QTreeWidget::itemDoubleClicked, this,
            [this] { FCalcFieldEdit->trigger(); });
    connect(FListViewBrowserItems, &QTreeWidget::itemSelectionChanged, this,
            [this] { UpdateActions(); });
    connect(FListViewCalcFields, &QTreeWidget::itemSelectionChanged, this,
            [this] { UpdateActions(); });

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    FButtonOK = new QPushButton(QString::fromUtf8(SItemsOK), this);
    FButtonCancel = new QPushButton(QString::fromUtf8(SItemsCancel), this);
    for (QPushButton* Button : {FButtonOK, FButtonCancel}) {
        Button->setFixedSize(75, 25);
        // Keeps Enter from pressing Cancel when that button has the focus; OK is made the explicit
        // default below.
        Button->setAutoDefault(false);
        Buttons->addWidget(Button);
    }
    FButtonOK->setDefault(true);
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    Main->addLayout(Buttons);
    FListViewBrowserItems->setFocus();
}

void TBrowserItemsForm::Setup(const std::string& ADatasetName, const TBrowserItems& Items,
                              TDataSet* AEtalonDataset, TDatabaseInterfaces* AInterfaces,
                              TLinkedDataset* ALinkedDataset)
{
    // An empty name keeps the general caption set by the constructor.
    if (!ADatasetName.empty())
        setWindowTitle(ToQString(Format(SDatasetItemsCaption, ADatasetName)));
    FBrowserItems->Assign(Items);
    FEtalonDataset = AEtalonDataset;
    // Set before the lists are filled: filling ends in UpdateActions, which enables the
    // make-default command by FEtalonDataset, and the item dialog later receives this data source.
    FDataSource->SetDataSet(AEtalonDataset);
    FInterfaces = AInterfaces;
    FLinkedDataset = ALinkedDataset;
    FillBrowserItems();
    FillCalcFields();
}

void TBrowserItemsForm::WriteBack(TBrowserItems& Items) const
{
    Items.Assign(*FBrowserItems);
}

bool TBrowserItemsForm::RowIndented(int Row) const
{
    const QTreeWidgetItem* Found = FListViewBrowserItems->topLevelItem(Row);
    // A row number out of range yields a null row and counts as not indented.
    return Found != nullptr && Found->data(0, ItemsRowIndentRole).toInt() > 0;
}

// Returns the index stored in the selected row, which addresses the item or calculated field, or
// -1 without a selection. Callers check it against their collection before use.
int TBrowserItemsForm::SelectedIndex(const QTreeWidget& List) const
{
    const QList<QTreeWidgetItem*> Selected = List.selectedItems();
    return Selected.isEmpty() ? -1 : Selected.front()->data(0, ItemsRowIndexRole).toInt();
}

// Rebuilds all rows from the copy while keeping the selected position. Nothing is updated row by
// row, so each change to the items has to end here to be seen.
void TBrowserItemsForm::FillBrowserItems()
{
    // While this is set, ItemCheckChanged ignores the list, so building rows cannot write
    // visibility back into the items.
    FBrowserItemsListChanging = true;
    QTreeWidget& List = *FListViewBrowserItems;
    List.setUpdatesEnabled(false);
    const QList<QTreeWidgetItem*> Selected = List.selectedItems();
    // Taken before clear(), which deletes the rows. Without a selection the first row is chosen.
    int Remembered = Selected.isEmpty() ? 0 : List.indexOfTopLevelItem(Selected.front());
    List.clear();
    // A first pass is needed because a single separator anywhere indents every other row, also
    // those above it. Items A, separator, B get the indents 1, 0, 1; without the separator all
    // three rows would be at 0.
    bool AnySeparator = false;
    for (int I = 0; I < FBrowserItems->Count(); ++I)
        AnySeparator = AnySeparator || FBrowserItems->Items(I).FieldView() == fvSeparator;
    for (int I = 0; I < FBrowserItems->Count(); ++I) {
        const TBrowserItem& Item = FBrowserItems->Items(I);
        auto* Row = new QTreeWidgetItem(
            QStringList{ToQString(Item.DisplayName()), ToQString(Item.FieldName())});
        Row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        Row->setCheckState(0, Item.Visible() ? Qt::Checked : Qt::Unchecked);
        Row->setIcon(0, ItemsFormImage(Item.GetImageIndex()));
        Row->setData(0, ItemsRowIndentRole,
                     AnySeparator && Item.FieldView() != fvSeparator ? 1 : 0);
        // The position in FBrowserItems, through which SelectedIndex and ItemCheckChanged find the
        // item again.
        Row->setData(0, ItemsRowIndexRole, I);
        List.addTopLevelItem(Row);
    }
    // Deleting the last of five rows leaves position 4 in a list of four, so row 3 is selected.
    // For an empty list 0 becomes -1 and nothing is selected.
    if (Remembered >= List.topLevelItemCount())
        --Remembered;
    if (Remembered >= 0)
        List.setCurrentItem(List.topLevelItem(Remembered));
    List.setUpdatesEnabled(true);
    FBrowserItemsListChanging = false;
    // Called explicitly so that the actions also match a list that has just become empty.
    UpdateActions();
}

// Works like FillBrowserItems, for the calculated fields of the same copy, and needs no indent
// because this list keeps the standard delegate.
void TBrowserItemsForm::FillCalcFields()
{
    FBrowserItemsListChanging = true;
    QTreeWidget& List = *FListViewCalcFields;
    const QList<QTreeWidgetItem*> Selected = List.selectedItems();
    int Remembered = Selected.isEmpty() ? 0 : List.indexOfTopLevelItem(Selected.front());
    List.clear();
    const TCalcFields& Fields = FBrowserItems->CalcFields();
    for (int I = 0; I < Fields.Count(); ++I) {
        const TCalcField& Field = Fields.Items(I);
        auto* Row = new QTreeWidgetItem(
            QStringList{ToQString(Field.FieldName()), ToQString(Field.Expression())});
        // Checked, and left so: a calculated field is always made.
        Row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        Row->setCheckState(0, Qt::Checked);
        Row->setIcon(0, ItemsFormImage(CalcFieldImage));
        // Counts within CalcFields(), so it must not be used to address an item of the upper list.
        Row->setData(0, ItemsRowIndexRole, I);
        List.addTopLevelItem(Row);
    }
    if (Remembered >= List.topLevelItemCount())
        --Remembered;
    if (Remembered >= 0)
        List.setCurrentItem(List.topLevelItem(Remembered));
    FBrowserItemsListChanging = false;
    UpdateActions();
}

// Used after an addition and a refill to move the selection to the bottom row; an empty list is
// left alone.
void TBrowserItemsForm::SelectLastRow(QTreeWidget& List)
{
    if (List.topLevelItemCount() > 0)
        List.setCurrentItem(List.topLevelItem(List.topLevelItemCount() - 1));
}

// Properties, delete and the two calculated-field commands need a selected row in their own list,
// while restoring the defaults needs a dataset to take them from. The adding commands are not
// touched here.
void TBrowserItemsForm::UpdateActions()
{
    const bool ItemSelected = !FListViewBrowserItems->selectedItems().isEmpty();
    FBrowserItemProperties->setEnabled(ItemSelected);
    FBrowserItemDelete->setEnabled(ItemSelected);
    FBrowserMakeDefault->setEnabled(FEtalonDataset != nullptr);
    const bool CalcSelected = !FListViewCalcFields->selectedItems().isEmpty();
    FCalcFieldRemove->setEnabled(CalcSelected);
    FCalcFieldEdit->setEnabled(CalcSelected);
}

void TBrowserItemsForm::ItemCheckChanged(QTreeWidgetItem* Row, int Column)
{
    // Lets through only changes of the first column, where the check box is, made while the form
    // is on screen and no refill is running.
    if (Column != 0 || FBrowserItemsListChanging || !isVisible())
        return;
    const int Index = Row->data(0, ItemsRowIndexRole).toInt();
    if (Index < 0 || Index >= FBrowserItems->Count())
        return;
    // Changes only the form's copy. The row already shows the new state, so no refill follows.
    FBrowserItems->Items(Index).SetVisible(Row->checkState(0) == Qt::Checked);
}

void TBrowserItemsForm::DoItemProperties()
{
    const int Index = SelectedIndex(*FListViewBrowserItems);
    if (Index < 0 || Index >= FBrowserItems->Count())
        return;
    TBrowserItem& Item = FBrowserItems->Items(Index);
    // Separators have a dialog of their own; other items get the item dialog with the data source,
    // the linked dataset and the interfaces. Both edit the item of the copy in place.
    const bool Accepted =
        Item.FieldView() == fvSeparator
            ? FDialogs.ShowSeparatorDialog(Item)
            : FDialogs.ShowItemDialog(Item, FDataSource.get(), FLinkedDataset, FInterfaces);
    if (Accepted)
        FillBrowserItems();
}

void TBrowserItemsForm::DoMakeDefault()
{
    if (FEtalonDataset == nullptr)
        return;
    // Acts on the copy, so even this wholesale change is dropped if the form is cancelled.
    FBrowserItems->MakeDefault(FEtalonDataset);
    FillBrowserItems();
}

void TBrowserItemsForm::DoItemAdd()
{
    // The item joins the collection before its dialog opens, so each way out other than OK has to
    // remove it again: the catch block for an exception and the branch below for a cancel.
    TBrowserItem& Item = FBrowserItems->Add();
    bool Accepted = false;
    try {
        Accepted = FDialogs.ShowItemDialog(Item, FDataSource.get(), FLinkedDataset, FInterfaces);
    } catch (...) {
        Item.Delete();
        // Passed on after the cleanup, so the failure still reaches RunGuarded.
        throw;
    }
    if (!Accepted) {
        Item.Delete();
        // No refill is needed: the list was never told of the item.
        return;
    }
    FillBrowserItems();
    SelectLastRow(*FListViewBrowserItems);
}

void TBrowserItemsForm::DoItemSeparator()
{
    // Follows the same add, ask and take back pattern as DoItemAdd, starting from a separator with
    // the preset text.
    TBrowserItem& Item = FBrowserItems->AddSeparator(SNewSeparator);
    bool Accepted = false;
    try {
        Accepted = FDialogs.ShowSeparatorDialog(Item);
    } catch (...) {
        Item.Delete();
        throw;
    }
    if (!Accepted) {
        Item.Delete();
        return;
    }
    // The first separator also indents all other rows, which only a full rebuild brings about.
    FillBrowserItems();
    SelectLastRow(*FListViewBrowserItems);
}

void TBrowserItemsForm::DoItemDelete()
{
    const int Index = SelectedIndex(*FListViewBrowserItems);
    if (Index < 0 || Index >= FBrowserItems->Count())
        return;
    FBrowserItems->Delete(Index);
    // The indices stored in the rows after the deleted one are stale until this refill.
    FillBrowserItems();
}

void TBrowserItemsForm::DoCalcFieldAdd()
{
    // Unlike a new item, the field is edited as a local value and enters the collection only after
    // OK, so a cancel or an exception leaves nothing to take back.
    TCalcField Field;
    if (!FDialogs.ShowCalcFieldDialog(Field))
        return;
    FBrowserItems->CalcFields().Add().Assign(Field);
    // A new calculated field also gets an item that shows it. The item takes the field's name, a
    // capitalized form of it as display name, and a view chosen from the calculated kind and the
    // field's data type.
    TBrowserItem& Item = FBrowserItems->Add();
    Item.SetFieldName(Field.FieldName());
    Item.SetDisplayName(CapitalizeFieldName(Field.FieldName()));
    Item.SetFieldView(FieldViewOf(fkCalculated, Field.DataType()));
    FillBrowserItems();
    FillCalcFields();
    // Both lists have been rebuilt by now, so the new item and the new field can each be selected
    // at the bottom of their own list.
    SelectLastRow(*FListViewBrowserItems);
    SelectLastRow(*FListViewCalcFields);
}

void TBrowserItemsForm::DoCalcFieldRemove()
{
    // Taken from the lower list, hence checked against the calculated fields and not the items.
    const int Index = SelectedIndex(*FListViewCalcFields);
    if (Index < 0 || Index >= FBrowserItems->CalcFields().Count())
        return;
    FBrowserItems->CalcFields().Delete(Index);
    FillCalcFields();
}

void TBrowserItemsForm::DoCalcFieldEdit()
{
    const int Index = SelectedIndex(*FListViewCalcFields);
    if (Index < 0 || Index >= FBrowserItems->CalcFields().Count())
        return;
    TCalcField& Field = FBrowserItems->CalcFields().Items(Index);
    // A copy, not a reference: the dialog edits the field in place, and the old name is needed
    // afterwards for comparison.
    const std::string OldName = Field.FieldName();
    if (!FDialogs.ShowCalcFieldDialog(Field))
        return;
    // Items refer to a calculated field by name, so a rename has to be carried over to them.
    // Changing "Sum" to "Total" calls ReplaceFieldName with both names and redraws the items. An
    // unchanged name, or a field that had none before, skips this.
    if (!OldName.empty() && OldName != Field.FieldName()) {
        FBrowserItems->ReplaceFieldName(OldName, Field.FieldName());
        FillBrowserItems();
    }
    // Runs after every accepted edit, since the expression may have changed even where the name
    // did not.
    FillCalcFields();
}

// Writes one value per list and column, under the same four names that RestoreColumns reads.
void TBrowserItemsForm::SaveColumns()
{
    FStorage->WriteInteger(ItemsColumnWidth1, FListViewBrowserItems->columnWidth(0));
    FStorage->WriteInteger(ItemsColumnWidth2, FListViewBrowserItems->columnWidth(1));
    FStorage->WriteInteger(CalcColumnWidth1, FListViewCalcFields->columnWidth(0));
    FStorage->WriteInteger(CalcColumnWidth2, FListViewCalcFields->columnWidth(1));
}

void TBrowserItemsForm::RestoreColumns()
{
    // The two arrays run in parallel, and the column is the index modulo 2: index 0 and 1 are the
    // columns of the items list, 2 and 3 those of the calculated fields. A new entry must keep
    // this pairing.
    QTreeWidget* Lists[] = {FListViewBrowserItems, FListViewBrowserItems, FListViewCalcFields,
                            FListViewCalcFields};
    const char* Names[] = {ItemsColumnWidth1, ItemsColumnWidth2, CalcColumnWidth1,
                           CalcColumnWidth2};
    for (int I = 0; I < 4; ++I) {
        const int Column = I % 2;
        // The present width is passed as the fallback value, so a column with nothing stored keeps
        // its size.
        Lists[I]->setColumnWidth(Column,
                                 FStorage->ReadInteger(Names[I], Lists[I]->columnWidth(Column)));
    }
}

// Items is changed only by WriteBack after OK; until then all edits, including those of the nested
// dialogs, live in the form's copy.
bool ShowBrowserItemsDialog(const std::string& DatasetName, TBrowserItems& Items,
                            TDataSet* EtalonDataset, TDatabaseInterfaces* Interfaces,
                            TLinkedDataset* LinkedDataset, const TBrowserItemDialogs& Dialogs)
{
    TBrowserItemsForm Form(Dialogs, QApplication::activeWindow());
    Form.Setup(DatasetName, Items, EtalonDataset, Interfaces, LinkedDataset);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    Form.WriteBack(Items);
    return true;
}

void InstallBrowserItemsDialogs(TBrowserItemDialogs& Dialogs)
{
    // The form needs the registry itself to open its nested dialogs, so the lambda captures
    // Dialogs by reference. It is stored in that same object and must not be copied to one that
    // outlives it.
    Dialogs.SetItemsDialog([&Dialogs](const std::string& DatasetName, TBrowserItems& Items,
                                      TDataSet* EtalonDataset, TDatabaseInterfaces* Interfaces,
                                      TLinkedDataset* LinkedDataset) {
        return ShowBrowserItemsDialog(DatasetName, Items, EtalonDataset, Interfaces, LinkedDataset,
                                      Dialogs);
    });
    Dialogs.SetSeparatorDialog(ShowSeparatorDialog);
    Dialogs.SetItemLinksDialog(ShowItemLinksDialog);
    Dialogs.SetFieldChoiceDialog(ShowBrowserFieldDialog);
}

// Clears the four entries set by InstallBrowserItemsDialogs; the two lists have to be kept in step
// when a dialog is added.
void UninstallBrowserItemsDialogs(TBrowserItemDialogs& Dialogs)
{
    Dialogs.SetItemsDialog({});
    Dialogs.SetSeparatorDialog({});
    Dialogs.SetItemLinksDialog({});
    Dialogs.SetFieldChoiceDialog({});
}

} // namespace ovl
