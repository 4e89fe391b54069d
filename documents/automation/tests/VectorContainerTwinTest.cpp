// The editing view's twin through its interface and by name, and the
// members of the vector layer's twin that reach the document's editing
// view: selection, edited figures and layers, switching figures, the
// clipboard and flashing.

#include "documents/automation/VectorContainerTwin.h"

#include "base/automation/CollectionTwins.h"
#include "documents/automation/VectorLayerTwin.h"
#include "documents/automation/tests/VectorViewTwinFixture.h"
#include "figures/automation/FigureTwin.h"
#include "geometry/automation/ValueWrappers.h"
#include "typelibs/core/CollectionIntf.h"
#include "typelibs/core/GeometryIntf.h"
#include "typelibs/documents/CompositionLayerIntf.h"
#include "typelibs/figures/FigureIntf.h"

namespace ovl::test {

namespace vector_container_twin_test {

using TContainerCase = TTwinReadCase<IVectorContainer>;

/// The own getters of the view's twin, expecting the given answers in
/// order: CanPaste, CanSaveBlockToFile, CanLoadBlockFromFile,
/// SelectionExtent, EditPhase, EditedFigureCount, EditedFigure,
/// EditedFigures(0), EditedLayer, CurrentLayer, DrawGroupIndex,
/// DrawItemIndex, PopupFigure, PopupFigureLayer, PopupPoint.
std::vector<TContainerCase> ContainerGetters(const std::vector<Variant>& e)
{
    using I = IVectorContainer;
    // Each row joins a member's name and arguments for the call by name, the typed call, and the
    // answer both must give. Answers are matched by position, so e needs 15 entries in the order
    // of the rows; a new row in the middle shifts the expectations of both callers.
    return {
        {"CanPaste", {}, [](I& v) { return TwinAnswer(v.CanPaste()); }, e[0]},
        {"CanSaveBlockToFile", {}, [](I& v) { return TwinAnswer(v.CanSaveBlockToFile()); }, e[1]},
        {"CanLoadBlockFromFile",
         {},
         [](I& v) { return TwinAnswer(v.CanLoadBlockFromFile()); },
         e[2]},
        {"SelectionExtent", {}, [](I& v) { return TwinAnswer(v.SelectionExtent()); }, e[3]},
        {"EditPhase", {}, [](I& v) { return TwinAnswer(v.EditPhase()); }, e[4]},
        {"EditedFigureCount", {}, [](I& v) { return TwinAnswer(v.EditedFigureCount()); }, e[5]},
        {"EditedFigure", {}, [](I& v) { return TwinAnswer(v.EditedFigure()); }, e[6]},
        {"EditedFigures", {Variant(0)}, [](I& v) { return TwinAnswer(v.EditedFigures(0)); }, e[7]},
        {"EditedLayer", {}, [](I& v) { return TwinAnswer(v.EditedLayer()); }, e[8]},
        {"CurrentLayer", {}, [](I& v) { return TwinAnswer(v.CurrentLayer()); }, e[9]},
        {"DrawGroupIndex", {}, [](I& v) { return TwinAnswer(v.DrawGroupIndex()); }, e[10]},
        {"DrawItemIndex", {}, [](I& v) { return TwinAnswer(v.DrawItemIndex()); }, e[11]},
        {"PopupFigure", {}, [](I& v) { return TwinAnswer(v.PopupFigure()); }, e[12]},
        {"PopupFigureLayer", {}, [](I& v) { return TwinAnswer(v.PopupFigureLayer()); }, e[13]},
        {"PopupPoint", {}, [](I& v) { return TwinAnswer(v.PopupPoint()); }, e[14]},
    };
}

/// A collection of the given interfaces, in order.
ComPtr<IObjectCollection> CollectionOf(std::initializer_list<ComPtr<IUnknown>> items)
{
    // Items are stored as plain IUnknown, so a test can mix figures with objects of another kind.
    auto collection = CreateComObject<TCCollection>();
    for (const ComPtr<IUnknown>& item : items)
        collection->List().push_back(item);
    return ComPtr<IObjectCollection>(collection);
}

// The helpers fetch the twin afresh from the view or layer at each call. The casts to TVectorLayer
// choose the type that Com answers with IVectorLayer for.
class VectorContainerTwin : public VectorViewTwinFixture {
protected:
    ComPtr<IVectorContainer> Twin() { return Com(*View); }
    ComPtr<IVectorLayer> EditTwin() { return Com(static_cast<TVectorLayer&>(*Edit)); }
    ComPtr<IVectorLayer> LayerTwin() { return Com(static_cast<TVectorLayer&>(*Layer)); }
};

TEST_F(VectorContainerTwin, TheEditingViewHandsOutItsOwnTwinClass)
{
    // Every way to the view's twin ends at the same object.
    ComPtr<ICustomContainer> plain = Com(static_cast<TCustomContainer&>(*View));
    // The view was passed as its base class, yet the object behind it must already be the vector
    // twin; the query fails if a plain map view twin was made.
    ComPtr<IVectorContainer> twin = plain.As<IVectorContainer>();
    ASSERT_TRUE(twin);
    EXPECT_EQ(Twin().get(), twin.get());
    EXPECT_EQ(ContainerOfIntf(plain), View.get());
    // The map view's members answer first in the table.
    EXPECT_EQ(TwinNameAnswer(CallByName(*twin, "GetViewScale")), Variant(2.0));
    // The width is 200 pixels and the scale 2, so the view shows 100 units across.
    EXPECT_EQ(twin->GetWidth().Value(), 200);
}

// The view is put in a state where most getters have something to answer, then the whole table is
// read. The words "set" and "nil" stand for an interface that is there or missing.
TEST_F(VectorContainerTwin, OwnGettersAnswerTheViewThroughTheInterfaceAndByName)
{
    SelectEditMode();
    // One entry on the clipboard of the fixture's user interface is what makes CanPaste true.
    Gui().Clipboard.push_back({70, 70});
    // E1 becomes the only edited figure, which gives the count of 1 and the extent checked below.
    View->SetEditedFigures({E1});
    View->EditedFiguresChanged();
    ComPtr<IVectorContainer> twin = Twin();
    ExpectReads<IVectorContainer>(
        *twin, ContainerGetters({true, false, false, "set", Variant(0), Variant(1), "set", "set",
                                 "set", "set", Variant(0), Variant(0), "nil", "nil", "set"}));

    // The table shows only that an interface came back. These lines check that it leads to the
    // right figure or layer.
    EXPECT_EQ(FigureOfIntf(twin->EditedFigure().Value()), E1);
    EXPECT_EQ(LayerOfInterface(twin->EditedLayer().Value()), Edit);
    EXPECT_EQ(LayerOfInterface(twin->CurrentLayer().Value()), Edit);
    // The extent is that of E1, which stands at (10, 10).
    const TFlatRect extent = IntfToFlatRect(twin->SelectionExtent().Value());
    EXPECT_DOUBLE_EQ(extent.Xmin, 10);
    EXPECT_DOUBLE_EQ(extent.Ymax, 10);
    // An index beyond the edited figures fails rather than answering nil.
    EXPECT_TRUE(twin->EditedFigures(1).Failed());
    // With one edited figure only index 0 is valid, so both the index past the end and the
    // negative one fail.
    EXPECT_TRUE(twin->EditedFigures(-1).Failed());
}

// The twin is taken before the view is destroyed and asked afterwards. Getters must answer false,
// zero or nil, and commands must succeed without doing anything.
TEST_F(VectorContainerTwin, DetachedTwinAnswersNeutralValuesAndIgnoresTheRest)
{
    ComPtr<IVectorContainer> twin = Twin();
    View->SetComposition(nullptr);
    View.reset();
    // EditedFigures(0) answers nil here, though a live view fails for an index beyond its edited
    // figures: a missing view is noticed before the index is checked.
    ExpectReads<IVectorContainer>(
        *twin, ContainerGetters({false, false, false, "nil", Variant(0), Variant(0), "nil", "nil",
                                 "nil", "nil", Variant(0), Variant(0), "nil", "nil", "nil"}));
    // The document and its layers are still alive, so this twin is a valid argument; only the view
    // is gone.
    const ComPtr<IVectorLayer> layer = EditTwin();
    // The paste mode 9 and the edit phase 7 would fail on a live view. Here they succeed, so the
    // twin does not judge its arguments once it has no view.
    const std::vector<std::pair<const char*, std::function<ComResult<void>()>>> commands{
        {"SelectAll", [&] { return twin->SelectAll(); }},
        {"DeleteSelection", [&] { return twin->DeleteSelection(); }},
        {"PasteFromClipboard", [&] { return twin->PasteFromClipboard(9); }},
        {"FlashSelected", [&] { return twin->FlashSelected(true, 3); }},
        {"SetEditPhase", [&] { return twin->SetEditPhase(7); }},
        {"SetEditedFigure", [&] { return twin->SetEditedFigure(Com(*E1)); }},
        {"SetCurrentLayer", [&] { return twin->SetCurrentLayer(layer); }},
        {"FormatByExample", [&] { return twin->FormatByExample(); }},
        {"FlashFigure", [&] { return twin->FlashFigure(layer, Com(*E1), true, 1); }},
    };
    for (const auto& [name, call] : commands) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(call().Succeeded());
    }
    EXPECT_FALSE(twin->SwitchItem(20, 180, 1, 0).Value());
    EXPECT_EQ(TwinNameAnswer(CallByName(*twin, "SwitchLayerItem",
                                        {VariantFromInterface(layer), Variant(20), Variant(180),
                                         Variant(1), Variant(0), Variant()})),
              Variant(false));
    // The layer could still have been switched, so the empty record shows that the detached twin
    // did not pass the call on.
    EXPECT_TRUE(Edit->Switched.empty());
}

// The setters accept any IDispatch. An object of the wrong kind is no error but counts as nothing
// given, so the tests look at the view's state and not only at success.
TEST_F(VectorContainerTwin, LayerAndFigureSettersTakeOnlyTwinsOfTheirKind)
{
    ComPtr<IVectorContainer> twin = Twin();
    IDispatch& byName = *twin;
    // A model point is a real automation object but neither a layer nor a figure, so it serves as
    // the wrong kind for both setters.
    const ComPtr<IDispatch> notALayer(MakeModelPointIntf({1, 1}));

    // Layers: a twin's layer becomes current; anything else clears it.
    ASSERT_TRUE(twin->SetEditedLayer(LayerTwin()).Succeeded());
    // EditedLayer and CurrentLayer lead to the same layer of the view: setting the one is seen in
    // the other, here and in the lines below.
    EXPECT_EQ(View->CurrentLayer(), Layer);
    ASSERT_TRUE(PutByName(byName, "CurrentLayer", {VariantFromInterface(EditTwin())}).Succeeded());
    EXPECT_EQ(View->CurrentLayer(), Edit);
    EXPECT_EQ(LayerOfInterface(twin->EditedLayer().Value()), Edit);
    ASSERT_TRUE(twin->SetCurrentLayerRef(notALayer).Succeeded());
    EXPECT_EQ(View->CurrentLayer(), nullptr);
    EXPECT_EQ(twin->EditedLayer().Value(), nullptr);
    // The Ref setters are the forms that assign an object by reference; they must act as the plain
    // ones do.
    ASSERT_TRUE(twin->SetEditedLayerRef(EditTwin()).Succeeded());
    EXPECT_EQ(View->EditedLayer(), Edit);

    // Figures: one of the edited layer's becomes the one edited figure and
    // the layer's selection follows; another layer's figure or an object
    // that is no figure leaves none edited.
    const struct {
        // The rows build on each other: the first makes E2 edited, the second must clear it again,
        // and the last two start with nothing edited.
        const char* Name;
        ComPtr<IDispatch> Value;
        TLayerFigures Edited;
    } figures[] = {
        {"the edited layer's", ComPtr<IDispatch>(Com(*E2)), {E2}},
        {"another layer's", ComPtr<IDispatch>(Com(*P1)), {}},
        {"no figure", notALayer, {}},
        {"nil", nullptr, {}},
    };
    for (const auto& c : figures) {
        SCOPED_TRACE(c.Name);
        // One more selection change is expected for each assignment, even for the last two rows,
        // where the edited figures stay empty.
        const int changes = SelectionChanges;
        ASSERT_TRUE(PutByName(byName, "EditedFigure", {VariantFromInterface(c.Value)}).Succeeded());
        EXPECT_EQ(View->EditedFigures(), c.Edited);
        EXPECT_EQ(SelectionChanges, changes + 1);
        EXPECT_EQ(E2->Selected(), !c.Edited.empty());
    }
    ASSERT_TRUE(twin->SetEditedFigureRef(Com(*E3)).Succeeded());
    EXPECT_EQ(FigureOfIntf(twin->EditedFigures(0).Value()), E3);

    // Without an edited layer nothing becomes edited.
    View->SetCurrentLayer(nullptr);
    // The call succeeds but changes nothing: E3, edited a few lines above, stays the edited figure
    // although the view has no current layer.
    ASSERT_TRUE(twin->SetEditedFigure(Com(*E1)).Succeeded());
    EXPECT_EQ(View->EditedFigures(), TLayerFigures{E3});

    // The phase takes the two ordinals only.
    View->SetCurrentLayer(Edit);
    ASSERT_TRUE(PutByName(byName, "EditPhase", {Variant(1)}).Succeeded());
    EXPECT_EQ(View->EditPhase(), epGroup);
    // Only 0 and 1 are phases. The refused values must leave the phase at 1, which the last line
    // reads back.
    EXPECT_TRUE(twin->SetEditPhase(2).Failed());
    EXPECT_TRUE(twin->SetEditPhase(-1).Failed());
    EXPECT_EQ(twin->EditPhase().Value(), 1);
}

// The state a script passes is one higher than the state the layer receives, so 1 arrives as 0 and
// 4 as 3. The fixture's layer records each figure and state it is asked to switch.
TEST_F(VectorContainerTwin, SwitchedFiguresGetTheStateLessOne)
{
    ComPtr<IVectorContainer> twin = Twin();
    // The twin takes positions in device pixels, so the flat places of E1 and E3 and an empty spot
    // are converted first.
    const TPoint e1 = Device(10, 10);
    const TPoint e3 = Device(50, 50);
    const TPoint empty = Device(90, 90);
    // The filter lets through DefId 2 only, which E3 has and E1 has not.
    const Variant defIds2 = VarArrayOf({Variant(2)});
    const ComPtr<IDispatch> edit(EditTwin());
    const ComPtr<IDispatch> notALayer(MakeModelPointIntf({1, 1}));
    using TSwitch = std::pair<TFigure*, int>;
    // Only a real array filters: the plain number 2 still lets E1 through. The filter also counts
    // only together with a layer twin, since without one E1 is switched in spite of defIds2.
    const struct {
        const char* Name;
        ComPtr<IDispatch> Layer;
        TPoint At;
        std::int32_t State;
        Variant DefIds;
        bool Result;
        std::vector<TSwitch> Switched;
    } cases[] = {
        {"state 1 asks for 0", edit, e1, 1, Variant(), true, {{E1, 0}}},
        {"a DefId outside the filter", edit, e1, 2, defIds2, false, {}},
        {"a DefId of the filter", edit, e3, 3, defIds2, true, {{E3, 2}}},
        {"no array: every figure", edit, e1, 2, Variant(2), true, {{E1, 1}}},
        {"no layer twin: every layer", notALayer, e1, 1, defIds2, true, {{E1, 0}}},
        {"nothing there", edit, empty, 1, Variant(), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The record is emptied before each of the two calls. Otherwise the call by name would add
        // to the switches of the typed call.
        Edit->Switched.clear();
        EXPECT_EQ(twin->SwitchLayerItem(c.Layer, c.At.X, c.At.Y, c.State, 0, c.DefIds).Value(),
                  c.Result);
        EXPECT_EQ(Edit->Switched, c.Switched);
        Edit->Switched.clear();
        EXPECT_EQ(
            TwinNameAnswer(CallByName(*twin, "SwitchLayerItem",
                                      {VariantFromInterface(c.Layer), Variant(c.At.X),
                                       Variant(c.At.Y), Variant(c.State), Variant(0), c.DefIds})),
            Variant(c.Result));
        EXPECT_EQ(Edit->Switched, c.Switched);
    }

    // A layer the view does not show is not asked alone: the page's
    // layers are.
    Edit->Switched.clear();
    // E3 is still switched while its layer is hidden, because the call goes on to the layers of
    // the page.
    Edit->SetVisible(false);
    EXPECT_TRUE(twin->SwitchLayerItem(edit, e3.X, e3.Y, 1, 0, defIds2).Value());
    EXPECT_EQ(Edit->Switched, (std::vector<TSwitch>{{E3, 0}}));
    Edit->SetVisible(true);

    Edit->Switched.clear();
    // SwitchItem has no layer and no filter to give; state 4 reaches the layer as 3.
    EXPECT_EQ(TwinNameAnswer(CallByName(*twin, "SwitchItem",
                                        {Variant(e3.X), Variant(e3.Y), Variant(4), Variant(0)})),
              Variant(true));
    EXPECT_EQ(Edit->Switched, (std::vector<TSwitch>{{E3, 3}}));
}

// Commands given to the twin are followed into the view, the layer and the fixture's clipboard.
// The order matters: the copy needs an edited figure, and the paste needs the copy.
TEST_F(VectorContainerTwin, ClipboardAndSelectionCommandsReachTheView)
{
    SelectEditMode();
    ComPtr<IVectorContainer> twin = Twin();
    IDispatch& byName = *twin;
    ASSERT_TRUE(CallByName(byName, "SelectAll").Succeeded());
    EXPECT_TRUE(E1->Selected() && E2->Selected() && E3->Selected());
    ASSERT_TRUE(twin->UnselectAll().Succeeded());
    EXPECT_FALSE(E1->Selected() || E2->Selected() || E3->Selected());

    // UnselectAll has just cleared the selection, so one figure has to be edited again before
    // there is anything to copy.
    View->SetEditedFigures({E2});
    View->EditedFiguresChanged();
    EXPECT_FALSE(twin->CanPaste().Value());
    ASSERT_TRUE(CallByName(byName, "CopyToClipboard").Succeeded());
    EXPECT_EQ(Gui().Clipboard.size(), 1u);
    EXPECT_EQ(TwinNameAnswer(CallByName(byName, "CanPaste")), Variant(true));

    // A mode outside the three fails and pastes nothing.
    const int before = Edit->GetDefIDFigureCount(AllDefIds);
    // The modes run from 0 to 2, so 3 is the first one refused. The clipboard is filled by now, so
    // the failure comes from the mode and not from an empty clipboard.
    EXPECT_TRUE(twin->PasteFromClipboard(3).Failed());
    EXPECT_EQ(Edit->GetDefIDFigureCount(AllDefIds), before);
    ASSERT_TRUE(CallByName(byName, "PasteFromClipboard", {Variant(0)}).Succeeded());
    ASSERT_EQ(Edit->GetDefIDFigureCount(AllDefIds), before + 1);
    // The pasted figure stands where the copied one stood and is edited.
    ASSERT_EQ(twin->EditedFigureCount().Value(), 1);
    // The edited figure must be a new one, not E2 itself, and still have E2's left edge at 30.
    TFigure* pasted = FigureOfIntf(twin->EditedFigures(0).Value());
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, E2);
    EXPECT_EQ(pasted->Bounds().Xmin, 30);
    EXPECT_EQ(Gui().PastedInto, View.get());
}

// A flash works by changing the layer's selection, and the fixture's layer records each selection
// it is given. The records therefore show which figures flashed and that the old selection came
// back.
TEST_F(VectorContainerTwin, FlashesShowTheFigureTwinsOfTheLayerTwin)
{
    ComPtr<IVectorContainer> twin = Twin();
    const ComPtr<IDispatch> edit(EditTwin());
    // E1 is the selection that each flash has to restore.
    E1->SetSelected(true);
    using TFlashed = std::vector<TFigure*>;
    // Each inner list of Selections is one selection handed to the layer: first the figures that
    // flash, then the restored {E1}. An empty outer list means that the layer was not touched at
    // all.
    const struct {
        const char* Name;
        std::function<ComResult<void>()> Call;
        std::vector<TFlashed> Selections;
    } cases[] = {
        {"figures of a collection, others skipped",
         [&] {
             // The model point stands between the two figures, so E3 shows that the walk goes on
             // after an item that is no figure.
             return twin->FlashFigures(
                 edit,
                 CollectionOf({ComPtr<IUnknown>(Com(*E2)), ComPtr<IUnknown>(MakeModelPointIntf({})),
                               ComPtr<IUnknown>(Com(*E3))}),
                 false, 0);
         },
         {{E2, E3}, {E1}}},
        {"one figure", [&] { return twin->FlashFigure(edit, Com(*E3), false, 0); }, {{E3}, {E1}}},
        {"no layer twin",
         [&] { return twin->FlashFigure(ComPtr<IDispatch>(Com(*E3)), Com(*E3), false, 0); },
         {}},
        {"no figure twin",
         [&] { return twin->FlashFigure(edit, ComPtr<IDispatch>(edit), false, 0); },
         {}},
        {"the selected figures of every layer",
         [&] { return twin->FlashSelected(false, 0); },
         {{E1}, {E1}}},
        {"the layer's selected figures",
         [&] { return EditTwin()->FlashSelected(false, 0); },
         {{E1}, {E1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The record is cleared, but the selection is not set again: each row relies on the one
        // before having left just E1 selected.
        Edit->Selections.clear();
        ASSERT_TRUE(c.Call().Succeeded());
        // Flashing selects the figures, then puts the selection back.
        EXPECT_EQ(Edit->Selections, c.Selections);
        EXPECT_TRUE(E1->Selected());
        EXPECT_FALSE(E2->Selected() || E3->Selected());
    }
}

// Copy and Paste of the layer's twin go to the layer's user interface, and pasting and flashing
// also need a view that shows the document. The test takes these away one after the other.
TEST_F(VectorContainerTwin, TheLayersClipboardIsItsUserInterfacesOne)
{
    ComPtr<IVectorLayer> twin = EditTwin();
    // Copy takes the layer's selected figures; E3 stands at X 50, which is the value found on the
    // clipboard.
    E3->SetSelected(true);
    EXPECT_FALSE(twin->CanPaste().Value());
    ASSERT_TRUE(CallByName(*twin, "Copy").Succeeded());
    ASSERT_EQ(Gui().Clipboard.size(), 1u);
    EXPECT_EQ(Gui().Clipboard[0].X, 50);
    EXPECT_EQ(TwinNameAnswer(CallByName(*twin, "CanPaste")), Variant(true));
    EXPECT_TRUE(Gui().SupportsClipboard());

    // Pasted through the document's view.
    const int before = Edit->GetDefIDFigureCount(AllDefIds);
    EXPECT_EQ(TwinNameAnswer(CallByName(*twin, "Paste")), Variant(true));
    EXPECT_EQ(Edit->GetDefIDFigureCount(AllDefIds), before + 1);
    EXPECT_EQ(Gui().PastedInto, View.get());

    // A copy that fails says so.
    Gui().CopyFails = true;
    // The clipboard already holds a figure from the first copy, so the failure has to come from
    // the copy itself and not from looking at the clipboard.
    const ComResult<void> failed = twin->Copy();
    EXPECT_TRUE(failed.Failed());
    EXPECT_EQ(failed.Message(), SFiguresNotCopied);

    // Without a view of the document nothing can be pasted, nor flashed.
    View->SetComposition(nullptr);
    // A missing view makes Paste answer false and the flash succeed without effect; neither is
    // reported as an error.
    EXPECT_FALSE(twin->Paste().Value());
    EXPECT_EQ(Edit->GetDefIDFigureCount(AllDefIds), before + 1);
    Edit->Selections.clear();
    EXPECT_TRUE(twin->FlashSelected(false, 0).Succeeded());
    EXPECT_TRUE(Edit->Selections.empty());

    // A layer whose user interface has no figure clipboard refuses plainly.
    auto* plain = new TVectorLayer(Composition->ActivePage(), &Composition->ActivePage()->Layers());
    ComPtr<IVectorLayer> plainTwin = Com(*plain);
    EXPECT_FALSE(plainTwin->CanPaste().Value());
    // E_NOTIMPL tells a script that the layer cannot copy at all, unlike the failed copy above,
    // which carries a message. CanPaste still answers false and does not fail.
    EXPECT_EQ(plainTwin->Copy().Code(), E_NOTIMPL);
    // The view is still detached, yet the answer is E_NOTIMPL and not false, so clipboard support
    // is checked before the search for a view.
    EXPECT_EQ(plainTwin->Paste().Code(), E_NOTIMPL);
    // The layer does have a user interface; the refusal comes from its lack of a figure clipboard.
    ASSERT_NE(VectorGui(*plain), nullptr);
    EXPECT_FALSE(VectorGui(*plain)->SupportsClipboard());
}

} // namespace vector_container_twin_test

} // namespace ovl::test
