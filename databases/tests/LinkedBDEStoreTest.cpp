// The stored forms of BDE databases and items: their property-stream
// records as golden text, read back, and records of the old binary form.

#include "databases/linked/LinkedParams.h"
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "databases/linked/bde/LinkedBDEQuery.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "databases/linked/bde/LinkedBDETable.h"
#include "databases/tests/LinkedStoreTests.h"
#include "databases/tests/OldLinkedRecords.h"
#include "platform/dataset/Params.h"
#include "platform/db/BdeDatabase.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

namespace {

// The record of the database that BDEStore::Fill builds; the two must be changed together.
// Settings left alone are absent: the table has AutoRefresh but no CachedUpdates, the query the
// reverse. The quotes of the password line are escaped, and the procedure is stored without the
// ";1" that Fill passes.
constexpr const char* GoldenBDE = R"(<?xml version="1.0" encoding="UTF-8"?>
<PropertyStream Version="1.0" Vendor="Trelvanex">
  <Name Value="Склад"/>
  <Id Value="1"/>
  <Items>
    <Name Value="Папка 1"/>
    <ID Value="1"/>
    <Items>
      <Count Value="3"/>
      <Item_0>
        <ClassName Value="TLinkedBDETable"/>
        <Name Value="Таблица 1"/>
        <ID Value="1"/>
        <AutoRefresh Value="True"/>
        <TableName Value="dbo.ORDERS"/>
        <Exclusive Value="True"/>
        <ReadOnly Value="True"/>
      </Item_0>
      <Item_1>
        <ClassName Value="TLinkedBDEQuery"/>
        <Name Value="Запрос 1"/>
        <ID Value="2"/>
        <SQL Value="select * from towns where name = :Town"/>
        <CachedUpdates Value="True"/>
        <RequestLive Value="True"/>
        <Params>
          <Count Value="1"/>
          <Param_0>
            <Name Value="Town"/>
            <DataType Value="1"/>
            <ParamType Value="1"/>
            <Value_VarDataType Value="256"/>
            <Value Value="Омск"/>
          </Param_0>
        </Params>
      </Item_1>
      <Item_2>
        <ClassName Value="TLinkedBDEStoredProc"/>
        <Name Value="Хранимая процедура 1"/>
        <ID Value="3"/>
        <ProcedureName Value="dbo.GetList"/>
        <Params>
          <Count Value="1"/>
          <Param_0>
            <Name Value="Top"/>
            <DataType Value="3"/>
            <ParamType Value="1"/>
            <Value_VarDataType Value="3"/>
            <Value Value="10"/>
          </Param_0>
        </Params>
      </Item_2>
    </Items>
  </Items>
  <Directory Value="/data/dbf"/>
  <DriverName Value="QPSQL"/>
  <Params>
    <Count Value="3"/>
    <Value_0 Value="SERVER NAME=db"/>
    <Value_1 Value="PATH=/data/dbf"/>
    <Value_2 Value="PASSWORD=&quot;a;b&quot;"/>
  </Params>
</PropertyStream>
)";

// The BDE dataset's version and flags around a linked dataset's record.
OldWriter OldBDEDataset(const OldWriter& Dataset, bool AutoRefresh, bool CachedUpdates)
{
    // The old form carries values without names, so the order written here is the format. With the
    // two flags swapped, the table of OldRecord would come back with CachedUpdates on instead of
    // AutoRefresh.
    OldWriter W;
    W.Int(1).Raw(Dataset.Bytes()).Bool(AutoRefresh).Bool(CachedUpdates);
    return W;
}

// The BDE engine as the stored-form pattern of LinkedStoreTests.h sees it.
class BDEStore {
public:
    // Registers the same class objects that NewDatabase and Fill create from, so a record written
    // from them can be matched to its classes when it is read.
    void Register(TLinkedDatabaseRegistry& Registry)
    {
        RegisterLinkedBDEClasses(Registry, FClasses);
    }

    // The downcast relies on the BDE database class being passed. The interface keeps the
    // database; callers get only a reference.
    TLinkedBDEDatabase& NewDatabase(TDatabaseInterface& In)
    {
        auto& Db = static_cast<TLinkedBDEDatabase&>(In.CreateDatabase(FClasses.Database()));
        Db.SetLoginPrompt(false);
        return Db;
    }

