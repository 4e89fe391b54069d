#include "databases/tests/TestEngine.h"

#include "platform/dataset/DatabaseError.h"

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

FakeEngine::FakeEngine()
{
    Registry.RegisterLinkedDatabaseClass(Database);
    Registry.RegisterLinkedDatabaseItemClass(Database, Table);
    Registry.RegisterLinkedDatabaseItemClass(Database, Query);
    Registry.RegisterLinkedDatabaseItemClass(Database, Procedure);
}

} // namespace ovl::test
