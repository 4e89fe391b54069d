/*
 * Supplies the ADO steps that the shared stored procedure template calls for: listing the
 * connection's procedures, reading one procedure's parameters and naming the procedure on a
 * dataset.
 */
#include "databases/linked/ado/LinkedADOStoredProc.h"

#include "databases/linked/ado/ADOPropertyIds.h"
#include "platform/db/AdoStoredProc.h"
#include "platform/db/SqlConnection.h"

namespace ovl {

namespace {

constexpr TLinkedProcedureForm ADOProcedureForm{lpkADO, "TLinkedADOStoredProc", apiProcMain,
                                                apiProcedureName, false};

} // namespace

TLinkedADOStoredProc::TLinkedADOStoredProc(const TLinkedDatasetClass& Class,
                                           TLinkedDatabase& Database, TLinkedDatabaseFolder* Parent)
    : TLinkedStoredProcItem(Class, Database, Parent, ADOProcedureForm)
{
    SetDatasetClass([](TComponent* AOwner) { return new TADOStoredProc(AOwner); });
}

void TLinkedADOStoredProc::ReadServerParams(const std::string& Name, TParams& List)
{
    // A temporary procedure does the asking, so no dataset of the item is touched. It needs the
    // connection and the name before its parameters are read, and the list is copied out before it
    // is destroyed.
    TADOStoredProc Scratch;
    Scratch.SetConnection(&ADOConnection());
    Scratch.SetProcedureName(Name);
    List = Scratch.Params();
}

std::vector<std::string> TLinkedADOStoredProc::ServerProcedureNames() const
{
    return ADOConnection().GetProcedureNames(false);
}

TParams& TLinkedADOStoredProc::NameDatasetProcedure(TDataSet& ADataset) const
{
    auto& Proc = dynamic_cast<TADOStoredProc&>(ADataset);
    // The name is set before the parameters are handed out; the returned reference lives only as
    // long as ADataset.
    Proc.SetProcedureName(ProcedureName());
    return Proc.Params();
}

} // namespace ovl
