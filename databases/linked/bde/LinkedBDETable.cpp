/*
 * Fits the shared table item to BDE: it lists the database's tables and sets up a platform table
 * from the item's name and access flags.
 */
#include "databases/linked/bde/LinkedBDETable.h"

#include "databases/linked/bde/BDEPropertyIds.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "platform/db/BdeTable.h"

namespace ovl {

namespace {

constexpr TLinkedTableForm BDETableForm{
    "TLinkedBDETable",    "Exclusive",
    "Монопольный доступ", bpiTableMain,
    bpiTableName,         bpiExclusive,
    bpiReadOnly,          {ltfTableName, ltfAccessFlag, ltfReadOnly}};

} // namespace

TLinkedBDETable::TLinkedBDETable(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                                 TLinkedDatabaseFolder* Parent)
    : TLinkedTableItem(Class, Database, Parent, BDETableForm)
{
    SetDatasetClass([](TComponent* AOwner) { return new TTable(AOwner); });
}

std::vector<std::string> TLinkedBDETable::ServerTableNames() const
{
    // System tables are included, and an error while listing appears as an empty list rather than
    // an exception.
    return BDEDatabase().GetTableNames(true);
}

void TLinkedBDETable::SetupDataset(TDataSet& ADataset)
{
    // Attaching comes first, so the name and flags below are set on a table already linked to its
    // database.
    TLinkedBDEDataset::SetupDataset(ADataset);
    auto& Table = dynamic_cast<TTable&>(ADataset);
    Table.SetTableName(TableName());
    Table.SetExclusive(Exclusive());
    Table.SetReadOnly(ReadOnly());
}

} // namespace ovl
