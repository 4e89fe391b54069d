// The vector layer's twin through its interface and by name, over a vector
// layer of a real document: figures found, selected and collected, snapping
// options, definition ids, and datasets made for a client.

#include "documents/automation/VectorLayerTwin.h"

#include "base/automation/CollectionTwins.h"
#include "documents/automation/LayerDatasetTwin.h"
#include "documents/automation/tests/VectorTwinFixture.h"
#include "figures/automation/FigureTwin.h"
#include "geometry/automation/ValueWrappers.h"
#include "typelibs/core/CollectionIntf.h"
#include "typelibs/core/GeometryIntf.h"
#include "typelibs/core/MenuVerbIntf.h"
#include "typelibs/documents/DatabaseInterfaceIntf.h"
#include "typelibs/documents/HotLinkIntf.h"
#include "typelibs/figures/FigureIntf.h"

namespace ovl::test {

namespace vector_layer_twin_test {

using TLayerCase = TTwinReadCase<IVectorLayer>;

Variant PointArg(double x, double y)
{
    return VariantFromInterface(MakeModelPointIntf({x, y}));
}

/// The number of items of a collection answer; -1 for nil or a failure.
std::int32_t CountOf(const ComResult<ComPtr<IObjectCollection>>& r)
{
    return r.Succeeded() && r.Value() ? r.Value()->Count().Value() : -1;
}

/// The own getters of the layer's twin, expecting the given answers in
/// order: HotLinkSupported, HotLink(1), FigureAtPoint((1, 1), 0.5),
/// FigureVerbCount(nil), FigureName(nil), CanPaste, SnapAllFigures,
/// SnapPointCount(nil), SnapAfterDraw, SnapAfterEdit, SnapLayerCount,
/// DatasetLinks, DefIDDatasetLinks(1), BrowserItems(1), DefIDFigure(0, 2),
/// DefIDFigureCount(2), DefIDCount, DefID(0), SelectedFigures, AllFigures,
/// DefIDFigures(1).
std::vector<TLayerCase> LayerGetters(const std::vector<Variant>& e)
{
    using I = IVectorLayer;
    const ComPtr<IModelPoint> at = MakeModelPointIntf({1, 1});
    return {
        {"HotLinkSupported", {}, [](I& l) { return TwinAnswer(l.HotLinkSupported()); }, e[0]},
        {"HotLink", {Variant(1)}, [](I& l) { return TwinAnswer(l.HotLink(1)); }, e[1]},
        {"FigureAtPoint",
         {PointArg(1, 1), Variant(0.5)},
         [at](I& l) { return TwinAnswer(l.FigureAtPoint(at, 0.5)); },
         e[2]},
        {"FigureVerbCount",
         {VariantFromInterface(ComPtr<IFigure>())},
         [](I& l) { return TwinAnswer(l.FigureVerbCount(nullptr)); },
         e[3]},
        {"FigureName",
         {VariantFromInterface(ComPtr<IFigure>())},
         [](I& l) { return TwinAnswer(l.FigureName(nullptr)); },
         e[4]},
        {"CanPaste", {}, [](I& l) { return TwinAnswer(l.CanPaste()); }, e[5]},
        {"SnapAllFigures", {}, [](I& l) { return TwinAnswer(l.SnapAllFigures()); }, e[6]},
        {"SnapPointCount",
         {VariantFromInterface(ComPtr<IFigure>())},
         [](I& l) { return TwinAnswer(l.SnapPointCount(nullptr)); },
         e[7]},
        {"SnapAfterDraw", {}, [](I& l) { return TwinAnswer(l.SnapAfterDraw()); }, e[8]},
        {"SnapAfterEdit", {}, [](I& l) { return TwinAnswer(l.SnapAfterEdit()); }, e[9]},
        {"SnapLayerCount", {}, [](I& l) { return TwinAnswer(l.SnapLayerCount()); }, e[10]},
        {"DatasetLinks", {}, [](I& l) { return TwinAnswer(l.DatasetLinks()); }, e[11]},
        {"DefIDDatasetLinks",
         {Variant(1)},
         [](I& l) { return TwinAnswer(l.DefIDDatasetLinks(1)); },
         e[12]},
        {"BrowserItems", {Variant(1)}, [](I& l) { return TwinAnswer(l.BrowserItems(1)); }, e[13]},
        {"DefIDFigure",
         {Variant(0), Variant(2)},
         [](I& l) { return TwinAnswer(l.DefIDFigure(0, 2)); },
         e[14]},
        {"DefIDFigureCount",
         {Variant(2)},
         [](I& l) { return TwinAnswer(l.DefIDFigureCount(2)); },
         e[15]},
        {"DefIDCount", {}, [](I& l) { return TwinAnswer(l.DefIDCount()); }, e[16]},
        {"DefID", {Variant(0)}, [](I& l) { return TwinAnswer(l.DefID(0)); }, e[17]},
        {"SelectedFigures", {}, [](I& l) { return TwinAnswer(l.SelectedFigures()); }, e[18]},
        {"AllFigures", {}, [](I& l) { return TwinAnswer(l.AllFigures()); }, e[19]},
        {"DefIDFigures", {Variant(1)}, [](I& l) { return TwinAnswer(l.DefIDFigures(1)); }, e[20]},
    };
}

class VectorLayerTwin : public VectorTwinFixture {
protected:
    ComPtr<IVectorLayer> Twin() { return Com(static_cast<TVectorLayer&>(*Layer)); }
};

TEST_F(VectorLayerTwin, OwnGettersAnswerTheLayerThroughTheInterfaceAndByName)
{
    ComPtr<IVectorLayer> twin = Twin();
    ASSERT_TRUE(twin);
    // The layer's twin is its own, also as a plain layer's interface.
    EXPECT_EQ(Com(static_cast<TCompositionLayer&>(*Layer)).get(),
              static_cast<ICompositionLayer*>(twin.get()));
    ExpectReads<IVectorLayer>(
        *twin, LayerGetters({false,      "nil",      "set",      Variant(0), "",    false, false,
                             Variant(0), false,      false,      Variant(0), "nil", "nil", "set",
                             "set",      Variant(2), Variant(2), Variant(1), "set", "set", "set"}));
    // The inherited members answer too.
    EXPECT_EQ(TwinNameAnswer(CallByName(*twin, "Kind")), Variant(0));
}

TEST_F(VectorLayerTwin, DetachedTwinAnswersNeutralValues)
{
    ComPtr<IVectorLayer> twin = Twin();
    delete Layer;
    Layer = nullptr;
    ExpectReads<IVectorLayer>(
        *twin,
        LayerGetters({false,      "nil",      "nil",      Variant(0),  "",    false, false,
                      Variant(0), false,      false,      Variant(0),  "nil", "nil", "nil",
                      "nil",      Variant(0), Variant(0), Variant(-1), "nil", "nil", "nil"}));
    double x1 = 7, y1 = 7, x2 = 7, y2 = 7;
    EXPECT_TRUE(twin->SnapSegment(nullptr, 0, x1, y1, x2, y2).Succeeded());
    EXPECT_EQ(x1 + y1 + x2 + y2, 28); // unchanged
    EXPECT_TRUE(twin->Copy().Succeeded());
    EXPECT_TRUE(twin->FlashSelected(true, 3).Succeeded());
    EXPECT_TRUE(twin->UnselectAll().Succeeded());
    EXPECT_FALSE(twin->CreateDataset(0, 1, true).Value());
}

TEST_F(VectorLayerTwin, PlainLayerHasOneDefinitionIdForEveryFigure)
{
    auto* plain = new TVectorLayer(Composition->ActivePage(), &Composition->ActivePage()->Layers());
    ComPtr<IVectorLayer> twin = Com(*plain);
    EXPECT_EQ(twin->DefIDCount().Value(), 1);
    EXPECT_EQ(twin->DefID(0).Value(), -1);
    EXPECT_EQ(TwinNameAnswer(CallByName(*twin, "DefID", {Variant(0)})), Variant(-1));
    // An index beyond the list fails rather than inventing an id.
    EXPECT_TRUE(twin->DefID(1).Failed());
}

TEST_F(VectorLayerTwin, FigureAtPointAnswersTheFigureUnderEachProbeInTurn)
{
    // Asked one probe after another, each answer is the figure under that
    // probe, never one found before; the same figure comes back as the same
    // twin.
    ComPtr<IVectorLayer> twin = Twin();
    const struct {
        TModelPoint At;
        TFigure* Expected;
    } probes[] = {{{3, 5}, P2}, {{3, 5}, P2},   {{1, 1}, P1}, {{50, 50}, nullptr},
                  {{3, 5}, P2}, {{11, 11}, S1}, {{1, 1}, P1}};
    std::vector<ComPtr<IFigure>> answers;
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.At.X << "," << p.At.Y);
        answers.push_back(twin->FigureAtPoint(MakeModelPointIntf(p.At), 0.1).Value());
        EXPECT_EQ(FigureOfIntf(answers.back()), p.Expected);
        EXPECT_EQ(Com(*P2).get(), answers[0].get()) << "one twin per figure while it is held";
    }
    // Released by the client, the twin of a figure still answers for it.
    answers.clear();
    const ComPtr<IFigure> again = twin->FigureAtPoint(MakeModelPointIntf({1, 1}), 0.1).Value();
    EXPECT_EQ(FigureOfIntf(again), P1);
}

