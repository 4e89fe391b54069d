#pragma once
// The twin of TLinkedBDEDataset (ILinkedBDEDataset); the twins of its descendants extend it.

#include "databases/automation/LinkedDatasetTwin.h"
#include "databases/linked/bde/LinkedBDEDataset.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// The members of ILinkedBDEDataset over a TLinkedBDEDataset it does not own, for any interface I
/// that begins with them.
template <class I> class TCLinkedBDEDatasetImpl : public TCLinkedDatasetImpl<I> {
public:
    ComResult<bool> AutoRefresh() override
    {
        return this->template CallAs<TLinkedBDEDataset>(
            false, [](TLinkedBDEDataset& o) { return bool(o.AutoRefresh()); });
    }
    ComResult<void> SetAutoRefresh(bool Value) override
    {
        return this->template DoAs<TLinkedBDEDataset>(
            [&](TLinkedBDEDataset& o) { o.SetAutoRefresh(Value); });
    }
    ComResult<bool> CachedUpdates() override
    {
        return this->template CallAs<TLinkedBDEDataset>(
            false, [](TLinkedBDEDataset& o) { return bool(o.CachedUpdates()); });
    }
    ComResult<void> SetCachedUpdates(bool Value) override
    {
        return this->template DoAs<TLinkedBDEDataset>(
            [&](TLinkedBDEDataset& o) { o.SetCachedUpdates(Value); });
    }

protected:
    explicit TCLinkedBDEDatasetImpl(TLinkedBDEDataset* AObject) : TCLinkedDatasetImpl<I>(AObject) {}
};

/// ILinkedBDEDataset over a TLinkedBDEDataset of a kind without a twin of its own.
class TCLinkedBDEDataset final : public TCLinkedBDEDatasetImpl<ILinkedBDEDataset> {
public:
    explicit TCLinkedBDEDataset(TLinkedBDEDataset* AObject)
        : TCLinkedBDEDatasetImpl<ILinkedBDEDataset>(AObject)
    {
    }
};

} // namespace ovl
