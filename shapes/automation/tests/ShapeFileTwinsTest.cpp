/*
 * Checks the automation twins of shape files and of their columns, through the typed interfaces
 * and by member name. Com hands out the one twin of an object; a test changes the file through the
 * twin and looks at the file itself, or the other way round. Field twins read and write the record
 * of the current figure, so the choice of the current figure decides what a column answers. Twins
 * outlive what they stand for: a field twin of a closed file and a file twin of a destroyed file
 * answer neutral values instead of errors.
 */
#include "shapes/automation/ShapeFileTwins.h"

#include "figures/UndoManager.h"
#include "figures/automation/FigureTwin.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/io/FileUtils.h"
#include "shapes/automation/ShapeTwins.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/files/ShapeField.h"
#include "shapes/files/ShapeFile.h"
#include "testsupport/TestFolder.h"
#include "testsupport/units/LinkedUnits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ovl::test {
namespace {

// A point file of one figure with the columns ID (numeric 10), NAME
// (string 8), N (numeric 6.2), DAY (date) and OK (logical).
std::unique_ptr<TShapeFile> Sample()
{
    // CreateInMemory already supplies the ID column, so the columns made here follow it.
    auto File = TShapeFile::CreateInMemory(stPoint, true);
    File->CreateNewField("NAME", fkString, 8, 0);
    File->CreateNewField("N", fkNumeric, 6, 2);
    File->CreateNewField("DAY", fkDate, 8, 0);
    File->CreateNewField("OK", fkBoolean, 1, 0);
    // A field is read and written in the record of the current figure, so the file needs one
    // figure and that figure made current.
    File->Shapes().Add();
    File->SetCurrent(0);
    return File;
}

TEST(ShapeFieldTwin, MembersByInterfaceAndByName)
{
    auto File = Sample();
    ComPtr<IShapeField> Name = Com(*File->FieldByName("NAME"));
    EXPECT_EQ(Com(*File->FieldByName("NAME")), Name) << "one twin per column";
    Name->SetAsString("Мост").Check();
    EXPECT_EQ(File->FieldByName("NAME")->AsString(), "Мост");
    EXPECT_EQ(CallByName(*Name, "AsString").Value().AsString(), "Мост");
    PutByName(*Name, "AsRaw", {Variant(std::string("ab"))}).Check();
    EXPECT_EQ(Name->GetAsRaw().Value(), "ab");
    EXPECT_EQ(Name->GetFieldKind().Value(), fkString);
    EXPECT_EQ(CallByName(*Name, "Name").Value().AsString(), "NAME");
    EXPECT_EQ(Name->GetOffset().Value(), File->FieldByName("NAME")->Offset());
    EXPECT_GT(Name->GetOffset().Value(), 1);
    EXPECT_EQ(CallByName(*Name, "Size").Value().AsInteger(), 8);

    ComPtr<IShapeField> N = Com(*File->FieldByName("N"));
    // The column keeps two decimals: 12.345 is rounded and reads back as 12.35.
    N->SetAsDouble(12.345).Check();
    EXPECT_DOUBLE_EQ(N->GetAsDouble().Value(), 12.35);
    EXPECT_EQ(CallByName(*N, "Scale").Value().AsInteger(), 2);
    PutByName(*N, "AsInteger", {Variant(7)}).Check();
    EXPECT_EQ(N->GetAsInteger().Value(), 7);

    ComPtr<IShapeField> Day = Com(*File->FieldByName("DAY"));
    Day->SetAsDate(EncodeDate(2026, 12, 12)).Check();
    // A date is kept as eight digits, year first, and the raw text shows this form.
    EXPECT_EQ(File->FieldByName("DAY")->AsRaw(), "20261212");
    EXPECT_EQ(Day->GetAsDate().Value(), EncodeDate(2026, 12, 12));

    ComPtr<IShapeField> Ok = Com(*File->FieldByName("OK"));
    PutByName(*Ok, "AsBoolean", {Variant(true)}).Check();
    EXPECT_EQ(File->FieldByName("OK")->AsRaw(), "Y");
    EXPECT_TRUE(Ok->GetAsBoolean().Value());
    EXPECT_EQ(CallByName(*Ok, "FieldKind").Value().AsInteger(), fkBoolean);
}

TEST(ShapeFieldTwin, NeutralOnceTheFileIsClosed)
{
    auto File = Sample();
    ComPtr<IShapeField> Name = Com(*File->FieldByName("NAME"));
    Name->SetAsString("x").Check();
    // Closing removes the columns while the File object and the twin stay alive, so later calls
    // find no column to answer from.
    File->Close();
    EXPECT_EQ(Name->GetAsString().Value(), "");
    EXPECT_EQ(Name->GetName().Value(), "");
    EXPECT_EQ(Name->GetSize().Value(), 0);
    EXPECT_EQ(CallByName(*Name, "AsInteger").Value().AsInteger(), 0);
    // A write to the vanished column has no effect but still reports success.
    EXPECT_TRUE(Name->SetAsString("y").Succeeded());
}

// Fixture for the file twin tests: it starts the linked units once for the suite and gives each
// test its own folder, since GoogleTest builds a new fixture object for every test.
class ShapeFileTwinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartLinkedUnits(); }

    // A polygon file (code Code) of two squares with the columns ID and
    // NAME, the first square current.
    static std::unique_ptr<TShapeFile> Squares(TShapeType Code = stPolygon)
    {
        auto File = TShapeFile::CreateInMemory(Code, true);
        File->CreateNewField("NAME", fkString, 8, 0);
        for (double X : {0.0, 10.0}) {
            // Add returns a general figure; the cast holds only while Code names a polygon or
            // another multipart type, which a caller passing its own code must respect.
            auto* Square = static_cast<TShapeMultipart*>(File->Shapes().Add());
            Square->SetAllPoints(TModelPointDynMatrix{{{X, 0}, {X, 1}, {X + 1, 1}, {X + 1, 0}}});
        }
        File->SetCurrent(0);
        return File;
    }

    static std::string MessageOf(const ComResult<void>& Result)
    {
        // This check is not fatal: a result that wrongly succeeded is recorded, and the function
        // goes on to return an empty string. For a failed result, Check throws the exception whose
        // message is returned.
        EXPECT_FALSE(Result.Succeeded());
        try {
            Result.Check();
        } catch (const Exception& E) {
            return E.Message();
        }
        return {};
    }

    TestFolder Folder;
};