/// A client's own point object at fixed coordinates, or one whose X cannot
/// be read.
class TClientProbe final : public TAutoImpl<TComAutoObject, IModelPoint> {
public:
    TClientProbe(TModelPoint at, bool broken) : FAt(at), FBroken(broken) {}
    ComResult<double> X() override
    {
        return FBroken ? ComResult<double>(TComError{E_FAIL, "нет X"}) : FAt.X;
    }
    ComResult<void> SetX(double) override { return TComError{E_NOTIMPL, ""}; }
    ComResult<double> Y() override { return FAt.Y; }
    ComResult<void> SetY(double) override { return TComError{E_NOTIMPL, ""}; }
    ComResult<double> Distance(double, double) override { return 0.0; }

private:
    TModelPoint FAt;
    bool FBroken;
};

TEST_F(VectorLayerTwin, FigureAtPointTakesAClientsOwnPoint)
{
    // The probe need not be a point this program made: its getters are
    // asked, and a getter's failure is the call's.
    ComPtr<IVectorLayer> twin = Twin();
    const struct {
        TModelPoint At;
        TFigure* Expected;
    } probes[] = {{{3, 5}, P2}, {{1, 1}, P1}, {{50, 50}, nullptr}, {{11, 11}, S1}};
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.At.X << "," << p.At.Y);
        const ComPtr<IModelPoint> probe(CreateComObject<TClientProbe>(p.At, false));
        EXPECT_EQ(FigureOfIntf(twin->FigureAtPoint(probe, 0.1).Value()), p.Expected);
    }
    const ComResult<ComPtr<IFigure>> failed = twin->FigureAtPoint(
        ComPtr<IModelPoint>(CreateComObject<TClientProbe>(TModelPoint{3, 5}, true)), 0.1);
    EXPECT_EQ(failed.Code(), E_FAIL);
    EXPECT_EQ(failed.Message(), "нет X");
}

