// The vector layer over a test layer of two definition ids: its dataset,
// browser items, info format and descriptions, unique values, geometric
// selection, transforms, stored keys and the datasets that follow its
// figures; and the layer calculator.

#include "base/Progress.h"
#include "base/streams/PropertyStream.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "documents/editing/DocumentsEditingRegistration.h"
#include "documents/editing/VectorContainer.h"
#include "documents/editing/VectorLayerGui.h"
#include "documents/layers/LayerCalculator.h"
#include "documents/layers/LayerClassRegistry.h"
#include "documents/tests/VectorLayerFixture.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "mapview/MapViewUnit.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/DialogService.h"
#include "testsupport/ErrorOf.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <deque>

namespace ovl::test {
namespace {

// Answers message boxes from a queue and keeps their texts.
class AnsweringDialogs : public TDialogService {
public:
    // Each text is kept before an answer is looked for, so Texts also counts boxes that found the
    // queue empty. Those get mrOk, which lets a test queue fewer answers than there are boxes.
    int MessageBox(const TMessageRequest& Request) override
    {
        Texts.push_back(Request.Text);
        if (Answers.empty())
            return mrOk;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    int ExecDialog(QDialog&) override { return mrCancel; }
    std::deque<int> Answers;
    std::vector<std::string> Texts;
};

// A layer class that answers its definition ids itself, without the list
// of the base.
class TOwnDefIdsLayer : public TVectorLayer {
public:
    using TVectorLayer::TVectorLayer;
    // Returns -1 and 7 from its own list, so a lookup of id 7 can succeed here although the plain
    // vector layer does not know that id.
    const std::vector<int>& GetDefIDs() override { return Ids; }
    std::vector<int> Ids{-1, 7};
};

// The expected values below rest on four figures: points P1 at (1, 1) and P2 at (3, 5) under id 1,
// and squares S1 and S2 under id 2. S1 spans 10 to 12 both ways, and S2 has its centre at X 22 and
// an area of 16. Changing them shifts counts, sums and averages in nearly all the tests.
class VectorLayerTest : public VectorLayerFixture {
protected:
    void SetUp() override
    {
        RegisterDocumentLayerGuis(Unit.LayerClasses());
        AddFourFigures();
    }

