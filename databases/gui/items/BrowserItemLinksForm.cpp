/*
 * Edits the default link and the ordered conditional links of one item, working on private copies.
 * Setup takes the copies and the lookup context, and FillGrid then draws the grid from
 * FMultiLinks, where grid row and vector index are the same number. Adding, editing and deleting
 * change the vector first and refill the grid after, so the two stay in step. ShowItemLinksDialog
 * calls WriteBack only after OK, which makes cancelling free of side effects.
 */
#include "databases/gui/items/BrowserItemLinksForm.h"

#include "controls/HelpLink.h"
#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/BrowserItemConditionalLinkForm.h"
#include "databases/gui/items/BrowserItemLinkForm.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/linked/LinkedDataset.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SLinksHelpTopic = "Chapter18-9.htm#pic-18-81";
constexpr int LinksRowHeight = 20;

// Texts right of the number column start after one blank, as the fixed
// row's do.
QString LinksCellString(int Column, const std::string& Text)
{
    return Column == 0 ? ToQString(Text) : QString(' ') + ToQString(Text);
}

QTableWidgetItem* LinksGridCell(int Column, const std::string& Text)
{
    // Setting the flags without Qt::ItemIsEditable keeps the cell selectable but read-only;
    // changes go through the link dialog.
    auto* Cell = new QTableWidgetItem(LinksCellString(Column, Text));
    Cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    Cell->setTextAlignment(Column == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return Cell;
}

} // namespace

