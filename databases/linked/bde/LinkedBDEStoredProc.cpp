/*
 * Supplies the BDE steps that the shared stored procedure item leaves open: listing procedures,
 * reading a procedure's parameters and naming it on a dataset.
 */
#include "databases/linked/bde/LinkedBDEStoredProc.h"

#include "databases/linked/bde/BDEPropertyIds.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "platform/db/BdeStoredProc.h"

namespace ovl {

namespace {

constexpr TLinkedProcedureForm BDEProcedureForm{lpkBDE, "TLinkedBDEStoredProc", bpiProcMain,
                                                bpiProcedureName, true};

} // namespace

TLinkedBDEStoredProc::TLinkedBDEStoredProc(const TLinkedDatasetClass& Class,
                                           TLinkedDatabase& Database, TLinkedDatabaseFolder* Parent)
    : TLinkedStoredProcItem(Class, Database, Parent, BDEProcedureForm)
{
    SetDatasetClass([](TComponent* AOwner) { return new TStoredProc(AOwner); });
}

TParams* TLinkedBDEStoredProc::LookupParams() const
{
    return Params().Params();
}

void TLinkedBDEStoredProc::ReadServerParams(const std::string& Name, TParams& List)
{
    TStoredProc Scratch;
    // Attached before it is named, so the parameters can come from the right database; a failed
    // connection raises out of this method.
    AttachToDatabase(Scratch);
    Scratch.SetStoredProcName(Name);
    // Copied into the caller's list, since Scratch is destroyed on return.
    List = Scratch.Params();
}

std::vector<std::string> TLinkedBDEStoredProc::ServerProcedureNames() const
{
    return BDEDatabase().GetStoredProcNames(true);
}

TParams& TLinkedBDEStoredProc::NameDatasetProcedure(TDataSet& ADataset) const
{
    auto& Proc = dynamic_cast<TStoredProc&>(ADataset);
    // Named before Params is handed out, so the caller gets the list of this procedure.
    Proc.SetStoredProcName(ProcedureName());
    return Proc.Params();
}

} // namespace ovl
