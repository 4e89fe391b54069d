// The shape file as a document: columns, values of the current record, the
// row map behind deletions and reorderings, undo, and saving the triple.

#include "shapes/files/ShapeFile.h"

#include "base/streams/PropertyStreamXML.h"
#include "figures/UndoManager.h"
#include "platform/io/FileUtils.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/files/DbfTable.h"
#include "shapes/overlay/GeometricNet.h"
#include "shapes/tests/ShapeFileTestSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace ovl::test {

namespace {

// A file of three points with the string column "NAME" holding "a", "b",
// "c", undo recorded by its own manager.
std::unique_ptr<TShapeFile> ThreeNames()
{
    // The sample file brings one figure and no column, so the column created below becomes
    // Fields(0) and the two Add calls make three records.
    auto File = SampleFile(stPoint);
    File->SetOwnUndoManager(true);
    File->CreateNewField("Name", fkString, 5, 0);
    File->Shapes().Add();
    File->Shapes().Add();
    for (int I = 0; I < 3; ++I) {
        File->SetCurrent(I);
        File->Fields(0)->SetAsString(std::string(1, static_cast<char>('a' + I)));
    }
    // Building the file has itself been recorded. With the history emptied here, Undo(1) in a test
    // takes back that test's own last change and not one of these.
    File->UndoManager()->Clear();
    return File;
}

// Joins the NAME values in figure order, so "cb" means two figures with "c" first; a file without
// figures gives "". The file must have such a column, as FieldByName returns null for an unknown
// name. It leaves the last figure current, so a caller that writes a field afterwards has to call
// SetCurrent again unless it wants that one.
std::string Names(TShapeFile& File)
{
    std::string Text;
    for (int I = 0; I < File.Shapes().Count(); ++I) {
        File.SetCurrent(I);
        Text += File.FieldByName("NAME")->AsString();
    }
    return Text;
}

} // namespace

// Limits are applied quietly rather than refused. A numeric width is brought into 1 to 254 and its
// scale cut to the width, so 10 with 40 decimals becomes 10 and 10. Strings stop at 254 and lose
// their scale, while dates and booleans take 8 and 1 whatever was asked. A numeric column without
// decimals is an integer one, the others are floats.
TEST(ShapeFileColumns, WidthsAndScalesAreLimitedByKind)
{
    struct TCase {
        TShapeFieldKind Kind;
        int Width, Scale;
        int WantWidth, WantScale;
        TFieldType Type;
    };
    const TCase Cases[] = {
        {fkNumeric, 30, 40, 30, 30, ftFloat},   {fkNumeric, 10, 40, 10, 10, ftFloat},
        {fkNumeric, 300, 15, 254, 15, ftFloat}, {fkNumeric, 0, 0, 1, 0, ftInteger},
        {fkString, 255, 3, 254, 0, ftString},   {fkDate, 3, 2, 8, 0, ftDate},
        {fkBoolean, 5, 1, 1, 0, ftBoolean},
    };
    auto File = SampleFile(stPoint);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Width << " " << Case.Scale);
        // All the cases ask for the same name "x" in one file. The last argument lets the table
        // choose another name when the wanted one is taken, so the repeats are no error here.
        TShapeField* Field = File->AddField("x", Case.Kind, Case.Width, Case.Scale, true, true);
        EXPECT_EQ(Field->Size(), Case.WantWidth) << Case.Width;
        EXPECT_EQ(Field->Scale(), Case.WantScale) << Case.Width;
        EXPECT_EQ(Field->FieldType(), Case.Type) << Case.Width;
    }
}

// CreateNewField reports a name it cannot take, while AddField with a true last argument finds a
// usable one. The sample file is made with its "ID" column, which is why "id" already counts as a
// duplicate: names are compared without regard to case.
TEST(ShapeFileColumns, NamesAreCheckedOrInvented)
{
    auto File = SampleFile(stPoint, true);
    EXPECT_EQ(ErrorOf([&] { File->CreateNewField("id", fkString, 5, 0); }),
              "Атрибут \"id\" уже существует");
    // Names are kept as given where the table can hold them as they are.
    EXPECT_EQ(ErrorOf([&] { File->CreateNewField("a b", fkString, 5, 0); }),
              "Название атрибута \"a b\" не допустимо");
    // The name has 13 characters, and a column name in the table holds 10.
    EXPECT_EQ(ErrorOf([&] { File->CreateNewField("long_name_cut", fkString, 5, 0); }),
              "Название атрибута \"long_name_cut\" не допустимо");
    EXPECT_EQ(ErrorOf([&] { File->CreateNewField("Ωmega", fkString, 5, 0); }),
              "Название атрибута \"Ωmega\" не допустимо");
    EXPECT_EQ(File->AddField("Attr1", fkString, 5, 0, true, false)->Name(), "Attr1");
    EXPECT_EQ(File->AddField("Имя", fkString, 5, 0, true, false)->Name(), "Имя");
    EXPECT_EQ(File->AddField("1st", fkString, 5, 0, true, false)->Name(), "1st");
    // Where the caller lets the table choose, a long name is cut and keeps its case.
    EXPECT_EQ(File->AddField("long_name_cut", fkString, 5, 0, true, true)->Name(), "long_name_");
    // The lookup ignores case as well. The index is 4 because "ID", "Attr1", "Имя" and "1st" were
    // added before this column.
    EXPECT_EQ(File->FieldByName("LONG_name_"), File->Fields(4));
    // Cut to 10 characters this would be "long_name_" again, which is taken, so a name is
    // invented. "Attr1" exists from above, hence number 2.
    EXPECT_EQ(File->AddField("long_name_too", fkString, 5, 0, true, true)->Name(), "Attr2");
    EXPECT_EQ(File->FieldByName("none"), nullptr);

    // From here on the file is closed. Adding a column reports just that, but for type 4, which
    // the shapefile format does not have, the type is reported and not the closed file.
    File->Close();
    EXPECT_EQ(ErrorOf([&] { File->CreateNewField("a", fkString, 5, 0); }), SShapeFileNotOpen);
    EXPECT_EQ(ErrorOf([&] { File->SetShapeType(4); }), SShapeFileUnsupportedType);
    EXPECT_EQ(ErrorOf([&] { File->CreateNew("", stPoint, false); }), SShapeFileNoName);
}