    // A database of every setting with one item of each kind.
    TLinkedBDEDatabase& Fill(TDatabaseInterface& In)
    {
        TLinkedBDEDatabase& Db = NewDatabase(In);
        Db.SetName("Склад");
        Db.SetDriverName("QPSQL");
        Db.SetDirectory("/data/dbf");
        // The lines go in as a list, not as one text with semicolons, so the semicolon inside the
        // quoted password does not split its line.
        TStringList Lines;
        Lines.Add("SERVER NAME=db");
        Lines.Add("PATH=/data/dbf");
        Lines.Add("PASSWORD=\"a;b\"");
        Db.SetParams(Lines);
        // The order of creation shows in the golden text: the table is Item_0 with ID 1, the query
        // Item_1 with ID 2 and the procedure Item_2 with ID 3.
        auto& Table = static_cast<TLinkedBDETable&>(Db.Root().CreateItem(FClasses.Table()));
        Table.SetTableName("dbo.ORDERS");
        Table.SetExclusive(true);
        Table.SetReadOnly(true);
        Table.SetAutoRefresh(true);
        auto& Query = static_cast<TLinkedBDEQuery&>(Db.Root().CreateItem(FClasses.Query()));
        Query.SetSQL("select * from towns where name = :Town");
        Query.SetRequestLive(true);
        Query.SetCachedUpdates(true);
        // The parameter is created after the SQL text is set, because a new text can empty the
        // list, as LinkedBDERowsTest shows.
        Query.Params().Params()->CreateParam(ftString, "Town", ptInput).SetAsString("Омск");
        auto& Proc =
            static_cast<TLinkedBDEStoredProc&>(Db.Root().CreateItem(FClasses.StoredProc()));
        Proc.SetProcedureName("dbo.GetList;1");
        Proc.Params().Params()->CreateParam(ftInteger, "Top", ptInput).SetAsInteger(10);
        return Db;
    }

    static constexpr const char* Golden = GoldenBDE;

    // Checks the database after the golden text was read. The cast needs a database of the BDE
    // class.
    void ExpectRead(TLinkedDatabase& Database)
    {
        auto& Read = static_cast<TLinkedBDEDatabase&>(Database);
        EXPECT_EQ(Read.DriverName(), "QPSQL");
        EXPECT_EQ(Read.Directory(), "/data/dbf");
        // The directory must also have reached the inner database object as its name; keeping it
        // as a setting alone is not enough.
        EXPECT_EQ(Read.Database().DatabaseName(), "/data/dbf");
        EXPECT_EQ(Read.Params().Strings(2), "PASSWORD=\"a;b\"");
        // Guards Items(1) and Items(2) below. A failed ASSERT leaves only this method; the test
        // that called it goes on.
        ASSERT_EQ(Read.Root().ItemCount(), 3);
        auto& Query = static_cast<TLinkedBDEQuery&>(Read.Root().Items(1));
        EXPECT_EQ(Query.SQL(), "select * from towns where name = :Town");
        ASSERT_EQ(Query.Params().Count(), 1) << "stored parameters are added back by name";
        EXPECT_EQ(Query.Params().Params()->Items(0).AsString(), "Омск");
        auto& Proc = static_cast<TLinkedBDEStoredProc&>(Read.Root().Items(2));
        EXPECT_EQ(Proc.ProcedureName(), "dbo.GetList");
        EXPECT_EQ(Proc.Params().Params()->Items(0).AsInteger(), 10);
    }

