// The twins of layer datasets and renderers through their interfaces and by
// name, over a vector layer of a real document.

#include "documents/automation/LayerDatasetTwin.h"

#include "documents/automation/RendererTwin.h"
#include "documents/automation/VectorLayerTwin.h"
#include "documents/automation/tests/VectorTwinFixture.h"
#include "figures/automation/FigureTwin.h"
#include "typelibs/figures/FigureIntf.h"

namespace ovl::test {

namespace layer_dataset_twin_test {

using TDatasetCase = TTwinReadCase<ILayerDataset>;
using TRendererCase = TTwinReadCase<IRenderer>;

/// Every own getter of a layer dataset's twin, expecting the given answers
/// in order: AloneFigure, Figure, MainFieldCount, VirtualFieldOffset,
/// LinkedFieldAvailable(0), LinkedFieldStatus(0), Layer, DefId, NoLinks,
/// Mode, BrowserItems, MainBrowserItems, Filter, Filtered.
std::vector<TDatasetCase> DatasetGetters(const std::vector<Variant>& e)
{
    using I = ILayerDataset;
    // Each row holds a member's name, the arguments for the call by name, the same read through
    // the interface, and the expected answer; the index 0 of the two linked field members must
    // therefore agree in both places. e needs 14 entries, since operator[] does not check the
    // range. Object members are expected as "set" or "nil", so a row tells whether there is an
    // object, not which one.
    return {
        {"AloneFigure", {}, [](I& d) { return TwinAnswer(d.GetAloneFigure()); }, e[0]},
        {"Figure", {}, [](I& d) { return TwinAnswer(d.GetFigure()); }, e[1]},
        {"MainFieldCount", {}, [](I& d) { return TwinAnswer(d.GetMainFieldCount()); }, e[2]},
        {"VirtualFieldOffset",
         {},
         [](I& d) { return TwinAnswer(d.GetVirtualFieldOffset()); },
         e[3]},
        {"LinkedFieldAvailable",
         {Variant(0)},
         [](I& d) { return TwinAnswer(d.GetLinkedFieldAvailable(0)); },
         e[4]},
        {"LinkedFieldStatus",
         {Variant(0)},
         [](I& d) { return TwinAnswer(d.GetLinkedFieldStatus(0)); },
         e[5]},
        {"Layer", {}, [](I& d) { return TwinAnswer(d.GetLayer()); }, e[6]},
        {"DefId", {}, [](I& d) { return TwinAnswer(d.GetDefId()); }, e[7]},
        {"NoLinks", {}, [](I& d) { return TwinAnswer(d.GetNoLinks()); }, e[8]},
        {"Mode", {}, [](I& d) { return TwinAnswer(d.GetMode()); }, e[9]},
        {"BrowserItems", {}, [](I& d) { return TwinAnswer(d.GetBrowserItems()); }, e[10]},
        {"MainBrowserItems", {}, [](I& d) { return TwinAnswer(d.GetMainBrowserItems()); }, e[11]},
        {"Filter", {}, [](I& d) { return TwinAnswer(d.GetFilter()); }, e[12]},
        {"Filtered", {}, [](I& d) { return TwinAnswer(d.GetFiltered()); }, e[13]},
    };
}

/// Every getter of a renderer's twin, expecting the given answers in order:
/// SupportedLayers, VisibleState, Layer, Caption, Visible, WithLegend,
/// Index, RendererCode.
std::vector<TRendererCase> RendererGetters(const std::vector<Variant>& e)
{
    using I = IRenderer;
    // Built as in DatasetGetters: e needs 8 entries and is read by position, so a new row in the
    // middle shifts the answers that the callers pass.
    return {
        {"SupportedLayers", {}, [](I& r) { return TwinAnswer(r.SupportedLayers()); }, e[0]},
        {"VisibleState", {}, [](I& r) { return TwinAnswer(r.VisibleState()); }, e[1]},
        {"Layer", {}, [](I& r) { return TwinAnswer(r.Layer()); }, e[2]},
        {"Caption", {}, [](I& r) { return TwinAnswer(r.Caption()); }, e[3]},
        {"Visible", {}, [](I& r) { return TwinAnswer(r.Visible()); }, e[4]},
        {"WithLegend", {}, [](I& r) { return TwinAnswer(r.WithLegend()); }, e[5]},
        {"Index", {}, [](I& r) { return TwinAnswer(r.Index()); }, e[6]},
        {"RendererCode", {}, [](I& r) { return TwinAnswer(r.RendererCode()); }, e[7]},
    };
}

class LayerDatasetTwin : public VectorTwinFixture {};

TEST_F(LayerDatasetTwin, OwnGettersAnswerTheDatasetThroughTheInterfaceAndByName)
{
    auto dataset = OpenDataset(1);
    ComPtr<ILayerDataset> twin = Com(*dataset);
    ASSERT_TRUE(twin);
    // The two counts are read from the dataset, so the test follows its field layout; the other
    // answers are fixed. AloneFigure is "nil" since none was set, while DefId 1 matches the
    // argument of OpenDataset.
    ExpectReads<ILayerDataset>(
        *twin, DatasetGetters({"nil", "set", Variant(dataset->MainFieldCount()),
                               Variant(dataset->VirtualFieldOffset()), true, Variant(3), "set",
                               Variant(1), false, Variant(0), "set", "set", "", false}));
    // The inherited members still answer first in the table.
    EXPECT_EQ(TwinNameAnswer(CallByName(*twin, "GetRecordCount")), Variant(2));
    EXPECT_EQ(twin->GetRecordCount().Value(), 2);
}

TEST_F(LayerDatasetTwin, DetachedTwinAnswersNeutralValues)
{
    auto dataset = OpenDataset(1);
    ComPtr<ILayerDataset> twin = Com(*dataset);
    // The twin is taken before the dataset goes and is kept by its ComPtr, so from here on it has
    // nothing behind it. Its calls must answer without touching the freed dataset.
    dataset.reset();
    // Neutral does not mean zero throughout: DefId answers -1 and NoLinks true, where the attached
    // twin in the test above answered 1 and false.
    ExpectReads<ILayerDataset>(
        *twin, DatasetGetters({"nil", "nil", Variant(0), Variant(0), false, Variant(0), "nil",
                               Variant(-1), true, Variant(0), "nil", "nil", "", false}));
    // Setters and commands succeed and change nothing.
    EXPECT_TRUE(twin->SetDefId(2).Succeeded());
    EXPECT_TRUE(twin->SetNoLinks(false).Succeeded());
    EXPECT_TRUE(twin->SortRecords("ID", "", "", true, true, true).Succeeded());
    EXPECT_FALSE(twin->SelectAll().Value());
    // SetDefId(2) reported success above, yet the answer is still the neutral -1: a detached twin
    // does not store what it is given.
    EXPECT_EQ(twin->GetDefId().Value(), -1);
}

TEST_F(LayerDatasetTwin, SettersReachTheDataset)
{
    auto dataset = std::make_unique<TLayerDataset>();
    ComPtr<ILayerDataset> twin = Com(*dataset);
    ComPtr<IVectorLayer> layer = Com(static_cast<TVectorLayer&>(*Layer));
    ASSERT_TRUE(layer);

    EXPECT_TRUE(PutByName(*twin, "Layer", {VariantFromInterface(layer)}).Succeeded());
    EXPECT_EQ(dataset->Layer(), Layer);
    EXPECT_TRUE(PutByName(*twin, "DefId", {Variant(2)}).Succeeded());
    EXPECT_EQ(dataset->DefId(), 2);
    EXPECT_TRUE(twin->SetNoLinks(true).Succeeded());
    EXPECT_TRUE(dataset->NoLinks());
    EXPECT_TRUE(PutByName(*twin, "Mode", {Variant(1)}).Succeeded());
    // Ordinal 1 arrives as ldmFiguresSubset, the value the refused ordinals below must leave in
    // place; 7 goes in through the interface and 4 by name, so both ways are tried.
    EXPECT_EQ(dataset->Mode(), ldmFiguresSubset);

    // An ordinal beyond the modes fails and keeps the mode.
    EXPECT_TRUE(twin->SetMode(7).Failed());
    EXPECT_TRUE(PutByName(*twin, "Mode", {Variant(4)}).Failed());
    EXPECT_EQ(dataset->Mode(), ldmFiguresSubset);

    // Opening comes after Layer, DefId and Mode are set, and the check is fatal because the record
    // checks below need an open dataset.
    ASSERT_TRUE(twin->Open().Succeeded());
    EXPECT_EQ(twin->GetRecordCount().Value(), 2);
    // Selection and narrowing forward in turn.
    ASSERT_TRUE(twin->SetFigure(Com(*S2)).Succeeded());
    EXPECT_EQ(dataset->GetFigure(), S2);
    // ExcludeNonSelected keeps the selected records, so S2 has to be selected first: of the two
    // records one is left.
    S2->SetSelected(true);
    EXPECT_TRUE(twin->ExcludeNonSelected().Succeeded());
    EXPECT_EQ(Records(*dataset), (std::vector<TFigure*>{S2}));
    EXPECT_TRUE(TwinNameAnswer(CallByName(*twin, "SelectNone")) == Variant(true));
    EXPECT_FALSE(S2->Selected());

    // A foreign layer argument (a dataset's twin is no layer) is none,
    // which closes the dataset.
    EXPECT_TRUE(twin->SetLayer(ComPtr<IDispatch>(twin)).Succeeded());
    EXPECT_EQ(dataset->Layer(), nullptr);
    EXPECT_FALSE(dataset->Active());
}

TEST_F(LayerDatasetTwin, AloneFigureSetToItselfDoesNotReopen)
{
    auto dataset = std::make_unique<TLayerDataset>();
    dataset->SetLayer(Layer);
    dataset->SetDefId(2);
    dataset->SetMode(ldmAloneFigure);
    ComPtr<ILayerDataset> twin = Com(*dataset);

    // No Open is called: setting the figure opens the dataset by itself, with that figure as its
    // one record.
    ASSERT_TRUE(twin->SetAloneFigure(Com(*S1)).Succeeded());
    EXPECT_TRUE(dataset->Active());
    EXPECT_EQ(Records(*dataset), (std::vector<TFigure*>{S1}));
    EXPECT_EQ(TwinAnswer(twin->GetAloneFigure()), Variant("set"));

    // Closed first, because on an open dataset a needless reopening could not be seen. Setting S1
    // again must then leave it closed.
    dataset->Close();
    ASSERT_TRUE(PutByName(*twin, "AloneFigure", {VariantFromInterface(Com(*S1))}).Succeeded());
    EXPECT_FALSE(dataset->Active()); // the same figure: left as it stood

    ASSERT_TRUE(twin->SetAloneFigureRef(Com(*S2)).Succeeded());
    EXPECT_TRUE(dataset->Active());
    EXPECT_EQ(Records(*dataset), (std::vector<TFigure*>{S2}));
}

TEST_F(LayerDatasetTwin, BrowserItemsSetWithoutItemsTwinEmptiesTheList)
{
    auto dataset = OpenDataset(1);
    ComPtr<ILayerDataset> twin = Com(*dataset);
    // With an empty list at the start, the check after the null assignment would pass without
    // proving anything.
    ASSERT_GT(dataset->BrowserItems().Count(), 0);
    EXPECT_TRUE(twin->SetBrowserItems(nullptr).Succeeded());
    EXPECT_EQ(dataset->BrowserItems().Count(), 0);
    // Gives the second assignment something to clear. The twin of P1 is a real object but no list
    // of items, so it counts as null does.
    dataset->BrowserItems().Add();
    EXPECT_TRUE(PutByName(*twin, "BrowserItems", {VariantFromInterface(Com(*P1))}).Succeeded());
    EXPECT_EQ(dataset->BrowserItems().Count(), 0);
}

TEST_F(LayerDatasetTwin, BrowserItemsSetFromAnotherListCopyIt)
{
    auto source = OpenDataset(1);
    auto target = OpenDataset(1);
    // Added last, so it is found at count - 1 in the copy. The name marks an item that the target,
    // opened the same way, does not have by itself.
    source->BrowserItems().Add().SetFieldName("ADDED");
    const int count = source->BrowserItems().Count();
    target->BrowserItems().Clear();
    ComPtr<ILayerDataset> twin = Com(*target);
    const ComPtr<IDispatch> items = Com(*source)->GetBrowserItems().Value();
    // A null here would empty the target's list, as the test above shows, and the failure would
    // point to the wrong place.
    ASSERT_TRUE(items);
    EXPECT_TRUE(twin->SetBrowserItems(items).Succeeded());
    ASSERT_EQ(target->BrowserItems().Count(), count);
    EXPECT_EQ(target->BrowserItems().Items(count - 1).FieldName(), "ADDED");
    EXPECT_EQ(source->BrowserItems().Count(), count) << "the source keeps its items";
}

TEST_F(LayerDatasetTwin, TwinMadeWithoutDatasetOwnsANewOne)
{
    ComPtr<ILayerDataset> twin = CreateLayerDatasetTwin();
    // A plain pointer that owns nothing: the dataset belongs to the twin and may be used while
    // twin is held.
    TLayerDataset* dataset = LayerDatasetOfInterface(ComPtr<IDispatch>(twin));
    ASSERT_NE(dataset, nullptr);
    EXPECT_EQ(dataset->Layer(), nullptr);
    EXPECT_EQ(twin->GetDefId().Value(), -1);
    // Releasing the twin frees the dataset (AddressSanitizer reports a leak
    // otherwise).
}

class RendererTwin : public VectorTwinFixture {
protected:
    TRenderer& AddRenderer(const std::string& caption)
    {
        // A new renderer goes to the front of the list, which is why the tests add "второй"
        // (second) before "первый" (first). The list owns it, so the reference is good until the
        // renderer is deleted, dropped with the list, or freed after extraction.
        TRenderer* renderer = Layer->GetRenderers(1)->Add(TRenderer::StaticClass());
        renderer->SetCaption(caption);
        return *renderer;
    }
};

TEST_F(RendererTwin, GettersAndSettersReachTheRenderer)
{
    TRenderer& second = AddRenderer("второй");
    TRenderer& first = AddRenderer("первый");
    ComPtr<IRenderer> twin = Com(second);
    // The mask expected below has one bit for each kind drawn: 2 + 8 + 32 + 256 = 298, which is
    // 0x12A.
    EXPECT_EQ(Com(second).get(), twin.get()); // one twin per renderer
    // The base class draws points (1), polylines (3), polygons (5) and
    // multipoints (8).
    ExpectReads<IRenderer>(*twin, RendererGetters({Variant(0x12A), Variant(1), "set", "второй",
                                                   true, true, Variant(1), Variant(0)}));

    EXPECT_TRUE(PutByName(*twin, "Caption", {Variant("новый")}).Succeeded());
    EXPECT_EQ(second.Caption(), "новый");
    EXPECT_TRUE(twin->SetVisible(false).Succeeded());
    EXPECT_FALSE(second.GetVisible());
    EXPECT_EQ(twin->VisibleState().Value(), 0);
    EXPECT_TRUE(PutByName(*twin, "WithLegend", {Variant(false)}).Succeeded());
    EXPECT_FALSE(second.WithLegend());
    // second stood at 1 behind first; moving it to 0 pushes first to 1.
    EXPECT_TRUE(PutByName(*twin, "Index", {Variant(0)}).Succeeded());
    EXPECT_EQ(Layer->GetRenderers(1)->Items(0), &second);
    EXPECT_EQ(first.GetIndex(), 1);

    second.SetValidFigureData(true);
    EXPECT_TRUE(CallByName(*twin, "InvalidateFigureData").Succeeded());
    EXPECT_FALSE(second.ValidFigureData());

    // The layer answered is the layer's own twin.
    ComPtr<IDispatch> layer = twin->Layer().Value();
    // Both sides are compared as IDispatch pointers, because pointers to one object through
    // different interfaces need not be equal.
    EXPECT_EQ(layer.get(), static_cast<IDispatch*>(Com(static_cast<TVectorLayer&>(*Layer)).get()));
}

TEST_F(RendererTwin, DeletedRendererLeavesItsTwinDetached)
{
    AddRenderer("второй");
    TRenderer& first = AddRenderer("первый");
    ComPtr<IRenderer> twin = Com(first);
    // Frees the renderer, so first must not be used after this line; the checks go through the
    // twin and the list.
    ASSERT_TRUE(CallByName(*twin, "Delete").Succeeded());
    EXPECT_EQ(Layer->GetRenderers(1)->Count(), 1);
    EXPECT_EQ(Layer->GetRenderers(1)->Items(0)->Caption(), "второй");

    const auto neutral =
        RendererGetters({Variant(0), Variant(0), "nil", "", false, false, Variant(-1), Variant(0)});
    ExpectReads<IRenderer>(*twin, neutral);
    EXPECT_TRUE(twin->SetCaption("x").Succeeded());
    // A second Delete succeeds and must not take the remaining renderer, which is why the count is
    // checked again.
    EXPECT_TRUE(twin->Delete().Succeeded());
    EXPECT_EQ(Layer->GetRenderers(1)->Count(), 1);
    EXPECT_FALSE(twin->EditProperties(nullptr).Value());

    // Renderers freed with their list detach their twins too.
    ComPtr<IRenderer> other = Com(*Layer->GetRenderers(1)->Items(0));
    Layer->DropRenderers();
    ExpectReads<IRenderer>(*other, neutral);
}

TEST_F(RendererTwin, EditPropertiesRefusesAnArgumentThatIsNoView)
{
    ComPtr<IRenderer> twin = Com(AddRenderer("r"));
    // Nothing is registered to edit the base class: no view, no edit.
    EXPECT_FALSE(twin->EditProperties(nullptr).Value());
    // The renderer's own twin serves as an object that is no view. It makes the call fail, unlike
    // null, which is accepted and answers false.
    EXPECT_TRUE(twin->EditProperties(ComPtr<IDispatch>(twin)).Failed());
    EXPECT_TRUE(CallByName(*twin, "EditProperties", {VariantFromInterface(twin)}).Failed());
}

TEST_F(RendererTwin, RendererOutsideALayerHasATwinThatFollowsIt)
{
    const auto neutral =
        RendererGetters({Variant(0), Variant(0), "nil", "", false, false, Variant(-1), Variant(0)});
    ComPtr<IRenderer> twin;
    {
        TRenderer loose(nullptr);
        loose.SetCaption("сам по себе");
        twin = Com(loose);
        EXPECT_EQ(Com(loose).get(), twin.get());
        EXPECT_EQ(twin->Caption().Value(), "сам по себе");
        EXPECT_EQ(twin->Layer().Value(), nullptr);
        EXPECT_EQ(twin->Index().Value(), -1);
        EXPECT_TRUE(twin->Delete().Succeeded()); // no list to leave
        EXPECT_EQ(twin->Caption().Value(), "сам по себе");
    }
    ExpectReads<IRenderer>(*twin, neutral);

    // Taken out of its list the renderer lives on, and so does its twin;
    // freed, it leaves the twin detached.
    TRenderer& kept = AddRenderer("вынутый");
    ComPtr<IRenderer> keptTwin = Com(kept);
    // Ownership passes from the list to out, so the renderer's life now ends with out.reset() and
    // not with the list.
    std::unique_ptr<TRenderer> out = Layer->GetRenderers(1)->Extract(&kept);
    ASSERT_TRUE(out);
    EXPECT_EQ(keptTwin->Caption().Value(), "вынутый");
    out.reset();
    ExpectReads<IRenderer>(*keptTwin, neutral);

    // A renderer that takes a freed one's place gets a twin of its own.
    TRenderer& next = AddRenderer("следующий");
    // The new renderer may land at the freed one's address, and a twin looked up by a stale
    // address would then be the old one. keptTwin is still held, so the new twin cannot share its
    // address and the pointers can be compared.
    EXPECT_NE(Com(next).get(), keptTwin.get());
    EXPECT_EQ(keptTwin->Caption().Value(), "");
}

} // namespace layer_dataset_twin_test

} // namespace ovl::test