// Each case writes a value into a new column "V", compares the raw text stored in the table, and
// then, where a check is given, reads it back through the typed getters.
TEST(ShapeFileColumns, ValuesReadAndWriteAsTheirKindsText)
{
    struct TCase {
        const char* What;
        TShapeFieldKind Kind;
        int Width, Scale;
        std::function<void(TShapeField&)> Write;
        // The expected AsRaw text. Leading blanks count, since numbers are aligned to the right,
        // but blanks at the end are not part of it: "2010" in a date column of width 8 reads as
        // four characters.
        std::string Raw;
        // May be empty, for cases where the raw text says enough; the loop tests it before
        // calling.
        std::function<void(TShapeField&)> Check;
    };
    // Numbers are rounded to the declared decimals and padded: 3,756 with width 8 and scale 2
    // becomes four blanks and "3.76". Where the width is short by one, the zero before the point
    // goes first: 0.125 needs five characters, and in width 4 it is stored as ".125". Both a comma
    // and a point are accepted as the decimal sign in text.
    const TCase Cases[] = {
        {"double", fkNumeric, 6, 1, [](TShapeField& F) { F.SetAsDouble(12.5); }, "  12.5",
         [](TShapeField& F) {
             // The integer drops the fraction, and the text uses a decimal comma unless the caller
             // names another sign, although the table itself stores a point.
             EXPECT_EQ(F.AsInteger(), 12);
             EXPECT_EQ(F.AsString(), "12,5");
             EXPECT_EQ(F.AsString('.'), "12.5");
             EXPECT_EQ(F.AsDouble(), 12.5);
         }},
        {"string with comma", fkNumeric, 8, 2, [](TShapeField& F) { F.SetAsString(" 3,756 "); },
         "    3.76", [](TShapeField& F) { EXPECT_EQ(F.AsDouble(), 3.76); }},
        {"not a number makes NULL", fkNumeric, 6, 0,
         [](TShapeField& F) {
             // The 5 is written first so that the check shows the text replacing an existing value
             // by NULL, not merely leaving an empty one. NULL is stored as asterisks over the
             // whole width and reads as 0.
             F.SetAsInteger(5);
             F.SetAsString("abc");
         },
         "******",
         [](TShapeField& F) {
             EXPECT_TRUE(F.IsNull());
             EXPECT_EQ(F.AsInteger(), 0);
         }},
        {"too wide is refused", fkNumeric, 3, 0,
         [](TShapeField& F) {
             // The refused number must leave the earlier one in place, so the raw text expected
             // afterwards is still " 12".
             F.SetAsInteger(12);
             EXPECT_THROW(F.SetAsInteger(123456), EShapeError);
         },
         " 12", nullptr},
        {"declared decimals refused rather than dropped", fkNumeric, 5, 2,
         [](TShapeField& F) {
             // 12,5 with two decimals is "12.50" and fills the width of 5 exactly. 1234.5 needs
             // six characters even without its last zero, so it is refused with the value, column,
             // width and scale in the message, and "12.50" stays.
             F.SetAsString("12,5");
             EXPECT_EQ(ErrorOf([&] { F.SetAsDouble(1234.5); }),
                       Format(SShapeFieldNumberTooWide, "1234.5", "V", 5, 2));
         },
         "12.50", nullptr},
        {"no zero before the point to fit", fkNumeric, 4, 3,
         [](TShapeField& F) { F.SetAsString(",125"); }, ".125",
         [](TShapeField& F) { EXPECT_EQ(F.AsDouble(), 0.125); }},
        {"negative without its zero", fkNumeric, 5, 3,
         [](TShapeField& F) { F.SetAsDouble(-0.125); }, "-.125",
         [](TShapeField& F) { EXPECT_EQ(F.AsDouble(), -0.125); }},
        {"a lone sign is zero", fkNumeric, 1, 0, [](TShapeField& F) { F.SetAsString("-"); }, "0",
         [](TShapeField& F) { EXPECT_FALSE(F.IsNull()); }},
        {"an exponent cut by the width", fkNumeric, 19, 11,
         [](TShapeField& F) { F.SetAsString("1.7976931348623157e"); }, "      1.79769313486",
         nullptr},
        {"an exponent cut by the width read as the peers do", fkNumeric, 19, 0,
         [](TShapeField& F) { F.SetAsRaw("1.7976931348623157e"); }, "1.7976931348623157e",
         [](TShapeField& F) { EXPECT_EQ(F.AsDouble(), 1.7976931348623157); }},
        {"date", fkDate, 8, 0, [](TShapeField& F) { F.SetAsRaw("20100907"); }, "20100907",
         [](TShapeField& F) { EXPECT_EQ(F.AsDate(), EncodeDate(2010, 9, 7)); }},
        {"year alone", fkDate, 8, 0, [](TShapeField& F) { F.SetAsRaw("2010"); }, "2010",
         [](TShapeField& F) { EXPECT_EQ(F.AsDate(), 0); }},
        {"no such day", fkDate, 8, 0, [](TShapeField& F) { F.SetAsRaw("20100231"); }, "20100231",
         [](TShapeField& F) { EXPECT_EQ(F.AsDate(), 0); }},
        {"year 12345", fkDate, 8, 0, [](TShapeField& F) { F.SetAsDate(EncodeDate(9999, 1, 2)); },
         "99990102", nullptr},
        {"true", fkBoolean, 1, 0, [](TShapeField& F) { F.SetAsBoolean(true); }, "Y",
         [](TShapeField& F) { EXPECT_TRUE(F.AsBoolean()); }},
        {"t", fkBoolean, 1, 0, [](TShapeField& F) { F.SetAsRaw("t"); }, "t",
         [](TShapeField& F) { EXPECT_TRUE(F.AsBoolean()); }},
        {"false", fkBoolean, 1, 0, [](TShapeField& F) { F.SetAsBoolean(false); }, "N",
         [](TShapeField& F) { EXPECT_FALSE(F.AsBoolean()); }},
        {"string keeps leading blanks", fkString, 6, 0,
         [](TShapeField& F) { F.SetAsString("  ab  "); }, "  ab",
         [](TShapeField& F) { EXPECT_EQ(F.AsString(), "  ab"); }},
        {"Cyrillic cut to the width", fkString, 3, 0,
         [](TShapeField& F) { F.SetAsString("Привет"); }, "При", nullptr},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // A new file for each case keeps the column name "V" free and the record empty.
        auto File = SampleFile(stPoint);
        TShapeField* Field = File->CreateNewField("V", Case.Kind, Case.Width, Case.Scale);
        Case.Write(*Field);
        EXPECT_EQ(Field->AsRaw(), Case.Raw) << Case.What;
        if (Case.Check)
            Case.Check(*Field);
    }
}