    /// A calculated field of DefId's items: it joins the datasets opened
    /// from now on.
    void AddCalcField(int defId, const std::string& name, TFieldType type,
                      const std::string& expression)
    {
        // The items are null for an id the layer does not have. The ASSERT then leaves this helper
        // alone, not the calling test, which goes on without the field.
        TBrowserItems* items = Layer->GetDefIDBrowserItems(defId);
        ASSERT_NE(items, nullptr);
        TCalcField& calc = items->CalcFields().Add();
        calc.SetFieldName(name);
        calc.SetDataType(type);
        calc.SetExpression(expression);
    }
};

TEST_F(VectorLayerTest, DatasetIsRetargetedAndReopened)
{
    // The id -1 takes the figures of both ids, hence four records. The second argument decides
    // whether an open error is raised or swallowed.
    TLayerDataset* all = Layer->Dataset(-1, true);
    ASSERT_TRUE(all->Active());
    EXPECT_EQ(all->RecordCount(), 4);
    // The returned pointer is the one already held in "all", so from here on that variable reads
    // id 5 too. An id without figures still opens, with no records.
    TLayerDataset* five = Layer->Dataset(5, false);
    EXPECT_EQ(five, all) << "one own dataset";
    EXPECT_TRUE(five->Active());
    EXPECT_EQ(five->DefId(), 5);
    EXPECT_EQ(five->RecordCount(), 0);

    // NoList makes opening fail, so the same request can be tried both ways: with false the
    // dataset comes back closed, with true the error reaches the caller.
    Layer->NoList = true;
    TLayerDataset* failed = Layer->Dataset(2, false);
    EXPECT_FALSE(failed->Active()) << "an open error leaves it closed without raising";
    EXPECT_EQ(ErrorOf([&] { Layer->Dataset(2, true); }), "Ошибка доступа к слою");
    Layer->NoList = false;

    // A figure can be given in place of an id: the dataset takes the figure's id, 2 for S2, and
    // stands on that figure's record.
    TLayerDataset* atFigure = Layer->Dataset(S2, true);
    EXPECT_EQ(atFigure->DefId(), 2);
    EXPECT_EQ(atFigure->Figure(), S2);
    EXPECT_EQ(Layer->MainDataset(true)->DefId(), MainDefId);
}

TEST_F(VectorLayerTest, BrowserItemsExistOnlyForTheLayersDefIds)
{
    // A plain TVectorLayer is used instead of the fixture's test layer, so the ids come from the
    // base class alone.
    auto* plain = static_cast<TVectorLayer*>(TVectorLayer::StaticClass()->Create(
        Composition->ActivePage(), &Composition->ActivePage()->Layers()));
    // The refused lookup must leave nothing behind. If it created items for 7 before returning
    // null, the BrowserItems directory would turn up in the saved stream.
    EXPECT_EQ(plain->GetDefIDBrowserItems(7), nullptr);
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    plain->SaveTo(*stream);
    EXPECT_FALSE(stream->OpenDir("BrowserItems")) << "nothing stored for 7";

    TBrowserItems* items = plain->GetDefIDBrowserItems(-1);
    ASSERT_NE(items, nullptr);
    // The built-in items take the places 0 to 10. The dataset tests rely on this count: calculated
    // fields start at index 11.
    ASSERT_EQ(items->Count(), 11);
    EXPECT_EQ(items->Items(0).FieldName(), "_Figure");
    EXPECT_EQ(items->Items(10).FieldName(), "_BoxBottom");
    EXPECT_EQ(plain->GetDefIDBrowserItems(-1), items) << "made once";

    EXPECT_NE(Layer->GetDefIDBrowserItems(2), nullptr);
    EXPECT_EQ(Layer->GetDefIDBrowserItems(7), nullptr);

    // The base asks the layer class for its ids.
    auto* own =
        new TOwnDefIdsLayer(Composition->ActivePage(), &Composition->ActivePage()->Layers());
    // The same lookup that gave null for the plain layer now succeeds, because 7 is in the
    // overridden list. 8 is in neither list and stays null.
    EXPECT_NE(own->GetDefIDBrowserItems(7), nullptr);
    EXPECT_EQ(own->GetDefIDBrowserItems(8), nullptr);
}

TEST_F(VectorLayerTest, CalculatedFieldsOfTheItemsJoinTheDataset)
{
    // For S1 this gives (12 - 10) * (12 - 10) = 4, and for S2 it gives 16.
    AddCalcField(2, "AREA", ftFloat, "(_BoxRight - _BoxLeft) * (_BoxTop - _BoxBottom)");
    AddCalcField(2, "NOTE", ftString, "'№' + _DefId");
    auto dataset = OpenDataset(2);
    // Eleven built-in fields fill the indexes 0 to 10, so AREA is field 11 and NOTE field 12,
    // which makes 13 in total.
    EXPECT_EQ(dataset->VirtualFieldOffset(), 11);
    EXPECT_EQ(dataset->MainFieldCount(), 13);
    EXPECT_EQ(dataset->Fields(11).FieldKind(), fkCalculated);
    std::vector<double> areas;
    for (dataset->First(); !dataset->Eof(); dataset->Next())
        areas.push_back(dataset->FieldByName("AREA").AsFloat());
    EXPECT_EQ(areas, (std::vector<double>{4, 16}));
    // Filtering is switched on before there is a filter text, so the text set next has to take
    // effect at once. Of the areas 4 and 16 only the second passes "AREA > 5".
    dataset->SetFiltered(true);
    dataset->SetFilter("AREA > 5");
    EXPECT_EQ(Records(*dataset), std::vector<TFigure*>{S2}) << "filters see calculated fields";
}

TEST_F(VectorLayerTest, DefaultInfoFormatTakesVisibleStringsElseVisibleValues)
{
    EXPECT_EQ(Layer->GetInfoFormat(2), "") << "no visible field at all";
    Layer->ReadOnlySupport = true;
    // A field list is fixed while a dataset is open. Closing the layer's own dataset makes the
    // next format request open it again with the read-only field in it.
    Layer->Dataset(-1, true)->Close();
    EXPECT_EQ(Layer->GetInfoFormat(2), "Только чтение = %_ReadOnly%");
    EXPECT_EQ(Layer->GetDefaultInfoFormat(2, true), "Только чтение = %_ReadOnly%");

    // Both new fields are strings, but only NOTE may show up in the default format: _Description
    // is left out even when visible values of other types are asked for.
    AddCalcField(1, "NOTE", ftString, "'x'");
    AddCalcField(1, "_Description", ftString, "'y'");
    Layer->Dataset(-1, true)->Close();
    // Now that there is a visible string field, the read-only value drops out of the default. It
    // stood there before only because there was no string to show.
    EXPECT_EQ(Layer->GetInfoFormat(1), "NOTE = %NOTE%");
    // With true as the second argument the strings get no preference, so the read-only value is
    // back, ahead of NOTE.
    EXPECT_EQ(Layer->GetDefaultInfoFormat(1, true), "Только чтение = %_ReadOnly%, NOTE = %NOTE%");
    // A format set by hand replaces the computed default for this id.
    Layer->SetInfoFormat(1, "№%_DefId%");
    EXPECT_EQ(Layer->GetInfoFormat(1), "№%_DefId%");
}

TEST_F(VectorLayerTest, DescriptionsReplaceNamesAndKeepDoublePercents)
{
    struct Case {
        const char* Format;
        const char* Expected;
    };
    // Percent signs are read from left to right. In "%%%_DefId%%%" the first pair gives a percent
    // sign, the next sign opens the name, the one after the name closes it, and the last pair
    // gives another sign: "%2%". A name that is never closed is dropped with its sign, and an
    // unknown name or a broken expression yields empty text. Between the signs an expression works
    // as well: 22 * 2 = 44.
    const Case cases[] = {
        {"Код %_DefId%", "Код 2"},     {"100%% и %_DefId%", "100% и 2"},
        {"%%%_DefId%%%", "%2%"},       {"x=%_CenterX%, конец", "x=22, конец"},
        {"начало %_DefId", "начало "}, {"[%Нет такого%]", "[]"},
        {"%_CenterX * 2%", "44"},      {"%_DefId +%", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Format);
        EXPECT_EQ(Layer->GetFigureDescription(S2, c.Format), c.Expected) << c.Format;
    }
    Layer->SetInfoFormat(2, "Фигура %_DefId%");
    // Without a format argument the stored format of the figure's own id is used, and S1 has id 2.
    EXPECT_EQ(Layer->GetFigureDescription(S1), "Фигура 2");
    // This is the centre of S1, well away from the other figures at a tolerance of 0.5, so an
    // empty answer later can only come from hiding S1.
    TModelPoint at{11, 11};
    EXPECT_EQ(Layer->GetDescriptionAtPos(at, 0.5), "Фигура 2");
    S1->SetVisible(false);
    EXPECT_EQ(Layer->GetDescriptionAtPos(at, 0.5), "") << "hidden figures are not described";
}

TEST_F(VectorLayerTest, UniqueValuesSortNumbersByValueBeforeTexts)
{
    struct Case {
        const char* A;
        const char* B;
        int Expected;
    };
    // A text counts as a number by its leading digits: "9a" is taken as 9 and so comes before
    // "10", though it would come after it as text. "10" and "10.0" are equal, and "2,5" is 2.5
    // since the comma is passed as the decimal separator. "nan" must sort as text: a real NaN
    // would compare as neither less nor greater and break the sort.
    const Case cases[] = {
        {"9", "10", -1},   {"10", "9", 1},    {"9", "abc", -1},  {"abc", "10", 1}, {"9a", "10", -1},
        {"9a", "abc", -1}, {"2,5", "10", -1}, {"10", "10.0", 0}, {"nan", "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.A << " " << c.B);
        EXPECT_EQ(TVectorLayer::CompareUniqueValues(c.A, c.B, ','), c.Expected)
            << c.A << " " << c.B;
    }

    std::vector<std::string> values;
    // With P1 and P2 the centres of id 1 are 1, 3, 10, 9 and 9. The result holds 9 once and puts
    // 10 last, where a text sort would put it right after 1.
    Layer->Add(MakePoint(10, 0), 1);
    Layer->Add(MakePoint(9, 0), 1);
    Layer->Add(MakePoint(9, 3), 1);
    EXPECT_TRUE(Layer->FindUniqueValues(1, "_CenterX", values, true, true, 100, 200, false));
    EXPECT_EQ(values, (std::vector<std::string>{"1", "3", "9", "10"}));
    // An unknown field is not a failure: the call returns true, and the values left from the call
    // before are cleared.
    EXPECT_TRUE(Layer->FindUniqueValues(1, "нет", values, true, true, 100, 200, false));
    EXPECT_TRUE(values.empty());
}

TEST_F(VectorLayerTest, UniqueValuesWarnOnceAndStopAtTheLimit)
{
    // Together with the four figures of the fixture this makes 150 records, each with a different
    // centre X, so both limits below are passed.
    for (int i = 0; i < 146; ++i)
        Layer->Add(MakePoint(100 + i, 0), 1);
    auto dialogs = std::make_unique<AnsweringDialogs>();
    // The reference is taken before the pointer is moved into the scope, because the unique_ptr is
    // empty afterwards.
    AnsweringDialogs& answers = *dialogs;
    // One answer is enough: Yes continues past the question at 10 values, and the closing message
    // at 20 is given mrOk from the empty queue.
    answers.Answers = {mrYes};
    TScopedDialogService scope(std::move(dialogs));
    int progressBegun = 0;
    ProgressService().OnProgressBegin = [&](int, const std::string&, bool) { ++progressBegun; };
    std::vector<std::string> values;
    EXPECT_FALSE(Layer->FindUniqueValues(-1, "_CenterX", values, true, true, 10, 20, true));
    // The handler holds a reference to a local variable, and the service outlives this test, so it
    // must be taken off before the test ends.
    ProgressService().OnProgressBegin = nullptr;
    EXPECT_EQ(progressBegun, 0) << "150 records show no progress";
    ASSERT_EQ(answers.Texts.size(), 2u);
    EXPECT_EQ(answers.Texts[0], "Слой имеет слишком много разных значений атрибута _CenterX\r"
                                "(уже найдено 10). Продолжить поиск?");
    EXPECT_EQ(answers.Texts[1], "Классификация невозможна, т.к. слишком много разных значений "
                                "атрибута _CenterX (более 20).");
    // The search gives up with false but leaves the 20 values found so far in the list.
    EXPECT_EQ(values.size(), 20u);

    answers.Answers = {mrNo};
    answers.Texts.clear();
    EXPECT_FALSE(Layer->FindUniqueValues(-1, "_CenterX", values, true, false, 10, 20, true));
    EXPECT_EQ(answers.Texts.size(), 1u) << "No stops at the warning";
}

TEST_F(VectorLayerTest, UniqueValuesOfManyRecordsShowProgress)
{
    // Id 1 now has 202 records, enough for progress to be shown, but few values: 0, 1 and 2 from
    // the loop and 3 from P2. That stays below the warning limit of 10, so no dialog is needed.
    for (int i = 0; i < 200; ++i)
        Layer->Add(MakePoint(i % 3, 0), 1);
    std::string caption;
    ProgressService().OnProgressBegin = [&](int, const std::string& text, bool) { caption = text; };
    std::vector<std::string> values;
    EXPECT_TRUE(Layer->FindUniqueValues(1, "_CenterX", values, false, false, 10, 20, true));
    ProgressService().OnProgressBegin = nullptr;
    EXPECT_EQ(caption, "Классификация по \"_CenterX\"...");
    EXPECT_EQ(values, (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST_F(VectorLayerTest, PolygonAndPolylineSelectFiguresByTheirKind)
{
    auto& line = Layer->Add(MakeLine({{0, 20}, {5, 20}}), 1);
    auto& far = Layer->Add(MakeSquare(50, 50, 1), 2);
    // A polygon holding the first point, crossing S1 and holding nothing else.
    auto polygon = CreateRectangleShape({0, 11, 11, 0}, 0, 5, nullptr);
    auto* area = dynamic_cast<TShapePolygon*>(polygon.get());
    ASSERT_NE(area, nullptr);
    struct Case {
        bool OnlyInside;
        std::vector<TFigure*> Expected;
    };
    // S1 reaches from 10 to 12 and the polygon ends at 11, so S1 is cut by its edge: it is found
    // when touching is enough and left out when a figure must lie wholly inside.
    for (const Case& c : {Case{false, {P1, P2, S1}}, Case{true, {P1, P2}}}) {
        SCOPED_TRACE(c.OnlyInside);
        TLayerFigures figures;
        Layer->GetFiguresInPolygon(*area, figures, c.OnlyInside);
        EXPECT_EQ(figures, c.Expected) << c.OnlyInside;
    }
    // The far square lies completely within this polygon and no edges cross. It must still be
    // found, so a test for crossing edges alone would not do.
    auto surrounding = CreateRectangleShape({45, 60, 60, 45}, 0, 5, nullptr);
    TLayerFigures inside;
    Layer->GetFiguresInPolygon(*dynamic_cast<TShapePolygon*>(surrounding.get()), inside, false);
    EXPECT_EQ(inside, std::vector<TFigure*>{&far});

    // The path starts on P1, crosses the line's height of 20 at X of about 1.8, which is within
    // its 0 to 5, and then ends a leg inside S1. It passes P2 by and stops short of S2.
    auto path = MakeLine({{1, 1}, {2, 25}, {11, 11}, {13, 13}});
    auto* polyline = dynamic_cast<TShapePolyline*>(path.get());
    ASSERT_NE(polyline, nullptr);
    TLayerFigures crossed;
    Layer->GetFiguresAtPolyline(*polyline, crossed);
    // The path meets the line before S1, yet S1 is expected first: the list does not follow the
    // order along the path.
    EXPECT_EQ(crossed, (std::vector<TFigure*>{P1, S1, &line}));
}

TEST_F(VectorLayerTest, TransformsRefuseReadOnlyFiguresBeforeAnythingMoves)
{
    // The read-only figure is the last of the three. If the check were made figure by figure
    // during the move, P1 would already have shifted when the error came.
    S2->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] {
                  Layer->MoveFiguresModel({P1, S1, S2}, {5, 0});
              }),
              "Редактирование невозможно, т.к. фигура защищена от изменений");
    EXPECT_EQ(Layer->Transformed, 0);
    EXPECT_EQ(P1->Bounds().Xmin, 1);

    int steps = 0;
    std::string caption;
    ProgressService().OnProgressBegin = [&](int count, const std::string& text, bool) {
        steps = count;
        caption = text;
    };
    // P1 goes from X 1 to 6 and the lower edge of S1 from 10 to 9. The progress is begun with one
    // step for each figure, hence 2.
    Layer->MoveFiguresModel({P1, S1}, {5, -1});
    ProgressService().OnProgressBegin = nullptr;
    EXPECT_EQ(caption, "Преобразование координат фигур...");
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(P1->Bounds().Xmin, 6);
    EXPECT_EQ(S1->Bounds().Ymin, 9);
    // The first three numbers make the new X as 2 * X + 0 * Y + 0, so P2 goes from 3 to 6. The
    // last three do the same for Y.
    Layer->TransformCoordinatesAffine(P2, 2, 0, 0, 0, 2, 0);
    EXPECT_EQ(P2->Bounds().Xmin, 6);
}

TEST_F(VectorLayerTest, TheEditingViewShowsTheReadOnlyFigureItRefuses)
{
    TMapViewUnit viewUnit;
    viewUnit.Initialize(nullptr);
    {
        // The view lives in an inner block so that it is destroyed before the unit it was made
        // with is finalized.
        TVectorContainer view(viewUnit);
        view.resize(100, 100);
        view.show();
        QApplication::processEvents();
        view.SetComposition(Composition.get());
        auto* other = static_cast<TTestVectorLayer*>(TTestVectorLayer::StaticClass()->Create(
            Composition->ActivePage(), &Composition->ActivePage()->Layers()));
        // Another layer is made current first. Otherwise the later check that the refusal switches
        // to the figure's layer would pass without any switch.
        view.SetCurrentLayer(other);
        S1->SetReadOnly(true);
        EXPECT_EQ(ErrorOf([&] {
                      Layer->MoveFiguresFlat({P1, S1, S2}, {1, 1}, view);
                  }),
                  "Редактирование невозможно, т.к. фигура защищена от изменений");
        EXPECT_EQ(Layer->Transformed, 0) << "nothing moved";
        EXPECT_EQ(view.CurrentLayer(), Layer) << "the refused figure's layer becomes current";
        // P1 and S2 were in the same request but are not taken into editing, so the user sees just
        // the figure that stopped it.
        EXPECT_EQ(view.EditedFigures(), std::vector<TFigure*>{S1});
        EXPECT_TRUE(S1->Selected());
        EXPECT_EQ(view.EditedLayer(), Layer);

        S1->SetReadOnly(false);
        const TModelRect before = S2->Bounds();
        // Even a zero shift goes through all three transforms. The way to flat coordinates and
        // back may cost some rounding, so the bounds are compared with a tolerance.
        Layer->MoveFiguresFlat({S2}, {0, 0}, view);
        EXPECT_EQ(Layer->Transformed, 3) << "to flat, the shift, back to the model";
        EXPECT_NEAR(S2->Bounds().Xmin, before.Xmin, 1e-9);
        // The composition belongs to the fixture and outlives the view, so it is taken off while
        // both still exist.
        view.SetComposition(nullptr);
    }
    viewUnit.Finalize();
}

TEST_F(VectorLayerTest, AdjustPointsAreMovedFromWhereTheyStand)
{
    TModelPoint to{4, 6};
    // The call passes only the target. The previous position (1, 1) checked next has to be found
    // by the layer from the point's present place.
    Layer->MoveAdjustPoint(P1, 0, to, nullptr);
    EXPECT_EQ(Layer->LastMove.PrevPos.X, 1);
    EXPECT_EQ(Layer->LastMove.PrevPos.Y, 1);
    EXPECT_EQ(Layer->LastMove.Phase, mppSimple);
    TAdjustPointDynArray points;
    Layer->GetAdjustPoints(P1, points, nullptr);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].Position.X, 4);
    EXPECT_EQ(points[0].Position.Y, 6);
    // The array still holds the point of P1 here. A figure without adjust points must empty it,
    // not leave the old entry.
    Layer->GetAdjustPoints(S1, points, nullptr);
    EXPECT_TRUE(points.empty());
}

TEST_F(VectorLayerTest, FlagsOfAllFiguresFollowTheValueGiven)
{
    // SetAllFiguresVisible takes its flag the other way round: true hides.
    Layer->SetAllFiguresVisible(true);
    for (int caseIndex = 0; TFigure * figure : {P1, P2, S1, S2}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_FALSE(figure->Visible());
    }
    // Here true means shown, the opposite of SetAllFiguresVisible above. P1 and S2 become visible
    // while P2 and S1 stay hidden.
    Layer->SetFiguresVisible({P1, S2}, true);
    EXPECT_TRUE(P1->Visible());
    EXPECT_FALSE(P2->Visible());
    // Each figure is flipped by itself, which leaves a mixed state: P1 and S2 hidden, P2 and S1
    // shown. The next call must bring them all to the same state from there.
    Layer->InvertAllFiguresVisible();
    EXPECT_FALSE(P1->Visible());
    EXPECT_TRUE(P2->Visible());
    Layer->SetAllFiguresVisible(false);
    for (int caseIndex = 0; TFigure * figure : {P1, P2, S1, S2}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_TRUE(figure->Visible());
    }
    S1->SetSelected(true);
    Layer->UnselectAll();
    EXPECT_FALSE(S1->Selected());
}

TEST_F(VectorLayerTest, StoredKeysComeBack)
{
    Layer->SetFigureSnapOptions(fsoSnapAfterEdit | fsoSnapToSelfAfterDraw);
    Layer->SnapLayers() = {4, 9};
    Layer->SetInfoFormat(-1, "Код %_DefId%");
    AddCalcField(2, "AREA", ftFloat, "_BoxRight - _BoxLeft");
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    Layer->SaveTo(*stream);
    // Writing leaves the stream at its own position, so it is set back to the root before the copy
    // reads from it.
    stream->OpenRoot();
    auto* copy = static_cast<TTestVectorLayer*>(TTestVectorLayer::StaticClass()->Create(
        Composition->ActivePage(), &Composition->ActivePage()->Layers()));
    TCompositionErrorMode mode = cemIgnoreLayer;
    copy->LoadFrom(*stream, mode);
    EXPECT_EQ(copy->FigureSnapOptions(), fsoSnapAfterEdit | fsoSnapToSelfAfterDraw);
    EXPECT_EQ(copy->SnapLayers(), (std::vector<int>{4, 9}));
    EXPECT_EQ(copy->GetInfoFormat(-1), "Код %_DefId%");
    TBrowserItems* items = copy->GetDefIDBrowserItems(2);
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->CalcFields().Count(), 1);
    EXPECT_EQ(items->CalcFields().Items(0).FieldName(), "AREA");

