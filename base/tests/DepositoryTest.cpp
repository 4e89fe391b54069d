/*
 * Checks an ordered list of named variant values and its two ways of being saved: into a property
 * stream, and into a stream of a compound file storage. FillValues supplies one value of each of
 * six kinds, and the round trips compare names, order, types and values. Loading is also given
 * incomplete and damaged entries, which are dropped without an error. A subclass counts the calls
 * to Changed, to show which operations report a change.
 */
#include "base/storage/Depository.h"

#include "base/storage/Depot.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamOld.h"
#include "base/streams/PropertyStreamXML.h"
#include "base/tests/ExceptionMessage.h"
#include "platform/rtl/DateTime.h"
#include "platform/storage/CompoundFile.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

/// Counts the change reports.
class TCountingDepository : public TDepository {
public:
    /// The reports so far.
    int Changes() const { return FChanges; }

protected:
    void Changed() override { ++FChanges; }

private:
    int FChanges = 0;
};

void FillValues(TDepository& D)
{
    D.SetValueByName("Text", Variant("Привет"));
    D.SetValueByName("Int", Variant(42));
    D.SetValueByName("Big", Variant(std::int64_t{1} << 40));
    D.SetValueByName("Real", Variant(2.5));
    D.SetValueByName("Flag", Variant(true));
    D.SetValueByName("When", Variant::FromDate(45000.25));
}

TEST(Depository, SaveToThenLoadFromKeepsNamesOrderAndValues)
{
    // SaveTo and LoadFrom run on the same open stream, so no rewinding is needed between them.
    for (const TPropertyStreamClass* Class :
         {&TPropertyStreamOld::Class(), &TPropertyStreamBinary::Class(),
          &TPropertyStreamXML::Class()}) {
        SCOPED_TRACE(Class->ClassName());
        TDepository Source;
        FillValues(Source);
        auto Stream = Class->CreateInMemory("");
        Source.SaveTo(*Stream);
        TDepository Target;
        // LoadFrom replaces the contents instead of adding to them: with "Stale" left in place the
        // counts below would differ.
        Target.SetValueByName("Stale", Variant(1));
        Target.LoadFrom(*Stream);
        ASSERT_EQ(Target.Count(), Source.Count());
        for (int i = 0; i < Source.Count(); ++i) {
            EXPECT_EQ(Target.Name(i), Source.Name(i));
            // The type is checked apart from the value, so a format that gave back an equal value
            // of another type would still fail.
            EXPECT_EQ(Target.Value(i).VarType(), Source.Value(i).VarType()) << Source.Name(i);
            EXPECT_TRUE(Target.Value(i) == Source.Value(i)) << Source.Name(i);
        }
    }
}

TEST(Depository, TextsAreKeptAsWideStrings)
{
    TDepository D;
    D.SetValueByName("A", Variant("x"));
    EXPECT_EQ(D.ValueByName("A").VarType(), varOleStr);
}

TEST(Depository, LoadSkipsEmptyRepeatedAndValuelessEntries)
{
    auto Stream = TPropertyStreamBinary::Class().CreateInMemory("");
    // Of the four entries only the first survives: the second has an empty name, the third repeats
    // "A" and must not overwrite its 1 with 3, and the fourth has no value.
    Stream->WriteInteger("Count", 4, 0);
    Stream->WriteString("Name_0", "A", "");
    Stream->WriteVariant("Value_0", Variant(1));
    Stream->WriteString("Name_1", "", "");
    Stream->WriteVariant("Value_1", Variant(2));
    Stream->WriteString("Name_2", "A", "");
    Stream->WriteVariant("Value_2", Variant(3));
    Stream->WriteString("Name_3", "NoValue", "");
    TDepository D;
    D.LoadFrom(*Stream);
    ASSERT_EQ(D.Count(), 1);
    EXPECT_EQ(D.Value(0).AsInteger(), 1);
}

