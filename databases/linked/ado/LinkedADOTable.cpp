/*
 * Supplies the ADO side of a table item: the names the connection offers and the set-up of the
 * platform table. The rest, such as the stored form and the rows, is described to the shared
 * template by ADOTableForm.
 */
#include "databases/linked/ado/LinkedADOTable.h"

#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/db/AdoTable.h"
#include "platform/db/SqlConnection.h"

namespace ovl {

namespace {

constexpr TLinkedTableForm ADOTableForm{
    "TLinkedADOTable", "TableDirect",  "Прямой доступ", apiTableMain,
    apiTableName,      apiTableDirect, apiReadOnly,     {ltfReadOnly, ltfAccessFlag, ltfTableName}};

} // namespace

TLinkedADOTable::TLinkedADOTable(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                                 TLinkedDatabaseFolder* Parent)
    : TLinkedTableItem(Class, Database, Parent, ADOTableForm)
{
    SetDatasetClass([](TComponent* AOwner) { return new TADOTable(AOwner); });
}

std::vector<std::string> TLinkedADOTable::ServerTableNames() const
{
    return ADOConnection().GetTableNames(false);
}

void TLinkedADOTable::SetupDataset(TDataSet& ADataset)
{
    TLinkedADOCustomDataset::SetupDataset(ADataset);
    auto& Table = dynamic_cast<TADOTable&>(ADataset);
    // Read-only is only switched on here; for other items the dataset keeps the setting it came
    // with.
    if (ReadOnly())
        Table.SetReadOnly(true);
    Table.SetTableName(TableName());
}

} // namespace ovl