// A column definition written to a property stream must come back equal in a field that belongs to
// no file, hence the fields made with nullptr.
TEST(ShapeFileColumns, DefinitionsAndTheClientVariantInPropertyStreams)
{
    // 5 + 10 is type 15, the value the client variant is expected to hold at the end.
    auto File = SampleFile(stPolygon + 10);
    File->CreateNewField("Num", fkNumeric, 12, 3);
    File->CreateNewField("Text", fkString, 10, 0);
    for (int I = 0; I < File->FieldCount(); ++I) {
        TPropertyStreamXML Stream("");
        File->Fields(I)->SaveTo(Stream);
        TShapeField Read(nullptr);
        Read.LoadFrom(Stream);
        EXPECT_EQ(Read.Name(), File->Fields(I)->Name());
        EXPECT_EQ(Read.FieldKind(), File->Fields(I)->FieldKind());
        EXPECT_EQ(Read.Size(), File->Fields(I)->Size());
        EXPECT_EQ(Read.FieldType(), File->Fields(I)->FieldType());
        // The string column's width of 10 is not written at all, yet Read.Size() above still gives
        // 10, so the reader supplies it. The numeric column's 12 is written. A change of the width
        // assumed by the reader would alter what streams without the entry mean.
        EXPECT_EQ(Stream.ReadString("Size", "none"), I == 1 ? "none" : "12") << I;
    }
    TPropertyStreamXML Stream("");
    // This stream holds nothing but a kind, so the scale of 6 expected below comes from the reader
    // and not from the data.
    Stream.WriteInteger("Kind", 7, -1);
    TShapeField Read(nullptr);
    Read.LoadFrom(Stream);
    EXPECT_EQ(Read.FieldKind(), fkBoolean);
    EXPECT_EQ(Read.Scale(), 6);
    File->SaveClientVariant(Stream);
    EXPECT_EQ(Stream.ReadInteger("ShapeType", 0), 15);
}

// Lines are joined where their ends lie near the given point. The first two leave a gap of 0.05 at
// x = 1, inside the tolerance of 0.1; the third lies far off and has no partner.
TEST(ShapeFileColumns, ClosePolylinesUnite)
{
    auto File = SampleFile(stPolyline);
    // The sample figure is removed so that the counts below cover just these three lines.
    File->Shapes().Clear();
    for (const TModelPointDynArray& Line :
         {TModelPointDynArray{{0, 0}, {1, 0}}, TModelPointDynArray{{1.05, 0}, {2, 0}},
          TModelPointDynArray{{10, 10}, {11, 10}}}) {
        auto* Figure = static_cast<TShapeMultipart*>(File->Shapes().Add());
        Figure->SetAllPoints(Line);
    }
    // With true as the last argument the call only answers whether there is something to unite: it
    // returns true here and the count stays 3. With false, below, it unites them and two figures
    // are left.
    EXPECT_TRUE(File->UniteClosePolylines({1, 0}, 0.1, true));
    EXPECT_EQ(File->Shapes().Count(), 3);
    // A single line ends near this point, so there is nothing to join and the answer is false.
    EXPECT_FALSE(File->UniteClosePolylines({10, 10}, 0.1, false));
    EXPECT_TRUE(File->UniteClosePolylines({1, 0}, 0.1, false));
    EXPECT_EQ(File->Shapes().Count(), 2);

    // Other shape types are refused even when only asking.
    auto Polygons = SampleFile(stPolygon);
    EXPECT_EQ(ErrorOf([&] {
                  Polygons->UniteClosePolylines({0, 0}, 1, true);
              }),
              SShapeFileOnlyPolylines);
}

// With no figures there is no current record: a write is dropped without an error, and reads give
// the empty text and 0.
TEST(ShapeFileColumns, NoRecordReadsEmptyAndWritesNothing)
{
    auto File = SampleFile(stPoint);
    TShapeField* Field = File->CreateNewField("V", fkNumeric, 5, 0);
    File->Shapes().Clear();
    Field->SetAsInteger(5);
    EXPECT_EQ(Field->AsRaw(), "");
    EXPECT_EQ(Field->AsDouble(), 0);
}

// An index beyond either end moves to the nearest figure: of three, 10 gives 2 and -5 gives 0.
// Without figures the result is -1 and CurrentShape is null, so callers have to be ready for that.
TEST(ShapeFileColumns, CurrentIsClampedToTheFigures)
{
    auto File = ThreeNames();
    const std::pair<int, int> Cases[] = {{10, 2}, {-5, 0}, {1, 1}};
    for (const auto& [Set, Want] : Cases) {
        SCOPED_TRACE(Set);
        File->SetCurrent(Set);
        EXPECT_EQ(File->Current(), Want) << Set;
    }
    // The last case of the loop left figure 1 current, which the following lines rely on.
    EXPECT_EQ(File->CurrentShape(), File->Shapes().Shapes(1));
    auto Moved = File->CreateAloneShape();
    static_cast<TShapePoint&>(*Moved).SetPosition({5, 6});
    // Moved goes on owning the free figure; the current figure of the file has its position
    // afterwards.
    File->SetCurrentShape(Moved.get());
    EXPECT_EQ(static_cast<TShapePoint*>(File->CurrentShape())->PositionX(), 5);
    File->Shapes().Clear();
    File->SetCurrent(3);
    EXPECT_EQ(File->Current(), -1);
    EXPECT_EQ(File->CurrentShape(), nullptr);
}

// Rows of the table are tied to figures through a map and not by position. Deleting "a" leaves
// "bc", and the exchange makes it "cb" with the values following their figures.
TEST(ShapeFileRows, FiguresKeepTheirValuesThroughDeletesMovesAndAdds)
{
    auto File = ThreeNames();
    File->Shapes().Delete(0);
    File->Shapes().Exchange(0, 1);
    EXPECT_EQ(Names(*File), "cb");
    // A new figure takes a record of its own, never another figure's.
    File->Shapes().Add();
    // There is no SetCurrent before this write because Add has made the new figure current. If the
    // figure Names left current were still the one, "b" would be overwritten and the text below
    // would differ.
    File->Fields(0)->SetAsString("d");
    File->Shapes().Move(2, 0);
    EXPECT_EQ(Names(*File), "dcb");

    // Written out and read into another file, the pairs of figure and record must be the same, so
    // the order of the map has to reach the written table too.
    const TTriple Triple = WriteTriple(*File);
    TShapeFile Read;
    ReadTriple(Read, Triple);
    EXPECT_EQ(Names(Read), "dcb");
}

