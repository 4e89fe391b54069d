// The twins of assemblies and of their layer states, through the interfaces
// and by name.

#include "documents/automation/AssemblyTwins.h"

#include "documents/automation/CompositionLayerTwin.h"
#include "documents/automation/LayeredCompositionTwin.h"
#include "documents/automation/tests/LayerTwinFixture.h"
#include "documents/states/Assembly.h"
#include "figures/UndoManager.h"
#include "typelibs/core/ClipRegionIntf.h"
#include "typelibs/figures/ProjectionIntf.h"

#include <functional>

namespace ovl::test {

// Checks assembly twins and their layer states against a live document, by setting one side and
// reading the other. Remember copies the look of the layers into the layer states, WillChange
// compares that look with the present one, and Apply writes it back to the layers. The tests
// therefore set up a layer first, remember it, alter the layer and only then compare or apply. The
// last test holds twins past the deletion of their assembly, where calls still succeed but give
// empty answers.
class AssemblyTwins : public LayerTwinFixture {};

TEST_F(AssemblyTwins, AnAssemblyThroughItsInterfaceAndByName)
{
    TFolderLayer& folder = AddFolder("Папка 1");
    TAssembly& assembly = Page().AddAssembly();
    ComPtr<IAssembly> twin = Com(assembly);
    // Compares pointers, not contents: a second request has to return the same twin object.
    EXPECT_EQ(Com(assembly).get(), twin.get());

    // Stored reads the assembly itself, so a value kept only in the twin would not pass. The
    // lambdas capture by reference and run after the assignment.
    const struct {
        const char* Name;
        Variant Value;
        std::function<bool()> Stored;
    } setters[] = {
        {"Caption", Variant("Лето"), [&] { return assembly.Caption() == "Лето"; }},
        {"Description", Variant("Без рельефа"),
         [&] { return assembly.Description() == "Без рельефа"; }},
        {"ImageIndex", Variant(12), [&] { return assembly.ImageIndex() == 12; }},
    };
    for (const auto& c : setters) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(PutByName(*twin, c.Name, {c.Value}).Succeeded());
        EXPECT_TRUE(c.Stored());
        // Both sides are compared as text, so 12 matches "12" whatever integer type the by-name
        // getter returns.
        EXPECT_EQ(CallByName(*twin, c.Name).Value().AsString(), c.Value.AsString());
    }
    twin->SetCaption("Зима").Check();
    EXPECT_EQ(assembly.Caption(), "Зима");

    // Remember keeps the low 16 bits: 0x10000 | visibility is visibility.
    folder.SetVisible(false);
    // The folder is hidden at this moment, so hidden is what gets remembered. Bit 16, set by
    // 0x10000, lies just above the bits kept.
    twin->Remember(0x10000 | (1 << apVisible)).Check();
    EXPECT_EQ(assembly.Parameters(), 1 << apVisible);
    EXPECT_EQ(twin->Parameters().Value(), 1 << apVisible);
    EXPECT_EQ(twin->LayerStateCount().Value(), assembly.LayerStateCount());
    // Without this, two counts of zero would satisfy the comparison above.
    EXPECT_GT(assembly.LayerStateCount(), 0);
    ComPtr<ILayeredComposition> document = twin->Composition().Value();
    EXPECT_EQ(LayeredCompositionOfIntf(document), Composition.get());
    EXPECT_FALSE(twin->WillChange(document).Value());

    // Applying puts the remembered look back, as one undo step.
    folder.SetVisible(true);
    EXPECT_TRUE(twin->WillChange(document).Value());
    EXPECT_TRUE(
        CallByName(*twin, "WillChange", {VariantFromInterface(document)}).Value().AsBoolean());
    CallByName(*twin, "Apply").Value();
    EXPECT_FALSE(folder.Visible());
    // Takes back a single step; the folder showing again proves that Apply recorded its change for
    // undo.
    Composition->UndoManager()->Undo(1);
    EXPECT_TRUE(folder.Visible());

    // Nil is no document; by name, an object that is no layered document
    // never answers true.
    EXPECT_FALSE(twin->WillChange(nullptr).Value());
    const ComResult<Variant> folderArgument =
        CallByName(*twin, "WillChange", {VariantFromInterface(Com(folder))});
    // Failure and a plain false are both accepted. The && keeps Value() from being read on a
    // failed result.
    EXPECT_FALSE(folderArgument.Succeeded() && folderArgument.Value().AsBoolean());
}

