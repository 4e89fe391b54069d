/*
 * Builds the BDE database class with its table, query and stored procedure kinds, and registers
 * them when the start-up list runs its unit. Each kind carries a factory for its item class, and
 * the database class is told of the kinds so that it can make items itself.
 */
#include "databases/linked/bde/LinkedBDEClasses.h"

#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/bde/LinkedBDEQuery.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "databases/linked/bde/LinkedBDETable.h"
#include "platform/rtl/Startup.h"

namespace ovl {

namespace {

constexpr int BDEDatasetImage = 427;
constexpr int BDEQueryImage = 428;
constexpr int BDEStoredProcImage = 404;

// One function per item class, so a kind's factory and the class it makes are fixed together in
// the constructor below. InsertChosen of the BDE database casts to these classes.
template <class T>
std::unique_ptr<TLinkedDatabaseItem> MakeItem(const TLinkedBDEDatasetClass& Class,
                                              TLinkedDatabase& Database,
                                              TLinkedDatabaseFolder* Parent)
{
    return std::make_unique<T>(Class, Database, Parent);
}

} // namespace

TLinkedBDEClasses::TLinkedBDEClasses()
    : FTable("TLinkedBDETable", "Таблица", BDEDatasetImage, false, true, MakeItem<TLinkedBDETable>),
      FQuery("TLinkedBDEQuery", "Запрос", BDEQueryImage, true, false, MakeItem<TLinkedBDEQuery>),
      FStoredProc("TLinkedBDEStoredProc", "Хранимая процедура", BDEStoredProcImage, false, false,
                  MakeItem<TLinkedBDEStoredProc>)
{
    // FDatabase is declared last, so the three kinds exist before it and are destroyed after it.
    FDatabase.SetItemClasses(FTable, FQuery, FStoredProc);
}

void RegisterLinkedBDEClasses(TLinkedDatabaseRegistry& Registry, const TLinkedBDEClasses& Classes)
{
    // The database class goes first because the item kinds are registered under it.
    Registry.RegisterLinkedDatabaseClass(Classes.Database());
    Registry.RegisterLinkedDatabaseItemClass(Classes.Database(), Classes.Table());
    Registry.RegisterLinkedDatabaseItemClass(Classes.Database(), Classes.Query());
    Registry.RegisterLinkedDatabaseItemClass(Classes.Database(), Classes.StoredProc());
}

void AddLinkedBDEUnit(TStartupList& List, TLinkedDatabaseRegistry& Registry,
                      const TLinkedBDEClasses& Classes)
{
    List.AddUnit("LinkedBDE",
                 [&Registry, &Classes] { RegisterLinkedBDEClasses(Registry, Classes); });
}

} // namespace ovl