// Value changes and deletions share one history. ThreeNames cleared it, so the first write here is
// its only step.
TEST(ShapeFileRows, UndoBringsBackValuesAndRemovedFiguresWithTheirRecords)
{
    auto File = ThreeNames();
    TUndoManager& Undo = *File->UndoManager();
    File->SetCurrent(1);
    File->Fields(0)->SetAsString("x");
    EXPECT_EQ(Names(*File), "axc");
    Undo.Undo(1);
    EXPECT_EQ(Names(*File), "abc");
    Undo.Redo(1);
    EXPECT_EQ(Names(*File), "axc");

    // The higher index goes first so that the second deletion still finds its figure at 0. Undoing
    // both has to bring back "x", the value at the time of deletion, and not the "b" from before
    // it.
    File->Shapes().Delete(1);
    File->Shapes().Delete(0);
    EXPECT_EQ(Names(*File), "c");
    Undo.Undo(2);
    EXPECT_EQ(Names(*File), "axc");
    // The table of the file with its restored figures is compared with one written by a file
    // freshly read from it: deleting and undoing must leave no stray rows or other order in the
    // output.
    EXPECT_EQ(WriteTriple(*File).Dbf, [&] {
        TShapeFile Read;
        ReadTriple(Read, WriteTriple(*File));
        return WriteTriple(Read).Dbf;
    }());

    // A change of the columns cannot be undone, nor what came before it.
    File->SetCurrent(0);
    // This write could be undone by itself. Adding the column after it empties the history, while
    // the value "y" stays.
    File->Fields(0)->SetAsString("y");
    File->CreateNewField("More", fkString, 2, 0);
    EXPECT_FALSE(Undo.CanUndo());
    EXPECT_EQ(Names(*File), "yxc");

    File->Shapes().Shapes(0)->SetReadOnly(true);
    // Names has left the last figure current, so the read-only one must be chosen again. The lock
    // on a figure covers its record's values as well as its shape.
    File->SetCurrent(0);
    EXPECT_EQ(ErrorOf([&] { File->Fields(0)->SetAsString("z"); }), SFigureReadOnly);
}

// SetupFields compares the wanted columns with the present ones and returns whether it changed
// something. A pure renaming touches names only; for another structure, values are carried over to
// columns of the same name.
TEST(ShapeFileRows, SetupFieldsKeepsValuesByName)
{
    auto File = ThreeNames();
    File->CreateNewField("Num", fkNumeric, 6, 1);
    File->SetCurrent(2);
    File->FieldByName("NUM")->SetAsDouble(2.5);

    // Only a name changed: that descriptor's name bytes alone change.
    std::vector<TShapeFileFieldDef> Defs{{fkString, "Title", 5, 0}, {fkNumeric, "Num", 6, 1}};
    const std::vector<std::uint8_t> Before = WriteTriple(*File).Dbf;
    EXPECT_TRUE(File->SetupFields(Defs));
    const std::vector<std::uint8_t> After = WriteTriple(*File).Dbf;
    ASSERT_EQ(Before.size(), After.size());
    for (std::size_t I = 0; I < Before.size(); ++I) {
        // The table header takes 32 bytes and the first column descriptor follows, opening with an
        // 11-byte name. Bytes 32 to 42 may therefore differ, and everything else must be equal.
        if (I < 32 || I >= 32 + 11) {
            EXPECT_EQ(Before[I], After[I]) << I;
        }
    }
    EXPECT_EQ(File->Fields(0)->Name(), "Title");
    // The same definitions a second time are no change, so the answer is false.
    EXPECT_FALSE(File->SetupFields(Defs));

    // Another structure: columns of kept names keep their values.
    Defs = {{fkNumeric, "Num", 8, 2}, {fkBoolean, "Flag", 1, 0}};
    EXPECT_TRUE(File->SetupFields(Defs));
    ASSERT_EQ(File->FieldCount(), 2);
    EXPECT_EQ(File->Fields(0)->Size(), 8);
    File->SetCurrent(2);
    // The value 2.5 was stored with one decimal and is written anew for width 8 and scale 2: four
    // blanks and "2.50".
    EXPECT_EQ(File->Fields(0)->AsRaw(), "    2.50");
    EXPECT_EQ(File->Shapes().Count(), 3);
    EXPECT_EQ(ErrorOf([&] { File->SetupFields({}); }), SShapeFileNoFields);

    // A column that cannot hold the value with its declared decimals in any
    // spelling refuses the change, naming the column and the value, and the
    // table stays as it was; decimals are never dropped to make it fit.
    File->Fields(0)->SetAsDouble(12345.25);
    // 12345.25 takes eight characters. Width 4 is far too small; width 7 with three decimals is
    // still one short even after the zero of "12345.250" is left out.
    for (const auto& [Width, Scale] : {std::pair{4, 1}, std::pair{7, 3}}) {
        // Width and Scale are structured bindings, which C++17 does not let a lambda capture by
        // reference, so they are copied by name. The cast to std::uint8_t is needed since braces
        // allow no narrowing from int.
        EXPECT_EQ(ErrorOf([&, Width = Width, Scale = Scale] {
                      File->SetupFields({{fkNumeric, "Num", Width, std::uint8_t(Scale)}});
                  }),
                  Format(SShapeFieldNumberTooWide, "12345.25", "Num", Width, Scale));
        ASSERT_EQ(File->FieldCount(), 2);
        EXPECT_EQ(File->Fields(0)->AsRaw(), "12345.25");
    }
    // The zeros the decimals end with are left out where only so it fits.
    EXPECT_TRUE(File->SetupFields({{fkNumeric, "Num", 8, 3}}));
    File->SetCurrent(2);
    // With three decimals the number would be "12345.250", nine characters in a width of 8;
    // without its last zero it fits exactly.
    EXPECT_EQ(File->Fields(0)->AsRaw(), "12345.25");

    File->DeleteAllFields();
    EXPECT_EQ(File->FieldCount(), 0);
    // The one byte left is the status byte that starts a row.
    EXPECT_EQ(File->Shapes().RecordSize(), 1);
    // The header, a status byte per row and the end-of-file byte.
    EXPECT_EQ(WriteTriple(*File).Dbf.size(), 33u + 3u + 1u);
}

