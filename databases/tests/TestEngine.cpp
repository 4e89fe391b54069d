/*
 * Implements the test engine: a connection that opens or throws as its flag says, a database that
 * owns such a connection from its construction, and a registry knowing the database class and its
 * three dataset classes. Separately, a linked item can be made to open real ADO queries.
 */
#include "databases/tests/TestEngine.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"

namespace ovl::test {

void FakeConnection::DoConnect(const std::string& /*userName*/, const std::string& /*password*/)
{
    if (!Reachable)
        throw EDatabaseError(Failure);
    ++Connects;
    FOpen = true;
}

FakeDatabase::FakeDatabase(const TLinkedDatabaseClass& Class, TDatabaseInterface& Interface)
    : TLinkedDatabase(Class, Interface)
{
    SetConnection(std::make_unique<FakeConnection>());
}

FakeConnection& FakeDatabase::Fake() const
{
    return static_cast<FakeConnection&>(*Connection());
}

void OpenThroughAdoQuery(TLinkedDataset& Item, TADOConnection& Connection)
{
    TLinkedDataset* P = &Item;
    TADOConnection* C = &Connection;
    // The SQL is read at each opening, so later changes to it count. Item and Connection are
    // captured by address and must still exist then.
    Item.SetDatasetClass([P, C](TComponent* AOwner) {
        auto* Q = new TADOQuery(*C, AOwner);
        Q->SetSQL(P->SQL());
        return Q;
    });
}

FakeEngine::FakeEngine()
{
    Registry.RegisterLinkedDatabaseClass(Database);
    Registry.RegisterLinkedDatabaseItemClass(Database, Table);
    Registry.RegisterLinkedDatabaseItemClass(Database, Query);
    Registry.RegisterLinkedDatabaseItemClass(Database, Procedure);
}

} // namespace ovl::test