    // A -1 among the stored ids is skipped on loading.
    auto other = Formats.CreateMemoryPropertyStream("", nullptr);
    other->CreateDir("Snapping");
    other->WriteInteger("SnapLayerCount", 3, 0);
    // The stored count of 3 includes the -1 in the middle, so the loader has to go on past it to
    // reach 8.
    for (const int i : {0, 1, 2})
        other->WriteInteger("SnapLayerId_" + std::to_string(i), std::vector{7, -1, 8}[size_t(i)],
                            -2);
    other->Close();
    other->OpenRoot();
    copy->LoadFrom(*other, mode);
    // The copy held 4 and 9 from the first load. They must be replaced by the new ids, not added
    // to.
    EXPECT_EQ(copy->SnapLayers(), (std::vector<int>{7, 8}));
    EXPECT_EQ(copy->GetInfoFormat(-1), "") << "no stored format: the default";
}

TEST_F(VectorLayerTest, AttachedDatasetsFollowAddedAndRemovedFigures)
{
    auto all = OpenDataset(-1);
    auto squares = OpenDataset(2);
    // This dataset also covers id -1 and starts with the same four records, but its mode makes it
    // a chosen subset, so added figures must not enter it.
    auto subset = OpenDataset(-1, ldmFiguresSubset);
    EXPECT_EQ(Layer->UserDatasetCount(), 3);
    auto& added = Layer->Add(MakeSquare(30, 30, 1), 2);
    auto& point = Layer->Add(MakePoint(7, 7), 1);
    // S1 is already in the datasets and is passed again to show that it is not entered twice. The
    // new point has id 1 and so stays out of the dataset of squares.
    Layer->AddFiguresToDatasets({&added, &point, S1});
    EXPECT_EQ(Records(*all), (std::vector<TFigure*>{P1, P2, S1, S2, &added, &point}));
    EXPECT_EQ(Records(*squares), (std::vector<TFigure*>{S1, S2, &added}));
    EXPECT_EQ(subset->RecordCount(), 4) << "only datasets of all the layer's figures grow";

    // The dataset is put on S2 just before that record is removed, so that losing the current
    // record is covered too.
    squares->SetFigure(S2);
    Layer->RemoveFiguresFromDatasets({S2, P1});
    EXPECT_EQ(Records(*all), (std::vector<TFigure*>{P2, S1, &added, &point}));
    EXPECT_EQ(Records(*squares), (std::vector<TFigure*>{S1, &added}));
    // Unlike adding, removing reaches the subset as well: of its four records S2 and P1 go.
    EXPECT_EQ(subset->RecordCount(), 2);

    TMapViewUnit viewUnit;
    viewUnit.Initialize(nullptr);
    {
        TVectorContainer view(viewUnit);
        TVectorLayerGui& gui = *VectorGui(*Layer);
        auto& placed = Layer->Add(MakePoint(8, 8), 1);
        TFigure* placedFigure = &placed;
        // Placing a figure through the interface object must update the open datasets without a
        // separate call here: the four records left in "all" become five.
        gui.PlaceFigure(view, 0, 0, placedFigure);
    }
    viewUnit.Finalize();
    EXPECT_EQ(all->RecordCount(), 5);
    EXPECT_EQ(Layer->CurrentVisibilityState(), vsPartiallyVisible);

    squares.reset();
    EXPECT_EQ(Layer->UserDatasetCount(), 2) << "a dataset leaves as it goes";
}

TEST_F(VectorLayerTest, DatasetsAreDetachedWhenTheLayerGoes)
{
    auto dataset = OpenDataset(1);
    delete Layer;
    // The fixture's pointer is cleared because the layer is gone. The dataset outlives it and must
    // end up closed and without a layer, not holding a dangling pointer.
    Layer = nullptr;
    EXPECT_EQ(dataset->Layer(), nullptr);
    EXPECT_FALSE(dataset->Active());
}

TEST_F(VectorLayerTest, LayerCalculatorAveragesOverTheSelectedRecords)
{
    // Id 1 now has the centres 1, 3, 5 and 9, of which 3 and 9 are selected.
    auto& P3 = Layer->Add(MakePoint(5, 0), 1);
    auto& P4 = Layer->Add(MakePoint(9, 0), 1);
    P2->SetSelected(true);
    P4.SetSelected(true);
    (void)P3;
    struct Case {
        TLayerRequestStyle Style;
        const char* Expected;
    };
    // Aggregates are reports in the calculator's (Russian) number format.
    const Case cases[] = {
        {lrsFromSet, "6"}, {lrsRemove, "6"}, {lrsAppend, "3"}, {lrsNewSet, "4,5"}};
    // The styles choose the records: lrsFromSet and lrsRemove take the selected ones, (3 + 9) / 2
    // = 6; lrsAppend takes the others, (1 + 5) / 2 = 3; lrsNewSet takes them all, 18 / 4 = 4.5,
    // written with a comma.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        TLayerCalculator calculator;
        calculator.SetLayer(Layer);
        calculator.SetDefId(1);
        calculator.SetStyle(c.Style);
        calculator.SetExpression("#AVG(_CenterX)");
        calculator.Calculate();
        EXPECT_EQ(calculator.ResultKind(), rkReport) << calculator.ErrorMessage();
        EXPECT_EQ(calculator.StringValue(), c.Expected) << c.Style;
    }
    TLayerCalculator single;
    single.SetLayer(Layer);
    // With a figure set the expression is worked out for that record, 22 + 1 = 23. It is no
    // aggregate, so the result is read as a number and not as report text.
    single.SetFigure(S2);
    single.SetExpression("_CenterX + 1");
    single.Calculate();
    EXPECT_EQ(single.RealValue(), 23);
}

