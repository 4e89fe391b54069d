#pragma once
// The class reference of the BDE item kinds (table, query, stored
// procedure): names, image and supports, and how to make an item.

#include "databases/linked/LinkedDatasetClass.h"

#include <memory>
#include <string>

namespace ovl {

/// One BDE item kind. Every kind keeps the full filter.
class TLinkedBDEDatasetClass : public TLinkedDatasetClass {
public:
    /// Makes an item of Class in Database under Parent.
    using TMaker = std::unique_ptr<TLinkedDatabaseItem> (*)(const TLinkedBDEDatasetClass& Class,
                                                            TLinkedDatabase& Database,
                                                            TLinkedDatabaseFolder* Parent);

    /// A kind stored as AClassName, shown as ATypeName with image
    /// AImageIndex; ASupportSQL and ASupportIndexes answer the supports.
    TLinkedBDEDatasetClass(std::string AClassName, std::string ATypeName, int AImageIndex,
                           bool ASupportSQL, bool ASupportIndexes, TMaker AMaker);

    std::string ClassName() const override { return FClassName; }
    std::string GetTypeName() const override { return FTypeName; }
    int GetImageIndex() const override { return FImageIndex; }
    bool SupportSQL() const override { return FSupportSQL; }
    TSupportFilter SupportFilter() const override { return fsFull; }
    bool SupportIndexes() const override { return FSupportIndexes; }
    std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent) const override;

private:
    std::string FClassName;
    std::string FTypeName;
    int FImageIndex;
    bool FSupportSQL;
    bool FSupportIndexes;
    TMaker FMaker;
};

} // namespace ovl
