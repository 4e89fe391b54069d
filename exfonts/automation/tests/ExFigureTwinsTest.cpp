// The figure twins: every interface's members through the interface and by
// name, with their clamps; the bound point and rectangle objects before
// and after the figure is deleted; a picture's bytes round trip; and on a
// font locked with a password every change refused and every read answered
// without a prompt.

#include "exfonts/automation/ExFigureTwins.h"

#include "exfonts/automation/tests/LockedFont.h"
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/BitmapFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/automation/SafeArrays.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/FileStream.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test::ex_figure_twins_test {
namespace {

// An item of a symbol font with one state whose figures the tests edit; the
// item belongs to no font, so nothing locks it.
class ExFigureTwinsTest : public ::testing::Test {
protected:
    // AddNew gives the item the state that Figures() reaches at scale 0, state 0. Its type must
    // stay ExFontTypeSymbols, because that method casts the state to TSymbol without a check.
    ExFigureTwinsTest() { Item->AddNew(ExFontTypeSymbols, "Знак", 0); }

    TFigures& Figures() { return static_cast<TSymbol&>(Item->GetItems(0, 0)).Figures(); }
    // Makes a figure of Kind, hands it to the state's list and returns a reference to it. The
    // reference is taken before the move and stays good because only the ownership moves. TFig
    // must fit Kind, since the cast is unchecked.
    template <class TFig> TFig& Add(TFigureKind Kind)
    {
        std::unique_ptr<TExFontFigure> Figure = NewFigure(Kind);
        auto& Result = static_cast<TFig&>(*Figure);
        Figures().AddFigure(std::move(Figure));
        return Result;
    }
    // Asks for the figure's twin and then for one interface of it. A figure without that interface
    // is reported here, before the test goes on to use the null pointer.
    template <class I> ComPtr<I> Twin(TExFontFigure& Figure)
    {
        ComPtr<I> Result = Com(Figure, &Figures(), &Manager).template As<I>();
        EXPECT_TRUE(Result);
        return Result;
    }

    ExFontManager Manager;
    std::unique_ptr<TExFontItem> Item = std::make_unique<TExFontItem>(NoExFont);
};

TEST_F(ExFigureTwinsTest, EachKindGetsTheTwinOfItsInterfaceOnce)
{
    struct TCase {
        TFigureKind Kind;
        // The interface expected of the twin for this kind.
        TGUID IID;
    };
    for (const TCase& C :
         {TCase{fkPoint, IExPointFigure::IID}, TCase{fkLine, IExSegmentFigure::IID},
          TCase{fkPolyline, IExPolylineFigure::IID}, TCase{fkPolygon, IExPolygonFigure::IID},
          TCase{fkBezier, IExBezierFigure::IID}, TCase{fkRectangle, IExRectangleFigure::IID},
          TCase{fkFillRectangle, IExFillRectangleFigure::IID},
          TCase{fkCircle, IExCircleFigure::IID}, TCase{fkFillCircle, IExRoundFigure::IID},
          TCase{fkArc, IExArcFigure::IID}, TCase{fkPie, IExPieFigure::IID},
          TCase{fkChord, IExChordFigure::IID}, TCase{fkChar, IExCharFigure::IID},
          TCase{fkBitmap, IExPictureFigure::IID}, TCase{fkContact, IExContactFigure::IID},
          TCase{fkTextInRect, IExRectangleTextFigure::IID},
          TCase{fkFillBezier, IExFillBezierFigure::IID}}) {
        SCOPED_TRACE(C.Kind);
        TExFontFigure& Figure = Add<TExFontFigure>(C.Kind);
        ComPtr<IExFigure> First = Com(Figure, &Figures(), &Manager);
        // A raw QueryInterface is used because the IID is known only at run time, while As needs
        // the interface as a type.
        void* Found = nullptr;
        EXPECT_EQ(First->QueryInterface(C.IID, &Found), S_OK) << int(C.Kind);
        // A successful query adds a reference that no ComPtr holds, so it is given back by hand.
        // First points to the same object and can release it.
        if (Found)
            First->Release();
        // First still holds the twin, so a second request must return that very object and not
        // make another.
        EXPECT_EQ(Com(Figure, &Figures(), &Manager).get(), First.get()) << int(C.Kind);
        EXPECT_EQ(CallByName(*First, "FigureKind").Value().AsInteger(), C.Kind);
    }
    // A circle is no arc, a polygon no rectangle.
    ComPtr<IExFigure> Circle = Com(Add<TExFontFigure>(fkCircle), &Figures(), &Manager);
    EXPECT_FALSE(Circle.As<IExArcFigure>());
    // A twin may answer to more than the interface listed for its kind: the circle is also a point
    // figure.
    EXPECT_TRUE(Circle.As<IExPointFigure>());
}

// IExFigure, in its order, through the interface and by name.
TEST_F(ExFigureTwinsTest, EveryFigureMemberWithItsClamps)
{
    // The members common to all figures are tried on a polyline; a reference to the base class is
    // enough to read what was stored.
    auto& Figure = Add<TExFontFigure>(fkPolyline);
    ComPtr<IExFigure> F = Twin<IExFigure>(Figure);
    struct TCase {
        const char* Name;
        Variant Put;
        std::function<void(IExFigure&)> ByInterface;
        std::function<void()> Check;
    };
    const std::vector<TCase> Cases = {
        {"AdjustColor", Variant(-5), [](IExFigure& I) { I.SetAdjustColor(7).Check(); },
         [&] { EXPECT_EQ(Figure.AdjustColor(), 3); }},
        {"AdjustColor", Variant(7), [](IExFigure& I) { I.SetAdjustColor(-5).Check(); },
         [&] { EXPECT_EQ(Figure.AdjustColor(), 0); }},
        {"PenWidth", Variant(-1.0), [](IExFigure& I) { I.SetPenWidth(300).Check(); },
         [&] { EXPECT_EQ(Figure.PenWidth(), 255); }},
        {"PenWidth", Variant(300.0), [](IExFigure& I) { I.SetPenWidth(-1).Check(); },
         [&] { EXPECT_EQ(Figure.PenWidth(), 0); }},
        {"PenWidth", Variant(2.5), [](IExFigure& I) { I.SetPenWidth(std::nan("")).Check(); },
         [&] { EXPECT_EQ(Figure.PenWidth(), 0); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.ByInterface(*F);
        C.Check();
        // The put by name ends each case, so its value is what remains for the next one. After the
        // last cases AdjustColor holds 7 clamped to 3 and PenWidth holds 2.5, which the two reads
        // after the loop expect.
        PutByName(*F, C.Name, {C.Put}).Check();
    }
    EXPECT_EQ(CallByName(*F, "PenWidth").Value().AsDouble(), 2.5);
    EXPECT_EQ(CallByName(*F, "AdjustColor").Value().AsInteger(), 3);

    // The fixed colour switches the figure to it; Adjustable follows.
    Figure.SetAdjustColor(2);
    PutByName(*F, "FixedColor", {Variant(0x00FF00)}).Check();
    EXPECT_EQ(Figure.FixedColor(), 0x00FF00);
    // The colour index was 2 before the put; storing a fixed colour replaces it with the mark for
    // fixed colour, and that alone turns Adjustable off.
    EXPECT_EQ(Figure.AdjustColor(), FixedAdjustColor);
    EXPECT_FALSE(F->GetAdjustable().Value());
    EXPECT_EQ(CallByName(*F, "FixedColor").Value().AsInteger(), 0x00FF00);
    // Read by name, a boolean becomes a number: 0 for false here and -1 for true further down.
    EXPECT_EQ(CallByName(*F, "Adjustable").Value().AsInteger(), 0);
    F->SetAdjustable(true).Check();
    EXPECT_EQ(Figure.AdjustColor(), 0) << "a fixed-colour figure takes colour 0";
    Figure.SetAdjustColor(2);
    PutByName(*F, "Adjustable", {Variant(true)}).Check();
    EXPECT_EQ(Figure.AdjustColor(), 2) << "an adjustable figure keeps its colour";
    EXPECT_EQ(CallByName(*F, "Adjustable").Value().AsInteger(), -1);
    F->SetAdjustable(false).Check();
    // Turning Adjustable off stores 255 as the colour index but leaves the fixed colour alone, so
    // the 0x00FF00 put earlier is still there.
    EXPECT_EQ(F->GetAdjustColor().Value(), 255);
    EXPECT_EQ(F->GetFixedColor().Value(), 0x00FF00);
    EXPECT_EQ(F->GetPenWidth().Value(), 2.5);
    EXPECT_EQ(F->GetFigureKind().Value(), fkPolyline);

    // Deleted: neutral answers, puts ignored.
    Figures().DeleteFigure(&Figure);
    // The twin outlives the figure, because F holds the twin and not the figure. Its -1 for the
    // colour cannot be taken for a real one: a live figure here gives 0 to 3, or 255.
    EXPECT_EQ(F->GetFigureKind().Value(), -1);
    EXPECT_EQ(F->GetAdjustColor().Value(), -1);
    EXPECT_FALSE(F->GetAdjustable().Value());
    EXPECT_EQ(F->SetPenWidth(3).Code(), S_OK);
    EXPECT_EQ(CallByName(*F, "PenWidth").Value().AsDouble(), 0.0);
}

// Follows a point through the three ways it can be put, by value, by name and by reference, and
// then through the object a read returns, which writes back into the figure.
TEST_F(ExFigureTwinsTest, PositionAndItsBoundPoint)
{
    auto& Figure = Add<TArcFigure>(fkArc);
    // The angle points are set on the figure itself first, so that the put of Pos below can be
    // seen to leave them where they are.
    Figure.SetAngle1({5, 0});
    Figure.SetAngle2({0, 5});
    ComPtr<IExArcFigure> F = Twin<IExArcFigure>(Figure);

    F->SetPos(MakeModelPointIntf({1, 2})).Check();
    EXPECT_EQ(Figure.Pos().x, 1);
    EXPECT_EQ(Figure.Angle1().x, 5) << "angle points are absolute: Pos leaves them";
    PutByName(*F, "Pos", {VariantFromInterface(MakeModelPointIntf({3, 4}))}).Check();
    EXPECT_EQ(Figure.Pos().y, 4);
    F->SetPosRef(nullptr).Check();
    EXPECT_EQ(Figure.Pos().x, 3) << "a null point changes nothing";

    ComPtr<IModelPoint> Pos = F->GetPos().Value();
    EXPECT_EQ(Pos->X().Value(), 3);
    Pos->SetX(10).Check();
    // Writing X through the point object changes that coordinate only; Y keeps the 4 from the put
    // by name.
    EXPECT_EQ(Figure.Pos().x, 10) << "the point object is bound";
    EXPECT_EQ(Figure.Pos().y, 4);

    F->SetRadius(7.5).Check();
    // The radius is not clamped as the pen width is: -2 is stored and read back as it is.
    PutByName(*F, "Radius", {Variant(-2.0)}).Check();
    EXPECT_EQ(Figure.Radius(), -2) << "any radius is stored";
    EXPECT_EQ(CallByName(*F, "Radius").Value().AsDouble(), -2);

    // A call by name returns the point wrapped in a Variant, so the interface has to be taken out
    // again. It is bound to the figure just like one read through the interface.
    ComPtr<IModelPoint> Angle2 =
        InterfaceFromVariant<IModelPoint>(CallByName(*F, "Angle2").Value());
    ASSERT_TRUE(Angle2);
    Angle2->SetY(8).Check();
    EXPECT_EQ(Figure.Angle2().y, 8);
    PutByName(*F, "Angle1", {VariantFromInterface(MakeModelPointIntf({-1, -1}))}).Check();
    EXPECT_EQ(Figure.Angle1().x, -1);
    F->SetAngle2Ref(MakeModelPointIntf({6, 6})).Check();
    EXPECT_EQ(F->GetAngle2().Value()->X().Value(), 6);
    EXPECT_EQ(F->GetAngle1().Value()->Y().Value(), -1);

    // After the figure is deleted the bound point writes nowhere.
    Figures().DeleteFigure(&Figure);
    EXPECT_EQ(Pos->SetX(99).Code(), S_OK);
    // A point obtained earlier still accepts puts, but a new request finds no figure and answers
    // null, and the radius reads 0.
    EXPECT_FALSE(F->GetPos().Value());
    EXPECT_EQ(F->GetRadius().Value(), 0.0);
}

// X1 and Y1 are the figure's point 0, X2 and Y2 its point 1. Both roads are checked against that
// order.
TEST_F(ExFigureTwinsTest, SegmentEnds)
{
    auto& Figure = Add<TLineFigure>(fkLine);
    ComPtr<IExSegmentFigure> F = Twin<IExSegmentFigure>(Figure);
    F->SetX1(1).Check();
    F->SetY1(2).Check();
    F->SetX2(3).Check();
    F->SetY2(4).Check();
    EXPECT_EQ(Figure.Pos(0).x, 1);
    EXPECT_EQ(Figure.Pos(1).y, 4);
    const char* Names[] = {"X1", "Y1", "X2", "Y2"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(Names[i]);
        // The four names get 10, 11, 12 and 13 in turn, so a mixed-up pair shows: X2 must be the
        // 12 found in point 1.
        PutByName(*F, Names[i], {Variant(10.0 + i)}).Check();
        EXPECT_EQ(CallByName(*F, Names[i]).Value().AsDouble(), 10.0 + i) << Names[i];
    }
    EXPECT_EQ(F->GetX1().Value(), 10);
    EXPECT_EQ(F->GetY2().Value(), 13);
    EXPECT_EQ(Figure.Pos(1).x, 12);
}

TEST_F(ExFigureTwinsTest, PolylineCountAndPoints)
{
    auto& Figure = Add<TPolyLineFigure>(fkPolyline);
    Figure.SetPoints({{1, 1}, {2, 2}, {3, 3}});
    ComPtr<IExPolylineFigure> F = Twin<IExPolylineFigure>(Figure);
    EXPECT_EQ(F->GetCount().Value(), 3);
    // Growing from 3 to 5 keeps points 0 to 2 and adds points 3 and 4.
    F->SetCount(5).Check();
    ASSERT_EQ(Figure.PointCount(), 5);
    EXPECT_EQ(Figure.Points()[2].x, 3) << "leading points kept";
    EXPECT_EQ(Figure.Points()[4].x, 0) << "new points at (0, 0)";

    F->SetPoint(1, MakeModelPointIntf({7, 8})).Check();
    EXPECT_EQ(Figure.Points()[1].y, 8);
    // For an indexed member the arguments by name are the index first and then the value.
    PutByName(*F, "Point", {Variant(0), VariantFromInterface(MakeModelPointIntf({9, 9}))}).Check();
    EXPECT_EQ(Figure.Points()[0].x, 9);
    F->SetPointRef(5, MakeModelPointIntf({4, 4})).Check();
    EXPECT_EQ(Figure.PointCount(), 5) << "an index equal to the count changes nothing";
    // Reading outside the points gives success and null, both at index 5 with five points and at
    // -1.
    EXPECT_FALSE(F->GetPoint(5).Value());
    EXPECT_FALSE(F->GetPoint(-1).Value());

    ComPtr<IModelPoint> Second =
        InterfaceFromVariant<IModelPoint>(CallByName(*F, "Point", {Variant(1)}).Value());
    ASSERT_TRUE(Second);
    EXPECT_EQ(Second->X().Value(), 7);
    Second->SetX(-7).Check();
    EXPECT_EQ(Figure.Points()[1].x, -7) << "bound to point 1";
    // A negative count is taken as 0. That also removes the point Second is bound to, which the
    // next put relies on.
    PutByName(*F, "Count", {Variant(-3)}).Check();
    EXPECT_EQ(CallByName(*F, "Count").Value().AsInteger(), 0);
    EXPECT_EQ(Second->SetY(1).Code(), S_OK) << "point 1 is gone: nothing to write";
    EXPECT_EQ(Figure.PointCount(), 0);
}

// A bound point or rectangle writes into its figure only while the twin that made it lives.
// Afterwards it is an ordinary value: puts succeed and change the object alone.
TEST_F(ExFigureTwinsTest, BoundObjectsStopWritingOnceTheirTwinIsDropped)
{
    auto& Arc = Add<TArcFigure>(fkArc);
    auto& Line = Add<TPolyLineFigure>(fkPolyline);
    Line.SetPoints({{1, 1}, {2, 2}});
    auto& Box = Add<TRectangleTextFigure>(fkTextInRect);
    // These four are declared outside the block so that they outlive the twins made inside it.
    ComPtr<IModelPoint> Pos;
    ComPtr<IModelPoint> Angle2;
    ComPtr<IModelPoint> Point;
    ComPtr<IModelRect> Rect;
    {
        ComPtr<IExArcFigure> A = Twin<IExArcFigure>(Arc);
        Pos = A->GetPos().Value();
        Angle2 = A->GetAngle2().Value();
        // This twin, like the one on the next line, is a temporary that ends with its statement,
        // while A keeps the arc's twin until the block closes.
        Point = Twin<IExPolylineFigure>(Line)->GetPoint(1).Value();
        Rect = Twin<IExRectangleTextFigure>(Box)->GetRect().Value();
        Pos->SetX(3).Check();
        EXPECT_EQ(Arc.Pos().x, 3) << "bound while the twin lives";
    }
    // The test never set these two values, so they are noted before the puts and compared
    // afterwards.
    const float Angle2Y = Arc.Angle2().y;
    const float BoxBottom = Box.Pos(1).y;
    EXPECT_EQ(Pos->SetX(9).Code(), S_OK);
    EXPECT_EQ(Angle2->SetY(9).Code(), S_OK);
    EXPECT_EQ(Point->SetX(9).Code(), S_OK);
    EXPECT_EQ(Rect->SetYmin(9).Code(), S_OK);
    EXPECT_EQ(Arc.Pos().x, 3);
    EXPECT_EQ(Arc.Angle2().y, Angle2Y);
    EXPECT_EQ(Line.Points()[1].x, 2);
    EXPECT_EQ(Box.Pos(1).y, BoxBottom);
    EXPECT_EQ(Pos->X().Value(), 9) << "a free copy now";
}

TEST_F(ExFigureTwinsTest, RectangleIsNotReordered)
{
    auto& Figure = Add<TRectangleTextFigure>(fkTextInRect);
    ComPtr<IExRectangleTextFigure> F = Twin<IExRectangleTextFigure>(Figure);
    // Xmin is 10 and Xmax 0, the wrong way round, and nothing is swapped: point 0 takes Xmin and
    // Ymax, point 1 takes Xmax and Ymin.
    F->SetRect(MakeModelRectIntf({10, 20, 0, 5})).Check(); // Xmin, Ymax, Xmax, Ymin
    EXPECT_EQ(Figure.Pos(0).x, 10);
    EXPECT_EQ(Figure.Pos(0).y, 20);
    EXPECT_EQ(Figure.Pos(1).x, 0);
    EXPECT_EQ(Figure.Pos(1).y, 5);
    ComPtr<IModelRect> R = InterfaceFromVariant<IModelRect>(CallByName(*F, "Rect").Value());
    ASSERT_TRUE(R);
    EXPECT_EQ(R->Xmin().Value(), 10);
    EXPECT_EQ(R->Xmax().Value(), 0);
    // Ymin belongs to point 1, so the bound rectangle writes only there.
    R->SetYmin(-5).Check();
    EXPECT_EQ(Figure.Pos(1).y, -5) << "bound";
    PutByName(*F, "Rect", {VariantFromInterface(MakeModelRectIntf({1, 2, 3, 4}))}).Check();
    EXPECT_EQ(F->GetRect().Value()->Ymin().Value(), 4);
    // A null rectangle changes nothing, and the 1 put by name is still Xmin.
    F->SetRectRef(nullptr).Check();
    EXPECT_EQ(Figure.Pos(0).x, 1);

    // The text members.
    F->SetFontStyle(1, true).Check();
    PutByName(*F, "FontStyle", {Variant(3), Variant(true)}).Check();
    // Each style is one bit. Styles 1 and 3 give 2 + 8, which is 0b1010; style 8 lies outside the
    // eight bits, so putting it is ignored and reading it gives false.
    F->SetFontStyle(8, true).Check();
    EXPECT_EQ(Figure.FontStyles(), 0b1010);
    EXPECT_TRUE(CallByName(*F, "FontStyle", {Variant(1)}).Value().AsBoolean());
    EXPECT_FALSE(F->GetFontStyle(8).Value());
    F->SetFontName("Arial").Check();
    // The charset is one byte, so 0x1CC is stored as 0xCC.
    PutByName(*F, "FontCharset", {Variant(0x1CC)}).Check();
    F->SetFixText("Текст").Check();
    EXPECT_EQ(CallByName(*F, "FontName").Value().AsString(), "Arial");
    EXPECT_EQ(F->GetFontCharset().Value(), 0xCC);
    EXPECT_EQ(CallByName(*F, "FixText").Value().AsString(), "Текст");
    PutByName(*F, "FontName", {Variant("Courier")}).Check();
    F->SetFontCharset(1).Check();
    PutByName(*F, "FixText", {Variant("x")}).Check();
    EXPECT_EQ(Figure.FontName(), "Courier");
    EXPECT_EQ(Figure.FontCharset(), 1);
    EXPECT_EQ(F->GetFixText().Value(), "x");
}

TEST_F(ExFigureTwinsTest, CharacterMembers)
{
    auto& Figure = Add<TCharFigure>(fkChar);
    ComPtr<IExCharFigure> F = Twin<IExCharFigure>(Figure);
    struct TSymbolCase {
        std::string Put;
        // The figure keeps one 16-bit character, however long the text put is.
        char16_t Stored;
    };
    for (const TSymbolCase& C :
         {TSymbolCase{"", 0}, TSymbolCase{"AB", u'A'}, TSymbolCase{"Ж", u'Ж'}}) {
        SCOPED_TRACE(C.Put);
        // An empty text stores 0, and "AB" keeps only the A. "Ж" takes two bytes in UTF-8 but is
        // one character, so the text is decoded before its first character is taken.
        F->SetSymbol(C.Put).Check();
        EXPECT_EQ(Figure.Symbol(), C.Stored) << C.Put;
    }
    PutByName(*F, "Symbol", {Variant("Щ")}).Check();
    EXPECT_EQ(CallByName(*F, "Symbol").Value().AsString(), "Щ");
    F->SetFontStyle(0, true).Check();
    PutByName(*F, "FontStyle", {Variant(2), Variant(true)}).Check();
    // Styles 0 and 2 are set, 1 + 4 = 0b101, and style 8 adds nothing. Clearing style 0 below must
    // leave the 4.
    F->SetFontStyle(8, true).Check();
    EXPECT_EQ(Figure.FontStyles(), 0b101);
    EXPECT_FALSE(CallByName(*F, "FontStyle", {Variant(8)}).Value().AsBoolean());
    EXPECT_TRUE(F->GetFontStyle(2).Value());
    F->SetFontStyle(0, false).Check();
    EXPECT_EQ(Figure.FontStyles(), 0b100);
    F->SetFontName("Symbol").Check();
    // Only the low byte is kept: 0x102 becomes 2.
    PutByName(*F, "FontCharset", {Variant(0x102)}).Check();
    // The sign of the size is kept, so -40 reads back as -40 and not as 40.
    F->SetSize(-40).Check();
    EXPECT_EQ(CallByName(*F, "FontName").Value().AsString(), "Symbol");
    EXPECT_EQ(F->GetFontCharset().Value(), 2);
    EXPECT_EQ(CallByName(*F, "Size").Value().AsInteger(), -40);
    PutByName(*F, "FontName", {Variant("Arial")}).Check();
    F->SetFontCharset(204).Check();
    PutByName(*F, "Size", {Variant(12)}).Check();
    EXPECT_EQ(F->GetFontName().Value(), "Arial");
    EXPECT_EQ(CallByName(*F, "FontCharset").Value().AsInteger(), 204);
    EXPECT_EQ(F->GetSize().Value(), 12);
    EXPECT_EQ(F->GetSymbol().Value(), "Щ");
}

// The file form of a 2 x 1 bitmap.
std::vector<std::uint8_t> BitmapBytes()
{
    // The bytes come out of a picture object, so the tests compare with the very form a figure
    // stores.
    TBitmap Bitmap(2, 1);
    TFigurePicture Picture;
    Picture.AssignBitmap(Bitmap);
    return Picture.Data();
}

TEST_F(ExFigureTwinsTest, PictureBytesRoundTripAndBadBytesChangeNothing)
{
    auto& Figure = Add<TBitmapFigure>(fkBitmap);
    ComPtr<IExPictureFigure> F = Twin<IExPictureFigure>(Figure);
    // A figure without a picture answers with an empty array and not with a failure.
    EXPECT_TRUE(SafeArrayToBytes(F->GetPicture().Value()).empty());

    const std::vector<std::uint8_t> Bytes = BitmapBytes();
    F->SetPicture(BytesToSafeArray(Bytes)).Check();
    EXPECT_EQ(Figure.Picture().Type(), fptBitmap);
    EXPECT_EQ(SafeArrayToBytes(F->GetPicture().Value()), Bytes);
    EXPECT_EQ(SafeArrayToBytes(CallByName(*F, "Picture").Value()), Bytes);

    // The figure still holds the good bytes from above. A put that cleared the picture before
    // checking the new bytes would therefore be caught.
    for (const std::vector<std::uint8_t>& Bad :
         {std::vector<std::uint8_t>{'B', 'M', 1, 2, 3}, std::vector<std::uint8_t>{0, 0, 1, 0, 9},
          std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}}) {
        SCOPED_TRACE(testing::PrintToString(Bad));
        const ComResult<void> Result = PutByName(*F, "Picture", {BytesToSafeArray(Bad)});
        EXPECT_TRUE(Result.Failed());
        // Only one word of the message is looked for, so the rest of its wording is free to
        // change.
        EXPECT_NE(Result.Message().find("рисунком"), std::string::npos) << Result.Message();
        EXPECT_EQ(Figure.Picture().Data(), Bytes) << "unchanged";
    }
    // An empty array is no bad picture: it succeeds and clears the figure.
    F->SetPictureRef(BytesToSafeArray({})).Check();
    EXPECT_TRUE(Figure.Picture().Empty());

    // A scale of 0 is raised to 0.00001 instead of being stored.
    F->SetBitmapScale(0).Check();
    EXPECT_EQ(Figure.BitmapScale(), 0.00001);
    PutByName(*F, "BitmapScale", {Variant(2.5)}).Check();
    EXPECT_EQ(CallByName(*F, "BitmapScale").Value().AsDouble(), 2.5);
    EXPECT_EQ(F->GetBitmapScale().Value(), 2.5);

    TestFolder Folder;
    const std::string Path = Folder.Path() + "/sign.bmp";
    {
        // The inner block ends the stream's life, which closes the file before LoadPicture opens
        // it.
        TFileStream File(Path, fmCreate);
        File.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    }
    CallByName(*F, "LoadPicture", {Variant(Path)}).Value();
    EXPECT_EQ(Figure.Picture().Data(), Bytes);
    // The picture is cleared first, so that both failed loads below can be seen to leave nothing
    // behind.
    F->SetPicture(BytesToSafeArray({})).Check();
    const ComResult<void> Unknown = F->LoadPicture(Folder.Path() + "/sign.gif");
    EXPECT_TRUE(Unknown.Failed());
    EXPECT_TRUE(F->LoadPicture(Folder.Path() + "/missing.bmp").Failed());
    EXPECT_TRUE(Figure.Picture().Empty());
}

// A symbol font locked with a password, listed by the manager; the dialog
// service cancels every password dialog and counts what it shows.
class ExFigureTwinsLockedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callback can prepare the item; these tests need nothing beyond what every locked
        // font gets, so it is empty.
        Font = &LoadLockedFont(Manager, ExFontTypeSymbols, [](TExFontItem&) {});
    }
    TFigures& Figures() { return static_cast<TSymbol&>(Font->Items(0)->GetItems(0, 0)).Figures(); }

    ExFontManager Manager;
    TExFont* Font = nullptr;
    // Scope owns the service, and this raw pointer is kept only to read its counters. It must be
    // declared before Scope, which is built from it.
    TAnsweringDialogService* Dialogs = new TAnsweringDialogService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Dialogs)};
};

