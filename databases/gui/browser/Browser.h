#pragma once
// The control that shows the records of a dataset as its browser items say:
// a grid with a column per item, or the record form of the current record.
// It builds its view only in Rebuild, keeps the items in step with the
// user's column widths and order, feeds the parameters of parametrised
// lookups from the current record and rebuilds when a conditional link of
// the record changes.

#include "databases/browser/BrowserItemTypes.h"
#include "databases/browser/BrowserItemsOwner.h"
#include "platform/dbgui/DBGridTypes.h"
#include "platform/rtl/ControlTypes.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TBrowserGrid;
class TBrowserGridClasses;
class TBrowserItem;
class TBrowserItems;
class TBrowserLink;
class TDBPropertyTree;
class TDataSet;
class TField;
class TPropertyTree;

/// The browser control.
class TBrowser : public QWidget, public TBrowserItemsOwner {
public:
    /// (sender).
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    /// (sender, the item edited).
    using TBrowserNotifyEvent = std::function<void(QObject* Sender, TBrowserItem* ABrowserItem)>;
    /// (browser, item, detail dataset, source field, detail field name).
    using TLinkActionClickEvent =
        std::function<void(TBrowser* Browser, TBrowserItem* BrowserItem, void* DestDataset,
                           TField* SourceField, const std::string& DestField)>;
    using TSubformActionClickEvent = TLinkActionClickEvent;

    /// The caption of a required field's column follows its title.
    static constexpr const char* RequiredMark = " \xC2\xAE";
    /// The images of the styles in the shared small image list.
    static constexpr int GridImageIndex = 418;
    static constexpr int ListImageIndex = 408;
    /// Width of a separator column, pixels.
    static constexpr int SeparatorColumnWidth = 5;

    /// An empty browser in grid style; child of parent.
    explicit TBrowser(QWidget* parent = nullptr);
    ~TBrowser() override;

    // ---- what the items ask of their browser

