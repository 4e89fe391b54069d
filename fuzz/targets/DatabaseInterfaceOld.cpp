// Database interfaces of the old binary form from untrusted bytes: the
// inflated record of an old ".gdi" with its databases, folders, datasets
// and tool-bar block. What loads is written as a property stream and read
// back.

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/StreamHelpers.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseClass.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/linked/LinkedDatasetClass.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"

#include <functional>

namespace ovl::fuzz {

namespace {

class FuzzDatabaseClass : public TLinkedDatabaseClass {
public:
    // The seeds name this class and TFuzzTable by these exact texts in their entries. If a name
    // changes here, it must change in OldInterface too, or the seeds will name a class that is not
    // registered.
    std::string ClassName() const override { return "TFuzzDatabase"; }
    std::string GetTypeName(bool) const override { return "Fuzz"; }
    std::unique_ptr<TLinkedDatabase> New(TDatabaseInterface& Interface) const override
    {
        return std::make_unique<TLinkedDatabase>(*this, Interface);
    }
};

class FuzzTableClass : public TLinkedDatasetClass {
public:
    std::string ClassName() const override { return "TFuzzTable"; }
    std::string GetTypeName() const override { return "Table"; }
    int GetImageIndex() const override { return 427; }
    bool SupportSQL() const override { return true; }
    TSupportFilter SupportFilter() const override { return fsFull; }
    std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent) const override
    {
        return std::make_unique<TLinkedDataset>(*this, Database, Parent);
    }
};

// Frames a record as class name, byte length and bytes. The length comes from the finished record,
// so nested records are built from the inside out: table, folder, database, interface.
void WriteEntry(TStream& S, std::string_view ClassName, const std::vector<std::uint8_t>& Record)
{
    WriteStreamString(S, ClassName);
    WriteStreamInteger(S, static_cast<std::int32_t>(Record.size()));
    S.WriteBuffer(Record.data(), static_cast<std::int64_t>(Record.size()));
}

// An old interface of version V with one database holding a folder with a
// table of version W.
std::vector<std::uint8_t> OldInterface(std::int32_t V, std::int32_t W)
{
    // The three fields that the table, the folder and the root share: an integer 1, a name and an
    // id.
    const auto Item = [](TStream& S, std::string_view Name, std::int32_t Id) {
        WriteStreamInteger(S, 1);
        WriteStreamString(S, Name);
        WriteStreamInteger(S, Id);
    };
    const auto Table = StreamBytes([&](TStream& S) {
        WriteStreamInteger(S, W);
        Item(S, "Towns", 2);
        WriteStreamBoolean(S, false);
        WriteStreamString(S, "select 1");
        for (const std::int32_t N : {1, 0, 1, 0})
            WriteStreamInteger(S, N);
        // The table's layout does not simply grow with W. This integer exists only below version
        // 3, "Index" only from 2, and the block of five values only from 4. So version 1 has just
        // the integer, version 2 the integer and "Index", and version 4 "Index" and the block.
        if (W < 3)
            WriteStreamInteger(S, 0);
        WriteStreamString(S, "A > 1");
        for (int I = 0; I < 3; ++I)
            WriteStreamBoolean(S, true);
        if (W > 1)
            WriteStreamString(S, "Index");
        if (W > 3) {
            WriteStreamBoolean(S, true);
            WriteStreamInteger(S, 300);
            WriteStreamInteger(S, 200);
            WriteStreamBoolean(S, false);
            WriteStreamInteger(S, 1);
        }
    });
    const auto Folder = [&](TStream& S, std::int32_t Id, bool WithTable) {
        WriteStreamInteger(S, 1);
        Item(S, "Folder", Id);
        // The number written here must match the entries that follow: 1 with the table's entry, 0
        // with none.
        WriteStreamInteger(S, WithTable ? 1 : 0);
        if (WithTable)
            WriteEntry(S, "TFuzzTable", Table);
    };
    // The ids in the tree differ: the root has 1, the folder 3 and the table 2. The 4 that ends
    // the record is the first number above them.
    const auto Database = StreamBytes([&](TStream& S) {
        WriteStreamInteger(S, 1);
        WriteStreamInteger(S, 1);
        Item(S, "Root", 1);
        WriteStreamInteger(S, 1);
        // Unlike the two fuzz classes, this name is not one the target registers itself.
        WriteEntry(S, "TLinkedDatabaseFolder",
                   StreamBytes([&](TStream& F) { Folder(F, 3, true); }));
        WriteStreamString(S, "Main");
        WriteStreamBoolean(S, true);
        WriteStreamBoolean(S, false);
        WriteStreamInteger(S, 4);
    });
    return StreamBytes([&](TStream& S) {
        WriteStreamInteger(S, V);
        for (const char* Text : {"Name", "(c)", "Author", "Notes"})
            WriteStreamString(S, Text);
        WriteStreamBoolean(S, false);
        WriteStreamString(S, "");
        S.WriteBuffer(std::vector<std::uint8_t>(16, 7).data(), 16);
        WriteStreamInteger(S, 1);
        WriteEntry(S, "TFuzzDatabase", Database);
        // A version 1 interface ends right after its database entry.
        if (V >= 2) {
            // A tool bar of version 10 with no entries.
            WriteStreamInteger(S, 10);
            WriteStreamInteger(S, 0);
            WriteStreamInteger(S, 0);
        }
    });
}

} // namespace

void FuzzDatabaseInterfaceOld(TFuzzInput Data)
{
    // The classes and the registry are declared before the interfaces that use them, so they are
    // destroyed after them.
    FuzzDatabaseClass Database;
    FuzzTableClass Table;
    TLinkedDatabaseRegistry Registry;
    Registry.RegisterLinkedDatabaseClass(Database);
    // The table class is registered under its database class, which is registered first.
    Registry.RegisterLinkedDatabaseItemClass(Database, Table);
    TDatabaseInterface Interface(Registry);
    TBytesStream S(std::vector<std::uint8_t>(Data.begin(), Data.end()));
    // An exception from loading is not caught here and ends the run of this input, so only an
    // interface that loaded is saved.
    Interface.LoadFromOldStream(S);

    TPropertyStreamFormats Formats(TPropertyStreamBinary::Class());
    TBytesStream Again;
    Interface.SaveToStream(Again, Formats);
    // Saving leaves the position behind the written bytes, and without this step the copy would
    // start reading at the end.
    Again.SetPosition(0);
    // The copy uses the same registry, so the class names in the saved stream can be found again.
    // Its content is not compared with Interface: what is exercised is that the saved form loads.
    TDatabaseInterface Copy(Registry);
    Copy.LoadFromStream(Again, Formats);
}

void SeedDatabaseInterfaceOld(TFuzzSeeds& Seeds)
{
    // The pairs cover the branches of OldInterface: no tool bar with a version 2 table, a tool bar
    // with the longest table form, and a tool bar with a version 1 table that lacks "Index".
    Seeds.Add("version1.bin", OldInterface(1, 2));
    Seeds.Add("version2.bin", OldInterface(2, 4));
    Seeds.Add("version2-dataset1.bin", OldInterface(2, 1));
}

} // namespace ovl::fuzz