TEST_F(VectorLayerTest, LayerCalculatorTakesTheDatasetOfItsCurrentLayerAndDefId)
{
    // The layer has one dataset of its own, retargeted for each id: a
    // calculator that kept it across a change would go on reading the old id.
    TLayerCalculator calculator;
    calculator.SetLayer(Layer);
    calculator.SetDefId(1);
    calculator.SetExpression("#SUM(_CenterX)");
    // The centres of id 1 add up to 1 + 3 = 4. After the change of id the same expression must
    // give 11 + 22 = 33.
    calculator.Calculate();
    EXPECT_EQ(calculator.StringValue(), "4") << calculator.ErrorMessage();
    calculator.SetDefId(2);
    calculator.Calculate();
    EXPECT_EQ(calculator.StringValue(), "33") << calculator.ErrorMessage();

    calculator.SetDefId(1);
    calculator.SetFigure(P2);
    calculator.SetExpression("_CenterY");
    calculator.Calculate();
    EXPECT_EQ(calculator.RealValue(), 5);

    // Without a layer there is no dataset: an aggregate is no expression.
    calculator.SetLayer(nullptr);
    calculator.SetExpression("#SUM(_CenterX)");
    calculator.Calculate();
    EXPECT_EQ(calculator.ResultKind(), rkError);
    EXPECT_EQ(calculator.ErrorMessage(), "Ошибка в выражении");
}

