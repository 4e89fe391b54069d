#pragma once
// A database engine that exists only in the tests: its connection connects
// or fails as the test says, and its dataset classes cover the three filter
// supports.

#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseClass.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/linked/LinkedDatasetClass.h"
#include "platform/dataset/CustomConnection.h"

#include <string>

namespace ovl {
class TADOConnection;
}

namespace ovl::test {

/// A connection whose connect succeeds while Reachable, else raises Failure.
class FakeConnection : public TCustomConnection {
public:
    FakeConnection() = default;
    ~FakeConnection() override { Close(); }
    bool Reachable = true;
    std::string Failure = "server not found";
    int Connects = 0;

protected:
    bool GetConnected() const override { return FOpen; }
    void DoConnect(const std::string& userName, const std::string& password) override;
    void DoDisconnect() override { FOpen = false; }

private:
    bool FOpen = false;
};

/// The test engine's database: a FakeConnection from the start.
class FakeDatabase : public TLinkedDatabase {
public:
    FakeDatabase(const TLinkedDatabaseClass& Class, TDatabaseInterface& Interface);
    /// The connection, to steer it.
    FakeConnection& Fake() const;
};

/// The class of FakeDatabase, type name "Fake" ("Fake engine" in full).
class FakeDatabaseClass : public TLinkedDatabaseClass {
public:
    std::string ClassName() const override { return "TFakeDatabase"; }
    std::string GetTypeName(bool Full) const override { return Full ? "Fake engine" : "Fake"; }
    std::unique_ptr<TLinkedDatabase> New(TDatabaseInterface& Interface) const override
    {
        return std::make_unique<FakeDatabase>(*this, Interface);
    }
};

/// A dataset class of the test engine with the given supports.
class FakeDatasetClass : public TLinkedDatasetClass {
public:
    FakeDatasetClass(std::string Name, TSupportFilter Filter, bool Sql)
        : FName(std::move(Name)), FFilter(Filter), FSql(Sql)
    {
    }
    std::string ClassName() const override { return FName; }
    std::string GetTypeName() const override { return "Набор"; }
    int GetImageIndex() const override { return 427; }
    bool SupportSQL() const override { return FSql; }
    TSupportFilter SupportFilter() const override { return FFilter; }
    std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent) const override
    {
        return std::make_unique<TLinkedDataset>(*this, Database, Parent);
    }

private:
    std::string FName;
    TSupportFilter FFilter;
    bool FSql;
};

/// Makes Item open its SQL as a TADOQuery on Connection (not owned, must
/// outlive the datasets).
void OpenThroughAdoQuery(TLinkedDataset& Item, TADOConnection& Connection);

/// The engine's classes registered in a registry of their own.
struct FakeEngine {
    FakeEngine();
    FakeDatabaseClass Database;
    FakeDatasetClass Table{"TFakeTable", fsFull, false};
    FakeDatasetClass Query{"TFakeQuery", fsFilter, true};
    FakeDatasetClass Procedure{"TFakeProc", fsNone, false};
    TLinkedDatabaseRegistry Registry;
};

} // namespace ovl::test