TEST_F(VectorLayerTwin, FiguresAreFoundCollectedAndSelected)
{
    ComPtr<IVectorLayer> twin = Twin();
    ComPtr<IFigure> found = twin->FigureAtPoint(MakeModelPointIntf({3, 5}), 0.1).Value();
    EXPECT_EQ(FigureOfIntf(found), P2);
    EXPECT_FALSE(twin->FigureAtPoint(MakeModelPointIntf({50, 50}), 0.1).Value());

    const struct {
        const char* Name;
        std::function<ComResult<ComPtr<IObjectCollection>>()> Call;
        std::int32_t Count;
    } collections[] = {
        {"AllFigures", [&] { return twin->AllFigures(); }, 4},
        {"DefIDFigures(2)", [&] { return twin->DefIDFigures(2); }, 2},
        {"DefIDFigures(9)", [&] { return twin->DefIDFigures(9); }, 0},
        {"FiguresAtRect touching",
         [&] {
             return twin->FiguresAtRect(MakeModelRectIntf({0, 11, 11, 0}), false);
         },
         3},
        {"SelectedFigures", [&] { return twin->SelectedFigures(); }, 0},
        {"FiguresInPolygon of a point", [&] { return twin->FiguresInPolygon(Com(*P1), true); }, 0},
    };
    for (const auto& c : collections) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CountOf(c.Call()), c.Count);
    }

    // A collection of twins: the figures among them are selected, the rest
    // skipped.
    ComPtr<IObjectCollection> chosen = twin->DefIDFigures(2).Value();
    ASSERT_TRUE(chosen);
    auto mixed = CreateComObject<TCCollection>();
    mixed->List().push_back(ComPtr<IUnknown>(Com(*P1)));
    mixed->List().push_back(ComPtr<IUnknown>(MakeModelPointIntf({0, 0})));
    EXPECT_TRUE(twin->SelectFigures(ComPtr<IObjectCollection>(mixed)).Value());
    EXPECT_TRUE(P1->Selected());
    EXPECT_TRUE(TwinNameAnswer(CallByName(*twin, "SelectFigures",
                                          {VariantFromInterface(chosen)})) == Variant(true));
    EXPECT_TRUE(S1->Selected() && S2->Selected());
    EXPECT_EQ(CountOf(twin->SelectedFigures()), 3);
    EXPECT_FALSE(twin->SelectFigures(nullptr).Value());
}

