#pragma once
// The class reference of an engine's item kind: its stored name, display
// name, image and supports, and how to make an item.

#include "databases/linked/LinkedDatasetClass.h"

#include <memory>
#include <string>

namespace ovl {

/// The answers of one item kind of an engine.
struct TLinkedDatasetKind {
    std::string ClassName;
    std::string TypeName;
    int ImageIndex = 0;
    bool SupportSQL = false;
    TSupportFilter SupportFilter = fsNone;
    bool SupportIndexes = false;
};

/// One item kind, its answers fixed at construction.
class TLinkedEngineDatasetClass : public TLinkedDatasetClass {
public:
    /// Makes an item of Class in Database under Parent.
    using TMaker = std::unique_ptr<TLinkedDatabaseItem> (*)(const TLinkedDatasetClass& Class,
                                                            TLinkedDatabase& Database,
                                                            TLinkedDatabaseFolder* Parent);

    TLinkedEngineDatasetClass(TLinkedDatasetKind AKind, TMaker AMaker);

    std::string ClassName() const override { return FKind.ClassName; }
    std::string GetTypeName() const override { return FKind.TypeName; }
    int GetImageIndex() const override { return FKind.ImageIndex; }
    bool SupportSQL() const override { return FKind.SupportSQL; }
    TSupportFilter SupportFilter() const override { return FKind.SupportFilter; }
    bool SupportIndexes() const override { return FKind.SupportIndexes; }
    std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent) const override;

private:
    TLinkedDatasetKind FKind;
    TMaker FMaker;
};

} // namespace ovl
