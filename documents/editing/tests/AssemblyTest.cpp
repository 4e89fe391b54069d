// Assemblies of layer states: what they remember, whether they would change
// a page, applying them as one undo step, and their stored form.

#include "documents/states/Assembly.h"

#include "base/streams/PropertyStream.h"
#include "documents/editing/LayeredContainer.h"
#include "documents/layers/LayerClipRegion.h"
#include "documents/tests/LayerFixture.h"
#include "figures/UndoManager.h"
#include "mapview/MapViewUnit.h"
#include "projections/Projection.h"
#include "projections/ProjectionRegistry.h"
#include "shapes/figures/ShapeMultipart.h"

#include <QApplication>

#include <functional>

namespace ovl::test {
namespace {

std::unique_ptr<TProjection> NewProjection(const char* name)
{
    // EXPECT is used because ASSERT cannot leave a function that returns a value; an unknown name
    // fails the test and gives null.
    const auto projectionClass = ProjectionClasses().FindProjectionClass(name);
    EXPECT_NE(projectionClass, nullptr) << name;
    return projectionClass != nullptr ? projectionClass->Create() : nullptr;
}

constexpr TAssemblyParameters Only(TAssemblyParameter parameter)
{
    // The parameter is a bit number, not a mask: number 3 gives the set 8.
    return TAssemblyParameters(1U << parameter);
}

void SetSquareClip(TCompositionLayer& layer, double size)
{
    // The corners run round from the origin: size 5 gives (0, 0), (5, 0), (5, 5), (0, 5).
    layer.ClipRegion().Region().SetAllPoints({{0, 0}, {size, 0}, {size, size}, {0, size}});
}

// A page with a folder holding a and b, and c beside the folder at the root. The tests count on
// this order: layer states come as folder, a, b, c, with indices 0 to 3.
class AssemblyTest : public LayerFixture {
protected:
    AssemblyTest()
    {
        Folder = &AddFolder("папка");
        A = &AddProbe("a", Folder);
        B = &AddProbe("b", Folder);
        C = &AddProbe("c");
    }
    // Saves the assembly to memory and loads it into a new one. The copy is made for the same
    // page, so it can be compared with the live layers, but it belongs to the caller and is not
    // added to the page's list.
    std::unique_ptr<TAssembly> ReadBack(const TAssembly& assembly)
    {
        auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
        assembly.SaveTo(*stream);
        // Reading starts from the root again after the writing.
        stream->OpenRoot();
        auto copy = std::make_unique<TAssembly>(Page());
        copy->LoadFrom(*stream);
        return copy;
    }

