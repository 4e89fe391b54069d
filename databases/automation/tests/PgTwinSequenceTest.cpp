// A macro's road through the twins, by name only, on the test server: open
// an interface file, find a dataset of it, open the dataset, walk its
// records and fields, let everything go; 500 calls in all. Run under
// AddressSanitizer (scripts/test), whose leak check at exit fails the run
// if anything the calls made stays behind.

#include "databases/automation/DatabaseInterfacesTwin.h"
#include "databases/automation/tests/DatasetTwinFixture.h"
#include "databases/automation/tests/LinkedModelFixture.h"
#include "testsupport/TestDatabase.h"

#include <string>

namespace ovl::test::pg_twin_sequence_test {
namespace {

class PgTwinSequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OVL_REQUIRE_TEST_SERVER(Server);
        StartedComponentOwner();
    }

    /// Writes an interface file with one database on the server holding the
    /// table twin_towns, which it fills.
    std::string WriteInterfaceFile(TLinkedModel& m)
    {
        // The interface and its open connection are locals that end with this method; the caller
        // gets only the path of the file that describes them.
        TDatabaseInterface i(m.Engines.Registry);
        i.SetName("Сервер");
        auto& db = static_cast<TLinkedBDEDatabase&>(i.CreateDatabase(m.Engines.BDE.Database()));
        db.SetName("pg");
        db.SetLoginPrompt(false);
        db.SetDriverName("QPSQL");
        db.SetAllParams("SERVER NAME=" + Server.Host + ";DATABASE NAME=" + Server.Database +
                        ";USER NAME=" + Server.User);
        db.NeedConnected();
        TDatabase& d = db.Database();
        // The table stays on the server after a run, so a leftover one is dropped first; otherwise
        // the CREATE below would fail the next time.
        d.Execute("DROP TABLE IF EXISTS twin_towns");
        d.Execute("CREATE TABLE twin_towns (id integer PRIMARY KEY, name varchar(20), "
                  "area double precision)");
        // Ids 1 to 40 get areas from 1.5 to 60; row 5 gives 5 * 1.5 = 7.5, the value checked at
        // the end of the test.
        d.Execute("INSERT INTO twin_towns SELECT g, 'город ' || g, g * 1.5 "
                  "FROM generate_series(1, 40) g");
        auto& table = static_cast<TLinkedBDETable&>(db.Root().CreateItem(m.Engines.BDE.Table()));
        // FindDataset is asked for this item name, which is separate from the table's name on the
        // server.
        table.SetName("towns");
        table.SetTableName("twin_towns");
        const std::string file = m.Folder / "server.gdi";
        i.SaveAsToFile(file, m.Formats);
        return file;
    }

    TestServer Server;
};

TEST_F(PgTwinSequenceTest, FiveHundredCallsByNameLeaveNothingBehind)
{
    TLinkedModel m;
    const std::string file = WriteInterfaceFile(m);
    const int twinsBefore = TComponentOwner::Instance()->Count();
    int calls = 0;
    // Counts failed calls too. A failure is reported without ending the test and yields an empty
    // Variant, so a caller that needs an object asserts on it afterwards.
    auto call = [&calls](IDispatch& d, const char* name, TDispArgs args = {}) {
        ++calls;
        ComResult<Variant> r = CallByName(d, name, std::move(args));
        EXPECT_TRUE(r.Succeeded()) << name << ": " << r.Message();
        return r.Succeeded() ? r.Value() : Variant();
    };
    auto intf = [](const Variant& v) { return InterfaceFromVariant<IDispatch>(v); };

    ComPtr<IDispatch> set = Com(*m.Set).As<IDispatch>();
    int rounds = 0;
    std::string lastName;
    // The count is tested only between rounds, so a started round runs to its end. A round makes 4
    // calls up to the field count, 5 * 11 for the records and 3 to let go, 62 in all; eight rounds
    // give 496, so a ninth runs and the loop ends at 558.
    while (calls < 500) {
        ++rounds;
        ComPtr<IDispatch> added = intf(call(*set, "AddFromFile", {Variant(file)}));
        ASSERT_TRUE(added);
        ComPtr<IDispatch> item =
            intf(call(*set, "FindDataset", {Variant("Сервер"), Variant("pg"), Variant("towns")}));
        ASSERT_TRUE(item);
        ComPtr<IDispatch> dataset = intf(call(*item, "Open"));
        ASSERT_TRUE(dataset) << VarToStr(call(*item, "GetStatusString"));
        const int fields = call(*dataset, "GetFieldCount").AsInteger();
        ASSERT_EQ(fields, 3);
        // The record limit is tested first, so no GetEof call follows the fifth record.
        for (int record = 0; record < 5 && !call(*dataset, "GetEof").AsBoolean(); ++record) {
            for (int f = 0; f < fields; ++f) {
                ComPtr<IDispatch> field = intf(call(*dataset, "GetFields", {Variant(f)}));
                call(*field, "GetFieldName");
                lastName = VarToStr(call(*field, "GetAsString"));
            }
            call(*dataset, "Next");
        }
        // The dataset must be released before the item is asked for its count, which is expected
        // to be 0.
        dataset.reset();
        EXPECT_EQ(call(*item, "GetDatasetCount").AsInteger(), 0) << "the opened dataset went";
        item.reset();
        added.reset();
        // The inner GetCount runs first and counts as a call. With the model's interface and the
        // added one in the set it gives 2, so index 1 goes and index 0 stays.
        call(*set, "Delete", {Variant(call(*set, "GetCount").AsInteger() - 1)});
    }
    EXPECT_GE(calls, 500);
    EXPECT_GT(rounds, 5);
    EXPECT_EQ(lastName, "7.5") << "the fifth record's area";
    EXPECT_EQ(m.Set->Count(), 1) << "only the model's own interface";
    EXPECT_EQ(TComponentOwner::Instance()->Count(), twinsBefore) << "no twin left attached";
}

} // namespace
} // namespace ovl::test::pg_twin_sequence_test