TEST_F(ShapeFileTwinTest, PropertiesThroughTheInterfaceAndByName)
{
    // Code 15 is a polygon with heights and measures, so ShapeType answers 15 while BaseShapeType
    // answers the plain polygon code 5, and both HasZ and HasM are true.
    auto File = Squares(15);
    File->SaveAsToFile(Folder / "a.shp");
    // Moves off the first square that Squares made current, so the Current case must answer 1 and
    // cannot pass on a default of 0.
    File->SetCurrent(1);
    ComPtr<IShapeFile> Twin = Com(*File);
    EXPECT_EQ(Com(*File), Twin) << "one twin per file";
    EXPECT_EQ(Com(static_cast<TFigureBase&>(*File)), ComPtr<IFigureBase>(Twin));

    struct TCase {
        const char* Name;
        Variant Expected;
        std::function<Variant()> Direct;
    };
    const TCase Cases[] = {
        {"FileName", Variant(Folder / "a.shp"),
         [&] { return Variant(Twin->GetFileName().Value()); }},
        {"UseIndexFile", Variant(false), [&] { return Variant(Twin->GetUseIndexFile().Value()); }},
        {"LastOpenErrorCount", Variant(0),
         [&] { return Variant(Twin->GetLastOpenErrorCount().Value()); }},
        {"ShapeType", Variant(15), [&] { return Variant(Twin->GetShapeType().Value()); }},
        {"BaseShapeType", Variant(5), [&] { return Variant(Twin->GetBaseShapeType().Value()); }},
        {"FieldCount", Variant(2), [&] { return Variant(Twin->GetFieldCount().Value()); }},
        {"Current", Variant(1), [&] { return Variant(Twin->GetCurrent().Value()); }},
        {"HasZ", Variant(true), [&] { return Variant(Twin->GetHasZ().Value()); }},
        {"HasM", Variant(true), [&] { return Variant(Twin->GetHasM().Value()); }},
        {"FigureSetCount", Variant(1), [&] { return Variant(Twin->GetFigureSetCount().Value()); }},
        {"Caption", Variant(std::string("a")), [&] { return Variant(Twin->GetCaption().Value()); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(CallByName(*Twin, C.Name).Value(), C.Expected);
        EXPECT_EQ(C.Direct(), C.Expected);
    }

    // Column names are matched without regard to case: "name" finds NAME.
    ComPtr<IShapeField> Name = Twin->FieldByName("name").Value();
    ASSERT_TRUE(Name);
    EXPECT_EQ(Name, Com(*File->FieldByName("NAME")));
    // Index 1 is NAME because ID takes index 0; the lookup by index must give the same twin as the
    // lookup by name.
    EXPECT_EQ(InterfaceFromVariant<IShapeField>(CallByName(*Twin, "Fields", {Variant(1)}).Value()),
              Name);
    EXPECT_FALSE(Twin->FieldByName("none").Value()) << "an unknown name is no error";
    EXPECT_FALSE(CallByName(*Twin, "FieldByName", {Variant(std::string("none"))}).Failed());
    // The two columns have the indexes 0 and 1, so 2 and -1 are out of range; unlike an unknown
    // name, a bad index is an error.
    EXPECT_TRUE(Twin->GetFields(2).Failed());
    EXPECT_TRUE(CallByName(*Twin, "Fields", {Variant(-1)}).Failed());
    EXPECT_EQ(Twin->GetFigureSet(0).Value(), ComPtr<IDispatch>(Com(File->Shapes())));
}

TEST_F(ShapeFileTwinTest, FileOperationsByName)
{
    auto File = std::make_unique<TShapeFile>();
    ComPtr<IShapeFile> Twin = Com(*File);
    auto Call = [&](const char* Member, TDispArgs Args = {}) {
        return CallByName(*Twin, Member, std::move(Args)).Value();
    };

    // The temporary file takes the low 8 bits of the code.
    Call("CreateNewTemporal", {Variant(256 + 13)});
    // 256 + 13 is 269, whose low 8 bits are 13. CreateNew further down refuses 256 + 5 instead of
    // cutting it to 5.
    EXPECT_EQ(File->ShapeType(), 13);
    EXPECT_EQ(File->FieldCount(), 1);
    const ComPtr<IShapeField> Name = InterfaceFromVariant<IShapeField>(
        Call("CreateNewField", {Variant(std::string("Name")), Variant(2), Variant(8), Variant(0)}));
    ASSERT_TRUE(Name);
    EXPECT_EQ(Name->GetName().Value(), "Name");
    EXPECT_TRUE(CallByName(*Twin, "CreateNewField",
                           {Variant(std::string("X")), Variant(4), Variant(8), Variant(0)})
                    .Failed());
    Call("AddShape");
    Call("AddShape");
    EXPECT_EQ(Twin->GetCurrent().Value(), 1) << "the new figure is current";
    Name->SetAsString("two").Check();
    // The same field twin follows the current figure: "two" went into figure 1, and after this
    // move "one" goes into figure 0. Deleting figure 0 leaves the figure with "two", and the twin
    // reads that one.
    PutByName(*Twin, "Current", {Variant(0)}).Check();
    Name->SetAsString("one").Check();
    Call("DeleteCurrentShape");
    ASSERT_EQ(File->Shapes().Count(), 1);
    EXPECT_EQ(Name->GetAsString().Value(), "two");

    PutByName(*Twin, "UseIndexFile", {Variant(true)}).Check();
    EXPECT_TRUE(File->UseIndexFile());
    Call("SaveAsToFile", {Variant(Folder / "a.shp")});
    EXPECT_EQ(File->FileName(), Folder / "a.shp");
    // Both copies leave the file tied to a.shp, unlike SaveAsToFile, which renames it; the second
    // copy also changes the type from 13 to 3.
    Call("SaveCopyTo", {Variant(Folder / "b.shp")});
    Call("SaveCopyToType", {Variant(3), Variant(Folder / "c.shp")});
    EXPECT_EQ(File->FileName(), Folder / "a.shp");
    // a.shp is now emptied and saved, while c.shp was written earlier with one figure. The counts
    // 1 and then 0 show that each open reads its own file.
    Call("DeleteAllShapes");
    Call("Save");
    Call("OpenFromFile", {Variant(Folder / "c.shp")});
    EXPECT_EQ(File->ShapeType(), 3);
    EXPECT_EQ(File->Shapes().Count(), 1);
    Call("OpenFromFile", {Variant(Folder / "a.shp")});
    EXPECT_EQ(File->Shapes().Count(), 0);
    Call("DeleteAllFields");
    EXPECT_EQ(File->FieldCount(), 0);
    Call("Close");
    EXPECT_EQ(File->FileName(), "");

    Call("CreateNew", {Variant(Folder / "d.shp"), Variant(8)});
    EXPECT_EQ(File->ShapeType(), 8);
    EXPECT_EQ(File->FieldByName("ID")->Name(), "ID");
    EXPECT_FALSE(FileExists(Folder / "d.shp"));
    EXPECT_EQ(MessageOf(Twin->CreateNew(Folder / "e.shp", 256 + 5)), SShapeFileUnsupportedType);
    EXPECT_EQ(MessageOf(Twin->OpenFromFile(Folder / "none.shp")),
              "Шейп-файл \"" + Folder / "none.shp" + "\" не найден");
}

TEST_F(ShapeFileTwinTest, NewFileLikeAnotherIsTemporary)
{
    auto Source = Squares();
    auto File = std::make_unique<TShapeFile>();
    ComPtr<IShapeFile> Twin = Com(*File);
    // The type comes from the argument and the columns from the source, so a polyline file gets
    // the source's ID and NAME.
    Twin->CreateNewLike(3, Com(*Source)).Check();
    EXPECT_EQ(File->ShapeType(), 3);
    ASSERT_EQ(File->FieldCount(), 2);
    EXPECT_EQ(File->Fields(1)->Name(), "NAME");
    EXPECT_NE(File->FileName(), "");
    const std::string Temporary = File->FileName();
    File->Save();
    File->Close();
    EXPECT_FALSE(FileExists(Temporary)) << "deleted with its file";

    // Like itself: the columns are taken before the file starts anew.
    CallByName(*Twin, "CreateNewLike", {Variant(5), VariantFromInterface(Com(*Source))}).Value();
    Twin->CreateNewLike(1, Twin).Check();
    EXPECT_EQ(File->ShapeType(), 1);
    EXPECT_EQ(File->FieldCount(), 2);

    // A missing source is refused before the file is touched, so it keeps type 1 from the previous
    // call.
    EXPECT_EQ(MessageOf(Twin->CreateNewLike(5, nullptr)), SShapeFileNotAssigned);
    EXPECT_EQ(File->ShapeType(), 1) << "nothing changed";
    EXPECT_EQ(MessageOf(Twin->CreateNewLike(300, Com(*Source))), SShapeFileUnsupportedType);
}

TEST_F(ShapeFileTwinTest, CurrentShapeInEveryForm)
{
    auto File = Squares();
    ComPtr<IShapeFile> Twin = Com(*File);
    ComPtr<IShapeFigure> Current = Twin->GetCurrentShape().Value();
    ASSERT_TRUE(Current);
    EXPECT_EQ(FigureOfIntf(Current), File->Shapes().Shapes(0));
    // The members for one kind of shape answer the current figure when it is of that kind and null
    // otherwise, without an error.
    EXPECT_TRUE(Twin->GetCurrentPolygon().Value());
    EXPECT_FALSE(Twin->GetCurrentPoint().Value()) << "a polygon is no point";
    EXPECT_FALSE(Twin->GetCurrentPolyline().Value());
    EXPECT_FALSE(Twin->GetCurrentMultipoint().Value());
    EXPECT_TRUE(InterfaceFromVariant<IShapePolygon>(CallByName(*Twin, "CurrentPolygon").Value()));

    auto Points = TShapeFile::CreateInMemory(stPoint, true);
    Points->Shapes().Add();
    ComPtr<IShapeFile> PointTwin = Com(*Points);
    EXPECT_TRUE(PointTwin->GetCurrentPoint().Value());
    EXPECT_FALSE(PointTwin->GetCurrentPolygon().Value());
    File->Shapes().Clear();
    EXPECT_FALSE(Twin->GetCurrentShape().Value());
    EXPECT_FALSE(Twin->GetCurrentPolygon().Value());

    // A figure made this way takes the type of the file but joins no set, so it can be made even
    // while the file is empty.
    ComPtr<IShapeFigure> Alone = Twin->CreateAloneShape().Value();
    ASSERT_TRUE(Alone);
    EXPECT_EQ(Alone->GetShapeType().Value(), stPolygon);
    EXPECT_EQ(Alone->GetFigureSet().Value(), nullptr);
}

TEST_F(ShapeFileTwinTest, WritingTheCurrentShapeCopiesAnyShapeAsOneUndoStep)
{
    auto File = Squares();
    // The steps are counted on the file's own undo manager, cleared so that building the squares
    // leaves nothing in it.
    File->SetOwnUndoManager(true);
    File->UndoManager()->Clear();
    ComPtr<IShapeFile> Twin = Com(*File);
    // The triangle has no owner and belongs to no file, so its points have to be copied into the
    // current figure.
    auto Triangle = std::make_unique<TShapePolygon>(nullptr);
    Triangle->SetAllPoints(TModelPointDynMatrix{{{5, 5}, {6, 7}, {7, 5}}});
    // The coordinates of a multipart in a row.
    auto Flat = [](const TShapeFigure* Figure) {
        std::vector<double> Row;
        for (const auto& Part : static_cast<const TShapeMultipart*>(Figure)->GetAllPoints())
            for (const TModelPoint& P : Part)
                Row.insert(Row.end(), {P.X, P.Y});
        return Row;
    };
    auto FirstPoints = [&] { return Flat(File->Shapes().Shapes(0)); };
    const std::vector<double> Before = FirstPoints();

    struct TCase {
        const char* How;
        std::function<void()> Write;
    };
    const TCase Cases[] = {
        {"by value", [&] { Twin->SetCurrentShape(ComPtr<IDispatch>(Com(*Triangle))).Check(); }},
        {"by reference",
         [&] { Twin->SetCurrentShapeRef(ComPtr<IDispatch>(Com(*Triangle))).Check(); }},
        {"by name",
         [&] {
             TDispArgs Args{VariantFromInterface(Com(*Triangle))};
             InvokeByName(*Twin, "CurrentShape", DISPATCH_PROPERTYPUTREF, Args).Check();
         }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.How);
        // Each round must add exactly one step, and undoing it restores the square, so the next
        // case starts from the same points.
        const int Steps = File->UndoManager()->GetUndoCount();
        C.Write();
        EXPECT_EQ(FirstPoints(), Flat(Triangle.get()));
        EXPECT_EQ(File->UndoManager()->GetUndoCount(), Steps + 1);
        File->UndoManager()->Undo(1);
        EXPECT_EQ(FirstPoints(), Before);
    }

    // What is no shape is refused, and nothing changes.
    struct TBad {
        const char* What;
        ComPtr<IDispatch> Value;
        const char* Message;
    };
    auto Gone = std::make_unique<TShapePolygon>(nullptr);
    ComPtr<IFigure> GoneTwin = Com(*Gone);
    Gone.reset();
    // Each kind of refusal has its own message, so a null, an object that is no shape and a shape
    // twin without a figure can be told apart.
    const TBad Bad[] = {
        {"nothing", nullptr, SFigureNotAssigned},
        {"a point value", ComPtr<IDispatch>(MakeModelPointIntf({1, 2})), SShapeFileNotAShape},
        {"a detached shape twin", ComPtr<IDispatch>(GoneTwin), SShapeUnsupportedFormat},
    };
    const int Steps = File->UndoManager()->GetUndoCount();
    for (const TBad& B : Bad) {
        SCOPED_TRACE(B.What);
        EXPECT_EQ(MessageOf(Twin->SetCurrentShape(B.Value)), B.Message);
        EXPECT_EQ(FirstPoints(), Before);
    }
    EXPECT_EQ(File->UndoManager()->GetUndoCount(), Steps);
}

TEST_F(ShapeFileTwinTest, DetachedTwinAnswersNeutralValues)
{
    auto File = Squares();
    ComPtr<IShapeFile> Twin = Com(*File);
    ComPtr<IDispatch> SetTwin = Twin->GetFigureSet(0).Value();
    // The twin stays alive after its file is destroyed, and from here on it has nothing to ask.
    File.reset();

    const Variant None = VariantFromInterface(ComPtr<IUnknown>());
    struct TCase {
        const char* Name;
        Variant Neutral;
    };
    // Current answers -1 rather than 0, since 0 would name a first figure.
    const TCase Cases[] = {
        {"FileName", Variant(std::string())},
        {"UseIndexFile", Variant(false)},
        {"LastOpenErrorCount", Variant(0)},
        {"ShapeType", Variant(0)},
        {"BaseShapeType", Variant(0)},
        {"FieldCount", Variant(0)},
        {"Current", Variant(-1)},
        {"CreateAloneShape", None},
        {"CurrentShape", None},
        {"CurrentPoint", None},
        {"CurrentPolyline", None},
        {"CurrentPolygon", None},
        {"CurrentMultipoint", None},
        {"HasZ", Variant(false)},
        {"HasM", Variant(false)},
        {"FigureSetCount", Variant(0)},
        {"Caption", Variant(std::string())},
        {"Modified", Variant(false)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(CallByName(*Twin, C.Name).Value(), C.Neutral);
    }
    EXPECT_FALSE(Twin->FieldByName("NAME").Value());
    EXPECT_FALSE(Twin->GetFields(0).Value());
    for (int caseIndex = 0;
         const ComResult<void>& Done :
         {Twin->CreateNewTemporal(5), Twin->CreateNew("x.shp", 5), Twin->AddShape(),
          Twin->DeleteCurrentShape(), Twin->DeleteAllShapes(), Twin->Close(), Twin->Save(),
          Twin->SetCurrent(3), Twin->SetCurrentShape(nullptr), Twin->SetUseIndexFile(true),
          Twin->CreateNewLike(5, nullptr), Twin->DeleteAllFields()}) {
        // The whole list is evaluated before the first pass of the loop. SetCurrentShape and
        // CreateNewLike get a null here and still succeed, though a twin with a live file refuses
        // both.
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_TRUE(Done.Succeeded());
    }
    EXPECT_FALSE(FileExists("x.shp"));
}

TEST_F(ShapeFileTwinTest, ClientMadeTwinOwnsAClosedFile)
{
    // No file is given from outside: the twin brings its own, closed, with type 0 but already with
    // its one figure set.
    ComPtr<IShapeFile> Made(CreateComObject<TCShapeFile>());
    ASSERT_NE(dynamic_cast<TCShapeFile*>(Made.get())->ShapeFile(), nullptr);
    EXPECT_EQ(Made->GetShapeType().Value(), 0);
    EXPECT_EQ(Made->GetFigureSetCount().Value(), 1);
    Made->CreateNewTemporal(stPolyline).Check();
    Made->AddShape().Check();
    EXPECT_TRUE(Made->GetCurrentPolyline().Value());

    // A shape file reached through its set answers as a shape file too.
    auto File = Squares();
    ComPtr<IFigureSet> Set = Com(File->Shapes());
    ComPtr<IFigureBase> Base = Set->GetFigureBase().Value();
    ASSERT_TRUE(Base.As<IShapeFile>());
    EXPECT_EQ(Base.As<IShapeFile>(), Com(*File));
}

} // namespace
} // namespace ovl::test