TBrowserItemLinksForm::TBrowserItemLinksForm(QWidget* parent)
    : QDialog(parent), FHelpLink(std::make_unique<THelpLink>())
{
    FHelpLink->SetLink(SLinksHelpTopic);
    setWindowTitle(QString::fromUtf8(SLinksCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    // Negated because QFont::setPixelSize accepts only a positive size.
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    setFixedSize(634, 241);

    // Starts with the single placeholder row that FillGrid also keeps when there are no links.
    FDrawGrid = new QTableWidget(1, 4, this);
    FDrawGrid->setGeometry(8, 8, 505, 225);
    FDrawGrid->verticalHeader()->hide();
    FDrawGrid->verticalHeader()->setDefaultSectionSize(LinksRowHeight);
    FDrawGrid->horizontalHeader()->setFixedHeight(LinksRowHeight + 2);
    FDrawGrid->horizontalHeader()->setHighlightSections(false);
    FDrawGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FDrawGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FDrawGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDrawGrid->setWordWrap(false);
    FDrawGrid->setTextElideMode(Qt::ElideRight);
    for (int Column = 0; Column < 4; ++Column) {
        auto* Header = new QTableWidgetItem(LinksCellString(Column, ColumnCaptions[Column]));
        Header->setTextAlignment(Column == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        FDrawGrid->setHorizontalHeaderItem(Column, Header);
        // The four widths add up to 501 pixels, inside a grid 505 wide.
        FDrawGrid->setColumnWidth(Column, ColumnWidths[Column]);
    }
    // Moving to another row can change whether a link is current, so Edit and Delete follow the
    // current cell.
    connect(FDrawGrid, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    // A double click on the placeholder row finds no current link and does nothing.
    connect(FDrawGrid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (CurrentLink() >= 0)
            EditLink();
    });

    auto MakeButton = [this](const char* Text, int Y) {
        auto* Button = new QPushButton(QString::fromUtf8(Text), this);
        // The column of buttons starts 8 pixels right of the grid (8 + 505 + 8 = 521) and ends at
        // 626, 8 short of the form's width of 634.
        Button->setGeometry(521, Y, 105, 25);
        // In a QDialog a focused auto-default button would take the Enter key; switching this off
        // leaves Enter to OK, made the default below.
        Button->setAutoDefault(false);
        return Button;
    };
    FButtonDefault = MakeButton(SLinksDefault, 8);
    FButtonAdd = MakeButton(SLinksAdd, 44);
    FButtonEdit = MakeButton(SLinksEdit, 74);
    FButtonDelete = MakeButton(SLinksDelete, 104);
    FButtonOK = MakeButton(SLinksOK, 178);
    FButtonCancel = MakeButton(SLinksCancel, 208);
    FButtonOK->setDefault(true);
    connect(FButtonDefault, &QPushButton::clicked, this, [this] { EditDefaultLink(); });
    connect(FButtonAdd, &QPushButton::clicked, this, [this] { AddLink(); });
    connect(FButtonEdit, &QPushButton::clicked, this, [this] { EditLink(); });
    connect(FButtonDelete, &QPushButton::clicked, this, [this] { DeleteLink(); });
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the buttons are made, because FillGrid ends in UpdateButtons, which dereferences
    // them.
    FillGrid();
    FDrawGrid->setFocus();
}

// Defined here, where THelpLink is a complete type for the unique_ptr to delete.
TBrowserItemLinksForm::~TBrowserItemLinksForm() = default;

void TBrowserItemLinksForm::Setup(const TBrowserItem& Item, TBrowserSubMode ASubMode,
                                  const std::vector<std::string>& AMasterFieldNames,
                                  TDatabaseInterfaces* AInterfaces, TLinkedDatabase& Database,
                                  TDatabaseInterface& DatabaseInterface)
{
    FInterfaces = AInterfaces;
    FSubMode = ASubMode;
    FDefaultLink = Item.DefaultLink();
    FMultiLinks = Item.MultiLinks();
    FLinkedDatabase = &Database;
    FLinkedInterface = &DatabaseInterface;
    FAvailableDatasets = Database.GetDatasets();
    FMasterFieldNames = AMasterFieldNames;
    // All the fields above must be set first: drawing the dataset column calls DatasetNameOf,
    // which reads the available datasets, the database and the interface.
    FillGrid();
    // FillGrid keeps the former row, so a newly loaded item is put back on its first link
    // explicitly.
    FDrawGrid->setCurrentCell(0, 0);
    UpdateButtons();
}

void TBrowserItemLinksForm::WriteBack(TBrowserItem& Item) const
{
    Item.DefaultLink() = FDefaultLink;
    Item.MultiLinks() = FMultiLinks;
}

// Resolves the link's dataset id to a name in two ways. A link into the form's own interface and
// database is looked up in FAvailableDatasets; another goes through FInterfaces. For example, with
// the form on database 3, a link with database id 0 or 3 searches the local list, while one with
// id 7 asks FindDataset for database 7. An unresolved id gives an empty string, so the cell stays
// blank.
std::string TBrowserItemLinksForm::DatasetNameOf(const TDatasetLinkVariant& Link) const
{
    // A null interface id stands for the form's own interface, just as a database id of zero or
    // below stands for its own database.
    const bool OwnInterface =
        Link.LinkInterfaceID == GUID_NULL ||
        (FLinkedInterface != nullptr && Link.LinkInterfaceID == FLinkedInterface->Id());
    const bool OwnDatabase =
        Link.LinkDatabaseID <= 0 ||
        (FLinkedDatabase != nullptr && Link.LinkDatabaseID == FLinkedDatabase->Id());
    if (OwnInterface && OwnDatabase) {
        for (const TNamedDataset& Named : FAvailableDatasets)
            if (Named.second != nullptr && Named.second->ID() == Link.LinkDatasetID)
                return Named.first;
        return {};
    }
    // A link into another database names a dataset of that database: the
    // same id here would be a stranger's.
    if (FInterfaces == nullptr || FLinkedInterface == nullptr || FLinkedDatabase == nullptr)
        return {};
    // Only one of the two parts may be foreign; the part that is the form's own is filled in with
    // the real id, since the link may hold a null or non-positive one.
    const TGUID Interface = OwnInterface ? FLinkedInterface->Id() : Link.LinkInterfaceID;
    const std::int32_t Database = OwnDatabase ? FLinkedDatabase->Id() : Link.LinkDatabaseID;
    const TLinkedDataset* Found = FInterfaces->FindDataset(Interface, Database, Link.LinkDatasetID);
    return Found != nullptr ? Found->Name() : std::string();
}

std::string TBrowserItemLinksForm::CellText(int Row, int Column) const
{
    // Also covers the placeholder row: without links, row 0 is already past the end and all its
    // cells are empty.
    if (Row < 0 || Row >= int(FMultiLinks.size()))
        return {};
    const TDatasetLinkVariant& Link = FMultiLinks[std::size_t(Row)];
    switch (Column) {
    case 0:
        // Numbers are shown from 1, so the link at index 0 reads "1".
        return std::to_string(Row + 1);
    case 1:
        return Link.Condition;
    case 2:
        return DatasetNameOf(Link);
    case 3:
        return Link.LinkField;
    default:
        return {};
    }
}

int TBrowserItemLinksForm::CurrentLink() const
{
    const int Row = FDrawGrid->currentRow();
    return Row >= 0 && Row < int(FMultiLinks.size()) ? Row : -1;
}

void TBrowserItemLinksForm::FillGrid()
{
    // Read before the row count changes, because removing rows can move the current cell.
    const int Current = FDrawGrid->currentRow();
    const int Rows = std::max(1, int(FMultiLinks.size()));
    FDrawGrid->setRowCount(Rows);
    for (int Row = 0; Row < Rows; ++Row)
        for (int Column = 0; Column < 4; ++Column)
            FDrawGrid->setItem(Row, Column, LinksGridCell(Column, CellText(Row, Column)));
    // Clamping keeps a valid row after a deletion: with three links and the last deleted, row 2
    // becomes row 1. A current row of -1, as on the first fill, becomes 0.
    FDrawGrid->setCurrentCell(std::clamp(Current, 0, Rows - 1),
                              std::max(0, FDrawGrid->currentColumn()));
    // Called directly because the current cell may not have moved, in which case no signal comes.
    // Deleting the only link leaves the grid on row 0 but must disable Edit and Delete.
    UpdateButtons();
}

void TBrowserItemLinksForm::UpdateButtons()
{
    const bool HasLink = CurrentLink() >= 0;
    FButtonEdit->setEnabled(HasLink);
    FButtonDelete->setEnabled(HasLink);
}

void TBrowserItemLinksForm::EditDefaultLink()
{
    // The result is not needed: the default link has no row in the grid, and a cancelled dialog
    // leaves the copy as it was.
    ShowDefaultLinkDialog(FDefaultLink, FSubMode, FLinkedInterface, FInterfaces, FLinkedDatabase);
}

void TBrowserItemLinksForm::AddLink()
{
    // The new link stays local until its dialog is accepted, so a cancel leaves no half-filled
    // entry in the list.
    TDatasetLinkVariant Link;
    Link.LinkDatasetID = -1;
    if (!ShowConditionalLinkDialog(Link, FSubMode, FMasterFieldNames, FInterfaces, FLinkedDatabase,
                                   FLinkedInterface))
        return;
    FMultiLinks.push_back(Link);
    FillGrid();
    // Moves to the new link, which push_back placed last; FillGrid alone would stay on the old
    // row.
    FDrawGrid->setCurrentCell(int(FMultiLinks.size()) - 1, 0);
}

void TBrowserItemLinksForm::EditLink()
{
    const int Index = CurrentLink();
    if (Index < 0)
        return;
    // The dialog receives the vector's own element, so FMultiLinks must not grow or shrink while
    // it is open.
    if (ShowConditionalLinkDialog(FMultiLinks[std::size_t(Index)], FSubMode, FMasterFieldNames,
                                  FInterfaces, FLinkedDatabase, FLinkedInterface))
        FillGrid();
}

void TBrowserItemLinksForm::DeleteLink()
{
    const int Index = CurrentLink();
    if (Index < 0)
        return;
    FMultiLinks.erase(FMultiLinks.begin() + Index);
    // Later links have shifted down by one index, so every row's number and text is drawn again.
    FillGrid();
}

bool ShowItemLinksDialog(TBrowserItem& Item, TBrowserSubMode SubMode,
                         const std::vector<std::string>& MasterFieldNames,
                         TDatabaseInterfaces* Interfaces, TLinkedDatabase& Database,
                         TDatabaseInterface& DatabaseInterface)
{
    TBrowserItemLinksForm Form(QApplication::activeWindow());
    Form.Setup(Item, SubMode, MasterFieldNames, Interfaces, Database, DatabaseInterface);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    Form.WriteBack(Item);
    return true;
}

} // namespace ovl