    // An old database of one item of each kind.
    static OldWriter OldRecord()
    {
        // The record is built from the inside out: each item first, then the list of items, then
        // the database around it, with finished bytes put into the next writer.
        OldWriter Table;
        // A table is a version, the dataset part, the table name, then Exclusive and ReadOnly. The
        // two flags get different values, so reading them in the wrong order would show.
        Table.Int(1)
            .Raw(OldBDEDataset(OldDataset("Заказы", 2, nullptr), true, false).Bytes())
            .Str("ORDERS.DB")
            .Bool(true)
            .Bool(false);
        OldWriter Query;
        // The SQL text travels in the dataset part, not in the query's own fields, which are
        // RequestLive and the parameters. The table and the procedure pass null in its place.
        Query.Int(1)
            .Raw(OldBDEDataset(OldDataset("Города", 3, "select * from towns where name = :Town"),
                               false, true)
                     .Bytes())
            .Bool(true)
            .Raw(OldParams().Bytes());
        OldWriter Proc;
        Proc.Int(1)
            .Raw(OldBDEDataset(OldDataset("Список", 4, nullptr), false, false).Bytes())
            .Str("dbo.GetList;1")
            .Raw(OldParams().Bytes());
        OldWriter Children;
        // Each entry puts the class name before the record, which tells the reader what to create.
        // The order of the entries is the order in which ExpectOldRead indexes the items.
        Children.Entry("TLinkedBDETable", Table)
            .Entry("TLinkedBDEQuery", Query)
            .Entry("TLinkedBDEStoredProc", Proc);
        OldWriter Db;
        Db.Int(1).Raw(OldDatabaseRecord("Старая", 7, Children, 3).Bytes());
        // The second of the three strings is the directory. The parameter lines follow as a list,
        // and the first of them repeats the directory as PATH.
        Db.Str("").Str("C:\\DATA").Str("").Strs({"PATH=C:\\DATA", "LANGDRIVER=ancyrr"});
        return Db;
    }

    // Checks what OldRecord wrote, field by field; a value changed there has to be changed here
    // too.
    void ExpectOldRead(TLinkedDatabase& Database)
    {
        auto& Read = static_cast<TLinkedBDEDatabase&>(Database);
        EXPECT_EQ(Read.Id(), 7);
        EXPECT_EQ(Read.Directory(), "C:\\DATA");
        // Looks the line up by its name, so only the part after the "=" is compared.
        EXPECT_EQ(Read.Params().Values("LANGDRIVER"), "ancyrr");
        ASSERT_EQ(Read.Root().ItemCount(), 3);
        auto& T = static_cast<TLinkedBDETable&>(Read.Root().Items(0));
        EXPECT_EQ(T.Name(), "Заказы");
        EXPECT_EQ(T.TableName(), "ORDERS.DB");
        EXPECT_TRUE(T.Exclusive());
        EXPECT_FALSE(T.ReadOnly());
        EXPECT_TRUE(T.AutoRefresh());
        auto& Q = static_cast<TLinkedBDEQuery&>(Read.Root().Items(1));
        EXPECT_EQ(Q.SQL(), "select * from towns where name = :Town");
        EXPECT_TRUE(Q.RequestLive());
        EXPECT_TRUE(Q.CachedUpdates());
        // The count is asserted first because Items(0) is read next. The query and the procedure
        // were given the same OldParams record, so each ends with one parameter.
        ASSERT_EQ(Q.Params().Count(), 1);
        EXPECT_EQ(Q.Params().Params()->Items(0).AsString(), "Омск");
        auto& P = static_cast<TLinkedBDEStoredProc&>(Read.Root().Items(2));
        EXPECT_EQ(P.ProcedureName(), "dbo.GetList;1") << "the old name is kept as stored";
        EXPECT_EQ(P.Params().Count(), 1);
    }

    // Pairs each stored class name with its class object. The pointers lead into FClasses and are
    // valid only as long as this store lives.
    std::vector<std::pair<const char*, const TLinkedDatabaseItemClass*>> Kinds()
    {
        return {
            {"TLinkedBDETable", &FClasses.Table()},
            {"TLinkedBDEQuery", &FClasses.Query()},
            {"TLinkedBDEStoredProc", &FClasses.StoredProc()},
        };
    }

    // These names must match the stored ones letter for letter. The inner dataset class is not
    // among Kinds(), which lists only the three kinds of item that Fill creates.
    static constexpr const char* DatabaseClassName = "TLinkedBDEDatabase";
    static constexpr const char* InnerDatasetClassName = "TLinkedBDEDataset";

private:
    // One set of classes for the whole store. Databases, items and the registry refer to these
    // objects, so the store has to outlive them.
    TLinkedBDEClasses FClasses;
};

} // namespace

// Runs the shared typed tests with BDEStore as their type. They reach its members by name at
// compile time, so renaming one that they use stops the build rather than failing a test.
INSTANTIATE_TYPED_TEST_SUITE_P(BDE, LinkedStoreTest, BDEStore);

} // namespace ovl::test
