#pragma once
// A linked dataset: an item of a linked database that can be opened (a
// table, a query, a stored procedure), with its filter and the browser
// window's remembered size and style.

#include "databases/browser/BrowserItemTypes.h"
#include "databases/linked/LinkedDatabaseItem.h"
#include "databases/linked/LinkedDatasetClass.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TBrowserItems;
class TDataSet;
class TDatasetOwner;
class TDataSource;
class TParams;

/// Makes the engine's dataset component, owned by AOwner when given (else
/// by the caller).
using TDatasetClass = std::function<TDataSet*(TComponent* AOwner)>;

/// Outcome of the last Open.
enum TLinkedDatasetStatus : std::uint8_t {
    ldsActive,
    ldsInactive,
    ldsDatabaseError,
    ldsDatasetError,
};

/// Stand-ins for the owning interface's and database's ids in browser items
/// read from old records, whose owners' ids are read later.
inline constexpr TGUID OldOwnInterfaceID{0x6F776E00, 0x6F6C, 0x6421, {1, 2, 3, 4, 5, 6, 7, 8}};
inline constexpr std::int32_t OldOwnDatabaseID = -2147483647 - 1;

/// A dataset item. Its class reference (a TLinkedDatasetClass) answers the
/// per-class queries.
class TLinkedDataset : public TLinkedDatabaseItem {
public:
    /// A new dataset item of Class (see TLinkedDatabaseItem).
    TLinkedDataset(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                   TLinkedDatabaseFolder* Parent);
    ~TLinkedDataset() override;

    /// The class reference.
    const TLinkedDatasetClass& DatasetClassRef() const;
    /// The class's SupportSQL.
    bool SupportSQL() const { return DatasetClassRef().SupportSQL(); }
    /// The class's SupportFilter.
    TSupportFilter SupportFilter() const { return DatasetClassRef().SupportFilter(); }

