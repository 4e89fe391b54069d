// The layer dataset over a test vector layer of two definition ids: its
// built-in fields, modes, fetching, bookmarks, record numbers, filters,
// Locate, sorting, selection, the refused edits and its error texts.

#include "documents/data/FigureField.h"
#include "documents/data/FigureSnapshotField.h"
#include "documents/data/FigureSnapshotStream.h"
#include "documents/tests/VectorLayerFixture.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Fields.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TextCase.h"
#include "testsupport/ErrorOf.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace ovl::test {
namespace {

// A figure without bounds.
class BoundlessFigure : public TFigure {
public:
    BoundlessFigure() : TFigure(nullptr) {}

protected:
    // The dataset takes this empty rectangle as having no bounds, which leaves the centre and box
    // fields null.
    TModelRect GetBounds() override { return EmptyModelRect; }
};

// Gives each test the same four figures. The layer lists them as P1, P2, S1, S2; the P figures
// have definition id 1 and the S figures id 2. S2 spans 20 to 24 in X and 0 to 4 in Y. Expected
// record lists and counts throughout rely on this order and these positions, so changing the
// figures changes many tables below.
class LayerDatasetTest : public VectorLayerFixture {
protected:
    void SetUp() override { AddFourFigures(); }
};

struct FieldExpectation {
    const char* Name;
    const char* Label;
    bool ReadOnly;
    bool Visible;
};

// The order matters, as the test compares by index. _ReadOnly stands last, so without read-only
// support the first 11 entries are still the right expectation.
constexpr FieldExpectation ExpectedFields[] = {
    {"_Figure", "Фигура", true, false},           {"_Snapshot", "Изображение", true, false},
    {"_DefId", "Код фигуры", true, false},        {"_Visible", "Видимость", false, false},
    {"_Selected", "Выделение", false, false},     {"_CenterX", "Центр по X", true, false},
    {"_CenterY", "Центр по Y", true, false},      {"_BoxLeft", "Граница слева", true, false},
    {"_BoxTop", "Граница сверху", true, false},   {"_BoxRight", "Граница справа", true, false},
    {"_BoxBottom", "Граница снизу", true, false}, {"_ReadOnly", "Только чтение", false, true},
};

TEST_F(LayerDatasetTest, BuiltInFieldsComeInOrderWithReadOnlyOnlyWithSupport)
{
    for (const bool support : {false, true}) {
        SCOPED_TRACE(support);
        // Set before the dataset is opened, because the built-in fields are counted and created
        // for the layer as it is at that time.
        Layer->ReadOnlySupport = support;
        auto dataset = OpenDataset(-1);
        const int builtIns = support ? 12 : 11;
        EXPECT_EQ(dataset->VirtualFieldOffset(), builtIns);
        EXPECT_EQ(dataset->MainFieldCount(), builtIns) << "no calculated fields";
        ASSERT_EQ(dataset->FieldCount(), builtIns);
        for (int i = 0; i < builtIns; ++i) {
            const TField& field = dataset->Fields(i);
            EXPECT_EQ(field.FieldName(), ExpectedFields[i].Name);
            EXPECT_EQ(field.DisplayLabel(), ExpectedFields[i].Label);
            EXPECT_EQ(field.ReadOnly(), ExpectedFields[i].ReadOnly) << field.FieldName();
            EXPECT_EQ(field.Visible(), ExpectedFields[i].Visible) << field.FieldName();
        }
        // The first two fields need their own classes: other tests cast them to reach the figure
        // and the snapshot settings.
        EXPECT_NE(dynamic_cast<TFigureField*>(&dataset->Fields(0)), nullptr);
        EXPECT_NE(dynamic_cast<TFigureSnapshotField*>(&dataset->Fields(1)), nullptr);
    }
}

TEST_F(LayerDatasetTest, BuiltInValuesFollowTheFigureWithoutAView)
{
    // No map view shows the composition: centre and box still come from
    // the model bounds.
    ASSERT_EQ(Composition->ContainerCount(), 0);
    // Both flags are set by hand so that the values expected below can be told to come from this
    // figure.
    S2->SetSelected(true);
    S2->SetVisible(false);
    auto dataset = OpenDataset(2);
    // Definition id 2 gives S1 and S2, so the last record is S2.
    dataset->Last();
    ASSERT_EQ(dataset->Figure(), S2);
    struct Case {
        const char* Field;
        Variant Value;
    };
    // The centre is the middle of the box: (20 + 24) / 2 = 22 and (0 + 4) / 2 = 2. Top is 4 and
    // bottom 0, since Y grows upwards in the model.
    const Case cases[] = {
        {"_DefId", 2},      {"_Visible", false}, {"_Selected", true},
        {"_CenterX", 22.0}, {"_CenterY", 2.0},   {"_BoxLeft", 20.0},
        {"_BoxTop", 4.0},   {"_BoxRight", 24.0}, {"_BoxBottom", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        EXPECT_TRUE(dataset->FieldByName(c.Field).AsVariant() == c.Value) << c.Field;
    }
    EXPECT_EQ(static_cast<TFigureField&>(dataset->FieldByName("_Figure")).Figure(), S2);
    EXPECT_EQ(dataset->FieldByName("_Figure").AsString(), S2->Caption());
}

TEST_F(LayerDatasetTest, AFigureWithoutBoundsHasNoCentreOrBox)
{
    auto& empty = Layer->Add(std::make_unique<BoundlessFigure>(), 1);
    auto dataset = OpenDataset(1);
    // P1 and P2 have the same definition id and come first, so the cursor must be moved to the new
    // figure.
    dataset->SetFigure(&empty);
    ASSERT_EQ(dataset->Figure(), &empty);
    for (const char* name :
         {"_CenterX", "_CenterY", "_BoxLeft", "_BoxTop", "_BoxRight", "_BoxBottom"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(dataset->FieldByName(name).IsNull()) << name;
    }
    // The id is still there, which shows that the nulls above come from the missing bounds and not
    // from a missing record.
    EXPECT_FALSE(dataset->FieldByName("_DefId").IsNull());
}

TEST_F(LayerDatasetTest, WritingFlagsChangesTheFigureAndMarksTheLayer)
{
    Layer->ReadOnlySupport = true;
    auto dataset = OpenDataset(1);
    struct Case {
        const char* Field;
        // Reads the flag straight from the figure, so the check does not depend on the dataset's
        // own view of it.
        bool (TFigure::*Flag)() const;
    };
    const Case cases[] = {{"_Visible", &TFigure::Visible},
                          {"_Selected", &TFigure::Selected},
                          {"_ReadOnly", &TFigure::ReadOnly}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        Layer->SetModified(false);
        // The test writes the opposite of whatever the flag was, so it holds for any starting
        // value.
        const bool before = (P1->*c.Flag)();
        dataset->First();
        dataset->Edit();
        dataset->FieldByName(c.Field).SetAsBoolean(!before);
        // The figure changes on the assignment, before Post. Code that edits these fields must not
        // count on Post as the moment of writing.
        EXPECT_EQ((P1->*c.Flag)(), !before) << "written through at once";
        EXPECT_TRUE(Layer->GetModified());
        dataset->Post();
        EXPECT_EQ(dataset->FieldByName(c.Field).AsBoolean(), !before);
    }
}

// Protected fields refuse in two ways: _Figure silently ignores a write, while _CenterX raises an
// error that names the field by its display label.
TEST_F(LayerDatasetTest, ProtectedBuiltInFieldsAreNotWritten)
{
    auto dataset = OpenDataset(1);
    dataset->Edit();
    TField& figure = dataset->FieldByName("_Figure");
    figure.SetAsString("другое");
    EXPECT_EQ(static_cast<TFigureField&>(figure).Figure(), P1) << "writes are ignored";
    const std::string error = ErrorOf([&] { dataset->FieldByName("_CenterX").SetAsFloat(7); });
    EXPECT_NE(error.find("Центр по X"), std::string::npos) << error;
    dataset->Cancel();
    EXPECT_EQ(P1->Bounds().Xmin, 1);
}

TEST_F(LayerDatasetTest, ModesChooseTheRecords)
{
    struct Case {
        TLayerDatasetMode Mode;
        int DefId;
        bool Alone;
        int Count;
    };
    // A definition id of -1 means no restriction, so all four figures come; id 7 matches none. The
    // alone mode gives one record when a figure is set, but with none set and id 1 it gives the
    // two figures of that id. The structure mode has fields and no records.
    const Case cases[] = {
        {ldmLayerFigures, -1, false, 4}, {ldmLayerFigures, 1, false, 2},
        {ldmLayerFigures, 2, false, 2},  {ldmLayerFigures, 7, false, 0},
        {ldmFiguresSubset, 2, false, 2}, {ldmAloneFigure, -1, true, 1},
        {ldmAloneFigure, 1, false, 2},   {ldmStructure, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode << " " << c.DefId << " " << c.Alone);
        // Each case needs a dataset of its own, because the definition id and the mode cannot be
        // changed while it is open.
        TLayerDataset dataset;
        dataset.SetLayer(Layer);
        dataset.SetDefId(c.DefId);
        dataset.SetMode(c.Mode);
        if (c.Alone)
            dataset.SetAloneFigure(S1);
        dataset.Open();
        EXPECT_EQ(dataset.RecordCount(), c.Count);
        EXPECT_EQ(dataset.FieldCount(), 11) << "fields in every mode";
        if (c.Alone) {
            EXPECT_EQ(dataset.Figure(), S1);
        }
    }
}

TEST_F(LayerDatasetTest, ActivateAloneFigureShowsOnlyThatFigure)
{
    TLayerDataset dataset;
    dataset.SetLayer(Layer);
    dataset.SetAloneFigure(P2);
    // No Open call comes before this: activating is enough to make the dataset readable.
    dataset.ActivateAloneFigure();
    EXPECT_EQ(Records(dataset), std::vector<TFigure*>{P2});
    // Clearing the figure and activating again leaves an empty dataset, not the whole layer.
    dataset.SetAloneFigure(nullptr);
    dataset.ActivateAloneFigure();
    EXPECT_EQ(dataset.RecordCount(), 0);
}

TEST_F(LayerDatasetTest, FetchWalksBothWaysWithRecordNumbers)
{
    auto dataset = OpenDataset(-1);
    EXPECT_EQ(Records(*dataset), (std::vector<TFigure*>{P1, P2, S1, S2}));
    EXPECT_TRUE(dataset->Eof());
    std::vector<TFigure*> backwards;
    std::vector<int> numbers;
    // Record numbers start at 1, so walking back over four records gives 4, 3, 2, 1.
    for (dataset->Last(); !dataset->Bof(); dataset->Prior()) {
        backwards.push_back(dataset->Figure());
        numbers.push_back(dataset->RecNo());
    }
    EXPECT_EQ(backwards, (std::vector<TFigure*>{S2, S1, P2, P1}));
    EXPECT_EQ(numbers, (std::vector<int>{4, 3, 2, 1}));

    struct Case {
        int Set;
        TFigure* Figure;
    };
    // Numbers outside 1 to 4 go to the first record. The 0 follows a move to S2, so its P1 is a
    // real move and not the position left over.
    const Case cases[] = {{3, S1}, {1, P1}, {4, S2}, {0, P1}, {5, P1}, {-2, P1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Set);
        dataset->SetRecNo(c.Set);
        EXPECT_EQ(dataset->Figure(), c.Figure) << c.Set;
    }
    auto empty = OpenDataset(7);
    // With no records there is no current one: the number is -1 and the figure is null.
    EXPECT_EQ(empty->RecNo(), -1);
    EXPECT_EQ(empty->Figure(), nullptr);
    EXPECT_TRUE(empty->Eof());
}

TEST_F(LayerDatasetTest, BookmarksAreFigureReferences)
{
    auto dataset = OpenDataset(-1);
    dataset->SetFigure(S1);
    const TBookmark atS1 = dataset->GetBookmark();
    ASSERT_EQ(atS1.size(), sizeof(TFigure*)) << "pointer-sized";
    TFigure* stored = nullptr;
    // A bookmark is a plain run of bytes, so the pointer is copied out and not read through a
    // cast.
    std::memcpy(&stored, atS1.data(), sizeof stored);
    EXPECT_EQ(stored, S1);
    dataset->First();
    const TBookmark atP1 = dataset->GetBookmark();
    // Bookmarks compare by position in the records: S1 is third and P1 first, so S1 against P1
    // gives 1, and the reverse gives -1.
    EXPECT_EQ(dataset->CompareBookmarks(atS1, atP1), 1);
    EXPECT_EQ(dataset->CompareBookmarks(atP1, atS1), -1);
    EXPECT_EQ(dataset->CompareBookmarks(atS1, atS1), 0);
    dataset->GotoBookmark(atS1);
    EXPECT_EQ(dataset->Figure(), S1);
    EXPECT_TRUE(dataset->BookmarkValid(atS1));

    // This takes the figure out of the datasets only; the layer still holds it. The bookmark stops
    // being valid although the figure it refers to is alive.
    Layer->RemoveFigureFromDatasets(S1);
    EXPECT_FALSE(dataset->BookmarkValid(atS1));
    EXPECT_EQ(ErrorOf([&] { dataset->GotoBookmark(atS1); }), "Закладка не найдена");
}

// A dataset of all the figures reads the layer's own list until it changes
// its records: each change is the dataset's alone.
TEST_F(LayerDatasetTest, ChangingTheRecordsLeavesTheLayersListAsItWas)
{
    const std::vector<TFigure*> layerFigures{P1, P2, S1, S2};
    auto foreign = MakePoint(0, 0);
    struct Case {
        const char* Name;
        std::function<void(TLayerDataset&)> Change;
        std::vector<TFigure*> Records;
    };
    const Case cases[] = {
        {"sorted",
         [](TLayerDataset& d) { d.SortRecords("_CenterX", "", "", false, true, true); },
         {S2, S1, P2, P1}},
        {"narrowed",
         [&](TLayerDataset& d) {
             // The selection is needed only while the records are narrowed. It is taken back at
             // once so that the later cases start from the same figures.
             P2->SetSelected(true);
             d.ExcludeNonSelected();
             P2->SetSelected(false);
         },
         {P2}},
        {"removed", [&](TLayerDataset&) { Layer->RemoveFigureFromDatasets(S1); }, {P1, P2, S2}},
        {"appended",
         [&](TLayerDataset& d) {
             // The figure belongs to the test and not to the layer, so it shows up in this dataset
             // alone. It has to outlive the dataset, which is why it is created outside the loop.
             d.AppendFigure(foreign.get());
             d.Resync();
         },
         {P1, P2, S1, S2, foreign.get()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto dataset = OpenDataset(-1);
        EXPECT_TRUE(dataset->SharesLayerFigures());
        c.Change(*dataset);
        EXPECT_EQ(Records(*dataset), c.Records);
        // After any change to its records the dataset has a list of its own, while the layer's
        // list below is still the original four.
        EXPECT_FALSE(dataset->SharesLayerFigures());
        EXPECT_EQ(*Layer->GetAllFigures().List(), layerFigures);
        dataset->Refresh();
        EXPECT_EQ(Records(*dataset), layerFigures) << "a refresh reads the layer again";
    }
}

TEST_F(LayerDatasetTest, ADatasetOnTheLayersListShowsItsChangesOnceTold)
{
    auto dataset = OpenDataset(-1);
    auto& added = Layer->Add(MakePoint(7, 7), 1);
    // Adding to the layer does not tell the datasets; this call does.
    Layer->AddFigureToDatasets(&added);
    EXPECT_EQ(Records(*dataset), (std::vector<TFigure*>{P1, P2, S1, S2, &added}));

    // The layer drops the figure before it tells: the cursor stays on its
    // figure although that moved up a record.
    dataset->SetFigure(S2);
    Layer->Remove(P1);
    Layer->RemoveFigureFromDatasets(P1);
    EXPECT_EQ(dataset->Figure(), S2);
    // S2 was record 4. With P1 gone from the front it is record 3, and the cursor follows the
    // figure, not the number.
    EXPECT_EQ(dataset->RecNo(), 3);
    EXPECT_EQ(Records(*dataset), (std::vector<TFigure*>{P2, S1, S2, &added}));
    // Changes made by the layer itself do not detach the dataset from the layer's list, unlike
    // changes to the dataset's own records.
    EXPECT_TRUE(dataset->SharesLayerFigures());
}

TEST_F(LayerDatasetTest, SettingTheFigureMovesToItsRecord)
{
    auto dataset = OpenDataset(-1);
    // The order jumps forwards and backwards, so the search cannot depend on starting before the
    // wanted figure.
    for (int caseIndex = 0; TFigure * figure : {S2, S1, P1, S2, P2}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        dataset->SetFigure(figure);
        EXPECT_EQ(dataset->Figure(), figure);
    }
    // Starts from the last record, so that landing on P1 shows the failed search moved the cursor.
    dataset->SetFigure(S2);
    auto foreign = MakePoint(0, 0);
    dataset->SetFigure(foreign.get());
    EXPECT_EQ(dataset->Figure(), P1) << "an absent figure leaves the cursor on the first record";
}

TEST_F(LayerDatasetTest, FilterTextsSelectRecords)
{
    S1->SetSelected(true);
    P2->SetSelected(true);
    struct Case {
        const char* Text;
        std::vector<TFigure*> Expected;
    };
    // In the third text S2 passes by its left edge of 20 and P1 by its centre, while P2, at X 3
    // and Y 5, fails both parts. An empty text lets every record through even with filtering on.
    const std::vector<Case> cases = {
        {"_DefId = 2", {S1, S2}},
        {"_CenterX > 2 and _Selected", {P2, S1}},
        {"_BoxLeft >= 10 or _CenterY < 2", {P1, S1, S2}},
        {"not (_DefId = 1)", {S1, S2}},
        {"_CenterX > 100", {}},
        {"", {P1, P2, S1, S2}},
    };
    auto dataset = OpenDataset(-1);
    dataset->SetFiltered(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // Filtering is already on, so a new text takes effect at once, without reopening.
        dataset->SetFilter(c.Text);
        EXPECT_EQ(Records(*dataset), c.Expected) << c.Text;
    }
}

TEST_F(LayerDatasetTest, AFilterSetWhileClosedTakesEffectOnOpening)
{
    TLayerDataset dataset;
    dataset.SetLayer(Layer);
    dataset.SetFilter("_DefId = 1");
    dataset.SetFiltered(true);
    dataset.Open();
    EXPECT_EQ(dataset.Filter(), "_DefId = 1");
    EXPECT_EQ(Records(dataset), (std::vector<TFigure*>{P1, P2}));
    dataset.Close();
    dataset.Open();
    EXPECT_EQ(Records(dataset), (std::vector<TFigure*>{P1, P2})) << "reopened: still filtered";
}

TEST_F(LayerDatasetTest, ABadFilterIsRefusedWithItsPositionAndTheOldOneStays)
{
    auto dataset = OpenDataset(-1);
    dataset->SetFilter("_DefId = 1");
    dataset->SetFiltered(true);
    // An operand left out, a bracket left open and an unknown field name. Each must be refused
    // when the text is set, not later when records are read.
    for (const char* text : {"_DefId = ", "_DefId = 1 and (", "Нет = 1"}) {
        SCOPED_TRACE(text);
        try {
            dataset->SetFilter(text);
            ADD_FAILURE() << "accepted";
        } catch (const EFilterError& error) {
            EXPECT_GT(error.Position(), 0);
        }
        // A refused text changes neither the stored filter nor the records it selects.
        EXPECT_EQ(dataset->Filter(), "_DefId = 1");
        EXPECT_EQ(Records(*dataset), (std::vector<TFigure*>{P1, P2}));
    }
}

TEST_F(LayerDatasetTest, LocateMatchesEveryKeyAsText)
{
    S1->SetSelected(true);
    auto dataset = OpenDataset(-1);
    struct Case {
        const char* Fields;
        Variant Keys;
        TLocateOptions Options;
        TFigure* Found; ///< nullptr: not found, the position kept
    };
    // Keys are matched to the fields in order, and all must match. Centre values compare as text,
    // so the integer 22 finds 22.0. With loPartialKey the key "2" is enough to find S2, whose
    // centre X begins with it.
    const Case cases[] = {
        {"_DefId;_Selected", VarArrayOf({2, true}), 0, S1},
        {"_DefId;_Selected", VarArrayOf({1, true}), 0, nullptr},
        {"_DefId;_CenterX", VarArrayOf({2, 22}), 0, S2},
        {"_DefId;_CenterX", VarArrayOf({2, "2"}), loPartialKey, S2},
        {"_CenterY", Variant(5), 0, P2},
        {"_CenterY", Variant(6), 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fields);
        // Starts on P2, so a failed search must leave P2 current. The key 5 also finds P2 itself,
        // so the current record takes part in the search.
        dataset->SetRecNo(2);
        EXPECT_EQ(dataset->Locate(c.Fields, c.Keys, c.Options), c.Found != nullptr) << c.Fields;
        EXPECT_EQ(dataset->Figure(), c.Found != nullptr ? c.Found : P2) << c.Fields;
    }
}

TEST_F(LayerDatasetTest, LocateComparesCaseInsensitivelyOnlyWhenAsked)
{
    auto dataset = OpenDataset(-1);
    const std::string caption = AnsiUpperCase(S1->Caption());
    // Without a lower-case letter the upper-case text would equal the caption, and the first
    // search below would succeed.
    ASSERT_NE(caption, S1->Caption()) << "the caption has lower-case letters";
    EXPECT_FALSE(dataset->Locate("_Figure", Variant(caption), 0));
    EXPECT_TRUE(dataset->Locate("_Figure", Variant(caption), loCaseInsensitive));
}

TEST_F(LayerDatasetTest, SortRecordsOrdersByUpToThreeKeys)
{
    // The new points share their centre X with older ones, P3 with P2 at 3 and P4 with P1 at 1, so
    // the second and third keys have ties to decide.
    auto& P3 = Layer->Add(MakePoint(3, 2), 1);
    auto& P4 = Layer->Add(MakePoint(1, 7), 1);
    auto dataset = OpenDataset(-1);
    struct Case {
        const char* F1;
        const char* F2;
        const char* F3;
        bool A1, A2, A3;
        std::vector<TFigure*> Expected;
    };
    // The order of the cases matters: each sorts the records as the last one left them, and ties
    // keep that order. The final case sorts only by id, as _Snapshot is skipped as a second key,
    // so the order within each id comes from the case before it. A name that matches no field is
    // skipped as well.
    const std::vector<Case> cases = {
        {"_CenterX", "", "", true, true, true, {P1, &P4, P2, &P3, S1, S2}},
        {"_CenterX", "_CenterY", "", false, true, true, {S2, S1, &P3, P2, P1, &P4}},
        {"_DefId", "_CenterX", "_CenterY", true, false, false, {P2, &P3, &P4, P1, S2, S1}},
        {"_DefId", "нет", "_CenterY", false, true, true, {S2, S1, P1, &P3, P2, &P4}},
        {"_DefId", "_Snapshot", "", false, true, true, {S2, S1, P1, &P3, P2, &P4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.F1 << " " << c.F2 << " " << c.F3);
        dataset->SortRecords(c.F1, c.F2, c.F3, c.A1, c.A2, c.A3);
        // Sorting puts the cursor on the first record, whatever record it was on before.
        EXPECT_EQ(dataset->RecNo(), 1);
        EXPECT_EQ(Records(*dataset), c.Expected) << c.F1 << " " << c.F2 << " " << c.F3;
    }
    // The first key is stricter than the others: leaving it out or naming a field that cannot be
    // sorted raises an error.
    EXPECT_EQ(ErrorOf([&] { dataset->SortRecords("", "", "", true, true, true); }),
              "Поле для сортировки не указано");
    EXPECT_EQ(ErrorOf([&] { dataset->SortRecords("_Snapshot", "", "", true, true, true); }),
              "Поле \"Изображение\" (_Snapshot) не подходит для сортировки");
}

TEST_F(LayerDatasetTest, SelectionOperationsAnswerWhetherAnythingChanged)
{
    auto dataset = OpenDataset(-1);
    struct Case {
        const char* Name;
        bool (TLayerDataset::*Operation)();
        // Flags are listed in the order P1, P2, S1, S2, here and in After.
        std::vector<bool> Before;
        bool Answer;
        std::vector<bool> After;
    };
    const std::vector<Case> cases = {
        {"none",
         &TLayerDataset::SelectNone,
         {false, true, false, true},
         true,
         {false, false, false, false}},
        {"none, nothing selected",
         &TLayerDataset::SelectNone,
         {false, false, false, false},
         false,
         {false, false, false, false}},
        {"all",
         &TLayerDataset::SelectAll,
         {true, false, true, true},
         true,
         {true, true, true, true}},
        {"all, all selected",
         &TLayerDataset::SelectAll,
         {true, true, true, true},
         false,
         {true, true, true, true}},
        {"invert",
         &TLayerDataset::SelectInvert,
         {true, true, true, true},
         true,
         {false, false, false, false}},
    };
    const std::vector<TFigure*> figures{P1, P2, S1, S2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (size_t i = 0; i < figures.size(); ++i)
            figures[i]->SetSelected(c.Before[i]);
        dataset->SetFigure(S1);
        EXPECT_EQ((dataset.get()->*c.Operation)(), c.Answer) << c.Name;
        for (size_t i = 0; i < figures.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(figures[i]->Selected(), c.After[i]) << c.Name << " " << i;
        }
        EXPECT_EQ(dataset->Figure(), S1) << c.Name << ": the position is kept";
    }
    // On a dataset that was never opened the operation answers false and raises nothing.
    TLayerDataset closed;
    EXPECT_FALSE(closed.SelectNone());
}

TEST_F(LayerDatasetTest, ExcludeSelectedNarrowsTheRecordsForGood)
{
    P2->SetSelected(true);
    S2->SetSelected(true);
    struct Case {
        bool NonSelected;
        std::vector<TFigure*> Kept;
    };
    for (const Case& c : {Case{false, {P1, S1}}, Case{true, {P2, S2}}}) {
        SCOPED_TRACE(c.NonSelected);
        // In subset mode the records are the dataset's own. With ldmLayerFigures a refresh would
        // read the layer again and bring the dropped records back.
        auto dataset = OpenDataset(-1, ldmFiguresSubset);
        dataset->SetFigure(S1);
        // The argument names what goes: true drops the figures that are not selected, leaving P2
        // and S2. S1 is then gone, so the cursor falls to P2, the first record left.
        dataset->ExcludeSelected(c.NonSelected);
        EXPECT_EQ(dataset->RecordCount(), 2);
        EXPECT_EQ(dataset->Figure(), c.NonSelected ? P2 : S1)
            << "the remembered record when it stays, else the first";
        dataset->Refresh();
        EXPECT_EQ(Records(*dataset), c.Kept) << "a refresh of a subset restores nothing";
    }
}

// EAbort is the exception that ends an operation without a message to the user. Each refused call
// must leave the dataset browsing, on the same record and with all four records.
TEST_F(LayerDatasetTest, InsertingAndDeletingEndSilently)
{
    auto dataset = OpenDataset(-1);
    dataset->SetFigure(P2);
    EXPECT_THROW(dataset->Insert(), EAbort);
    EXPECT_THROW(dataset->Append(), EAbort);
    EXPECT_THROW(dataset->Delete(), EAbort);
    EXPECT_EQ(dataset->State(), dsBrowse);
    EXPECT_EQ(dataset->RecordCount(), 4);
    EXPECT_EQ(dataset->Figure(), P2);
}

TEST_F(LayerDatasetTest, ErrorTextsReachTheCaller)
{
    TLayerDataset noLayer;
    EXPECT_EQ(ErrorOf([&] { noLayer.Open(); }), "Слой не задан");
    EXPECT_FALSE(noLayer.Active());

    Layer->NoList = true;
    TLayerDataset noList;
    noList.SetLayer(Layer);
    EXPECT_EQ(ErrorOf([&] { noList.Open(); }), "Ошибка доступа к слою");
    // The switch is on the shared layer, so it is turned off again before the next datasets are
    // opened.
    Layer->NoList = false;

    auto open = OpenDataset(1);
    EXPECT_EQ(ErrorOf([&] { open->SetDefId(2); }), "Набор данных слоя должен быть закрыт");
    EXPECT_EQ(ErrorOf([&] { open->SetMode(ldmStructure); }),
              "Набор данных слоя должен быть закрыт");
    // Unlike the definition id and the mode, a null layer is accepted while open, and closes the
    // dataset.
    open->SetLayer(nullptr);
    EXPECT_FALSE(open->Active()) << "a nil layer closes first";

    auto refreshed = OpenDataset(1);
    Layer->NoList = true;
    EXPECT_EQ(ErrorOf([&] { refreshed->Refresh(); }), "Ошибка доступа к слою");
    Layer->NoList = false;
    // A refresh that fails must not lose what was loaded: the two records of id 1 remain.
    EXPECT_EQ(refreshed->RecordCount(), 2) << "the old list stays";
    // A list that fails to read says why, on opening and on a refresh alike.
    Layer->ListFailure = "файл слоя недоступен";
    EXPECT_EQ(ErrorOf([&] { refreshed->Refresh(); }), "файл слоя недоступен");
    EXPECT_EQ(refreshed->RecordCount(), 2) << "the old list stays";
    TLayerDataset failing;
    failing.SetLayer(Layer);
    EXPECT_EQ(ErrorOf([&] { failing.Open(); }), "файл слоя недоступен");
    Layer->ListFailure.clear();
}

TEST_F(LayerDatasetTest, SnapshotBlobIsEmptyWithoutARecord)
{
    // No figure has definition id 7, so the dataset is open but has no current record.
    auto dataset = OpenDataset(7);
    auto stream = dataset->CreateBlobStream(dataset->FieldByName("_Snapshot"), bmRead);
    EXPECT_EQ(stream->Size(), 0);
    // The snapshot is drawn on demand, so whether the field is null says nothing about there being
    // a picture; the stream's size does.
    EXPECT_FALSE(dataset->FieldByName("_Snapshot").IsNull()) << "never null";
}

TEST_F(LayerDatasetTest, SnapshotBlobIsABitmapBehindTheGraphicHeader)
{
    auto dataset = OpenDataset(2);
    auto& field = static_cast<TFigureSnapshotField&>(dataset->FieldByName("_Snapshot"));
    field.SetWidth(2);
    field.SetHeight(2);
    // Drawing selects the figure for a moment, so its flag is put into a known state to show that
    // it is restored.
    S1->SetSelected(false);
    TFigureSnapshotStream stream(field);
    EXPECT_FALSE(S1->Selected()) << "its own selection again";
    // Count 1, type 0x0100, the length, then a 2 x 2 bitmap of 24 bits:
    // 14 + 40 header bytes and two rows of 8, S1 filling it blue (selected).
    const std::uint8_t header[] = {1, 0, 0, 1, 70, 0, 0, 0, 'B', 'M', 70, 0, 0, 0,
                                   0, 0, 0, 0, 54, 0, 0, 0, 40,  0,   0,  0, 2, 0,
                                   0, 0, 2, 0, 0,  0, 1, 0, 24,  0,   0,  0, 0, 0};
    // Pixels are stored as blue, green, red, so 255, 0, 0 is blue. Two pixels take 6 bytes and are
    // padded to 8, as bitmap rows are a multiple of 4 bytes.
    const std::uint8_t row[] = {255, 0, 0, 255, 0, 0, 0, 0};
    ASSERT_EQ(stream.Size(), 8 + 70);
    EXPECT_EQ(std::memcmp(stream.Memory(), header, sizeof header), 0);
    // The pixels start after the 8-byte graphic header and the 54 bytes of bitmap headers. The
    // second row follows 8 bytes later, at 62.
    EXPECT_EQ(std::memcmp(stream.Memory() + 8 + 54, row, sizeof row), 0);
    EXPECT_EQ(std::memcmp(stream.Memory() + 8 + 62, row, sizeof row), 0);
    // A new stream stands at its start, so the reader meets the graphic header first.
    EXPECT_EQ(stream.Position(), 0);
}

TEST_F(LayerDatasetTest, SnapshotDrawsTheFigureSelectedAroundItsCentre)
{
    auto dataset = OpenDataset(2);
    auto& field = static_cast<TFigureSnapshotField&>(dataset->FieldByName("_Snapshot"));
    field.SetWidth(8);
    field.SetHeight(8);
    const auto picture = [&](double scale) {
        field.SetMapScale(scale);
        TFigureSnapshotStream stream(field);
        // Skips the graphic header, because the bitmap loader expects the stream to begin at the
        // bitmap itself.
        stream.SetPosition(TFigureSnapshotStream::HeaderSize);
        TBitmap bitmap;
        bitmap.LoadFromStream(stream);
        return bitmap.ToImage();
    };
    // S1 is 2 units wide: at 1 pixel a unit it covers the middle 2 x 2 pixels.
    const QImage atOne = picture(1);
    // With 8 pixels across and the figure centred, 2 units at scale 1 cover pixels 3 and 4. Pixel
    // 1 lies outside and keeps the black background.
    EXPECT_EQ(atOne.pixelColor(4, 4), QColor(0, 0, 255)) << "drawn selected";
    EXPECT_EQ(atOne.pixelColor(3, 3), QColor(0, 0, 255));
    EXPECT_EQ(atOne.pixelColor(1, 1), QColor(0, 0, 0));
    EXPECT_FALSE(S1->Selected());
    // A scale of zero or below cannot be drawn, so it is taken as 1 and the pictures must be
    // identical.
    for (const double scale : {0.0, -3.0}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(picture(scale), atOne) << scale << " draws at 1";
    }
    // At scale 4 the 2 units become 8 pixels, the full width, so pixel 1 is now covered.
    const QImage atFour = picture(4);
    EXPECT_EQ(atFour.pixelColor(1, 1), QColor(0, 0, 255)) << "8 pixels wide now";
    // Without the selected look the figure shows its own red. This also shows that the blue above
    // comes from the selection.
    field.SetSelectShape(false);
    EXPECT_EQ(picture(1).pixelColor(4, 4), QColor(255, 0, 0));
}

} // namespace
} // namespace ovl::test
