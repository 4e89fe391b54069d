/*
 * Describes one kind of BDE item by values fixed at construction, so kinds differ in data rather
 * than in subclasses.
 */
#include "databases/linked/bde/LinkedBDEDatasetClass.h"

#include "databases/linked/LinkedDatabaseItem.h"

namespace ovl {

TLinkedBDEDatasetClass::TLinkedBDEDatasetClass(std::string AClassName, std::string ATypeName,
                                               int AImageIndex, bool ASupportSQL,
                                               bool ASupportIndexes, TMaker AMaker)
    : FClassName(std::move(AClassName)), FTypeName(std::move(ATypeName)), FImageIndex(AImageIndex),
      FSupportSQL(ASupportSQL), FSupportIndexes(ASupportIndexes), FMaker(AMaker)
{
}

std::unique_ptr<TLinkedDatabaseItem>
TLinkedBDEDatasetClass::New(TLinkedDatabase& Database, TLinkedDatabaseFolder* Parent) const
{
    // Passes itself along so the maker knows the kind. AMaker must not be null, as it is called
    // untested.
    return FMaker(*this, Database, Parent);
}

} // namespace ovl