TEST_F(VectorLayerTwin, SnapOptionsAndSnapLayers)
{
    ComPtr<IVectorLayer> twin = Twin();
    EXPECT_TRUE(PutByName(*twin, "SnapAfterEdit", {Variant(true)}).Succeeded());
    EXPECT_EQ(Layer->FigureSnapOptions(), fsoSnapAfterEdit);
    EXPECT_TRUE(twin->SetSnapAfterDraw(true).Succeeded());
    EXPECT_TRUE(twin->SetSnapAfterEdit(false).Succeeded());
    EXPECT_EQ(Layer->FigureSnapOptions(), fsoSnapAfterDraw);
    EXPECT_TRUE(twin->SnapAfterDraw().Value());

    auto* other =
        new TRenderedTestLayer(Composition->ActivePage(), &Composition->ActivePage()->Layers());
    ComPtr<IVectorLayer> otherTwin = Com(static_cast<TVectorLayer&>(*other));
    EXPECT_TRUE(twin->AddSnapLayer(otherTwin).Succeeded());
    EXPECT_TRUE(twin->AddSnapLayer(nullptr).Succeeded()); // ignored
    ASSERT_EQ(twin->SnapLayerCount().Value(), 1);
    EXPECT_EQ(Layer->SnapLayers().at(0), other->SeqID());
    EXPECT_EQ(twin->SnapLayer(0).Value().get(), static_cast<ICompositionLayer*>(otherTwin.get()));
    EXPECT_TRUE(twin->DeleteSnapLayer(1).Failed());
    EXPECT_TRUE(CallByName(*twin, "DeleteSnapLayer", {Variant(0)}).Succeeded());
    EXPECT_EQ(twin->SnapLayerCount().Value(), 0);
}

