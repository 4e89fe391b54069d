/*
 * Ties the ADO engine kind to the database object it makes: the base gets a factory function and
 * later the query kind, while the table and procedure kinds stay here as unowned pointers.
 * SetItemClasses must run before TableClass or StoredProcClass, since both dereference pointers
 * that start as nullptr.
 */
#include "databases/linked/ado/LinkedADODatabaseClass.h"

#include "databases/linked/ado/LinkedADODatabase.h"

namespace ovl {

namespace {

std::unique_ptr<TLinkedDatabase> MakeADODatabase(const TLinkedEngineDatabaseClass& Class,
                                                 TDatabaseInterface& Interface)
{
    // The cast holds because the constructor below is the one place that passes this function on.
    return std::make_unique<TLinkedADODatabase>(static_cast<const TLinkedADODatabaseClass&>(Class),
                                                Interface);
}

} // namespace

TLinkedADODatabaseClass::TLinkedADODatabaseClass()
    : TLinkedEngineDatabaseClass({"TLinkedADODatabase", "ADO-соединение", "ADO", 1520}, nullptr,
                                 MakeADODatabase)
{
}

void TLinkedADODatabaseClass::SetItemClasses(const TLinkedDatasetClass& Table,
                                             const TLinkedDatasetClass& Query,
                                             const TLinkedDatasetClass& StoredProc)
{
    FTable = &Table;
    FStoredProc = &StoredProc;
    SetSQLClass(&Query);
}

} // namespace ovl
