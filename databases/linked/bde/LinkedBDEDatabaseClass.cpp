/*
 * Answers what callers ask about BDE linked databases as a kind and makes new ones. Each database
 * made here receives this object by reference, so they all share its item kinds, name numbering
 * and dialogs.
 */
#include "databases/linked/bde/LinkedBDEDatabaseClass.h"

#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "databases/linked/bde/LinkedBDEDatasetClass.h"

namespace ovl {

namespace {

constexpr const char* SBDETypeName = "BDE-соединение";
constexpr const char* SBDEShortTypeName = "BDE";

} // namespace

std::string TLinkedBDEDatabaseClass::GetTypeName(bool Full) const
{
    return Full ? SBDETypeName : SBDEShortTypeName;
}

const TLinkedDatasetClass* TLinkedBDEDatabaseClass::SupportedSQLClass() const
{
    // Null until SetItemClasses has run, so call that before anything asks for an item kind.
    return FQuery;
}

std::unique_ptr<TLinkedDatabase> TLinkedBDEDatabaseClass::New(TDatabaseInterface& Interface) const
{
    return std::make_unique<TLinkedBDEDatabase>(*this, Interface);
}

void TLinkedBDEDatabaseClass::SetItemClasses(const TLinkedBDEDatasetClass& Table,
                                             const TLinkedBDEDatasetClass& Query,
                                             const TLinkedBDEDatasetClass& StoredProc)
{
    FTable = &Table;
    FQuery = &Query;
    FStoredProc = &StoredProc;
}

} // namespace ovl