TEST_F(VectorLayerTwin, CreateDatasetOpensOrAnswersNothing)
{
    ComPtr<IVectorLayer> twin = Twin();
    ComPtr<ILayerDataset> dataset = twin->CreateDataset(0, 2, true).Value();
    ASSERT_TRUE(dataset);
    EXPECT_TRUE(dataset->GetActive().Value());
    EXPECT_EQ(dataset->GetRecordCount().Value(), 2);
    EXPECT_EQ(dataset->GetDefId().Value(), 2);
    EXPECT_TRUE(dataset->GetNoLinks().Value());
    EXPECT_EQ(dataset->GetLayer().Value().get(), twin.get());
    EXPECT_EQ(Layer->UserDatasetCount(), 1);

    // An ordinal beyond the modes fails; a layer whose dataset cannot open
    // gives nothing and leaves no dataset behind.
    EXPECT_TRUE(twin->CreateDataset(4, 2, true).Failed());
    Layer->NoList = true;
    const ComResult<Variant> failed =
        CallByName(*twin, "CreateDataset", {Variant(0), Variant(1), Variant(false)});
    ASSERT_TRUE(failed.Succeeded());
    EXPECT_EQ(TwinNameAnswer(failed), Variant("nil"));
    EXPECT_EQ(Layer->UserDatasetCount(), 1);

    dataset = nullptr; // the twin frees its dataset
    EXPECT_EQ(Layer->UserDatasetCount(), 0);
}

TEST_F(VectorLayerTwin, WithoutAFigureClipboardOrAViewTheLayerSaysSo)
{
    // The layer's user interface here has no figure clipboard.
    ComPtr<IVectorLayer> twin = Twin();
    EXPECT_FALSE(twin->CanPaste().Value());
    EXPECT_EQ(twin->Copy().Code(), E_NOTIMPL);
    EXPECT_EQ(twin->Paste().Code(), E_NOTIMPL);
    // Flashing shows in the document's editing view: without one, nothing.
    P1->SetSelected(true);
    EXPECT_TRUE(twin->FlashSelected(false, 1).Succeeded());
    EXPECT_TRUE(P1->Selected());
}

TEST_F(VectorLayerTwin, ScriptLikeSequenceByNameLeavesNothingBehind)
{
    // As a macro would: find and select figures, make a dataset, walk it.
    ComPtr<IVectorLayer> layer = Twin();
    IDispatch& l = *layer;
    const ComResult<Variant> all = CallByName(l, "AllFigures");
    ASSERT_TRUE(all.Succeeded());
    ASSERT_TRUE(CallByName(l, "SelectFigures", {all.Value()}).Succeeded());
    ASSERT_EQ(TwinNameAnswer(CallByName(l, "SelectedFigures")), Variant("set"));
    const ComResult<Variant> made =
        CallByName(l, "CreateDataset", {Variant(0), Variant(-1), Variant(true)});
    ASSERT_TRUE(made.Succeeded());
    ComPtr<IDispatch> dataset = InterfaceFromVariant<IDispatch>(made.Value());
    ASSERT_TRUE(dataset);
    int walked = 0;
    ASSERT_TRUE(CallByName(*dataset, "First").Succeeded());
    while (CallByName(*dataset, "GetEof").Value() == Variant(false)) {
        ++walked;
        ASSERT_TRUE(CallByName(*dataset, "Next").Succeeded());
    }
    EXPECT_EQ(walked, 4);
    EXPECT_TRUE(CallByName(*dataset, "SelectNone").Succeeded());
    EXPECT_EQ(CountOf(layer->SelectedFigures()), 0);
    ASSERT_TRUE(CallByName(l, "UnselectAll").Succeeded());
    // Everything made here goes with the last reference; AddressSanitizer
    // reports anything left.
}

} // namespace vector_layer_twin_test

} // namespace ovl::test
