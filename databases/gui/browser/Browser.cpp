/*
 * Turns the items of a browser into a live view of a dataset: a grid whose columns, pick lists and
 * lookup drop-downs are set from the items, or a property tree for the current record. Rebuild
 * opens the dataset, applies the items to it and fills one of the two views, which are made once
 * and then reused. Reports from the data link arrive in LinkActiveChanged and LinkDataEvent, which
 * refill lookup parameters and ask for another Rebuild when needed. FColumnItems runs parallel to
 * the grid's columns and FLookupSources holds what their drop-downs read, so both are renewed
 * together with the columns.
 */
#include "databases/gui/browser/Browser.h"

#include "base/Log.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/CustomBrowserDataset.h"
#include "databases/gui/browser/BrowserLink.h"
#include "databases/gui/browser/DBPropertyTree.h"
#include "databases/gui/grid/BrowserGrid.h"
#include "databases/gui/grid/BrowserGridClasses.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "databases/linked/LinkedDataset.h"
#include "figures/Figure.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Param.h"
#include "platform/dataset/Params.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TextCase.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

namespace ovl {

namespace {

constexpr const char* DefaultGridClassName = "TBrowserGrid";
constexpr const char* FormFontFace = "MS Sans Serif";
constexpr int FormFontPoints = 8;
// Lists of up to this many entries drop down whole; longer ones show 8.
constexpr int WholeListRows = 10;
constexpr int LongListRows = 8;
// The texts read as checked and unchecked when the item names none.
constexpr const char* DefaultValueChecked = "True;T;Yes;Y;Ok";
constexpr const char* DefaultValueUnchecked = "False;F;No;N;None";

// Takes the field name first and the reason second.
constexpr const char* SLookupLeftOut = "Список подстановки поля \"%s\" не открыт: %s";

// The rows of the lookup dataset find gives (owned by the caller; none where find gives
// none). A list that cannot open leaves its column without a drop-down and the browser
// still shows; the log says which list is missing and why.
template <class TFind>
std::unique_ptr<TDataSet> OpenLookup(const std::string& fieldName, TFind find)
{
    // A lookup that find does not know ends quietly with no rows. A null result of Open takes its
    // reason from StatusString and an exception takes it from its own text; both reach the log
    // below.
    std::unique_ptr<TDataSet> rows;
    std::string failure;
    try {
        TLinkedDataset* linked = find();
        if (linked == nullptr)
            return nullptr;
        rows.reset(linked->Open(nullptr, false));
        if (!rows)
            failure = linked->StatusString();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty())
        WriteToLog(Format(SLookupLeftOut, fieldName, failure), lpNone);
    return rows;
}

// A count of 10 gives 10 rows, while 11 already gives 8.
int ListRows(int count)
{
    return count <= WholeListRows ? count : LongListRows;
}

int LookupRows(int recordCount)
{
    // An empty list still drops down with one row. A negative count is no usable size and gets the
    // 8 rows of a long list.
    if (recordCount == 0)
        return 1;
    return recordCount > 0 ? ListRows(recordCount) : LongListRows;
}

// The names of a ";"-separated list, empty positions kept: ";B" is "" and "B".
std::vector<std::string> SplitKeepingEmpty(const std::string& text)
{
    // Positions matter to FeedLookupParams, so nothing is dropped: "A;;B" gives "A", "" and "B",
    // "A;" gives "A" and "", and an empty text gives one empty name.
    std::vector<std::string> names;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find(';', start);
        names.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}

// The same two views for which AddColumns sets up a lookup column.
bool IsLookupView(TFieldView view)
{
    return view == fvLookupCombo || view == fvLookupList_Obsolete;
}

void FillStrings(TStrings& target, const std::vector<std::string>& values)
{
    target.Clear();
    for (const std::string& value : values)
        target.Add(value);
}

} // namespace

/// A lookup column's dataset, opened for the column and owned here.
struct TBrowser::TLookupSource {
    // Belongs to the grid and dies with its columns. BuildGrid clears the columns before it drops
    // these records, so dropping them must not touch this pointer.
    TColumn* Column = nullptr;
    std::unique_ptr<TDataSet> Dataset;
    // Declared after Dataset and therefore destroyed before it, so the source does not outlive the
    // rows it points to.
    TDataSource Source;
};

TBrowser::TBrowser(QWidget* parent)
    : QWidget(parent), FDataLink(std::make_unique<TBrowserLink>(*this)),
      FItems(std::make_unique<TBrowserItems>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent returns without painting when the grid is visible, so the widget cannot promise
    // Qt that it fills all its pixels.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TBrowser::~TBrowser()
{
    // The views go first: their columns and rows refer to the lookup
    // sources, the items and the link kept here.
    delete FDBGrid;
    // Other methods test these pointers before they use a view, so neither may be left pointing at
    // a freed widget. Leaving the deletion to QWidget would be too late: the base destructor runs
    // after the members of this class are gone.
    FDBGrid = nullptr;
    delete FDBTree;
    FDBTree = nullptr;
    FDataLink.reset();
    FLookupSources.clear();
}

TDataSource* TBrowser::DataSource() const
{
    return FDataLink->DataSource();
}

void TBrowser::SetDataSource(TDataSource* Value)
{
    FDataLink->SetDataSource(Value);
}

bool TBrowser::ReadOnly() const
{
    return FDataLink->ReadOnly();
}

void TBrowser::SetReadOnly(bool Value)
{
    FDataLink->SetReadOnly(Value);
    if (FDBGrid)
        FDBGrid->SetReadOnly(Value);
    if (FDBTree)
        FDBTree->SetReadOnly(Value);
}

// Only the items change here; the view follows at the next Rebuild. The map entries are nulled
// because Assign may replace the items they point to, but the map keeps its size so that its
// positions still match the grid's columns. The layout event then feeds the lookup parameters from
// the new items, provided the link is active.
void TBrowser::SetItems(const TBrowserItems& Value)
{
    if (&Value != FItems.get())
        FItems->Assign(Value);
    FColumnItems.assign(FColumnItems.size(), nullptr);
    LinkDataEvent(deLayoutChange);
}

void TBrowser::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    if (FDBGrid)
        FDBGrid->setFrameShape(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    if (FDBTree)
        FDBTree->setFrameShape(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TBrowser::SetGridOptions(TDBGridOptions Value)
{
    FGridOptions = Value;
    if (FDBGrid)
        FDBGrid->SetOptions(Value);
}

// The comparison ignores case, so "tbrowsergrid" counts as the default too.
bool TBrowser::GridClassNameStored() const
{
    return !SameText(FGridClassName, DefaultGridClassName);
}

void TBrowser::SetListDelimiterPos(int Value)
{
    FListDelimiterPos = Value;
    if (FDBTree)
        FDBTree->SetSourceWidth(Value);
}

// Also nullptr in grid style until the first build has made the grid. A grid kept hidden behind
// the record form is not given out.
TBrowserGrid* TBrowser::GetDBGrid() const
{
    return FStyle == bsGrid ? FDBGrid : nullptr;
}

TDBPropertyTree* TBrowser::GetDBList() const
{
    return FStyle != bsGrid ? FDBTree : nullptr;
}

TDataSet* TBrowser::GetDataSet() const
{
    try {
        return FDataLink->DataSet();
    } catch (const std::exception&) {
        // A source whose dataset cannot be told gives the browser none to show: it shows
        // empty, as with no source at all.
        return nullptr;
    }
}

// A selected column without a field, such as a separator, gives nullptr as well.
TField* TBrowser::GetSelectedField() const
{
    if (FStyle != bsGrid || !FDBGrid)
        return nullptr;
    TColumn* column = FDBGrid->SelectedColumn();
    return column ? column->Field() : nullptr;
}

std::string TBrowser::GetSelectedFieldName() const
{
    TField* field = GetSelectedField();
    return field ? field->FieldName() : std::string();
}

int TBrowser::GetImageIndex() const
{
    if (FStyle == bsGrid)
        return GridImageIndex;
    return FStyle == bsList ? ListImageIndex : -1;
}

void TBrowser::CalculateColumnWidth(int Column)
{
    if (FDBGrid)
        FDBGrid->CalculateColumnWidth(Column);
}

// An index outside the map gives nullptr, and so does each column after SetItems or after a build
// from default items, until a later Rebuild fills the map from lasting items.
TBrowserItem* TBrowser::ColumnItem(int Column) const
{
    if (Column < 0 || Column >= static_cast<int>(FColumnItems.size()))
        return nullptr;
    return FColumnItems[static_cast<std::size_t>(Column)];
}

// Without a dataset the views stay as they are. With one, its controls are disabled for the whole
// build, and the cleanup below runs on each way out, exceptions included.
void TBrowser::Rebuild()
{
    if (FRebuilding)
        return;
    FRebuilding = true;
    // Must be read before MakeDefault fills the list, because afterwards the count no longer tells
    // default items from the owner's. Default items live for one build only, so the next Rebuild
    // makes them anew from the dataset it finds.
    const bool defaultItems = FItems->Count() == 0;
    TDataSet* dataset = GetDataSet();
    bool controlsDisabled = false;
    // Captures by reference, so it sees whether the controls were in fact disabled by the time it
    // runs. FRebuilding is cleared last: a Rebuild asked for while the controls are being enabled
    // returns at once.
    auto finish = [&] {
        if (controlsDisabled)
            dataset->EnableControls();
        if (defaultItems) {
            FItems->Clear();
            // The default items are gone: the columns keep no items.
            FColumnItems.assign(FColumnItems.size(), nullptr);
        }
        FRebuilding = false;
    };
    const TScopeExit finishing(finish);
    if (defaultItems)
        FItems->MakeDefault(dataset);
    if (dataset) {
        dataset->DisableControls();
        controlsDisabled = true;
        try {
            dataset->Open();
        } catch (const std::exception&) {
            // Swallowed: a dataset that cannot open is shown empty.
        }
        // Comes before the view is built, so that the columns are made from fields the items have
        // already been applied to.
        FItems->ApplyToDataset(dataset);
        if (FStyle != bsGrid)
            BuildRecordForm(dataset);
        else
            BuildGrid(dataset);
        // Moves the focus on from the browser itself. A view that already holds the focus is left
        // alone.
        if (hasFocus())
            focusNextChild();
        // The failed Open above may have left the dataset closed.
        if (dataset->Active())
            dataset->Resync();
    }
}

// The tree is made on first use, hidden until it is set up, and kept for later builds. Data
// source, label style, frame and read-only state are set again each time, since they may have
// changed while the grid was shown. The dataset is not needed as an argument because the tree
// reads through the data source.
void TBrowser::BuildRecordForm(TDataSet* /*Dataset*/)
{
    if (FDBGrid)
        FDBGrid->hide();
    if (!FDBTree) {
        FDBTree = new TDBPropertyTree(this);
        FDBTree->hide();
        FDBTree->setGeometry(rect());
        FDBTree->SetOffice11(true);
        QFont font(ToQString(SubstituteFaceName(FormFontFace)));
        font.setPointSize(FormFontPoints);
        FDBTree->setFont(font);
        FDBTree->SetSourceWidth(FListDelimiterPos);
    }
    FDBTree->SetDataSource(DataSource());
    FDBTree->SetLabelStyle(FLabelStyle);
    FDBTree->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    FDBTree->SetReadOnly(ReadOnly());
    FDBTree->show();
    // Switched off only while the items are replaced and switched on again right after.
    FDBTree->SetPreserveActiveProperty(false);
    // Its lists are looked up in this browser's interfaces.
    FDBTree->BrowserItems().SetBrowser(this);
    FDBTree->SetBrowserItems(*FItems);
    FDBTree->SetPreserveActiveProperty(true);
}

// Runs only while there is no grid, so a class name or registry set later does not replace a grid
// already made. The result is a child of the browser, which frees it.
TBrowserGrid& TBrowser::MakeGrid()
{
    std::unique_ptr<TCustomDBXGrid> made;
    if (FGridClasses)
        if (const TBrowserGridClasses::TGridFactory* factory = FGridClasses->Find(FGridClassName))
            made = (*factory)(this);
    // A missing registry, an unknown class name and a grid of another class all end with a null
    // pointer here, and the plain TBrowserGrid takes over. Ownership is released only for a grid
    // that is kept.
    auto* grid = dynamic_cast<TBrowserGrid*>(made.get());
    if (grid)
        made.release();
    else
        grid = new TBrowserGrid(this);
    made.reset(); // a foreign grid is not used
    grid->setParent(this);
    grid->SetBrowser(this);
    grid->setGeometry(rect());
    TDBGridOptions options = FGridOptions;
    // Masks a copy: FGridOptions keeps the editing flags, so GridOptions still returns what the
    // owner set.
    if (ReadOnly())
        options &= ~(dgEditing | dgAlwaysShowEditor);
    grid->SetOptions(options);
    grid->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    grid->SetColumnSelect(FGridColumnSelect);
    return *grid;
}

void TBrowser::BuildGrid(TDataSet* Dataset)
{
    if (FDBTree)
        FDBTree->hide();
    if (!FDBGrid)
        FDBGrid = &MakeGrid();
    TBrowserGrid& grid = *FDBGrid;
    grid.show();
    grid.SetDataSource(DataSource());
    grid.OnColumnMoved = [this](TCustomDBGrid&, int from, int to) { ColumnMoved(from, to); };
    // The order matters: columns hold pointers to the lookup sources, so they go before
    // DropLookupSources frees those. The item map is emptied along with them and AddColumns fills
    // both again from position 0.
    grid.Columns().Clear();
    FColumnItems.clear();
    DropLookupSources();
    grid.SetReadOnly(ReadOnly());
    InstallSelection(grid, Dataset);
    AddColumns(grid, *Dataset);
}

// Rows of a browser dataset stand for figures, so the grid keeps no selection of its own but reads
// and writes that of the figure the dataset gives at the time of the call. No figure reads as not
// selected. For other datasets nothing is installed.
void TBrowser::InstallSelection(TBrowserGrid& Grid, TDataSet* Dataset)
{
    auto* browserDataset = dynamic_cast<TCustomBrowserDataset*>(Dataset);
    if (!browserDataset)
        return;
    Grid.SetDisableDelete(true);
    Grid.OnGetRecordSelected = [browserDataset](QObject*, bool& Selected) {
        TFigure* figure = browserDataset->Figure();
        Selected = figure && figure->Selected();
    };
    Grid.OnSetRecordSelected = [this, browserDataset](QObject*, bool Selected) {
        if (TFigure* figure = browserDataset->Figure())
            figure->SetSelected(Selected);
        if (OnSelectionChanged)
            OnSelectionChanged(this);
    };
    // The grid learns through Cleared whether SelectNone did anything, and the event is raised
    // only if it did.
    Grid.OnClearSelection = [this, browserDataset](QObject*, bool& Cleared) {
        Cleared = browserDataset->SelectNone();
        if (Cleared && OnSelectionChanged)
            OnSelectionChanged(this);
    };
}

// Walks the items in their order. Links get no column, and other items need to be visible and to
// have a field in the dataset; separators need neither. A separator is dropped at the start or
// straight after another one, even with a hidden item between them: separator, A, separator,
// hidden B, separator, C gives the columns A, separator, C.
void TBrowser::AddColumns(TBrowserGrid& Grid, TDataSet& Dataset)
{
    // Starts as true so that a leading separator is skipped like a repeated one.
    bool lastWasSeparator = true;
    for (int i = 0; i < FItems->Count(); ++i) {
        TBrowserItem& item = FItems->Items(i);
        const TFieldView view = item.FieldView();
        TField* field = view == fvSeparator ? nullptr : Dataset.FindField(item.FieldName());
        if (view == fvLink || (view != fvSeparator && (!item.Visible() || !field)))
            continue;
        if (view == fvSeparator && lastWasSeparator)
            continue;
        auto& column = static_cast<TColumn&>(Grid.Columns().Add());
        // Added for each column, separators included, to keep map positions equal to column
        // indexes.
        FColumnItems.push_back(&item);
        const int columnIndex = Grid.Columns().Count() - 1;
        if (view == fvSeparator) {
            column.SetTitleCaption("");
            column.SetWidth(SeparatorColumnWidth);
            column.SetColor(palette().color(QPalette::Button));
            lastWasSeparator = true;
            continue;
        }
        lastWasSeparator = false;
        column.SetField(field);
        std::string title = item.GetColumnName(FLabelStyle);
        if (field->Required())
            title += RequiredMark;
        column.SetTitleCaption(title);
        column.SetWidth(item.ColumnWidth());
        switch (view) {
        case fvString:
        case fvComboBox_Obsolete:
        case fvListBox_Obsolete: {
            const std::vector<std::string> list = item.GetRealListItems();
            FillStrings(column.PickList(), list);
            column.SetDropDownRows(ListRows(static_cast<int>(list.size())));
            break;
        }
        case fvRadioGroup: {
            std::vector<std::string> shown;
            std::vector<std::string> values;
            // One call fills both lists, the texts to show and the values behind them, so they are
            // handed on unchanged and in the same order.
            item.GetRealRadioStrings(shown, values);
            FillStrings(column.PickList(), shown);
            FillStrings(column.PickValues(), values);
            column.SetDropDownRows(ListRows(static_cast<int>(shown.size())));
            break;
        }
        case fvCheck:
            column.SetValueChecked(item.ValueChecked().empty() ? DefaultValueChecked
                                                               : item.ValueChecked());
            column.SetValueUnchecked(item.ValueUnchecked().empty() ? DefaultValueUnchecked
                                                                   : item.ValueUnchecked());
            break;
        case fvLookupCombo:
        case fvLookupList_Obsolete:
            // Without interfaces there is nowhere to find the lookup dataset, and the column stays
            // a plain one.
            if (FInterfaces)
                SetupLookupColumn(item, columnIndex);
            break;
        default:
            break;
        }
    }
}

// Works on FDBGrid, so the grid must be set and the column already added. The record is kept even
// if the list did not open, which lets ReopenLookupColumns try again once a parameter changes.
void TBrowser::SetupLookupColumn(TBrowserItem& Item, int Column)
{
    auto& column = FDBGrid->Column(Column);
    auto source = std::make_unique<TLookupSource>();
    source->Column = &column;
    source->Dataset = OpenLookup(Item.FieldName(), [&] {
        return FInterfaces->FindDataset(Item.LookupInterfaceID(), Item.LookupDatabaseID(),
                                        Item.LookupDatasetID());
    });
    source->Source.SetDataSet(source->Dataset.get());
    // The column keeps the address of Source. It stays valid when the record moves into the vector
    // below, because only the owning pointer moves and not the record itself.
    column.SetLookupDataSource(source->Dataset ? &source->Source : nullptr);
    column.SetKeyField(Item.LookupKeyField());
    column.SetListField(Item.LookupListField());
    column.SetDropDownAlign(static_cast<TDropDownAlign>(Item.DropDownAlign()));
    column.SetDropDownWidth(Item.DropDownWidth());
    // The number of rows can be asked only of an open dataset; otherwise the column keeps its own
    // setting.
    if (source->Dataset && source->Dataset->Active())
        column.SetDropDownRows(LookupRows(source->Dataset->RecordCount()));
    FLookupSources.push_back(std::move(source));
}

void TBrowser::DropLookupSources()
{
    // Each source lets go of its dataset before either of them is destroyed.
    for (const auto& source : FLookupSources)
        source->Source.SetDataSet(nullptr);
    FLookupSources.clear();
}

void TBrowser::ColumnMoved(int FromIndex, int ToIndex)
{
    const int count = static_cast<int>(FColumnItems.size());
    if (FromIndex < 0 || FromIndex >= count || ToIndex < 0 || ToIndex >= count)
        return;
    // The moved column takes its own item to the place of the item of the
    // column it displaced: column and item positions differ as soon as an
    // item has no column.
    TBrowserItem* moved = FColumnItems[static_cast<std::size_t>(FromIndex)];
    // Both pointers are read before the map is changed. Say item 1 is hidden, so columns 0, 1 and
    // 2 stand for items 0, 2 and 3: moving column 0 to position 2 gives its item the index 3, not
    // 2.
    TBrowserItem* displaced = FColumnItems[static_cast<std::size_t>(ToIndex)];
    FColumnItems.erase(FColumnItems.begin() + FromIndex);
    FColumnItems.insert(FColumnItems.begin() + ToIndex, moved);
    // Entries are null after SetItems or a build from default items; then only the map is
    // reordered and no item moves.
    if (moved && displaced && moved != displaced)
        moved->SetIndex(displaced->Index());
    // A changed order is reported through the same event as a resize.
    DoAfterGridResize(this);
}

// Finds the items by field name and not through FColumnItems, so it also works while the map holds
// no items. A column whose field has no item is passed over.
void TBrowser::StoreColumnWidths(TBrowserGrid& Grid)
{
    for (int i = 0; i < Grid.Columns().Count(); ++i) {
        TColumn& column = Grid.Column(i);
        // Separator columns have no field and no item to keep a width in.
        if (column.FieldName().empty())
            continue;
        if (TBrowserItem* item = FItems->FindBrowserItemByName(column.FieldName()))
            item->SetColumnWidth(column.Width());
    }
}

void TBrowser::DoAfterGridResize(QObject* Sender)
{
    if (OnAfterGridResize)
        OnAfterGridResize(Sender);
}

// Only a browser dataset that is reactivating brings its own items and gets a view at once. Any
// other change, activation included, hides both views until someone calls Rebuild.
void TBrowser::LinkActiveChanged()
{
    auto* browserDataset = dynamic_cast<TCustomBrowserDataset*>(GetDataSet());
    if (FDataLink->Active() && browserDataset && browserDataset->Reactivating()) {
        SetItems(browserDataset->BrowserItems());
        Rebuild();
        return;
    }
    if (FDBGrid)
        FDBGrid->hide();
    if (FDBTree)
        FDBTree->hide();
}

void TBrowser::LinkDataEvent(int Event)
{
    if (!FDataLink->Active())
        return;
    bool rebuild = false;
    // Not checked while a record is being edited, so that a changed link does not rebuild the view
    // under the user's edit.
    if (!FDataLink->Editing() && (Event == deDataSetScroll || Event == deDataSetChange))
        rebuild = ConditionalLinksChanged();
    switch (Event) {
    case deFieldChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
    case deUpdateState:
    case deCheckBrowseMode:
        FeedLookupParams();
        break;
    default:
        break;
    }
    // Comes last, after the parameters are fed, so that the new lookup columns open with the
    // current record's values.
    if (rebuild)
        Rebuild();
}

// Tells whether a visible link with several targets now resolves to another one. The loop does not
// stop at the first change: each such link gets its check on every pass.
bool TBrowser::ConditionalLinksChanged()
{
    bool changed = false;
    for (int i = 0; i < FItems->Count(); ++i) {
        TBrowserItem& item = FItems->Items(i);
        if (item.FieldView() != fvLink || !item.Visible() || item.MultiLinks().empty())
            continue;
        const std::int32_t before = item.CurrentLinkIndex();
        if (item.CheckCurrentLink() != before)
            changed = true;
    }
    return changed;
}

// Names in LookupParams pair by position with the parameters that take input. With the parameters
// input, output, input and the names ";B", the first input has an empty name and is left alone,
// the output uses up no name, and the second input is fed from field B.
void TBrowser::FeedLookupParams()
{
    if (!FInterfaces)
        return;
    TDataSet* dataset = GetDataSet();
    for (int i = 0; i < FItems->Count(); ++i) {
        const TBrowserItem& item = FItems->Items(i);
        if (!IsLookupView(item.FieldView()))
            continue;
        TLinkedDataset* lookup = FInterfaces->FindDataset(
            item.LookupInterfaceID(), item.LookupDatabaseID(), item.LookupDatasetID());
        if (!lookup)
            continue;
        TParams* params = lookup->LookupParams();
        if (!params)
            continue;
        // Each lookup tells its own change: a parameter changed for one item
        // does not reopen the lists of the next.
        bool changed = false;
        const std::vector<std::string> names = SplitKeepingEmpty(item.LookupParams());
        std::size_t next = 0;
        for (int p = 0; p < params->Count(); ++p) {
            TParam& param = params->Items(p);
            if (param.ParamType() == ptOutput || param.ParamType() == ptResult)
                continue;
            // Parameters beyond the end of the list count as unnamed and keep their values.
            const std::string name = next < names.size() ? names[next] : std::string();
            ++next;
            TField* field = name.empty() || !dataset ? nullptr : dataset->FindField(name);
            // Done before the field is checked, so a parameter without a field also ends up as an
            // input.
            if (param.ParamType() == ptUnknown)
                param.SetParamType(ptInput);
            if (!field)
                continue;
            std::string value;
            try {
                if (field->IsNull())
                    continue;
                value = field->AsString();
            } catch (const std::exception&) {
                // A value that cannot be read feeds no parameter, as a null one: the
                // lookup keeps the rows of its last value.
                continue;
            }
            // Treated like a null: the parameter and the open list stay as they are.
            if (value.empty())
                continue;
            // Comparing first avoids reopening the list on each event that brings the same value
            // again.
            if (param.IsNull() || param.AsString().empty() || param.AsString() != value) {
                param.SetAsString(value);
                changed = true;
            }
        }
        if (changed)
            ReopenLookupColumns(item, *lookup);
    }
}

// Serves the columns that show Item's field, compared without regard to case. The record form has
// no lookup sources here, so other styles return at once.
void TBrowser::ReopenLookupColumns(const TBrowserItem& Item, TLinkedDataset& Lookup)
{
    if (FStyle != bsGrid || !FDBGrid)
        return;
    for (const auto& source : FLookupSources) {
        if (!SameText(source->Column->FieldName(), Item.FieldName()))
            continue;
        // The source must let go of the old rows before they are freed.
        source->Source.SetDataSet(nullptr);
        try {
            source->Dataset.reset();
        } catch (const std::exception&) {
            // Swallowed: freeing the old lookup; the one opened below replaces it either way.
        }
        // The lookup is already found and carries the new parameter values, so find just hands it
        // back. If it fails to open, the column loses its drop-down until a later parameter
        // change.
        source->Dataset = OpenLookup(Item.FieldName(), [&Lookup] { return &Lookup; });
        source->Source.SetDataSet(source->Dataset.get());
        source->Column->SetLookupDataSource(source->Dataset ? &source->Source : nullptr);
        if (source->Dataset && source->Dataset->Active())
            source->Column->SetDropDownRows(LookupRows(source->Dataset->RecordCount()));
    }
}

// The hidden view is resized too, so it has the right size when a later Rebuild shows it again.
void TBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (FDBGrid)
        FDBGrid->setGeometry(rect());
    if (FDBTree)
        FDBTree->setGeometry(rect());
}

void TBrowser::paintEvent(QPaintEvent* event)
{
    if (FDBGrid && FDBGrid->isVisible())
        return;
    QPainter painter(this);
    if (FStyle != bsGrid) {
        // The body of a themed tree view stands behind the record form.
        QStyleOptionViewItem option;
        option.initFrom(this);
        option.rect = rect();
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
        style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, this);
        return;
    }
    // Reached in grid style while no grid is visible, for example before the first build or after
    // the link became inactive.
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
}

} // namespace ovl