// Values are copied between columns of the same name, whatever their position or case, and only
// between figures that both belong to a file.
TEST(ShapeFileRows, CopyFieldsFromWithinAndBetweenFiles)
{
    auto File = ThreeNames();
    auto* First = File->Shapes().Shapes(0);
    EXPECT_EQ(First->FindShapeFile(), File.get());
    File->Shapes().Shapes(2)->CopyFieldsFrom(First);
    // The third figure takes the first one's "a", so "abc" becomes "aba".
    EXPECT_EQ(Names(*File), "aba");

    auto Other = SampleFile(stPoint);
    Other->CreateNewField("Other", fkString, 3, 0);
    Other->CreateNewField("name", fkString, 3, 0);
    Other->SetCurrent(0);
    Other->FieldByName("NAME")->SetAsString("q");
    // In the other file "name" is the second column and here "NAME" is the first. Matching by
    // position would bring the empty value of "Other" instead of "q".
    File->Shapes().Shapes(1)->CopyFieldsFrom(Other->Shapes().Shapes(0));
    EXPECT_EQ(Names(*File), "aqa");

    auto Free = File->CreateAloneShape();
    EXPECT_EQ(Free->FindShapeFile(), nullptr);
    // A free figure has no record, so copying to it and from it changes no values. Had it carried
    // the "a" of the first figure, the text would end as "aaa".
    Free->CopyFieldsFrom(First);
    File->Shapes().Shapes(1)->CopyFieldsFrom(Free.get());
    EXPECT_EQ(Names(*File), "aqa");
}

// A file holds one shape type: its figures keep their poly type, a free
// figure of the file's kind may change it.
TEST(ShapeFileRows, FiguresOfAFileKeepTheirPolyType)
{
    auto File = SampleFile(stPolyline);
    auto* Line = static_cast<TShapeMultipart*>(File->Shapes().Shapes(0));
    EXPECT_EQ(ErrorOf([&] { Line->SetPolyType(ptPolygon); }), SMultipartPolyTypeInShapeFile);
    EXPECT_EQ(Line->GetShapeType(), stPolyline);
    Line->SetPolyType(ptPolyline); // the same type: nothing to refuse
    auto Free = File->CreateAloneShape();
    static_cast<TShapeMultipart&>(*Free).SetPolyType(ptPolygon);
    EXPECT_EQ(Free->GetShapeType(), 5);
}

// The new file starts without the NAME column; CreateNewLike and CopyFigures together have to
// bring both the column and its values, or Names could not read "abc".
TEST(ShapeFileRows, CopyFiguresAndNewFilesLikeOthers)
{
    auto Source = ThreeNames();
    TestFolder Folder;
    auto Copy = TShapeFile::CreateNewFile(Folder / "copy.shp", stPoint, false);
    Copy->CreateNewLike(Folder / "copy.shp", stPoint, *Source);
    Copy->CopyFigures(*Source, true);
    EXPECT_EQ(Names(*Copy), "abc");
    auto Again = TShapeFile::CreateCopy(*Source);
    EXPECT_EQ(Names(*Again), "abc");
    EXPECT_EQ(Again->ShapeType(), stPoint);
}

// Googletest builds a new fixture for each test, so each works in a folder of its own and may
// reuse names such as "a.shp".
class ShapeFileSaveTest : public ::testing::Test {
protected:
    std::string Path(const std::string& Name) { return Folder / Name; }

    TestFolder Folder;
};

// The other members get upper-case extensions only if the main file's is exactly ".SHP"; a mixed
// ".Shp" gives lower case. The checks for "a.DBF" need a file system that tells case apart.
TEST_F(ShapeFileSaveTest, SiblingsTakeTheCaseOfTheMainFile)
{
    for (const std::string& Name :
         {std::string("a.shp"), std::string("B.SHP"), std::string("c.Shp")}) {
        SCOPED_TRACE(Name);
        auto File = ThreeNames();
        File->SaveCopyTo(Path(Name));
        const std::string Ext = ExtractFileExt(Name);
        const bool Upper = Ext == ".SHP";
        const std::string Stem = ChangeFileExt(Name, "");
        EXPECT_TRUE(FileExists(Path(Stem + (Upper ? ".SHX" : ".shx")))) << Name;
        EXPECT_TRUE(FileExists(Path(Stem + (Upper ? ".DBF" : ".dbf")))) << Name;
        TShapeFile Read;
        // Reading through the index makes the open depend on the .shx too, so an index that does
        // not match the main file shows up in the names.
        Read.SetUseIndexFile(true);
        Read.OpenFromFile(Path(Name));
        EXPECT_EQ(Names(Read), "abc");
        EXPECT_EQ(Read.FileName(), Path(Name));
        EXPECT_FALSE(Read.Modified());
    }
    // Siblings of another case are found, and replaced by a save.
    ASSERT_TRUE(RenameFile(Path("a.dbf"), Path("a.DBF")));
    TShapeFile Mixed;
    Mixed.OpenFromFile(Path("a.shp"));
    EXPECT_EQ(Names(Mixed), "abc");
    // The save writes "a.dbf" and must also remove "a.DBF"; with both present, a later open could
    // pick the outdated table.
    Mixed.Save();
    EXPECT_TRUE(FileExists(Path("a.dbf")));
    EXPECT_FALSE(FileExists(Path("a.DBF")));
    EXPECT_EQ(ErrorOf([&] { Mixed.OpenFromFile(Path("none.shp")); }),
              "Шейп-файл \"" + Path("none.shp") + "\" не найден");
    EXPECT_EQ(ErrorOf([&] { Mixed.OpenFromFile(""); }), SShapeFileNoName);
}

