#pragma once
// The links of a link item: its default link and its conditional links in
// a grid, each edited in its own dialog. The form works on copies that
// replace the item's links only on OK.

#include "databases/browser/BrowserItemTypes.h"
#include "databases/browser/DatasetLinkVariant.h"
#include "databases/linked/LinkedDatabase.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

namespace ovl {

class TBrowserItem;
class TDatabaseInterface;
class TDatabaseInterfaces;
class THelpLink;

/// The form "Множественные связи".
class TBrowserItemLinksForm : public QDialog {
public:
    /// The captions of the grid's fixed row, left to right.
    static constexpr const char* ColumnCaptions[4] = {"N", "Условие связи", "Связанный набор",
                                                      "Поле связи"};
    /// The designed widths of the grid's columns, pixels.
    static constexpr int ColumnWidths[4] = {30, 120, 160, 191};

    explicit TBrowserItemLinksForm(QWidget* parent = nullptr);
    ~TBrowserItemLinksForm() override;

    /// Takes copies of Item's links; sources are chosen among AInterfaces
    /// (not owned; may be nullptr), a link without a database meaning
    /// Database of DatabaseInterface (both must outlive the form); the
    /// condition offers MasterFieldNames.
    void Setup(const TBrowserItem& Item, TBrowserSubMode ASubMode,
               const std::vector<std::string>& AMasterFieldNames, TDatabaseInterfaces* AInterfaces,
               TLinkedDatabase& Database, TDatabaseInterface& DatabaseInterface);
    /// Replaces Item's default and conditional links by the copies.
    void WriteBack(TBrowserItem& Item) const;

    /// The copy of the default link.
    const TDatasetLinkVariant& DefaultLink() const { return FDefaultLink; }
    /// The copies of the conditional links.
    const TDatasetLinkVariants& MultiLinks() const { return FMultiLinks; }
    /// The datasets of the database, by name.
    const std::vector<TNamedDataset>& AvailableDatasets() const { return FAvailableDatasets; }

    /// The grid: the fixed row as its header, a row per conditional link
    /// (one empty row without links).
    QTableWidget& DrawGrid() const { return *FDrawGrid; }
    /// The text a cell shows (Row counts the link rows from 0).
    std::string CellText(int Row, int Column) const;
    /// The link of the grid's current row; -1 when the row holds none.
    int CurrentLink() const;
    QPushButton& ButtonDefault() const { return *FButtonDefault; }
    QPushButton& ButtonAdd() const { return *FButtonAdd; }
    QPushButton& ButtonEdit() const { return *FButtonEdit; }
    QPushButton& ButtonDelete() const { return *FButtonDelete; }
    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    /// The form's help topic.
    THelpLink& HelpLink() const { return *FHelpLink; }

    /// "По умолчанию...": the default-link dialog on the copy.
    void EditDefaultLink();
    /// "Добавить...": a new link, appended after OK of its dialog.
    void AddLink();
    /// "Изменить..." (and a double click on the grid): the current link.
    void EditLink();
    /// "Удалить": removes the current link; the later ones move up.
    void DeleteLink();

private:
    void FillGrid();
    void UpdateButtons();
    std::string DatasetNameOf(const TDatasetLinkVariant& Link) const;

    std::unique_ptr<THelpLink> FHelpLink;
    TDatabaseInterfaces* FInterfaces = nullptr;
    std::vector<TNamedDataset> FAvailableDatasets;
    TLinkedDatabase* FLinkedDatabase = nullptr;
    TDatabaseInterface* FLinkedInterface = nullptr;
    TDatasetLinkVariant FDefaultLink;
    TDatasetLinkVariants FMultiLinks;
    std::vector<std::string> FMasterFieldNames;
    TBrowserSubMode FSubMode = smLink;

    QTableWidget* FDrawGrid;
    QPushButton* FButtonDefault;
    QPushButton* FButtonAdd;
    QPushButton* FButtonEdit;
    QPushButton* FButtonDelete;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
};

/// Runs the links dialog on Item through the dialog service (see
/// TBrowserItemLinksForm::Setup). True after OK with Item's links
/// replaced; false (Item untouched) after cancel.
bool ShowItemLinksDialog(TBrowserItem& Item, TBrowserSubMode SubMode,
                         const std::vector<std::string>& MasterFieldNames,
                         TDatabaseInterfaces* Interfaces, TLinkedDatabase& Database,
                         TDatabaseInterface& DatabaseInterface);

} // namespace ovl
