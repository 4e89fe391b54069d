#pragma once
// The members of TCLinkedDatasetImpl that hand out other twins, for the
// sources that instantiate it.

#include "databases/automation/BrowserItemsTwinBridge.h"
#include "databases/automation/DatasetTwin.h"
#include "databases/automation/LinkedDatabaseItemTwinImpl.h"
#include "databases/automation/LinkedDatasetTwin.h"
#include "databases/browser/BrowserItems.h"

namespace ovl {

template <class I> ComResult<ComPtr<IDataset>> TCLinkedDatasetImpl<I>::Open()
{
    // The twin owns the dataset: releasing it frees the dataset, which the
    // item then no longer counts.
    return Get(ComPtr<IDataset>(), [](TLinkedDataset& d) {
        TDataSet* opened = d.Open(nullptr, false);
        return opened ? GetDatasetTwin(opened, true) : ComPtr<IDataset>();
    });
}

template <class I> ComResult<ComPtr<IDispatch>> TCLinkedDatasetImpl<I>::GetBrowserItems()
{
    return Get(ComPtr<IDispatch>(),
               [](TLinkedDataset& d) { return BrowserItemsTwin(d.BrowserItems()); });
}

template <class I>
ComResult<void> TCLinkedDatasetImpl<I>::SetBrowserItems(const ComPtr<IDispatch>& Value)
{
    return Put([&](TLinkedDataset& d) {
        if (const TBrowserItems* items = BrowserItemsOfTwin(Value)) {
            if (items != &d.BrowserItems())
                d.SetBrowserItems(*items);
        } else {
            d.SetBrowserItems(TBrowserItems());
        }
    });
}

template <class I>
ComResult<ComPtr<IDataset>> TCLinkedDatasetImpl<I>::GetDataset(std::int32_t Index)
{
    return Get(ComPtr<IDataset>(),
               [&](TLinkedDataset& d) { return GetDatasetTwin(&d.Datasets(Index), false); });
}

} // namespace ovl