    /// Outcome of the last Open; ldsActive before any.
    TLinkedDatasetStatus Status() const { return FStatus; }
    /// The status as text, quoting the error behind it.
    std::string StatusString() const;
    /// Meant to be opened only as a detail.
    bool DetailOnly() const { return FDetailOnly; }
    void SetDetailOnly(bool Value) { FDetailOnly = Value; }
    /// The query text.
    const std::string& SQL() const { return FSQL; }
    /// Stores the query text; engines check or parse it.
    virtual void SetSQL(const std::string& ASQL);
    const std::string& Filter() const { return FFilter; }
    void SetFilter(std::string Value) { FFilter = std::move(Value); }
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value) { FFiltered = Value; }
    bool FilterCaseInsens() const { return FFilterCaseInsens; }
    void SetFilterCaseInsens(bool Value) { FFilterCaseInsens = Value; }
    bool FilterNoPartComp() const { return FFilterNoPartComp; }
    void SetFilterNoPartComp(bool Value) { FFilterNoPartComp = Value; }
    const std::string& IndexName() const { return FIndexName; }
    void SetIndexName(std::string Value) { FIndexName = std::move(Value); }
    /// Whether the browser window keeps its size.
    bool RememberSize() const { return FRememberSize; }
    void SetRememberSize(bool Value) { FRememberSize = Value; }
    /// The browser window's size, pixels.
    TPoint BrowserSize() const { return FBrowserSize; }
    void SetBrowserSize(TPoint Value) { FBrowserSize = Value; }
    bool RememberStyle() const { return FRememberStyle; }
    void SetRememberStyle(bool Value) { FRememberStyle = Value; }
    TBrowserStyle BrowserStyle() const { return FBrowserStyle; }
    void SetBrowserStyle(TBrowserStyle Value) { FBrowserStyle = Value; }
    /// How a browser shows the dataset, and its calculated fields (owned).
    TBrowserItems& BrowserItems() const { return *FBrowserItems; }
    /// Copies Value's items and calculated fields.
    void SetBrowserItems(const TBrowserItems& Value);

    /// Makes the dataset components; empty: the item cannot be opened.
    const TDatasetClass& DatasetClass() const { return FDatasetClass; }
    void SetDatasetClass(TDatasetClass Value) { FDatasetClass = std::move(Value); }
    /// Number of dataset components made from this item that still exist.
    int DatasetCount() const { return static_cast<int>(FDatasets.size()); }
    /// Dataset component Index; raises "Индекс списка слишком велик (%d)"
    /// outside 0 .. DatasetCount - 1.
    TDataSet& Datasets(int Index) const;

    /// An open dataset of this item, owned by AOwner (or by the caller when
    /// nullptr), or nullptr: when the database does not connect (status
    /// ldsDatabaseError), when the dataset fails (ldsDatasetError with its
    /// message) or, without a status change, when opens nest more than
    /// three deep. Raises only "Свойство DatasetClass не задано".
    TDataSet* Open(TComponent* AOwner, bool ApplyBrowserItems);
    /// Open, then the dataset reopened as the detail of AMasterSource;
    /// nullptr (the dataset freed) when anything fails.
    TDataSet* OpenDetail(TComponent* AOwner, TDataSource* AMasterSource,
                         const std::string& AMasterFields, const std::string& AIndexFieldNames,
                         bool ApplyBrowserItems);
    /// The field names of the dataset, sorted, each once without regard to
    /// case; false (and an empty list) when it cannot be opened.
    bool GetFieldNames(std::vector<std::string>& AFieldNames);
    /// The parameters a browser fills from the browsed record when this
    /// dataset is a lookup source (not owned); nullptr here: none.
    virtual TParams* LookupParams() const { return nullptr; }
    /// The names of the indexes ADataset (a component of this item) can be
    /// ordered by; none here, engines that keep indexes add theirs.
    virtual void GetDatasetIndexes(TDataSet& ADataset, std::vector<std::string>& AIndexes)
    {
        (void)ADataset;
        (void)AIndexes;
    }
    /// Orders ADataset by the index AIndexFields; nothing here.
    virtual void SetDatasetIndex(TDataSet& ADataset, const std::string& AIndexFields)
    {
        (void)ADataset;
        (void)AIndexFields;
    }
    /// Closes every dataset component made from this item.
    void CloseDatasets();
    /// Opens every dataset component made from this item.
    void OpenDatasets();

    /// Reads the old record. Its browser items refer to the owning
    /// interface and database by OldOwnInterfaceID and OldOwnDatabaseID
    /// until the readers of those records put in their stored ids.
    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The item's rows, then "Набор данных" with its counts, status (and
    /// "Проверить"), flags and the filter rows the class supports.
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;
    /// Opens the dataset once, then says "Подключение успешно выполнено",
    /// or shows the status in an error box.
    void TestConnection();

protected:
    /// A new dataset component of DatasetClass, remembered until it goes.
    virtual TDataSet* CreateDataset(TComponent* AOwner);
    /// Gives the dataset the item's filter settings.
    virtual void SetupDataset(TDataSet& ADataset);
    /// Makes ADataset a detail of AMasterSource; the base cannot
    /// ("К набору данных не может быть подключен главный набор данных").
    virtual void SetupDetail(TDataSet& ADataset, TDataSource* AMasterSource,
                             const std::string& AMasterFields, const std::string& AIndexFieldNames);

    /// Engines record the outcome of an Open.
    void SetStatus(TLinkedDatasetStatus Value, std::string Error);

private:
    TLinkedDatasetStatus FStatus = ldsActive;
    std::string FError;
    bool FDetailOnly = false;
    std::string FSQL;
    std::string FFilter;
    bool FFiltered = false;
    bool FFilterCaseInsens = false;
    bool FFilterNoPartComp = false;
    std::string FIndexName;
    bool FRememberSize = false;
    TPoint FBrowserSize{};
    bool FRememberStyle = false;
    TBrowserStyle FBrowserStyle = bsGrid;
    TDatasetClass FDatasetClass;
    std::vector<TDataSet*> FDatasets; ///< not owned
    /// The same datasets as components, to know them when they go.
    std::vector<TComponent*> FDatasetComponents;
    std::unique_ptr<TDatasetOwner> FDatasetOwner;
    std::unique_ptr<TBrowserItems> FBrowserItems;
    int FInsideOpen = 0;
};

} // namespace ovl
