/*
 * Adds the dataset settings and the access to open datasets to the general item twin. Its members
 * go through Get and Put, which fix the target type to TLinkedDataset and pass on to the item
 * twin's CallAs and DoAs, where a missing item yields the neutral value or no action. Open,
 * GetDataset and the two browser item accessors are only declared here; LinkedDatasetTwinImpl.h
 * defines them for the sources that instantiate the template.
 */
#pragma once
// The twin of a dataset item of a linked database; the engines' item twins
// extend it.

#include "databases/automation/LinkedDatabaseItemTwin.h"
#include "databases/linked/LinkedDataset.h"

namespace ovl {

/// The members of ILinkedDataset over a dataset item it does not own, for
/// any interface I that begins with them.
template <class I> class TCLinkedDatasetImpl : public TCLinkedDatabaseItemImpl<I> {
public:
    // The returned twin owns the opened dataset, so a client frees it by releasing the twin; the
    // pointer is empty if nothing was opened.
    ComResult<ComPtr<IDataset>> Open() override;
    ComResult<std::int32_t> GetStatus() override
    {
        return Get(0, [](TLinkedDataset& d) { return std::int32_t(d.Status()); });
    }
    ComResult<std::string> GetStatusString() override
    {
        return Get(std::string(), [](TLinkedDataset& d) { return d.StatusString(); });
    }
    ComResult<bool> GetDetailOnly() override
    {
        return Get(false, [](TLinkedDataset& d) { return d.DetailOnly(); });
    }
    ComResult<void> SetDetailOnly(bool Value) override
    {
        return Put([&](TLinkedDataset& d) { d.SetDetailOnly(Value); });
    }
    ComResult<std::string> GetSQL() override
    {
        return Get(std::string(), [](TLinkedDataset& d) { return d.SQL(); });
    }
    ComResult<void> SetSQL(const std::string& Value) override
    {
        return Put([&](TLinkedDataset& d) { d.SetSQL(Value); });
    }
    ComResult<std::string> GetFilter() override
    {
        return Get(std::string(), [](TLinkedDataset& d) { return d.Filter(); });
    }
    ComResult<void> SetFilter(const std::string& Value) override
    {
        return Put([&](TLinkedDataset& d) { d.SetFilter(Value); });
    }
    ComResult<bool> GetFiltered() override
    {
        return Get(false, [](TLinkedDataset& d) { return d.Filtered(); });
    }
    ComResult<void> SetFiltered(bool Value) override
    {
        // The switch is forwarded alone; the filter text set through SetFilter is not touched
        // here.
        return Put([&](TLinkedDataset& d) { d.SetFiltered(Value); });
    }
    ComResult<bool> GetFilterCaseInsens() override
    {
        return Get(false, [](TLinkedDataset& d) { return d.FilterCaseInsens(); });
    }
    ComResult<void> SetFilterCaseInsens(bool Value) override
    {
        return Put([&](TLinkedDataset& d) { d.SetFilterCaseInsens(Value); });
    }
    ComResult<bool> GetFilterNoPartComp() override
    {
        return Get(false, [](TLinkedDataset& d) { return d.FilterNoPartComp(); });
    }
    ComResult<void> SetFilterNoPartComp(bool Value) override
    {
        return Put([&](TLinkedDataset& d) { d.SetFilterNoPartComp(Value); });
    }
    ComResult<ComPtr<IDispatch>> GetBrowserItems() override;
    // Passing a twin of this dataset's own items changes nothing. When the value is no twin of
    // browser items, the dataset gets an empty set, which clears its items.
    ComResult<void> SetBrowserItems(const ComPtr<IDispatch>& Value) override;
    ComResult<void> SetBrowserItemsRef(const ComPtr<IDispatch>& Value) override
    {
        // Assignment by reference has the same effect as assignment by value.
        return SetBrowserItems(Value);
    }
    ComResult<std::string> GetIndexName() override
    {
        return Get(std::string(), [](TLinkedDataset& d) { return d.IndexName(); });
    }
    ComResult<void> SetIndexName(const std::string& Value) override
    {
        return Put([&](TLinkedDataset& d) { d.SetIndexName(Value); });
    }
    ComResult<std::int32_t> GetDatasetCount() override
    {
        return Get(0, [](TLinkedDataset& d) { return d.DatasetCount(); });
    }
    // Unlike the twin from Open, this one does not own its dataset: releasing it leaves the
    // dataset alive.
    ComResult<ComPtr<IDataset>> GetDataset(std::int32_t Index) override;

protected:
    // Only a TLinkedDataset may be attached, since Get and Put view the item as one.
    explicit TCLinkedDatasetImpl(TLinkedDataset* ADataset) : TCLinkedDatabaseItemImpl<I>(ADataset)
    {
    }

    /// fn(item) as an automation result; `neutral` once the item is gone.
    template <class R, class F> ComResult<R> Get(R neutral, F&& fn) const noexcept
    {
        // The this->template form is needed because CallAs is a member template of a base that
        // depends on I.
        return this->template CallAs<TLinkedDataset>(std::move(neutral), std::forward<F>(fn));
    }
    /// fn(item); nothing once the item is gone.
    template <class F> ComResult<void> Put(F&& fn) const noexcept
    {
        return this->template DoAs<TLinkedDataset>(std::forward<F>(fn));
    }
};

/// ILinkedDataset over a dataset item of an engine without a twin of its
/// own.
class TCLinkedDataset final : public TCLinkedDatasetImpl<ILinkedDataset> {
public:
    explicit TCLinkedDataset(TLinkedDataset* ADataset)
        : TCLinkedDatasetImpl<ILinkedDataset>(ADataset)
    {
    }
};

} // namespace ovl