    // Plain pointers that the fixture does not delete; a test that deletes a layer must not use
    // its pointer afterwards.
    TFolderLayer* Folder;
    TProbeLayer* A;
    TProbeLayer* B;
    TProbeLayer* C;
};

TEST_F(AssemblyTest, AnEmptySetRemembersEverythingWithoutAView)
{
    auto& assembly = Page().AddAssembly();
    EXPECT_EQ(assembly.Caption(), "Собрание");
    EXPECT_EQ(assembly.ImageIndex(), 2624);
    assembly.Remember(0);
    // An empty set passed to Remember means all parameters: 1023 is ten bits set, 0 to 9.
    EXPECT_EQ(assembly.Parameters(), 1023);
    // With no view to ask, the centre stays at zero, both scales at 1 and the current layer at -1.
    EXPECT_EQ(assembly.ViewCenter().X, 0);
    EXPECT_EQ(assembly.ViewCenter().Y, 0);
    EXPECT_EQ(assembly.ViewScale(), 1);
    EXPECT_EQ(assembly.ScaleXY(), 1);
    EXPECT_EQ(assembly.CurrentLayerId(), -1);
    ASSERT_EQ(assembly.LayerStateCount(), 4);
    const int root = Root().SeqID();
    using Pair = TAssembly::TLayerTreePair;
    // Each pair is parent id, then layer id. A folder's children follow it before its next
    // sibling, which puts c last.
    EXPECT_EQ(assembly.LayerTree(), (std::vector<Pair>{{root, Folder->SeqID()},
                                                       {Folder->SeqID(), A->SeqID()},
                                                       {Folder->SeqID(), B->SeqID()},
                                                       {root, C->SeqID()}}));
    EXPECT_EQ(assembly.Index(), 0);
    EXPECT_FALSE(assembly.WillChange(Composition.get()));
    EXPECT_FALSE(assembly.WillChange(nullptr));
}

// Each parameter alone: a change of its part is seen, undone by Apply, and
// a change of another part is not.
TEST_F(AssemblyTest, EveryParameterIsSeenAppliedAndKeptApart)
{
    auto projection = NewProjection("TConformalCylinderProjection");
    struct Case {
        const char* name;
        TAssemblyParameter parameter;
        std::function<void()> change;
        std::function<bool()> asRemembered;
    };
    // The checks on the right describe the fixture's starting state: a visible, expanded, opaque,
    // without a clip region and first in its folder. The cases share the same layers, so each one
    // relies on Apply having undone the change of the case before.
    const Case cases[] = {
        {"visible", apVisible, [&] { A->SetVisible(false); }, [&] { return A->Visible(); }},
        {"closed", apClosed, [&] { A->SetLegendExpanded(false); },
         [&] { return A->LegendExpanded(); }},
        {"transparency", apTransparency, [&] { A->SetTransparency(77); },
         [&] { return A->Transparency() == 0; }},
        {"clip region", apClipRegion, [&] { SetSquareClip(*A, 5); },
         [&] { return A->ClipRegion().IsEmpty(); }},
        {"projection", apProjection, [&] { Folder->SetProjection(projection.get()); },
         [&] { return Folder->Projection() == nullptr; }},
        {"layer tree", apLayerTree, [&] { A->SetParent(&Root(), 0); },
         [&] { return A->Parent() == Folder && A->GetIndex() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAssembly assembly(Page());
        assembly.Remember(Only(c.parameter));
        // A part the assembly does not take is neither seen nor changed.
        C->SetTransparency(c.parameter == apTransparency ? 0 : 5);
        EXPECT_FALSE(assembly.WillChange(Composition.get()));
        c.change();
        EXPECT_TRUE(assembly.WillChange(Composition.get()));
        assembly.Apply();
        EXPECT_TRUE(c.asRemembered());
        EXPECT_FALSE(assembly.WillChange(Composition.get()));
        // The 5 set after Remember must survive Apply. In the transparency case c stays at 0, as a
        // 5 there would itself be a change the assembly sees.
        EXPECT_EQ(C->Transparency(), c.parameter == apTransparency ? 0 : 5);
        C->SetTransparency(0);
    }
}

TEST_F(AssemblyTest, ApplyingSkipsLayersThatAreGone)
{
    TAssembly assembly(Page());
    assembly.Remember(Only(apVisible));
    A->SetVisible(false);
    C->SetVisible(false);
    // The assembly still holds a state for a. That state comes before the one of c, so stopping at
    // the missing layer would leave c hidden.
    delete A;
    assembly.Apply();
    EXPECT_TRUE(C->Visible());
    EXPECT_TRUE(B->Visible());
}

TEST_F(AssemblyTest, ARegionDrawnLaterIsClearedByAStateWithoutOne)
{
    TAssembly assembly(Page());
    // No region is a remembered state too: Apply has to clear the later square, not pass over the
    // layer for having nothing stored.
    assembly.Remember(Only(apClipRegion));
    SetSquareClip(*B, 10);
    assembly.Apply();
    EXPECT_TRUE(B->ClipRegion().IsEmpty());
}

TEST_F(AssemblyTest, UndoAfterApplyPutsBackTheWholeStateAtOnce)
{
    auto projection = NewProjection("TConformalCylinderProjection");
    TAssembly assembly(Page());
    assembly.Remember(0);
    A->SetVisible(false);
    A->SetTransparency(100);
    A->SetLegendExpanded(false);
    SetSquareClip(*A, 5);
    Folder->SetProjection(projection.get());
    C->SetParent(Folder, 0);
    auto* undo = Composition->UndoManager();
    // The changes above may have left steps of their own; clearing them makes the count of 1 below
    // speak for Apply alone.
    undo->Clear();

    assembly.Apply();
    EXPECT_TRUE(A->Visible());
    EXPECT_EQ(A->Transparency(), 0);
    EXPECT_TRUE(A->LegendExpanded());
    EXPECT_TRUE(A->ClipRegion().IsEmpty());
    EXPECT_EQ(Folder->Projection(), nullptr);
    EXPECT_EQ(C->Parent(), &Root());
    EXPECT_EQ(undo->GetUndoCount(), 1);
    EXPECT_EQ(undo->GetUndoCaption(0), SUndoApplyAssembly);

    // Undo leads back to the altered state, not to the remembered one, and c must return to index
    // 0 of the folder as well as to the folder itself.
    undo->Undo(1);
    EXPECT_FALSE(A->Visible());
    EXPECT_EQ(A->Transparency(), 100);
    EXPECT_FALSE(A->LegendExpanded());
    EXPECT_FALSE(A->ClipRegion().IsEmpty());
    ASSERT_NE(Folder->Projection(), nullptr);
    // Projections are compared by value, as the layer need not hold the very object it was given.
    EXPECT_TRUE(Folder->Projection()->IsEqualTo(projection.get()));
    EXPECT_EQ(C->Parent(), Folder);
    EXPECT_EQ(C->GetIndex(), 0);

    undo->Redo(1);
    EXPECT_TRUE(A->Visible());
    EXPECT_EQ(C->Parent(), &Root());
}

TEST_F(AssemblyTest, StatesAndTheTreeAreWrittenAndReadBack)
{
    auto projection = NewProjection("TConformalCylinderProjection");
    Folder->SetProjection(projection.get());
    Folder->SetProjected(true);
    SetSquareClip(*B, 10);
    B->SetTransparency(9);
    B->SetVisible(false);
    B->SetLegendExpanded(false);
    auto& assembly = Page().AddAssembly();
    assembly.SetCaption("Вечер");
    assembly.SetDescription("для печати");
    assembly.Remember(0);
    auto copy = ReadBack(assembly);
    EXPECT_EQ(copy->Caption(), "Вечер");
    EXPECT_EQ(copy->Description(), "для печати");
    EXPECT_EQ(copy->Parameters(), 1023);
    EXPECT_EQ(copy->CurrentLayerId(), -1);
    EXPECT_EQ(copy->LayerTree(), assembly.LayerTree());
    ASSERT_EQ(copy->LayerStateCount(), 4);
    // Index 0 is the folder and index 2 is b, in the order of the tree.
    const auto& folder = copy->LayerStates(0);
    ASSERT_NE(folder.Projection(), nullptr);
    EXPECT_TRUE(folder.Projection()->IsEqualTo(projection.get()));
    EXPECT_TRUE(folder.Projected());
    const auto& b = copy->LayerStates(2);
    EXPECT_EQ(b.LayerSeqId(), B->SeqID());
    ASSERT_NE(b.ClipRegion(), nullptr);
    EXPECT_TRUE(b.ClipRegion()->IsEqualTo(&B->ClipRegion()));
    EXPECT_EQ(b.Transparency(), 9);
    EXPECT_FALSE(b.Visible());
    EXPECT_FALSE(b.LegendExpanded());
    // Nothing on the page has changed since Remember, so a difference here would mean that
    // something was lost in the stored form.
    EXPECT_FALSE(copy->WillChange(Composition.get()));

    // The document keeps the page's assemblies.
    auto document = RoundTrip();
    // The count is asserted, since the lines below index the first assembly.
    ASSERT_EQ(document->ActivePage()->AssemblyCount(), 1);
    EXPECT_EQ(document->ActivePage()->Assemblies(0).Caption(), "Вечер");
    EXPECT_EQ(document->ActivePage()->Assemblies(0).LayerStateCount(), 4);
}

TEST_F(AssemblyTest, TheTreeIsStoredAsLittleEndianPairs)
{
    TAssembly assembly(Page());
    assembly.Remember(Only(apLayerTree));
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    assembly.SaveTo(*stream);
    stream->OpenRoot();
    const int root = Root().SeqID();
    const int folder = Folder->SeqID();
    // The expected bytes hold each id in one byte followed by three zeros, which works only for
    // ids below 256.
    ASSERT_LT(C->SeqID(), 256);
    const std::vector<std::uint8_t> golden = {
        std::uint8_t(root),   0, 0, 0, std::uint8_t(folder),     0, 0, 0,
        std::uint8_t(folder), 0, 0, 0, std::uint8_t(A->SeqID()), 0, 0, 0,
        std::uint8_t(folder), 0, 0, 0, std::uint8_t(B->SeqID()), 0, 0, 0,
        std::uint8_t(root),   0, 0, 0, std::uint8_t(C->SeqID()), 0, 0, 0};
    // Four pairs of two 4-byte ids make 32 bytes.
    ASSERT_EQ(stream->GetItemSize("LayerTree"), 32);
    std::vector<std::uint8_t> bytes(32);
    ASSERT_TRUE(stream->ReadBinary("LayerTree", bytes.data(), 32));
    EXPECT_EQ(bytes, golden);

    // A block whose size is no multiple of 8 is read as far as whole pairs go.
    auto odd = Formats.CreateMemoryPropertyStream("", nullptr);
    // Twelve bytes are one whole pair of 8 and half of another. The stream holds no other item, so
    // loading also has to cope with everything else being absent.
    odd->WriteBinary("LayerTree", golden.data(), 12);
    odd->OpenRoot();
    TAssembly copy(Page());
    copy.LoadFrom(*odd);
    ASSERT_EQ(copy.LayerTree().size(), 0U) << "a read of 8 of 12 stored bytes fails whole";
}

// Adds a shown view of the composition, so that the centre, the scales and the current layer have
// something to be read from and applied to.
class AssemblyViewTest : public AssemblyTest {
protected:
    void SetUp() override
    {
        ViewUnit.Initialize(nullptr);
        // The view is built on the unit, which is therefore initialised first and, in TearDown,
        // finalised only after the view is gone.
        View = std::make_unique<TLayeredContainer>(ViewUnit);
        View->SetBorderStyle(bsNone);
        View->SetScrollBars(ssNone);
        View->SetAllowScaleXY(true);
        View->resize(200, 100);
        View->show();
        // Lets the resize and show events through before the zoom, which depends on the size of
        // the view.
        QApplication::processEvents();
        View->SetComposition(Composition.get());
        View->ZoomToPoint(2, 1, {50, 50}, asNone);
    }
    void TearDown() override
    {
        View.reset();
        ViewUnit.Finalize();
    }
    void Settle()
    {
        // Handling one event may post another, so a single pass may not be enough; the fixed count
        // keeps the wait bounded.
        for (int i = 0; i < 200; ++i)
            QApplication::processEvents();
    }

    // Declared before View so that it is also destroyed after it.
    TMapViewUnit ViewUnit;
    std::unique_ptr<TLayeredContainer> View;
};

TEST_F(AssemblyViewTest, TheViewAndTheCurrentLayerAreRememberedAndApplied)
{
    View->SetCurrentLayer(B);
    auto& assembly = Page().AddAssembly();
    assembly.Remember(0);
    EXPECT_EQ(assembly.CurrentLayerId(), B->SeqID());
    EXPECT_DOUBLE_EQ(assembly.ViewScale(), 2);
    EXPECT_FALSE(assembly.WillChange(Composition.get()));

    // Only the ratio differs: seen, also with the tree remembered and unchanged.
    View->ZoomToPoint(2, 1.5, View->VisibleFlatCenter(), asNone);
    EXPECT_TRUE(assembly.WillChange(Composition.get()));
    assembly.Apply();
    Settle();
    EXPECT_NEAR(View->ScaleXY(), 1, 1e-9);

    View->SetCurrentLayer(C);
    View->ZoomToPoint(8, 1, {0, 0}, asNone);
    int refreshes = 0;
    // Set only after the first Apply, so that the count covers the second one; other refresh modes
    // add 0.
    View->OnRefreshLegend = [&](TLayeredContainer&, TRefreshLegendsMode mode, TObject*, int) {
        refreshes += mode == rlmFull;
    };
    assembly.Apply();
    // Events are worked off before the checks, so that effects of Apply which arrive through the
    // event queue are counted too.
    Settle();
    EXPECT_EQ(View->CurrentLayer(), B);
    EXPECT_NEAR(View->ViewScale(), 2, 1e-9);
    EXPECT_NEAR(View->VisibleFlatCenter().X, assembly.ViewCenter().X, 1e-6);
    // At least one full refresh is required; the exact number is left open.
    EXPECT_GE(refreshes, 1);
    EXPECT_FALSE(assembly.WillChange(Composition.get()));
}

} // namespace
} // namespace ovl::test
