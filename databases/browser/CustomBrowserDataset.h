#pragma once
// The base of datasets that carry their own browser items and a selection of
// records: a browser takes the items when the dataset reopens itself with new
// ones, and offers the record selection in its grid.

#include "databases/browser/BrowserItems.h"
#include "databases/browser/CustomLayerDataset.h"

#include <memory>

namespace ovl {

/// A layer dataset with browser items of its own and a record selection.
class TCustomBrowserDataset : public TCustomLayerDataset {
public:
    /// An empty item list; AOwner (may be nullptr) frees the dataset.
    explicit TCustomBrowserDataset(TComponent* AOwner = nullptr);
    ~TCustomBrowserDataset() override;

    /// The dataset's own items (owned, never nullptr).
    TBrowserItems& BrowserItems() const { return *FBrowserItems; }

    /// Set by the dataset while it reopens itself with new items: a browser
    /// whose link becomes active then takes them.
    bool Reactivating() const { return FReactivating; }
    void SetReactivating(bool value) { FReactivating = value; }

    /// Clears the record selection; true when anything was selected.
    virtual bool SelectNone() = 0;

protected:
    /// Puts a new empty item list in place of the old one.
    void ResetBrowserItems();

private:
    std::unique_ptr<TBrowserItems> FBrowserItems;
    bool FReactivating = false;
};

} // namespace ovl