TEST_F(AssemblyTwins, LayerStatesAnswerWhatWasRememberedAndWorkOnLayerTwinsOnly)
{
    TFolderLayer& folder = AddFolder("Папка 1");
    folder.SetTransparency(77);
    folder.SetLegendExpanded(false);
    TAssembly& assembly = Page().AddAssembly();
    // The folder's settings must come before this call, because the states hold the values found
    // now: 77, and Closed as the opposite of the legend being expanded.
    assembly.Remember(AllAssemblyParameters);
    ComPtr<IAssembly> twin = Com(assembly);

    // The state of the folder.
    ComPtr<IAssemblyLayerState> state;
    // Finds the state by the layer's id, so the test does not depend on the order of the states.
    for (int i = 0; i < twin->LayerStateCount().Value(); ++i) {
        ComPtr<IAssemblyLayerState> s = twin->LayerStates(i).Value();
        if (s->LayerSeqId().Value() == folder.SeqID())
            state = s;
    }
    ASSERT_NE(state, nullptr);
    // An index equal to the count is one past the last state and is an error, not a nil answer.
    EXPECT_TRUE(twin->LayerStates(assembly.LayerStateCount()).Failed());

    const struct {
        const char* Name;
        std::string Expected;
    } getters[] = {
        {"LayerSeqId", std::to_string(folder.SeqID())},
        {"Visible", "True"},
        {"Closed", "True"},
        {"Transparency", "77"},
        {"Projected", folder.Projected() ? "True" : "False"},
        {"IndividualProjection", "False"},
    };
    for (const auto& c : getters) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CallByName(*state, c.Name).Value().AsString(), c.Expected);
    }
    EXPECT_EQ(state->Transparency().Value(), 77);
    EXPECT_TRUE(state->Closed().Value());
    EXPECT_EQ(state->Assembly().Value().get(), twin.get());
    EXPECT_EQ(state->Projection().Value(), nullptr); // none stored
    EXPECT_EQ(state->ClipRegion().Value(), nullptr); // an empty region is not stored

    // Apply and WillChange take the layer as its twin.
    ComPtr<IFolderLayer> layer = Com(folder);
    folder.SetTransparency(10);
    EXPECT_TRUE(state->WillChange(layer).Value());
    // The folder still differs here (10 against 77), so this false comes from the nil argument
    // alone.
    EXPECT_FALSE(state->WillChange(nullptr).Value());
    state->Apply(nullptr).Check(); // nothing
    EXPECT_EQ(folder.Transparency(), 10);
    CallByName(*state, "Apply", {VariantFromInterface(layer)}).Value();
    EXPECT_EQ(folder.Transparency(), 77);
    EXPECT_FALSE(state->WillChange(layer).Value());
    folder.SetTransparency(5);
    // Remember works the other way from Apply: the state goes from 77 to 5 to match the folder.
    state->Remember(layer).Check();
    EXPECT_EQ(state->Transparency().Value(), 5);
}

TEST_F(AssemblyTwins, TwinsOfADeletedAssemblyAnswerNeutrally)
{
    AddFolder("Папка 1");
    TAssembly& assembly = Page().AddAssembly();
    assembly.Remember(AllAssemblyParameters);
    ComPtr<IAssembly> twin = Com(assembly);
    // Must be fetched before the deletion, since afterwards the assembly's twin hands out nil
    // instead of a state.
    ComPtr<IAssemblyLayerState> state = twin->LayerStates(0).Value();
    Page().DeleteAssembly(0);

    EXPECT_EQ(twin->Caption().Value(), "");
    EXPECT_EQ(twin->Description().Value(), "");
    EXPECT_EQ(twin->ImageIndex().Value(), 0);
    EXPECT_EQ(twin->LayerStateCount().Value(), 0);
    // Index 0 succeeds with nil here, whereas an index past the end fails while the assembly
    // lives.
    EXPECT_EQ(twin->LayerStates(0).Value(), nullptr);
    EXPECT_EQ(twin->Parameters().Value(), 0);
    EXPECT_EQ(twin->Composition().Value(), nullptr);
    EXPECT_FALSE(twin->WillChange(Com(*Composition)).Value());
    EXPECT_TRUE(twin->Apply().Succeeded());
    EXPECT_TRUE(twin->Remember(1).Succeeded());
    EXPECT_TRUE(twin->SetCaption("x").Succeeded());

    EXPECT_EQ(state->Assembly().Value(), nullptr);
    EXPECT_EQ(state->LayerSeqId().Value(), 0);
    EXPECT_FALSE(state->Visible().Value());
    EXPECT_FALSE(state->Closed().Value());
    EXPECT_EQ(state->Transparency().Value(), 0);
    EXPECT_EQ(state->ClipRegion().Value(), nullptr);
    EXPECT_EQ(state->Projection().Value(), nullptr);
    // The root folder is a live layer, so the neutral answer is due to the deleted assembly and
    // not to the argument.
    EXPECT_FALSE(state->WillChange(Com(Root())).Value());
    EXPECT_TRUE(state->Apply(Com(Root())).Succeeded());
}

} // namespace ovl::test
