/*
 * Adds the ADO-specific properties to the linked dataset twin and leaves the rest to
 * TCLinkedDatasetImpl. Getters go through CallAs and setters through DoAs, which hand the callback
 * the wrapped object as a TLinkedADOCustomDataset. The template carries the members for several
 * interfaces, and the final class at the end binds it to the plain one.
 */
#pragma once
// The twin of TLinkedADOCustomDataset (ILinkedADOCustomDataset); the twins of its descendants
// extend it.

#include "databases/automation/EnumOrdinal.h"
#include "databases/automation/LinkedDatasetTwin.h"
#include "databases/linked/ado/LinkedADOCustomDataset.h"
#include "typelibs/documents/LinkedEngineIntf.h"

namespace ovl {

/// The members of ILinkedADOCustomDataset over a TLinkedADOCustomDataset it does not own, for any
/// interface I that begins with them.
template <class I> class TCLinkedADOCustomDatasetImpl : public TCLinkedDatasetImpl<I> {
public:
    ComResult<std::int32_t> CacheSize() override
    {
        // The word template is needed because the base depends on I; without it the < after CallAs
        // would be parsed as a comparison. The 0 is the neutral answer.
        return this->template CallAs<TLinkedADOCustomDataset>(
            0, [](TLinkedADOCustomDataset& o) { return std::int32_t(o.CacheSize()); });
    }
    ComResult<void> SetCacheSize(std::int32_t Value) override
    {
        return this->template DoAs<TLinkedADOCustomDataset>(
            [&](TLinkedADOCustomDataset& o) { o.SetCacheSize(Value); });
    }
    ComResult<bool> ClientCursor() override
    {
        return this->template CallAs<TLinkedADOCustomDataset>(
            false, [](TLinkedADOCustomDataset& o) { return bool(o.ClientCursor()); });
    }
    ComResult<void> SetClientCursor(bool Value) override
    {
        return this->template DoAs<TLinkedADOCustomDataset>(
            [&](TLinkedADOCustomDataset& o) { o.SetClientCursor(Value); });
    }
    ComResult<std::int32_t> LockType() override
    {
        return this->template CallAs<TLinkedADOCustomDataset>(
            0, [](TLinkedADOCustomDataset& o) { return std::int32_t(o.LockType()); });
    }
    ComResult<void> SetLockType(std::int32_t Value) override
    {
        return this->template DoAs<TLinkedADOCustomDataset>([&](TLinkedADOCustomDataset& o) {
            // EnumOrdinal keeps the low byte and then checks it: 257 becomes 1 and is stored as 1,
            // while -1 becomes 255 and raises. It runs before SetLockType, so a refused value
            // leaves the lock type as it was. Being inside the callback, its exception passes
            // through DoAs and does not leave the member directly.
            o.SetLockType(static_cast<TADOLockType>(EnumOrdinal(Value, ltBatchOptimistic)));
        });
    }
    ComResult<std::int32_t> MaxRecords() override
    {
        return this->template CallAs<TLinkedADOCustomDataset>(
            0, [](TLinkedADOCustomDataset& o) { return std::int32_t(o.MaxRecords()); });
    }
    ComResult<void> SetMaxRecords(std::int32_t Value) override
    {
        return this->template DoAs<TLinkedADOCustomDataset>(
            [&](TLinkedADOCustomDataset& o) { o.SetMaxRecords(Value); });
    }

protected:
    // Protected, as this layer is built through a derived twin. The parameter type ensures that
    // the object fits the class named in the CallAs and DoAs calls above.
    explicit TCLinkedADOCustomDatasetImpl(TLinkedADOCustomDataset* AObject)
        : TCLinkedDatasetImpl<I>(AObject)
    {
    }
};

/// ILinkedADOCustomDataset over a TLinkedADOCustomDataset of a kind without a twin of its own.
class TCLinkedADOCustomDataset final
    : public TCLinkedADOCustomDatasetImpl<ILinkedADOCustomDataset> {
public:
    explicit TCLinkedADOCustomDataset(TLinkedADOCustomDataset* AObject)
        : TCLinkedADOCustomDatasetImpl<ILinkedADOCustomDataset>(AObject)
    {
    }
};

} // namespace ovl
