#pragma once
// The whole item list of a browser or a dataset with its calculated fields:
// items added, removed, reset to the dataset's fields and edited one by one
// in their own dialogs. The form works on a copy that replaces the list
// only on OK.

#include <QDialog>

#include <memory>
#include <string>

class QAction;
class QMenu;
class QPushButton;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ovl {

class TBrowserItemDialogs;
class TBrowserItems;
class TDataSet;
class TDataSource;
class TDatabaseInterfaces;
class THelpLink;
class TLinkedDataset;
class TStorage;

/// The form "Главные элементы просмотра" (or "Элементы просмотра "<name>"").
class TBrowserItemsForm : public QDialog {
public:
    /// The storage's names of the two lists' column widths, pixels.
    static constexpr const char* ItemsColumnWidth1 = "BrowserItemsColumnWidth1";
    static constexpr const char* ItemsColumnWidth2 = "BrowserItemsColumnWidth2";
    static constexpr const char* CalcColumnWidth1 = "CalcFieldsColumnWidth1";
    static constexpr const char* CalcColumnWidth2 = "CalcFieldsColumnWidth2";
    /// The image of a calculated field in the shared small images.
    static constexpr int CalcFieldImage = 955;

    /// The form; Dialogs (not owned; must outlive the form) edit single
    /// items, separators and calculated fields.
    explicit TBrowserItemsForm(const TBrowserItemDialogs& Dialogs, QWidget* parent = nullptr);
    ~TBrowserItemsForm() override;

    /// Takes a copy of Items; the caption names ADatasetName when given.
    /// AEtalonDataset (may be nullptr) gives the fields, and the item dialog
    /// shows it; AInterfaces and ALinkedDataset (not owned; may be nullptr)
    /// are handed to the item dialog.
    void Setup(const std::string& ADatasetName, const TBrowserItems& Items,
               TDataSet* AEtalonDataset, TDatabaseInterfaces* AInterfaces,
               TLinkedDataset* ALinkedDataset);
    /// Replaces Items' items and calculated fields by copies of the work.
    void WriteBack(TBrowserItems& Items) const;

    /// The working copy (owned).
    TBrowserItems& BrowserItems() const { return *FBrowserItems; }
    TDataSet* EtalonDataset() const { return FEtalonDataset; }
    /// The data source of the etalon dataset, which the item dialog shows.
    TDataSource& DataSource() const { return *FDataSource; }
    /// True while a list is being filled (check boxes then change nothing).
    bool BrowserItemsListChanging() const { return FBrowserItemsListChanging; }

    /// Items: a row per item (caption, field name), checked when visible,
    /// with the image of its view; field rows indented when any separator
    /// is listed.
    QTreeWidget& ListViewBrowserItems() const { return *FListViewBrowserItems; }
    /// Calculated fields: a row per field (name, expression).
    QTreeWidget& ListViewCalcFields() const { return *FListViewCalcFields; }
    /// Between the item list (above) and the calculated fields.
    QSplitter& Splitter() const { return *FSplitter; }
    /// The item actions, each shown by its two-line hint.
    QToolBar& ToolBar() const { return *FToolBar; }
    /// The calculated fields' actions, above their list.
    QToolBar& CalcToolBar() const { return *FCalcToolBar; }
    /// The popup menus of the two lists.
    QMenu& PopupMenuItems() const { return *FPopupMenuItems; }
    QMenu& PopupMenuCalcFields() const { return *FPopupMenuCalcFields; }
    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    TStorage& Storage() const { return *FStorage; }
    /// The form's help topic.
    THelpLink& HelpLink() const { return *FHelpLink; }
    /// Whether row Row of the item list is indented one step.
    bool RowIndented(int Row) const;

    /// The actions, run by the tool bars, the popup menus and double clicks
    /// (properties on the item list, edit on the calculated fields); each is
    /// enabled while it has something to work on.
    QAction& BrowserItemProperties() const { return *FBrowserItemProperties; }
    QAction& BrowserMakeDefault() const { return *FBrowserMakeDefault; }
    QAction& BrowserItemAdd() const { return *FBrowserItemAdd; }
    QAction& BrowserItemSeparator() const { return *FBrowserItemSeparator; }
    QAction& BrowserItemDelete() const { return *FBrowserItemDelete; }
    QAction& CalcFieldAdd() const { return *FCalcFieldAdd; }
    QAction& CalcFieldRemove() const { return *FCalcFieldRemove; }
    QAction& CalcFieldEdit() const { return *FCalcFieldEdit; }

private:
    QAction* MakeAction(const char* Caption, const char* Hint, void (TBrowserItemsForm::*Run)());
    void BuildLists();
    void FillBrowserItems();
    void FillCalcFields();
    void SelectLastRow(QTreeWidget& List);
    void UpdateActions();
    void ItemCheckChanged(QTreeWidgetItem* Row, int Column);
    int SelectedIndex(const QTreeWidget& List) const;
    void SaveColumns();
    void RestoreColumns();

    void DoItemProperties();
    void DoMakeDefault();
    void DoItemAdd();
    void DoItemSeparator();
    void DoItemDelete();
    void DoCalcFieldAdd();
    void DoCalcFieldRemove();
    void DoCalcFieldEdit();

    const TBrowserItemDialogs& FDialogs;
    std::unique_ptr<THelpLink> FHelpLink;
    std::unique_ptr<TBrowserItems> FBrowserItems;
    std::unique_ptr<TDataSource> FDataSource;
    TDataSet* FEtalonDataset = nullptr;
    TLinkedDataset* FLinkedDataset = nullptr;
    TDatabaseInterfaces* FInterfaces = nullptr;
    bool FBrowserItemsListChanging = false;

    QToolBar* FToolBar;
    QToolBar* FCalcToolBar;
    QSplitter* FSplitter;
    QTreeWidget* FListViewBrowserItems;
    QTreeWidget* FListViewCalcFields;
    QMenu* FPopupMenuItems;
    QMenu* FPopupMenuCalcFields;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
    TStorage* FStorage;
    QAction* FBrowserItemProperties;
    QAction* FBrowserMakeDefault;
    QAction* FBrowserItemAdd;
    QAction* FBrowserItemSeparator;
    QAction* FBrowserItemDelete;
    QAction* FCalcFieldAdd;
    QAction* FCalcFieldRemove;
    QAction* FCalcFieldEdit;
};

/// Runs the item-list dialog on Items through the dialog service (see
/// TBrowserItemsForm::Setup), single items edited through Dialogs. True
/// after OK with Items replaced by the work; false (Items untouched) after
/// cancel, whatever was done inside.
bool ShowBrowserItemsDialog(const std::string& DatasetName, TBrowserItems& Items,
                            TDataSet* EtalonDataset, TDatabaseInterfaces* Interfaces,
                            TLinkedDataset* LinkedDataset, const TBrowserItemDialogs& Dialogs);

/// Makes the item-list, separator, links and field-choice dialogs of this
/// library those of Dialogs (the item-list dialog edits single items
/// through Dialogs itself).
void InstallBrowserItemsDialogs(TBrowserItemDialogs& Dialogs);
/// Takes the dialogs InstallBrowserItemsDialogs put back out of Dialogs.
void UninstallBrowserItemsDialogs(TBrowserItemDialogs& Dialogs);

} // namespace ovl
