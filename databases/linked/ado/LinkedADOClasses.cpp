/*
 * Builds the class references through which the ADO and RDS engines make their databases and
 * items, and enters them in the registry. The constructor pairs each description with a maker
 * function and then tells the database classes which item classes to use. Registration comes
 * later, when the start-up list runs the unit, and hands over references to those same members.
 */
#include "databases/linked/ado/LinkedADOClasses.h"

#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/ado/LinkedADODataset.h"
#include "databases/linked/ado/LinkedADOQuery.h"
#include "databases/linked/ado/LinkedADOStoredProc.h"
#include "databases/linked/ado/LinkedADOTable.h"
#include "databases/linked/remote/LinkedRDSDatabase.h"
#include "platform/rtl/Startup.h"

namespace ovl {

namespace {

// Every instantiation has the same signature, so the constructor below can pass it as a plain
// function for each item kind. T needs a constructor taking exactly these three arguments.
template <class T>
std::unique_ptr<TLinkedDatabaseItem>
MakeItem(const TLinkedDatasetClass& Class, TLinkedDatabase& Database, TLinkedDatabaseFolder* Parent)
{
    return std::make_unique<T>(Class, Database, Parent);
}

std::unique_ptr<TLinkedDatabase> MakeRDSDatabase(const TLinkedEngineDatabaseClass& Class,
                                                 TDatabaseInterface& Interface)
{
    return std::make_unique<TLinkedRDSDatabase>(Class, Interface);
}

} // namespace

// FDatabase is missing from the list because it is default-constructed. Members are built in
// declaration order, so the item classes exist before the body passes them on.
TLinkedADOClasses::TLinkedADOClasses()
    : FDataset({"TLinkedADODataset", "Набор данных", 403, false, fsFilter, true},
               MakeItem<TLinkedADODataset>),
      FTable({"TLinkedADOTable", "Таблица", 427, false, fsFilter, true}, MakeItem<TLinkedADOTable>),
      FQuery({"TLinkedADOQuery", "Запрос", 428, true, fsFilter, false}, MakeItem<TLinkedADOQuery>),
      FStoredProc({"TLinkedADOStoredProc", "Хранимая процедура", 404, false, fsFilter, false},
                  MakeItem<TLinkedADOStoredProc>),
      FRDSDatabase({"TLinkedRDSDatabase", "RDS-соединение", "RDS", 1521}, nullptr, MakeRDSDatabase)
{
    FDatabase.SetItemClasses(FTable, FQuery, FStoredProc);
    // A pointer to a member is handed over here; it stays good because the object can't be copied
    // and the program keeps one.
    FRDSDatabase.SetSQLClass(&FQuery);
}

void RegisterLinkedADOClasses(TLinkedDatabaseRegistry& Registry, const TLinkedADOClasses& Classes)
{
    Registry.RegisterLinkedDatabaseClass(Classes.Database());
    Registry.RegisterLinkedDatabaseItemClass(Classes.Database(), Classes.Dataset());
    Registry.RegisterLinkedDatabaseItemClass(Classes.Database(), Classes.Table());
    Registry.RegisterLinkedDatabaseItemClass(Classes.Database(), Classes.Query());
    Registry.RegisterLinkedDatabaseItemClass(Classes.Database(), Classes.StoredProc());
    Registry.RegisterLinkedDatabaseClass(Classes.RDSDatabase());
    Registry.RegisterLinkedDatabaseItemClass(Classes.RDSDatabase(), Classes.Dataset());
}

void AddLinkedADOUnit(TStartupList& List, TLinkedDatabaseRegistry& Registry,
                      const TLinkedADOClasses& Classes)
{
    // Nothing is registered yet: the lambda holds only references and does its work when the list
    // runs the unit.
    List.AddUnit("LinkedADO",
                 [&Registry, &Classes] { RegisterLinkedADOClasses(Registry, Classes); });
}

} // namespace ovl