TEST_F(ExFigureTwinsLockedTest, ChangesAreRefusedAndReadsNeverAsk)
{
    // The figures are prepared on the objects themselves and not through twins, so filling them
    // does not meet the lock. Each reference is taken before the figure is moved into the list.
    auto Poly = NewFigure(fkPolyline);
    auto& Line = static_cast<TPolyLineFigure&>(*Poly);
    Line.SetPoints({{1, 1}, {2, 2}});
    Line.SetAdjustColor(1);
    Figures().AddFigure(std::move(Poly));
    auto Chr = NewFigure(fkChar);
    auto& Char = static_cast<TCharFigure&>(*Chr);
    Char.SetSymbol(u'A');
    Figures().AddFigure(std::move(Chr));
    auto Rect = NewFigure(fkRectangle);
    auto& Box = static_cast<TLineFigure&>(*Rect);
    Figures().AddFigure(std::move(Rect));
    ComPtr<IExPolylineFigure> P = Com(Line, &Figures(), &Manager).As<IExPolylineFigure>();
    ComPtr<IExCharFigure> C = Com(Char, &Figures(), &Manager).As<IExCharFigure>();
    ComPtr<IExRectangleFigure> R = Com(Box, &Figures(), &Manager).As<IExRectangleFigure>();

    // Reads: the real answers, no dialog.
    EXPECT_EQ(P->GetCount().Value(), 2);
    // The bound point and rectangle are obtained among the reads: handing one out must not ask,
    // only writing through it.
    ComPtr<IModelPoint> Second = P->GetPoint(1).Value();
    ASSERT_TRUE(Second);
    EXPECT_EQ(Second->X().Value(), 2);
    EXPECT_EQ(P->GetAdjustColor().Value(), 1);
    EXPECT_EQ(C->GetSymbol().Value(), "A");
    ComPtr<IModelRect> Bound = R->GetRect().Value();
    EXPECT_EQ(Dialogs->DialogsRun(), 0);
    EXPECT_TRUE(Dialogs->Asked().empty());

    // Every change: asked, refused, nothing changed, the call succeeds.
    const std::vector<std::function<ComResult<void>()>> Changes = {
        [&] { return P->SetAdjustColor(2); },
        [&] { return P->SetAdjustable(false); },
        [&] { return P->SetFixedColor(5); },
        [&] { return P->SetPenWidth(9); },
        [&] { return P->SetCount(0); },
        [&] {
            return P->SetPoint(0, MakeModelPointIntf({5, 5}));
        },
        [&] { return Second->SetX(50); },
        [&] { return C->SetSymbol("Z"); },
        [&] {
            return C->SetPos(MakeModelPointIntf({5, 5}));
        },
        [&] { return C->SetFontStyle(0, true); },
        [&] { return C->SetSize(99); },
        [&] {
            return R->SetRect(MakeModelRectIntf({1, 1, 1, 1}));
        },
        [&] { return Bound->SetXmin(7); },
    };
    for (std::size_t i = 0; i < Changes.size(); ++i) {
        SCOPED_TRACE(i);
        const int Before = Dialogs->DialogsRun();
        // A refusal is not an error for the caller. The call returns S_OK, and only the unchanged
        // figure shows that it did nothing.
        EXPECT_EQ(Changes[i]().Code(), S_OK) << i;
        // A cancelled dialog is not remembered: each change asks again, exactly once.
        EXPECT_EQ(Dialogs->DialogsRun(), Before + 1) << i << ": the password is asked";
    }
    // The state is as it was prepared. Point 1 still has X 2, so a put through a bound point is
    // stopped by the lock as well.
    EXPECT_EQ(Line.PointCount(), 2);
    EXPECT_EQ(Line.Points()[1].x, 2);
    EXPECT_EQ(Line.AdjustColor(), 1);
    EXPECT_EQ(Line.PenWidth(), 1);
    EXPECT_EQ(Char.Symbol(), u'A');
    EXPECT_EQ(Char.FontStyles(), 0);
    EXPECT_EQ(Char.Pos().x, 0);
    EXPECT_EQ(Box.Pos(0).x, 0);
}

} // namespace
} // namespace ovl::test::ex_figure_twins_test