// The backups carry "~" as the last letter of the extension and hold the bytes of the generation
// just replaced.
TEST_F(ShapeFileSaveTest, SavingOverTheFileKeepsThePreviousTriple)
{
    auto File = ThreeNames();
    // SaveAsToFile, unlike SaveCopyTo, makes the path the document's own name, and that is where
    // the plain Save calls below write.
    File->SaveAsToFile(Path("a.shp"));
    const std::vector<std::uint8_t> OldShp = FileBytes(Path("a.shp"));
    const std::vector<std::uint8_t> OldDbf = FileBytes(Path("a.dbf"));
    File->Shapes().Delete(0);
    File->Save();
    EXPECT_EQ(FileBytes(Path("a.sh~")), OldShp);
    EXPECT_EQ(FileBytes(Path("a.db~")), OldDbf);
    EXPECT_TRUE(FileExists(Path("a.sx~")));
    TShapeFile Read;
    Read.OpenFromFile(Path("a.shp"));
    EXPECT_EQ(Names(Read), "bc");

    File->SetKeepShapeFileBackups(false);
    // With backups turned off, a save also removes those left by the previous one: "a.sh~" existed
    // until here.
    File->Save();
    for (const char* Backup : {"a.sh~", "a.sx~", "a.db~", "a.sh$", "a.sx$", "a.db$"}) {
        SCOPED_TRACE(Backup);
        EXPECT_FALSE(FileExists(Path(Backup))) << Backup;
    }
}

// A failure at one member must not leave a mixture: main file and table keep their old bytes
// although the new ones were ready to be saved.
TEST_F(ShapeFileSaveTest, AFailedSaveLeavesTheOldTriple)
{
    auto File = ThreeNames();
    File->SaveCopyTo(Path("a.shp"));
    const std::vector<std::uint8_t> OldShp = FileBytes(Path("a.shp"));
    const std::vector<std::uint8_t> OldDbf = FileBytes(Path("a.dbf"));
    // The index cannot take its name: a folder stands there.
    ASSERT_TRUE(DeleteFile(Path("a.shx")));
    // Renaming a file onto a folder fails, for root as well, so this does not depend on the rights
    // the tests run with.
    ASSERT_EQ(::mkdir(Path("a.shx").c_str(), 0700), 0);
    File->Shapes().Delete(0);
    const std::string Error = ErrorOf([&] { File->SaveCopyTo(Path("a.shp")); });
    // rfind with position 0 tests for a prefix. The cause follows in the brackets and depends on
    // the system, so it is not compared.
    EXPECT_EQ(Error.rfind("Произошла ошибка при сохранении \"" + Path("a.shp") + "\"\r(", 0), 0u)
        << Error;
    EXPECT_EQ(FileBytes(Path("a.shp")), OldShp);
    EXPECT_EQ(FileBytes(Path("a.dbf")), OldDbf);
    // The document in memory keeps its deletion, so the user can save it again elsewhere.
    EXPECT_EQ(File->Shapes().Count(), 2);
}

// The names in the test folder are links to a triple in another folder. A save has to write the
// targets and leave the links standing; renaming a new file onto a link would replace the link
// itself and give the file a new mode.
TEST_F(ShapeFileSaveTest, ATripleKeepsItsModesAndLinks)
{
    TestFolder Elsewhere;
    auto File = ThreeNames();
    File->SaveCopyTo(Elsewhere / "real.shp");
    for (const char* Ext : {".shp", ".shx", ".dbf"}) {
        ::chmod((Elsewhere / (std::string("real") + Ext)).c_str(), 0660);
        std::filesystem::create_symlink(Elsewhere / (std::string("real") + Ext),
                                        Path(std::string("a") + Ext));
    }
    File->Shapes().Delete(0);
    File->SaveCopyTo(Path("a.shp"));
    for (const char* Ext : {".shp", ".shx", ".dbf"}) {
        SCOPED_TRACE(Ext);
        EXPECT_TRUE(std::filesystem::is_symlink(Path(std::string("a") + Ext))) << Ext;
        struct stat St {};
        ASSERT_EQ(::stat((Elsewhere / (std::string("real") + Ext)).c_str(), &St), 0);
        // The mask drops the file type bits of st_mode and keeps the permissions, which have to be
        // the 0660 set above.
        EXPECT_EQ(St.st_mode & 07777, 0660u) << Ext;
    }
    TShapeFile Read;
    Read.SetUseIndexFile(true);
    Read.OpenFromFile(Elsewhere / "real.shp");
    EXPECT_EQ(Names(Read), "bc");
}

// A save killed at any moment leaves the old triple or the new one, or one
// the next open makes whole; records are never dropped silently.
TEST_F(ShapeFileSaveTest, ASaveKilledAtAnyMomentLeavesAWholeTriple)
{
    auto Old = ThreeNames();
    auto New = ThreeNames();
    New->Shapes().Delete(0);
    // The fixed seed repeats the same delays in each run; where in the save a kill lands still
    // depends on the machine's speed.
    std::mt19937 Random(75);
    for (int Round = 0; Round < 30; ++Round) {
        // Starts each round from a whole old triple, whatever the killed save of the round before
        // has left behind.
        Old->SaveCopyTo(Path("a.shp"));
        RunAndKillAfter([&] { New->SaveCopyTo(Path("a.shp")); }, static_cast<int>(Random() % 4000));
        TShapeFile Read;
        Read.SetUseIndexFile(true);
        Read.OpenFromFile(Path("a.shp"));
        // The names alone would not show a table or an index of the other generation, so the open
        // must report no errors either.
        EXPECT_EQ(Read.LastOpenErrorCount(), 0);
        const std::string Found = Names(Read);
        EXPECT_TRUE(Found == "abc" || Found == "bc") << Found;
    }
}

