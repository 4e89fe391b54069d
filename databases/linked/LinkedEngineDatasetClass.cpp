/*
 * Keeps one item kind's fixed answers and hands creation to its maker function, passing itself
 * along as the item's class.
 */
#include "databases/linked/LinkedEngineDatasetClass.h"

#include "databases/linked/LinkedDatabaseItem.h"

namespace ovl {

TLinkedEngineDatasetClass::TLinkedEngineDatasetClass(TLinkedDatasetKind AKind, TMaker AMaker)
    : FKind(std::move(AKind)), FMaker(AMaker)
{
}

std::unique_ptr<TLinkedDatabaseItem>
TLinkedEngineDatasetClass::New(TLinkedDatabase& Database, TLinkedDatabaseFolder* Parent) const
{
    return FMaker(*this, Database, Parent);
}

} // namespace ovl
