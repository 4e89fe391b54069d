#pragma once
// The links that hang off a linked dataset: they use the interfaces of the
// list that holds their owning link, and offer the owning link's dataset's
// fields as the master side.

#include "databases/interfaces/DatasetLinks.h"

namespace ovl {

class TSubDatasetLinks : public TDatasetLinks {
public:
    /// The sub-links of AOwner (not owned; nullptr for none).
    explicit TSubDatasetLinks(TDatasetLink* AOwner) : FOwner(AOwner) {}

    /// The owning link; nullptr for none.
    TDatasetLink* Owner() const { return FOwner; }
    void SetOwner(TDatasetLink* Value) { FOwner = Value; }

    /// Those of the owning link's owner list (not its temporary owner);
    /// none without an owning link or owner.
    void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) const override;
    using TDatasetLinks::GetAvailableInterfaces;
    /// The owning link's dataset's fields in field order, without the
    /// binary, BLOB, memo and structured ones, which cannot be keys. A
    /// failure ends the list quietly with what was added. DefId is unused.
    void GetAvailableFields(TStrings& S, int DefId) const override;

private:
    TDatasetLink* FOwner;
};

} // namespace ovl