/// A save of "a.shp" cut short after its main file was moved in: the new
/// generation's other files still wait under their temporary names, the
/// old ones stand at the names and in the backups, and a journal written by
/// hand, by names in its folder, says so. The new generation is "bc", the
/// old "abc".
class ShapeFileJournalTest : public ShapeFileSaveTest {
protected:
    // Leaves "a.shp" new, "a.shx" and "a.dbf" old, the new index and table as "a.sx$" and "a.db$",
    // and backups of the old members. "b.*" remains as a separate triple.
    void MakeTornTriple()
    {
        ThreeNames()->SaveCopyTo(Path("a.shp"));
        auto New = ThreeNames();
        New->Shapes().Delete(0);
        New->SaveCopyTo(Path("b.shp"));
        // The journal is a direction followed by three names per member: the file, its temporary
        // and its backup, each ended by a zero byte. The zero is added as a char because a string
        // literal would end at it.
        std::string Journal = std::string("forward") + '\0';
        for (const auto& [Ext, Temporary, Backup] :
             {std::tuple{"shp", "sh$", "sh~"}, std::tuple{"shx", "sx$", "sx~"},
              std::tuple{"dbf", "db$", "db~"}, std::tuple{"cpg", "cp$", "cp~"}}) {
            // A member the save did not write, such as the code page, gets neither files nor an
            // entry.
            if (!FileExists(Path(std::string("b.") + Ext)))
                continue;
            std::filesystem::copy_file(Path(std::string("a.") + Ext),
                                       Path(std::string("a.") + Backup));
            // Only the main file has been moved. It is still listed in the journal although
            // "a.sh$" does not exist, so completing the save has to accept an entry whose move is
            // already done.
            const bool MovedIn = std::string(Ext) == "shp";
            std::filesystem::copy_file(Path(std::string("b.") + Ext),
                                       Path(std::string("a.") + (MovedIn ? Ext : Temporary)),
                                       std::filesystem::copy_options::overwrite_existing);
            Journal +=
                std::string("a.") + Ext + '\0' + "a." + Temporary + '\0' + "a." + Backup + '\0';
        }
        WriteText(Path("a.shj"), Journal);
    }
};

// A journal travels with the data: one that names files beyond its own
// group is refused at open and at save, naming it, and moves nothing.
TEST_F(ShapeFileJournalTest, AJournalNamingOtherFilesIsRefusedAndTouchesNothing)
{
    // A whole triple stands at the name, so a refusal can come only from the journal.
    ThreeNames()->SaveCopyTo(Path("a.shp"));
    TestFolder Elsewhere;
    const std::string Kept = Elsewhere / "kept.txt";
    const std::string Other = Elsewhere / "other.txt";
    // A string and not a char, so that it can be joined to the literals. The two zeros ending each
    // journal give an empty third name, an entry without a backup.
    const std::string Z = std::string(1, '\0');
    const std::vector<std::string> Journals = {
        "back" + Z + "a.shp" + Z + Kept + Z + Z,  // would remove Kept
        "forward" + Z + Kept + Z + Other + Z + Z, // would move Other over Kept
        "forward" + Z + "../" + ExtractFileName(Folder.Path()) + "/a.shp" + Z + "a.sh$" + Z + Z,
        "back" + Z + "a.txt" + Z + "a.sh$" + Z + Z, // not a member's extension
        "back" + Z + "b.shp" + Z + "b.sh$" + Z + Z, // another group's file
    };
    for (const std::string& Journal : Journals) {
        SCOPED_TRACE(Journal);
        // The files are written anew for each journal, so the checks below judge that journal
        // alone.
        WriteText(Kept, "kept");
        WriteText(Other, "other");
        WriteText(Path("a.txt"), "text");
        WriteText(Path("b.shp"), "b");
        WriteText(Path("a.shj"), Journal);
        const auto Shp = FileBytes(Path("a.shp"));
        TShapeFile Read;
        const std::string Error = ErrorOf([&] { Read.OpenFromFile(Path("a.shp")); });
        EXPECT_NE(Error.find(Path("a.shj")), std::string::npos) << Error;
        // The save must stop at the journal too, rather than replace it with one of its own; the
        // last check of the loop expects it byte for byte as it was.
        EXPECT_NE(ErrorOf([&] { ThreeNames()->SaveCopyTo(Path("a.shp")); }).find(Path("a.shj")),
                  std::string::npos);
        EXPECT_EQ(ReadText(Kept), "kept");
        EXPECT_EQ(ReadText(Other), "other");
        EXPECT_EQ(ReadText(Path("a.txt")), "text");
        EXPECT_EQ(ReadText(Path("b.shp")), "b");
        EXPECT_EQ(FileBytes(Path("a.shp")), Shp);
        EXPECT_EQ(ReadText(Path("a.shj")), Journal);
    }
}

// The journal's names are those in its own folder: opened by its full name
// from any folder, the save it records is completed.
TEST_F(ShapeFileJournalTest, AJournalOfNamesInItsFolderIsCompletedFromAnywhere)
{
    // The open has to finish the moves before reading: with the old index and table beside the new
    // main file, the names could not be "bc" without errors.
    MakeTornTriple();
    TShapeFile Read;
    Read.SetUseIndexFile(true);
    Read.OpenFromFile(Path("a.shp"));
    EXPECT_EQ(Read.LastOpenErrorCount(), 0);
    EXPECT_EQ(Names(Read), "bc");
    EXPECT_FALSE(FileExists(Path("a.shj")));
    EXPECT_FALSE(FileExists(Path("a.sx$")));
}

// Anything but a regular file under the journal's name (a pipe would hang
// every open) is refused at once, naming it.
TEST_F(ShapeFileJournalTest, AJournalThatIsNoRegularFileIsRefusedAtOnce)
{
    ThreeNames()->SaveCopyTo(Path("a.shp"));
    const std::string Journal = Path("a.shj");
    // Opening a pipe for reading waits until someone opens it for writing, and the link points to
    // itself, so it can never be resolved.
    const std::vector<std::pair<const char*, std::function<void()>>> Cases = {
        {"pipe", [&] { ASSERT_EQ(::mkfifo(Journal.c_str(), 0600), 0); }},
        {"folder", [&] { ASSERT_EQ(::mkdir(Journal.c_str(), 0700), 0); }},
        {"link loop", [&] { std::filesystem::create_symlink("a.shj", Journal); }},
    };
    for (const auto& [What, Make] : Cases) {
        SCOPED_TRACE(What);
        Make();
        for (const bool Save : {false, true}) {
            // The result is empty when the body has not finished within the limit, which turns a
            // hang into a failed assertion instead of a stuck test run.
            const std::optional<std::string> Error = RunWithin(
                [&] {
                    return ErrorOf([&] {
                        if (Save)
                            ThreeNames()->SaveCopyTo(Path("a.shp"));
                        else
                            TShapeFile().OpenFromFile(Path("a.shp"));
                    });
                },
                5000);
            ASSERT_TRUE(Error.has_value()) << "hung; save: " << Save;
            EXPECT_NE(Error->find(Journal), std::string::npos) << *Error;
        }
        // Removes the pipe, the empty folder or the link itself, without following it; the next
        // case could not be made while the name is taken.
        std::filesystem::remove(Journal);
    }
}