TEST_F(VectorLayerTest, TheCompositionKeepsItsGridSnapFlags)
{
    // Both flags are set to the opposite of what a fresh composition has, as the end of the test
    // shows, so a load that skipped them would be noticed.
    Composition->SetSnapToGrid(true);
    Composition->SetSnapToGridOnlyNear(false);
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    Composition->SaveTo(*stream);
    stream->OpenRoot();
    // The fixture's layer class is not registered with the unit: the copy
    // leaves it out and says so in a message, which is answered here.
    auto answers = std::make_unique<TAnsweringDialogService>();
    auto& dialogs = *answers;
    const TScopedDialogService scope(std::move(answers));
    TVectorComposition copy(Unit);
    copy.LoadFrom(*stream);
    EXPECT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_TRUE(copy.SnapToGrid());
    EXPECT_FALSE(copy.SnapToGridOnlyNear());
    TVectorComposition fresh(Unit);
    EXPECT_FALSE(fresh.SnapToGrid());
    EXPECT_TRUE(fresh.SnapToGridOnlyNear());
}

TEST_F(VectorLayerTest, TheVectorLayerClassIsRegisteredWithItsInterface)
{
    const TLayerClassRegistration* registration =
        Unit.LayerClasses().FindLayerClassRegistration(TGUID{}, "TVectorLayer");
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->LayerClass, TVectorLayer::StaticClass());
    EXPECT_NE(VectorGui(*Layer), nullptr) << "the test class inherits the interface object";
    EXPECT_EQ(Layer->VectorComposition(), Composition.get());
}

} // namespace
} // namespace ovl::test
