#pragma once
// A linked dataset: an item of a linked database that can be opened (a
// table, a query, a stored procedure), with its filter and the browser
// window's remembered size and style.

#include "databases/LinkedDatabaseItem.h"
#include "databases/LinkedDatasetClass.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <string>

namespace ovl {

/// Outcome of the last Open.
enum TLinkedDatasetStatus : std::uint8_t {
    ldsActive,
    ldsInactive,
    ldsDatabaseError,
    ldsDatasetError,
};

/// How the browser shows the dataset.
enum TBrowserStyle : std::uint8_t {
    bsGrid,
    bsList,
};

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

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;

protected:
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
};

} // namespace ovl