TEST(Depository, ADamagedCountReadsWhatIsThereWithoutWalkingIt)
{
    auto Stream = TPropertyStreamBinary::Class().CreateInMemory("");
    // Count is only a number in the stream, here 2147483647 for a single stored entry, and the
    // result has to follow the entries that are present.
    Stream->WriteInteger("Count", 0x7FFFFFFF, 0);
    Stream->WriteString("Name_0", "A", "");
    Stream->WriteVariant("Value_0", Variant(1));
    TDepository D;
    D.LoadFrom(*Stream); // walking two billion names would hang here
    ASSERT_EQ(D.Count(), 1);
    EXPECT_EQ(D.Value(0).AsInteger(), 1);
}

TEST(Depository, ValuesByNameAndIndex)
{
    TCountingDepository D;
    // A depository that has not stored anything yet gives a different message from the one a
    // filled list gives further down.
    EXPECT_EQ(MessageOf([&] { D.Value(0); }), "Индекс списка слишком велик (0)");
    EXPECT_NO_THROW(D.Delete(5)); // nothing was ever stored
    EXPECT_TRUE(D.ValueByName("None").IsEmpty());

    D.SetValueByName("A", Variant(1));
    D.SetValueByName("A", Variant(2));
    D.SetValueByName("a", Variant(3)); // names keep their case
    EXPECT_EQ(D.Count(), 2);
    EXPECT_EQ(D.ValueByName("A").AsInteger(), 2);
    EXPECT_EQ(D.IndexOf("a"), 1);
    // One report for each SetValueByName, the overwriting one included; the earlier Delete on
    // nothing did not report.
    EXPECT_EQ(D.Changes(), 3);

    EXPECT_EQ(MessageOf([&] { D.Value(2); }), "List index out of bounds (2)");
    EXPECT_THROW(D.SetValue(-1, Variant(0)), EListError);
    D.SetValue(1, Variant(9));
    D.Delete(0);
    EXPECT_EQ(D.Name(0), "a");
    EXPECT_EQ(D.Value(0).AsInteger(), 9);
    D.Clear();
    EXPECT_EQ(D.Count(), 0);
    // SetValue, Delete and Clear add three reports to the earlier three. The SetValue with index
    // -1 raised and is not counted.
    EXPECT_EQ(D.Changes(), 6);

    TDepository Copy;
    FillValues(D);
    Copy.Assign(&D);
    EXPECT_EQ(Copy.Count(), D.Count());
    EXPECT_TRUE(Copy.ValueByName("Text") == D.ValueByName("Text"));
    // Assigning null empties the target instead of leaving it alone.
    Copy.Assign(nullptr);
    EXPECT_EQ(Copy.Count(), 0);
}

TEST(Depository, StorageStreamRoundTripsAndAFailureRaises)
{
    TPropertyStreamFormats Formats;
    Formats.RegisterPropertyStreamClass(TPropertyStreamOld::Class());
    Formats.RegisterPropertyStreamClass(TPropertyStreamBinary::Class());

    auto File = TCompoundFile::CreateInMemory();
    TDepository Source;
    FillValues(Source);
    Source.SaveToStorage(*File->Root(), Formats);
    // A second save empties the stream first.
    Source.Delete(0);
    Source.SaveToStorage(*File->Root(), Formats);
    File->Commit();

    auto Again = TCompoundFile::OpenInMemory(File->Bytes());
    TDepository Target;
    Target.LoadFromStorage(*Again->Root(), Formats);
    EXPECT_EQ(Target.Count(), Source.Count());
    // "Text" was deleted before the second save, so "Int" has moved up to first place.
    EXPECT_EQ(Target.Name(0), "Int");

    auto Empty = TCompoundFile::CreateInMemory();
    // A storage without the saved stream leaves the target as it was, still with the 5 values
    // loaded above.
    Target.LoadFromStorage(*Empty->Root(), Formats);
    EXPECT_EQ(Target.Count(), Source.Count());

    // A storage that cannot take the stream is reported, not skipped.
    auto Dir = Empty->Root()->CreateStorage("Gone");
    // Dir is still held here while its element is removed from the parent, which makes the stream
    // impossible to create.
    Empty->Root()->DestroyElement("Gone");
    EXPECT_THROW(Source.SaveToStorage(*Dir, Formats), EStorageError);
}

} // namespace
} // namespace ovl::test