    TDataSource* DataSource() const override;
    /// The linked dataset shown (set by the owner; not owned).
    TLinkedDataset* LinkedDataset() const override { return FLinkedDataset; }
    void SetLinkedDataset(TLinkedDataset* Value) { FLinkedDataset = Value; }
    /// The interfaces item sources are looked up in (set by the owner; not
    /// owned).
    TDatabaseInterfaces* Interfaces() const override { return FInterfaces; }
    void SetInterfaces(TDatabaseInterfaces* Value) { FInterfaces = Value; }
    /// Read from and written to the data link; also the views' state.
    bool ReadOnly() const override;
    void SetReadOnly(bool Value);
    /// Marks the item list changed through the item dialogs.
    void SetModified() override { FModified = true; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    /// Builds the current view from the items; nothing while a build runs.
    void Rebuild() override;

    // ---- properties

    /// The data source shown (not owned; nullptr: none).
    void SetDataSource(TDataSource* Value);
    /// The items (owned; their browser is this control).
    TBrowserItems& Items() const { return *FItems; }
    /// The items become a copy of Value; the column map of the grid is
    /// dropped until the next Rebuild.
    void SetItems(const TBrowserItems& Value);
    /// Which view Rebuild shows: the grid for bsGrid, the record form for
    /// any other value (0 .. 9 are stored).
    int Style() const { return FStyle; }
    void SetStyle(int Value) { FStyle = Value; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    /// The options handed to the grid.
    TDBGridOptions GridOptions() const { return FGridOptions; }
    void SetGridOptions(TDBGridOptions Value);
    /// The class of the grid, looked up in GridClasses when first made.
    const std::string& GridClassName() const { return FGridClassName; }
    void SetGridClassName(std::string Value) { FGridClassName = std::move(Value); }
    /// Whether GridClassName is stored (it differs, in any case, from
    /// "TBrowserGrid").
    bool GridClassNameStored() const;
    /// The registry of grid classes (not owned; nullptr: only TBrowserGrid).
    const TBrowserGridClasses* GridClasses() const { return FGridClasses; }
    void SetGridClasses(const TBrowserGridClasses* Value) { FGridClasses = Value; }
    const std::string& CaptionSuffix() const { return FCaptionSuffix; }
    void SetCaptionSuffix(std::string Value) { FCaptionSuffix = std::move(Value); }
    /// Whether CaptionSuffix is stored (it differs from ":").
    bool CaptionSuffixStored() const { return FCaptionSuffix != ":"; }
    TDisplayLabelStyle LabelStyle() const { return FLabelStyle; }
    void SetLabelStyle(TDisplayLabelStyle Value) { FLabelStyle = Value; }
    /// Width of the record form's caption column, pixels.
    int ListDelimiterPos() const { return FListDelimiterPos; }
    void SetListDelimiterPos(int Value);
    /// Handed to the grid's column selection.
    bool GridColumnSelect() const { return FGridColumnSelect; }
    void SetGridColumnSelect(bool Value) { FGridColumnSelect = Value; }
    /// Not used by the control itself.
    TBrowserItem* MainBrowserItem() const { return FMainBrowserItem; }
    void SetMainBrowserItem(TBrowserItem* Value) { FMainBrowserItem = Value; }
    std::int32_t CurrentLinkIndex() const { return FCurrentLinkIndex; }

    // ---- views

    /// True while Rebuild runs.
    bool Rebuilding() const { return FRebuilding; }
    /// True while the grid reports changed column widths.
    bool ColWidthsAdjust() const { return FColWidthsAdjust; }
    void SetColWidthsAdjust(bool Value) { FColWidthsAdjust = Value; }
    /// The grid when the style is bsGrid, else nullptr.
    TBrowserGrid* GetDBGrid() const;
    /// The record form when the style is not bsGrid, else nullptr.
    TDBPropertyTree* GetDBList() const;
    /// The dataset of the data link; nullptr also when asking fails.
    TDataSet* GetDataSet() const;
    /// In grid style the field of the grid's selected column, else nullptr.
    TField* GetSelectedField() const;
    /// Its name, or empty.
    std::string GetSelectedFieldName() const;
    /// The style's image in the shared small image list (-1: none).
    int GetImageIndex() const;
    /// Fits the grid's column Column (all for a negative index) to its texts.
    void CalculateColumnWidth(int Column);
    /// The item of grid column Column; nullptr when it has none.
    TBrowserItem* ColumnItem(int Column) const;

    // ---- reports of the views and the data link

    /// The grid's column widths go into the items of their fields.
    void StoreColumnWidths(TBrowserGrid& Grid);
    /// Raises OnAfterGridResize.
    void DoAfterGridResize(QObject* Sender);
    /// The data link became active or inactive.
    void LinkActiveChanged();
    /// The data link reports Event (a TDataEvent).
    void LinkDataEvent(int Event);

    TBrowserNotifyEvent OnAfterEdit;
    TNotifyEvent OnAfterGridResize;
    TLinkActionClickEvent OnLinkActionClick;
    TSubformActionClickEvent OnSubformActionClick;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnListDelimiterChange;

protected:
    /// Nothing under a visible grid; the themed tree body in list style.
    void paintEvent(QPaintEvent* event) override;
    /// The shown view fills the control.
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildRecordForm(TDataSet* Dataset);
    void BuildGrid(TDataSet* Dataset);
    TBrowserGrid& MakeGrid();
    void AddColumns(TBrowserGrid& Grid, TDataSet& Dataset);
    void SetupLookupColumn(TBrowserItem& Item, int Column);
    void ColumnMoved(int FromIndex, int ToIndex);
    void InstallSelection(TBrowserGrid& Grid, TDataSet* Dataset);
    bool ConditionalLinksChanged();
    void FeedLookupParams();
    void ReopenLookupColumns(const TBrowserItem& Item, TLinkedDataset& Lookup);
    void DropLookupSources();

    bool FModified = false;
    TBorderStyle FBorderStyle = bsSingle;
    TBrowserGrid* FDBGrid = nullptr;    // child widget, freed with the browser
    TDBPropertyTree* FDBTree = nullptr; // child widget, freed with the browser
    int FStyle = bsGrid;
    TDBGridOptions FGridOptions = DefaultDBGridOptions;
    std::unique_ptr<TBrowserLink> FDataLink;
    std::string FCaptionSuffix = ":";
    bool FColWidthsAdjust = false;
    std::unique_ptr<TBrowserItems> FItems;
    std::string FGridClassName = "TBrowserGrid";
    bool FRebuilding = false;
    TLinkedDataset* FLinkedDataset = nullptr;
    TDatabaseInterfaces* FInterfaces = nullptr;
    TBrowserItem* FMainBrowserItem = nullptr;
    std::int32_t FCurrentLinkIndex = -2;
    TDisplayLabelStyle FLabelStyle = lsLogical;
    bool FGridColumnSelect = true;
    int FListDelimiterPos = 120;
    const TBrowserGridClasses* FGridClasses = nullptr;
    // The item of each grid column, in column order (nullptr for none):
    // a moved column takes its own item along.
    std::vector<TBrowserItem*> FColumnItems;
    // The opened lookup datasets of the grid's columns and their sources.
    struct TLookupSource;
    std::vector<std::unique_ptr<TLookupSource>> FLookupSources;
};

} // namespace ovl