// From a folder the reader may not write, a save cut short is read as its
// journal makes it whole, and the reader is told it was not completed.
TEST_F(ShapeFileJournalTest, AReadOnlyFolderReadsTheWholeGenerationOfItsJournal)
{
    MakeTornTriple();
    const std::vector<std::string> Before = Folder.Entries();
    ASSERT_EQ(::chmod(Folder.Path().c_str(), 0555), 0);
    // The group is changed before the user, since a process that has given up root may no longer
    // change its group. The result travels as one string: names and error count on the first line,
    // the notes after it.
    const std::optional<std::string> Found = RunWithin(
        [&] {
            // The superuser writes anywhere: the reader is someone else.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return std::string("cannot drop rights");
            TShapeFile Read;
            Read.SetUseIndexFile(true);
            Read.OpenFromFile(Path("a.shp"));
            std::string Notes;
            for (const std::string& Note : Read.LastOpenNotes())
                Notes += Note + "\n";
            return Names(Read) + " " + std::to_string(Read.LastOpenErrorCount()) + "\n" + Notes;
        },
        20000);
    ::chmod(Folder.Path().c_str(), 0755);
    // Checked only after the folder is writable again, because a failed ASSERT leaves the test at
    // once.
    ASSERT_TRUE(Found.has_value());
    // Only the first line is compared. If the rights could not be dropped, that message stands
    // here instead and the test fails with it.
    EXPECT_EQ(Found->substr(0, Found->find('\n')), "bc 0") << *Found;
    EXPECT_NE(Found->find(Format(SShapeFileJournalNotCompleted, Path("a.shj"))), std::string::npos)
        << *Found;
    // The same entries as before mean that the reader used the temporaries where they lay, without
    // moving them or removing the journal.
    EXPECT_EQ(Folder.Entries(), Before);
}

// The second figure is an empty one, so the conversion has to cope with a figure without points
// and still keep the count at 2.
TEST_F(ShapeFileSaveTest, CopiesInAnotherTypeConvertEveryFigure)
{
    auto File = SampleFile(stPolyline);
    File->Shapes().Add();
    File->SaveCopyTo(Path("z.shp"), 13);
    auto Read = TShapeFile::CreateFromFile(Path("z.shp"));
    EXPECT_EQ(Read->ShapeType(), 13);
    ASSERT_EQ(Read->Shapes().Count(), 2);
    EXPECT_EQ(Coordinates(GeometryOf(*Read->Shapes().Shapes(0)).Parts),
              Coordinates(SampleGeometry(stPolyline).Parts));
    EXPECT_EQ(ErrorOf([&] { File->SaveCopyTo(Path("y.shp"), 31); }), SShapeFileUnsupportedType);
    EXPECT_EQ(ErrorOf([&] { File->SaveCopyTo(""); }), SShapeFileNoName);

    // SaveAsToFile with a type converts the document itself and takes over the new name, so both
    // are checked on File and not on a file read back.
    File->SaveAsToFile(Path("w.shp"), 23);
    EXPECT_EQ(File->ShapeType(), 23);
    EXPECT_EQ(File->FileName(), Path("w.shp"));
}

TEST_F(ShapeFileSaveTest, TemporaryFilesGoWithTheirFile)
{
    // Temporary names are made in $TMPDIR: here, the test's folder.
    const char* Saved = std::getenv("TMPDIR");
    // The text is copied at once because setenv may invalidate the pointer from getenv. Later
    // Saved is only tested for null, to tell an unset variable from an empty one.
    const std::string OldTmp = Saved ? Saved : "";
    ::setenv("TMPDIR", Folder.Path().c_str(), 1);
    {
        // The inner scope destroys the file and its copy before the folder is listed, and their
        // destruction is what must remove the files.
        auto File = TShapeFile::CreateInMemory(stPoint, true);
        const std::string Name = File->FileName();
        EXPECT_EQ(ExtractFileExt(Name), ".SHP");
        File->Save();
        // The second save is needed for the backup: it moves the files of the first to names such
        // as ".SH~", which must disappear as well.
        File->Save();
        EXPECT_TRUE(FileExists(ChangeFileExt(Name, ".SHX")));
        EXPECT_TRUE(FileExists(ChangeFileExt(Name, ".SH~")));
        auto Copy = TShapeFile::CreateCopy(*File);
        EXPECT_EQ(Copy->FieldCount(), 1);
    }
    if (Saved)
        ::setenv("TMPDIR", OldTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(Folder.Entries(), std::vector<std::string>{});
}

TEST_F(ShapeFileSaveTest, RibsOfANetGetOneUsageColumnPerPolygon)
{
    for (const int Polygons : {1, 2}) {
        SCOPED_TRACE(Polygons);
        TGeometricNet Net(Polygons);
        Net.SetPrecision(1e-9);
        // The two squares share the side at x = 2, so with two polygons a rib can be used by both,
        // and the columns have to keep the usages apart.
        Net.InsertContour(TModelPointDynArray{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0, true);
        if (Polygons == 2)
            Net.InsertContour(TModelPointDynArray{{2, 0}, {4, 0}, {4, 2}, {2, 2}}, 1, true);
        Net.ProceedStack();
        const std::string Name = Path("ribs" + std::to_string(Polygons) + ".shp");
        Net.SaveRibsToShapeFile(Name);
        auto Read = TShapeFile::CreateFromFile(Name);
        ASSERT_EQ(Read->Shapes().Count(), Net.GetRibCount());
        // Three columns are there in either case, so one polygon gives 4 and two give 5.
        // "USAGES_1" must be missing for a single polygon.
        EXPECT_EQ(Read->FieldCount(), 3 + Polygons);
        EXPECT_EQ(Read->FieldByName("USAGES_1") != nullptr, Polygons == 2);
        for (int I = 0; I < Net.GetRibCount(); ++I) {
            Read->SetCurrent(I);
            EXPECT_EQ(Read->FieldByName("ID")->AsInteger(), I);
            EXPECT_EQ(Read->FieldByName("From_Node")->AsInteger() >= 0, true);
            for (int K = 0; K < Polygons; ++K)
                EXPECT_EQ(Read->FieldByName("Usages_" + std::to_string(K))->AsInteger(),
                          Net.GetRib(I)->GetUsage(K));
        }
    }
}

} // namespace ovl::test
