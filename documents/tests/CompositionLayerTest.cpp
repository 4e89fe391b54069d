/*
 * Drives a layer tree through the fixture's composition, whose page has one root folder. Each test
 * builds its own folders and probe layers under that root, changes them and checks what comes out:
 * state, stored data, undo, clip, transformation steps or log text. Much of it concerns settings
 * that reach down the tree, since a folder's visibility, transparency, scale range, projection and
 * clip region also bear on its children. Tests that listen to the process log set a hook and
 * remove it before the list it fills goes out of scope.
 */
#include "base/Log.h"
#include "base/streams/PropertyStream.h"
#include "datafiles/DataClient.h"
#include "datafiles/FileManager.h"
#include "documents/composition/CompositionPaintTransformator.h"
#include "documents/layers/CompositionLayerAffine.h"
#include "documents/layers/CompositionLayerGui.h"
#include "documents/layers/LayerAffineTransformationStep.h"
#include "documents/layers/LayerClipRegion.h"
#include "documents/layers/LayerProjectionTransformationStep.h"
#include "documents/tests/LayerFixture.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/core/CompositionCache.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/ui/DialogService.h"
#include "projections/Projection.h"
#include "projections/ProjectionRegistry.h"
#include "shapes/figures/ShapeMultipart.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {
namespace {

using CompositionLayerTest = LayerFixture;

// The names of the items of the stream's current directory.
std::vector<std::string> ItemNames(TPropertyStream& stream)
{
    std::vector<std::string> names;
    auto items = stream.GetEnumerator();
    while (items->MoveNext())
        names.push_back(items->Current());
    // Sorted, so that a comparison does not depend on the order in which the stream lists its
    // items.
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<TProjection> MakeProjection(const char* name)
{
    const auto projectionClass = ProjectionClasses().FindProjectionClass(name);
    // EXPECT is used because ASSERT cannot leave a function that returns a value. After a failed
    // lookup the caller gets null.
    EXPECT_NE(projectionClass, nullptr) << name;
    return projectionClass != nullptr ? projectionClass->Create() : nullptr;
}

TEST_F(CompositionLayerTest, ANewLayerHasTheDefaultsAndNoIdUntilAsked)
{
    auto& layer = AddProbe("Слой");
    EXPECT_EQ(layer.Caption(), "Слой");
    EXPECT_TRUE(layer.Visible());
    EXPECT_TRUE(layer.Editable());
    EXPECT_TRUE(layer.Printable());
    EXPECT_EQ(layer.Transparency(), 0);
    EXPECT_EQ(layer.MinDrawScale(), 1e-6);
    EXPECT_EQ(layer.MaxDrawScale(), 1e6);
    EXPECT_FALSE(layer.ScaleCheck());
    EXPECT_EQ(layer.IndividualGridSizeX(), 1);
    EXPECT_EQ(layer.IndividualGridSizeY(), 1);
    EXPECT_EQ(layer.IndividualGridType(), cgtCrossesBeneath);
    EXPECT_EQ(layer.IndividualGridColor(), TColor(0x808080));
    EXPECT_TRUE(layer.ClipRegion().IsEmpty());
    EXPECT_TRUE(layer.Affine().IsIdentity());
    // SeqID just reads the number, 0 meaning none given yet, while GetSeqID gives one at the first
    // call.
    EXPECT_EQ(layer.SeqID(), 0);
    const int first = Composition->CurSeqID();
    EXPECT_EQ(layer.GetSeqID(), first);
    EXPECT_EQ(layer.GetSeqID(), first) << "an id is given once";
    // Two calls of GetSeqID moved the composition's counter by one.
    EXPECT_EQ(Composition->CurSeqID(), first + 1);
    EXPECT_EQ(layer.Gui().LayerType(), "слой");
    EXPECT_EQ(AddFolder("Папка").Gui().LayerType(), "слой")
        << "the view library gives folders their own interface";
}

TEST_F(CompositionLayerTest, ANewLayerStoresCaptionSeqIdAndProjectedOnly)
{
    auto& layer = AddProbe("Слой");
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    layer.SaveTo(*stream);
    stream->OpenRoot();
    // Values that still have their defaults are not written. SeqID is there although nobody asked
    // for it, so saving gives the layer its number.
    EXPECT_EQ(ItemNames(*stream), (std::vector<std::string>{"Caption", "Projected", "SeqID"}));

    // An empty directory reads the caption's default and Projected false.
    auto empty = Formats.CreateMemoryPropertyStream("", nullptr);
    // The caption differs from the default, so reading "Слой" afterwards proves that the load has
    // set it.
    auto& loaded = AddProbe("другой");
    auto mode = cemInteractive;
    loaded.LoadFrom(*empty, mode);
    EXPECT_EQ(loaded.Caption(), "Слой");
    EXPECT_FALSE(loaded.Projected());
}

TEST_F(CompositionLayerTest, AFolderStateFollowsItsChildren)
{
    struct Case {
        const char* Name;
        bool FolderVisible;
        std::vector<bool> Children;
        TLayerVisibleState Expected;
    };
    // Mixed children gray the folder. One without children is unchecked, and so is a hidden one,
    // even with both children on.
    const Case cases[] = {
        {"empty", true, {}, lvsUnchecked},
        {"all on", true, {true, true}, lvsChecked},
        {"one off", true, {true, false}, lvsGrayed},
        {"all off", true, {false, false}, lvsUnchecked},
        {"hidden folder", false, {true, true}, lvsUnchecked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto& folder = AddFolder(c.Name);
        folder.SetVisible(c.FolderVisible);
        // The probes may share the caption "x", as the state depends on their visibility alone.
        for (bool visible : c.Children)
            AddProbe("x", &folder).SetVisible(visible);
        EXPECT_EQ(folder.GetVisibleState(), c.Expected) << c.Name;
    }
    // A grayed child folder makes its parent grayed.
    auto& outer = AddFolder("внешняя");
    auto& inner = AddFolder("внутренняя", &outer);
    AddProbe("on", &inner);
    AddProbe("off", &inner).SetVisible(false);
    // The inner folder is grayed by one child on and one off, and the outer one, which holds
    // nothing else, takes that state over.
    EXPECT_EQ(outer.GetVisibleState(), lvsGrayed);
    // Under a hidden folder a visible layer is unchecked in the tree.
    auto& hidden = AddFolder("скрытая");
    auto& child = AddProbe("ребёнок", &hidden);
    hidden.SetVisible(false);
    // The child's own flag is still on; the valid state takes the hidden folder into account.
    EXPECT_EQ(child.GetValidVisibleState(), lvsUnchecked);
    EXPECT_EQ(child.GetLayerStateIndex(), 3);
    hidden.SetVisible(true);
    // The child was not touched in between: showing the folder again is enough to bring the index
    // back from 3 to 1.
    EXPECT_EQ(child.GetLayerStateIndex(), 1);
}

TEST_F(CompositionLayerTest, UsedTransparencyCombinesTheFolders)
{
    struct Case {
        const char* Name;
        std::uint8_t Folder;
        bool FolderVisible;
        std::uint8_t Layer;
        bool LayerVisible;
        int Expected;
    };
    // 0 is opaque and 255 fully transparent. The opacities are multiplied, so 100 over 0 gives 255
    // - 155 * 255 / 255 = 100, and a folder at 255 hides whatever the layer has. The result is
    // rounded, not cut: 191.75 becomes 192. An invisible folder or layer counts as 255.
    const Case cases[] = {
        // 255 - 127 * 127 / 255 = 191.75
        {"both half", 128, true, 128, true, 192},
        {"opaque", 0, true, 0, true, 0},
        {"folder only", 100, true, 0, true, 100},
        {"invisible folder", 0, false, 0, true, 255},
        {"invisible layer", 0, true, 0, false, 255},
        {"fully transparent folder", 255, true, 10, true, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto& folder = AddFolder(c.Name);
        folder.SetTransparency(c.Folder);
        folder.SetVisible(c.FolderVisible);
        auto& layer = AddProbe("x", &folder);
        layer.SetTransparency(c.Layer);
        layer.SetVisible(c.LayerVisible);
        EXPECT_EQ(layer.UsedTransparency(), c.Expected) << c.Name;
    }
}

TEST_F(CompositionLayerTest, CanShowChecksVisibilityTransparencyAndScale)
{
    auto& folder = AddFolder("папка");
    auto& layer = AddProbe("слой", &folder);
    layer.SetScaleCheck(true);
    layer.SetDrawScaleRange(1, 10);
    // The view scales are 20, 20 and 10 against a layer range of 1 to 10. The first two differ in
    // the unit alone, which decides whether the scale is tested.
    TPaintFlatTransformator known({0, 0, 100, 100}, {0, 0}, 20, 1, 1, muMeters);
    TPaintFlatTransformator unknown({0, 0, 100, 100}, {0, 0}, 20, 1, 1, muUnknown);
    TPaintFlatTransformator inside({0, 0, 100, 100}, {0, 0}, 10, 1, 1, muMeters);
    // Set by CanShow: true when the scale range is what keeps the layer from being shown.
    bool restricted = false;
    EXPECT_FALSE(layer.CanShow(&known, false, &restricted));
    EXPECT_TRUE(restricted);
    EXPECT_TRUE(layer.CanShow(&unknown, false, &restricted)) << "no flat unit: no scale test";
    EXPECT_FALSE(restricted);
    EXPECT_TRUE(layer.CanShow(&inside, false, &restricted)) << "the bounds are inclusive";
    // Without a transformator there is no scale to test, so the range cannot refuse the layer.
    EXPECT_TRUE(layer.CanShow(nullptr, false, &restricted));

    layer.SetTransparency(255);
    EXPECT_FALSE(layer.CanShow(nullptr, true, &restricted));
    // Full transparency refuses the layer too, but that is not a matter of scale, so the flag is
    // false.
    EXPECT_FALSE(restricted);
    layer.SetTransparency(0);
    // A folder's scale range stops its children.
    layer.SetScaleCheck(false);
    folder.SetScaleCheck(true);
    folder.SetDrawScaleRange(100, 200);
    EXPECT_FALSE(layer.CanShow(&known, true, &restricted));
    EXPECT_TRUE(restricted);
    folder.SetVisible(false);
    // A hidden folder stops the child even when no scale can be tested.
    EXPECT_FALSE(layer.CanShow(nullptr, true, &restricted));
}

TEST_F(CompositionLayerTest, AChildTakesItsFolderProjectionUnlessItHasItsOwn)
{
    auto projection = MakeProjection("TConformalCylinderProjection");
    auto& folder = AddFolder("папка");
    // Setting a projection does not put it to use: the folder goes on asking its parent until
    // SetIndividualProjection(true).
    folder.SetProjection(projection.get());
    auto& inner = AddFolder("вложенная", &folder);
    EXPECT_EQ(folder.GetValidProjection(), nullptr) << "the root's (none) until it is its own";
    folder.SetIndividualProjection(true);
    ASSERT_NE(folder.GetValidProjection(), nullptr);
    EXPECT_NE(folder.GetValidProjection(), projection.get()) << "the folder keeps a copy";
    // The inner folder has no projection of its own, so it returns the very same object as its
    // folder, not another copy.
    EXPECT_EQ(inner.GetValidProjection(), folder.GetValidProjection());
    // A feature layer takes no projection of its own, nor its folder's.
    EXPECT_EQ(AddProbe("данные", &inner).GetValidProjection(), nullptr);

    inner.SetIndividualProjection(true);
    // Being individual cuts the inner folder off from the outer one's projection, even though it
    // has nothing to put in its place.
    EXPECT_EQ(inner.GetValidProjection(), nullptr) << "its own, even when none";
    TTransformationSteps steps;
    Composition->AddTransformationSteps(&inner, steps);
    // Steps that change nothing are left out: there is no projection to apply, and the transforms
    // on the way up are still identities.
    EXPECT_TRUE(steps.empty());

    inner.SetIndividualProjection(false);
    folder.SetProjected(false);
    EXPECT_EQ(inner.GetValidProjection(), nullptr) << "an unprojected folder stops the chain";
}

TEST_F(CompositionLayerTest, AProjectionThatDrawsNothingIsLoggedWithItsReason)
{
    auto projection = MakeProjection("TConformalCylinderProjection");
    Root().SetCaption("Корень");
    struct Case {
        const char* Name;
        // A function rather than a layer, so that each tree is built when its case runs.
        std::function<TCompositionLayer&()> Make;
        std::string Logged; // empty: the projection draws, nothing is logged
    };
    // The first four cases have different reasons for not drawing, and the text names the layer or
    // folder responsible. The last two draw and must stay silent; the root needs no individual
    // projection for that.
    const Case cases[] = {
        {"a feature layer", [&]() -> TCompositionLayer& { return AddProbe("Дороги"); },
         "Проекция слоя \"Дороги\" не применяется: слои класса TProbeLayer не проецируются"},
        {"a folder that takes its folder's",
         [&]() -> TCompositionLayer& { return AddFolder("Реки"); },
         "Проекция слоя \"Реки\" не применяется: слой без собственной проекции проецируется "
         "проекцией папки \"Корень\""},
        {"an unprojected folder",
         [&]() -> TCompositionLayer& {
             auto& folder = AddFolder("Озёра");
             folder.SetIndividualProjection(true);
             folder.SetProjected(false);
             return folder;
         },
         "Проекция слоя \"Озёра\" не применяется: проецирование слоя выключено"},
        {"a folder in an unprojected one",
         [&]() -> TCompositionLayer& {
             auto& outer = AddFolder("Вода");
             outer.SetProjected(false);
             // This folder would draw with its own projection; the outer one's switch stops it, so
             // the message names "Вода".
             auto& inner = AddFolder("Пруды", &outer);
             inner.SetIndividualProjection(true);
             return inner;
         },
         "Проекция слоя \"Пруды\" не применяется: выключено проецирование папки \"Вода\""},
        {"a folder with its own",
         [&]() -> TCompositionLayer& {
             auto& folder = AddFolder("Горы");
             folder.SetIndividualProjection(true);
             return folder;
         },
         ""},
        {"the page's root", [&]() -> TCompositionLayer& { return Root(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Made before the hook is set, so the list holds just what SetProjection logs.
        auto& layer = c.Make();
        std::vector<std::pair<std::string, TLogPrecision>> logged;
        ProcessLog().SetHook([&](const std::string& text, TLogPrecision level) {
            logged.emplace_back(text, level);
        });
        layer.SetProjection(projection.get());
        layer.SetProjection(nullptr); // removing one says nothing
        // The hook refers to a list that lives for one round of the loop.
        ProcessLog().SetHook({});
        if (c.Logged.empty()) {
            // The streamed part is evaluated on failure alone, when the list has a first entry.
            EXPECT_TRUE(logged.empty()) << logged.front().first;
            continue;
        }
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].first, c.Logged);
        EXPECT_EQ(logged[0].second, lpNone) << "at the level that is always written";
    }
}

TEST_F(CompositionLayerTest, AProjectionLeftIdleLaterOrReadIdleIsLogged)
{
    auto projection = MakeProjection("TConformalCylinderProjection");
    Root().SetCaption("Корень");
    Root().SetProjected(true);
    Root().SetProjection(projection.get());
    // The folder has its own projection but lies under the root, so switching off the root's
    // projecting stops both.
    auto& rivers = AddFolder("Реки");
    rivers.SetIndividualProjection(true);
    rivers.SetProjection(projection.get());
    std::vector<std::string> logged;
    ProcessLog().SetHook([&](const std::string& text, TLogPrecision level) {
        // Drops what is logged at higher levels, leaving the messages that are written at any
        // setting.
        if (level <= lpNone)
            logged.push_back(text);
    });
    // The order counts in the comparison: the root comes first, then the folder below it.
    const std::vector<std::string> idle = {
        "Проекция слоя \"Корень\" не применяется: проецирование слоя выключено",
        "Проекция слоя \"Реки\" не применяется: выключено проецирование папки \"Корень\""};
    // The root's projection switched off leaves both idle, each said once.
    Root().SetProjected(false);
    // The second call changes nothing and must not repeat the messages.
    Root().SetProjected(false);
    EXPECT_EQ(logged, idle);
    logged.clear();
    Root().SetProjected(true);
    EXPECT_TRUE(logged.empty()) << "drawing again says nothing";
    // The folder still holds a projection, but without the individual flag the root's is used for
    // it, so its own becomes idle.
    rivers.SetIndividualProjection(false);
    EXPECT_EQ(logged, std::vector<std::string>{"Проекция слоя \"Реки\" не применяется: слой без "
                                               "собственной проекции проецируется проекцией "
                                               "папки \"Корень\""});
    // Brings back the state in which both are idle, so that the file is saved that way.
    rivers.SetIndividualProjection(true);
    Root().SetProjected(false);

    // A document read in that state says so too.
    TestFolder folder;
    Composition->SaveAsToFile(folder / "idle.map");
    // Forgets the messages of the two setters above, so that what follows comes from reading the
    // file.
    logged.clear();
    TLayeredComposition read(Unit);
    read.LoadFromFile(folder / "idle.map");
    ProcessLog().SetHook({});
    EXPECT_EQ(logged, idle);
}

TEST_F(CompositionLayerTest, DuplicatesNumberTheirCopies)
{
    auto& roads = AddProbe("Дороги");
    // Set before copying, to show that a copy takes the transform along.
    roads.Affine().SetOffsetX(5);
    auto* copy1 = roads.Duplicate();
    auto* copy2 = copy1->Duplicate();
    auto* copy3 = copy2->Duplicate();
    EXPECT_EQ(copy1->Caption(), "Дороги (копия)");
    // A copy of a copy gets a number instead of a second suffix: "(копия)", then "(копия 1)", then
    // "(копия 2)".
    EXPECT_EQ(copy2->Caption(), "Дороги (копия 1)");
    EXPECT_EQ(copy3->Caption(), "Дороги (копия 2)");
    EXPECT_EQ(copy1->Parent(), &Root());
    // Each copy is placed right after its source, so the third stands at index 3, behind the
    // original and two copies.
    EXPECT_EQ(copy3->GetIndex(), 3);
    EXPECT_EQ(copy1->Affine().OffsetX(), 5);
    // Ids stay unique: a copy gets its own rather than the one of its source.
    EXPECT_NE(copy1->GetSeqID(), roads.GetSeqID());
    EXPECT_NE(copy2->GetSeqID(), copy1->GetSeqID());
}

TEST_F(CompositionLayerTest, MakeUniqueCaptionTakesTheFirstFreeNumber)
{
    struct Case {
        std::vector<const char*> Others;
        const char* Caption;
        const char* Expected;
    };
    // A free caption is kept as it is. A taken one loses its number and gets the lowest free one
    // from 1 up, so a second "Слой 3" becomes "Слой 1" and not "Слой 4". Case is ignored: "слой 1"
    // also takes the 1. In the last case "Слой2" has no space and takes nothing, so 3 is the first
    // free number.
    const Case cases[] = {
        {{"Слой 3"}, "Слой 3", "Слой 1"},
        {{"Слой 3", "слой 1"}, "Слой 3", "Слой 2"},
        {{"Реки"}, "Дороги", "Дороги"},
        {{"дороги"}, "Дороги", "Дороги 1"},
        // Only the number's own digits count: leading zeros, a tail or a
        // number past any the page could need take nothing.
        {{"Слой 3", "Слой 01", "Слой 1 ", "Слой 1а"}, "Слой 3", "Слой 1"},
        {{"Слой", "Слой 1", "Слой 99999999999999999999", "Слой 2"}, "Слой", "Слой 3"},
        {{"Слой 1", "Слой 2", "Слой2"}, "Слой 2", "Слой 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        // Captions left from the previous case would count as taken.
        Root().Clear();
        for (const char* other : c.Others)
            AddProbe(other);
        // Added under a caption that clashes with none of the others, then renamed.
        auto& layer = AddProbe("временный");
        layer.SetUniqueCaption(c.Caption);
        EXPECT_EQ(layer.Caption(), c.Expected) << c.Caption;
    }
    // A new folder is named uniquely at once.
    EXPECT_EQ(static_cast<TFolderLayer*>(TFolderLayer::StaticClass()->Create(&Page(), &Root()))
                  ->Caption(),
              "Папка");
    // The first folder is already in the root, so its name is taken.
    EXPECT_EQ(static_cast<TFolderLayer*>(TFolderLayer::StaticClass()->Create(&Page(), &Root()))
                  ->Caption(),
              "Папка 1");
}

TEST_F(CompositionLayerTest, StoredOldClassNamesFindTheirNewClasses)
{
    TLayerClassRegistry registry;
    const char* names[] = {"TDXFDrawingLayer", "TDrawDrawingLayer", "TGISDrawingLayer"};
    // The registry is given plain pointers. Holding each class info by unique_ptr keeps its
    // address when the vector grows.
    std::vector<std::unique_ptr<TCompositionLayerClassInfo>> classes;
    for (const char* name : names) {
        // The two creators are null because the test looks classes up and does not create layers.
        classes.push_back(std::make_unique<TCompositionLayerClassInfo>(
            name, CreateGUID(), TCompositionLayer::StaticClass(), nullptr, nullptr));
        registry.RegisterLayerClass(classes.back().get(), "", "", 0);
    }
    struct Case {
        const char* Stored;
        int Expected;
    };
    // Expected is an index into names. An old name leads to the class that replaced it, the
    // current name works as well, and case does not matter. GUID_NULL in the lookup below means
    // that no id was stored.
    const Case cases[] = {{"TDXFLayer", 0},
                          {"tdxflayer", 0},
                          {"TDrawingLayer", 1},
                          {"TGraphicLayer", 2},
                          {"tgisdrawinglayer", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        const auto* found = registry.FindLayerClassRegistration(GUID_NULL, c.Stored);
        ASSERT_NE(found, nullptr) << c.Stored;
        EXPECT_EQ(found->LayerClass, classes[size_t(c.Expected)].get()) << c.Stored;
    }
    // A stored id wins over the name; an unknown one is not found by name.
    EXPECT_EQ(
        registry.FindLayerClassRegistration(classes[1]->LayerClassID(), "TDXFLayer")->LayerClass,
        classes[1].get());
    // The name alone would be found, as the cases above show, but a given id that is unknown
    // settles the matter.
    EXPECT_EQ(registry.FindLayerClassRegistration(CreateGUID(), "TDXFLayer"), nullptr);
    try {
        // Find returns null for an unknown class where Get throws with the stored name in the
        // text.
        registry.GetLayerClassRegistration(GUID_NULL, "TНеизвестный");
        FAIL() << "an unknown class is refused";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Тип слоя TНеизвестный не зарегистрирован в системе");
    }
}

TEST_F(CompositionLayerTest, MoveLayerClampsAndUndoes)
{
    auto& a = AddProbe("a");
    auto& b = AddProbe("b");
    auto& c = AddProbe("c");
    auto* undo = Composition->UndoManager();
    // Forgets the three additions, so that Undo(1) can take back nothing but the move.
    undo->Clear();
    // Both indexes are clamped to the three layers: 5 becomes 2 and -3 becomes 0. The last layer
    // moves to the front, turning a, b, c into c, a, b.
    Root().MoveLayer(5, -3);
    EXPECT_EQ(Root().Layers(0), &c);
    EXPECT_EQ(Root().Layers(1), &a);
    EXPECT_EQ(Root().Layers(2), &b);
    undo->Undo(1);
    EXPECT_EQ(Root().Layers(0), &a);
    EXPECT_EQ(Root().Layers(2), &c);
    undo->Redo(1);
    EXPECT_EQ(Root().Layers(0), &c);
}

TEST_F(CompositionLayerTest, ADeletedLayerComesBackAsTheSameObject)
{
    auto& folder = AddFolder("папка");
    auto& inner = AddProbe("внутри", &folder);
    auto& last = AddProbe("последний");
    auto* undo = Composition->UndoManager();
    // The additions must not be among the undo steps counted below.
    undo->Clear();
    // Removes the folder with the layer inside it. The objects live on for the undo, which is why
    // the references taken above can still be compared.
    Root().DeleteLayer(0);
    EXPECT_EQ(Root().LayerCount(), 1);
    undo->Undo(1);
    ASSERT_EQ(Root().LayerCount(), 2);
    EXPECT_EQ(Root().Layers(0), &folder);
    // The folder's content comes back with it, again as the same object.
    EXPECT_EQ(folder.Layers(0), &inner);
    EXPECT_EQ(folder.Parent(), &Root());
    undo->Redo(1);
    EXPECT_EQ(Root().Layers(0), &last);
    undo->Undo(1);
    EXPECT_EQ(Root().Layers(0), &folder);

    // Clear takes every layer away in one step and brings them back in order.
    Root().Clear();
    EXPECT_EQ(Root().LayerCount(), 0);
    undo->Undo(1);
    ASSERT_EQ(Root().LayerCount(), 2);
    EXPECT_EQ(Root().Layers(1), &last);

    // Setters undo one by one.
    last.SetCaption("новое");
    last.SetVisible(false);
    // Setting the value it already has records no undo step. Otherwise the first Undo would take
    // back this call and leave the layer invisible.
    last.SetVisible(false);
    undo->Undo(1);
    EXPECT_TRUE(last.Visible());
    undo->Undo(1);
    EXPECT_EQ(last.Caption(), "последний");
}

TEST_F(CompositionLayerTest, TheActiveLayerMovesOffADeletedLayer)
{
    // The first layer inserted into an empty page becomes active.
    auto* first = TProbeLayer::StaticClass()->Create(&Page(), nullptr);
    Root().InsertLayer(0, first);
    EXPECT_EQ(Page().ActiveLayer(), first);
    EXPECT_EQ(first->Parent(), &Root());
    Root().Clear();
    auto& a = AddProbe("a");
    auto* folderA = &AddFolder("f");
    auto& only = AddProbe("only", folderA);
    auto& c = AddProbe("c");
    struct Case {
        const char* Name;
        TCompositionLayer* Active;
        TFolderLayer* Folder;
        TCompositionLayer* Expected;
    };
    // The tree is a, f with "only" inside, and c. The next sibling takes over, then the previous
    // one, then the folder. For c, the last layer, the previous one is f.
    const Case cases[] = {
        {"next sibling", &a, &Root(), folderA},
        {"only child: its folder", &only, folderA, folderA},
        {"last: the previous", &c, &Root(), folderA},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.Name);
        Page().SetActiveLayer(cs.Active);
        const int index = cs.Active->GetIndex();
        cs.Folder->DeleteLayer(index);
        EXPECT_EQ(Page().ActiveLayer(), cs.Expected) << cs.Name;
        // Puts the deleted layer back, since the cases share one tree.
        Composition->UndoManager()->Undo(1);
    }
    // The only child of the root: none.
    Root().Clear();
    auto& single = AddProbe("один");
    Page().SetActiveLayer(&single);
    Root().DeleteLayer(0);
    // The root itself does not become active, unlike the folder in the second case above.
    EXPECT_EQ(Page().ActiveLayer(), nullptr);
    // A layer outside the page is refused.
    TProbeLayer stray(nullptr, nullptr);
    // Refused without an exception: the page simply keeps having no active layer.
    Page().SetActiveLayer(&stray);
    EXPECT_EQ(Page().ActiveLayer(), nullptr);
}

TEST_F(CompositionLayerTest, ATreeWithEveryPartRoundTrips)
{
    auto projection = MakeProjection("TConformalCylinderProjection");
    // Moves the projection away from its initial state, so that a reader which just made a new one
    // of the same class would fail the comparison.
    projection->SetOrigin(500, 0);
    Root().SetProjection(projection.get());
    auto& folder = AddFolder("Папка");
    folder.Affine().SetRotation(0.5);
    folder.Affine().SetOffsetY(7);
    folder.ClipRegion().Region().SetAllPoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto& layer = AddProbe("", &folder);
    layer.SetIndividualGrid(true);
    // The two sizes differ, so that a mix-up of X and Y would show.
    layer.SetIndividualGridSize(2, 3);
    layer.SetIndividualGridType(cgtLinesAbove);
    layer.SetIndividualGridColor(0x123456);
    layer.SetTransparency(40);
    layer.SetPrintable(false);
    layer.SetScaleCheck(true);
    layer.SetDrawScaleRange(0.5, 50);
    // Gives the folder its number before saving, to compare with the one read back.
    const int folderId = folder.GetSeqID();

    auto copy = RoundTrip();
    auto& root = copy->ActivePage()->Layers();
    ASSERT_NE(root.Projection(), nullptr);
    EXPECT_TRUE(root.Projection()->IsEqualTo(projection.get()));
    ASSERT_EQ(root.LayerCount(), 1);
    auto& folderCopy = *static_cast<TFolderLayer*>(root.Layers(0));
    EXPECT_EQ(folderCopy.ClassType(), TFolderLayer::StaticClass());
    EXPECT_EQ(folderCopy.GetSeqID(), folderId);
    EXPECT_DOUBLE_EQ(folderCopy.Affine().Rotation(), 0.5);
    EXPECT_DOUBLE_EQ(folderCopy.Affine().OffsetY(), 7);
    EXPECT_TRUE(folderCopy.ClipRegion().IsEqualTo(&folder.ClipRegion()));
    ASSERT_EQ(folderCopy.LayerCount(), 1);
    auto& layerCopy = *folderCopy.Layers(0);
    EXPECT_EQ(layerCopy.ClassType(), TProbeLayer::StaticClass());
    // The empty caption is written as the write default and read as "Слой".
    EXPECT_EQ(layerCopy.Caption(), "Слой");
    EXPECT_TRUE(layerCopy.IndividualGrid());
    EXPECT_EQ(layerCopy.IndividualGridSizeX(), 2);
    EXPECT_EQ(layerCopy.IndividualGridSizeY(), 3);
    EXPECT_EQ(layerCopy.IndividualGridType(), cgtLinesAbove);
    EXPECT_EQ(layerCopy.IndividualGridColor(), TColor(0x123456));
    EXPECT_EQ(layerCopy.Transparency(), 40);
    EXPECT_FALSE(layerCopy.Printable());
    EXPECT_TRUE(layerCopy.ScaleCheck());
    EXPECT_EQ(layerCopy.MaxDrawScale(), 50);
    // A document just read has nothing to undo. Having no undo manager at all is accepted too.
    EXPECT_FALSE(copy->UndoManager() != nullptr && copy->UndoManager()->CanUndo());
}

/// A layer class no registry of the tests knows.
class TStrangeLayer : public TFeatureLayer {
public:
    using TFeatureLayer::TFeatureLayer;
    static TCompositionLayerClass StaticClass()
    {
        // One static object, so the class keeps a single identity for the whole run. The id is
        // newly made, so no registry can know it beforehand.
        static const TCompositionLayerClassInfo info(
            "TStrangeLayer", CreateGUID(), TFeatureLayer::StaticClass(),
            LayerCreatorOf<TStrangeLayer>(), LayerFileCreatorOf<TStrangeLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }
};

TEST_F(CompositionLayerTest, UnknownAndFailingChildrenFollowTheErrorMode)
{
    // The root holds a probe, a layer of an unknown class, a probe that
    // fails to load and a probe.
    AddProbe("первый");
    // Creating with the root as parent already adds the layer, so the returned pointer is not
    // needed.
    TStrangeLayer::StaticClass()->Create(&Page(), &Root());
    // This probe saves like the others; it fails when it is read.
    AddProbe("сбой");
    AddProbe("последний");
    auto withUnknown = Formats.CreateMemoryPropertyStream("", nullptr);
    Composition->SaveTo(*withUnknown);
    withUnknown->OpenRoot();

    // The document's load shows neither, keeps what was stored of both in
    // their places and says so once.
    auto answers = std::make_unique<TAnsweringDialogService>();
    // Taken before the service is moved into the scope object, to count the questions afterwards.
    auto& dialogs = *answers;
    const TScopedDialogService scope(std::move(answers));
    TLayeredComposition loaded(Unit);
    loaded.LoadFrom(*withUnknown);
    // Two children could not be read, yet the user is asked just once.
    EXPECT_EQ(dialogs.Asked().size(), 1u);
    auto& root = loaded.ActivePage()->Layers();
    ASSERT_EQ(root.LayerCount(), 4);
    EXPECT_EQ(root.Layers(0)->Caption(), "первый");
    // What is kept in place of such a child answers with the stored class name, though it is not
    // an object of that class, as the cast below shows.
    EXPECT_EQ(root.Layers(1)->ClassName(), "TStrangeLayer");
    EXPECT_EQ(root.Layers(2)->ClassName(), "TProbeLayer");
    EXPECT_EQ(root.Layers(2)->Caption(), "сбой");
    for (const int kept : {1, 2}) {
        EXPECT_EQ(dynamic_cast<TFeatureLayer*>(root.Layers(kept)), nullptr) << kept;
        EXPECT_EQ(root.Layers(kept)->GetVisibleState(), lvsDisabled) << kept;
    }
    EXPECT_EQ(root.Layers(3)->Caption(), "последний");

    // With cemAbortComposition either refuses the folder, and no half
    // child stays behind: only the child read before it.
    Root().DeleteLayer(1);
    auto failing = Formats.CreateMemoryPropertyStream("", nullptr);
    Composition->SaveTo(*failing);
    // Case 0 is the stream with the unknown class, case 1 the one with just the failing probe.
    for (int caseIndex = 0; auto* stream : {withUnknown.get(), failing.get()}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        // The first stream has been read before, so reading must start again from its root.
        stream->OpenRoot();
        ASSERT_TRUE(stream->OpenDir("Layers"));
        TLayeredComposition target(Unit);
        auto& targetRoot = target.ActivePage()->Layers();
        auto mode = cemAbortComposition;
        EXPECT_THROW(targetRoot.LoadFrom(*stream, mode), Exception);
        // The layers behind the bad one are not read either: "последний" is missing.
        ASSERT_EQ(targetRoot.LayerCount(), 1);
        EXPECT_EQ(targetRoot.Layers(0)->Caption(), "первый");
    }
}

TEST_F(CompositionLayerTest, ALayerTwoFoldersDeepChainsProjectionThenAffines)
{
    auto projection = MakeProjection("TConformalCylinderProjection");
    auto& outer = AddFolder("внешняя");
    auto& inner = AddFolder("внутренняя", &outer);
    // A folder rather than a probe, because feature layers are not projected.
    auto& layer = AddFolder("слой", &inner);
    outer.SetProjection(projection.get());
    outer.SetIndividualProjection(true);
    layer.Affine().SetScale(2);
    inner.Affine().SetRotation(0.3);
    outer.Affine().SetOffsetX(1000);
    Composition->SetSystemAxes(saXup_Yright);

    TTransformationSteps steps;
    Composition->AddTransformationSteps(&layer, steps);
    // Axes first, then the projection, then the affines from the layer outwards. The projection is
    // the outer folder's, but the step that applies it belongs to the layer. The root's transform
    // is an identity and adds no step.
    const TTransformationSteps expected{&Composition->SystemAxesTransformationStep(),
                                        &layer.ProjectionStep(), &layer.AffineStep(),
                                        &inner.AffineStep(), &outer.AffineStep()};
    EXPECT_EQ(steps, expected);

    // The same points through the steps one by one, and through ModelFlat.
    std::vector<TDoublePoint> points{{30, 50}, {-10, 20}, {45, -30}};
    auto direct = points;
    const int n = int(direct.size());
    // Source and target are the same array: each stage replaces the points with its result.
    Composition->SystemAxesTransformationStep().ModelToFlat(n, direct.data(), direct.data());
    auto* folderProjection = outer.Projection();
    std::vector<TFlatPoint> projected(direct.size());
    // The casts here and below rely on the three point types having the same layout of two
    // doubles.
    folderProjection->Project(n, reinterpret_cast<const TModelPoint*>(direct.data()),
                              projected.data());
    std::copy_n(reinterpret_cast<TDoublePoint*>(projected.data()), n, direct.data());
    // The order matters: scaling by 2, turning by 0.3 and shifting by 1000 give other points when
    // exchanged.
    for (auto* folder :
         {static_cast<TCompositionLayer*>(&layer), static_cast<TCompositionLayer*>(&inner),
          static_cast<TCompositionLayer*>(&outer)})
        folder->Affine().FromModel(n, direct.data(), direct.data());
    auto& modelFlat = Composition->ModelFlat(&layer);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const auto flat = modelFlat.PointModelToFlat({points[i].X, points[i].Y});
        EXPECT_NEAR(flat.X, direct[i].X, 1e-6);
        EXPECT_NEAR(flat.Y, direct[i].Y, 1e-6);
        // The way back runs the chain in reverse and must lead to the starting point, so each step
        // has to be invertible here.
        const auto back = modelFlat.PointFlatToModel(flat);
        EXPECT_NEAR(back.X, points[i].X, 1e-6);
        EXPECT_NEAR(back.Y, points[i].Y, 1e-6);
    }
    // A page painted through an output view gets the layer's chain, then
    // the output's steps.
    TPaintFlatTransformator output({0, 0, 200, 100}, {5, 6}, 3, 1, 2, muMeters);
    TCompositionPaintTransformator paint(Composition.get(), &layer, output);
    TTransformationSteps paintSteps;
    paint.GetSteps(paintSteps);
    EXPECT_EQ(paintSteps, expected);
    // Scale and size factor come from the output view, not from the layer.
    EXPECT_EQ(paint.ViewScale(), 3);
    EXPECT_EQ(paint.SizeFactor(), 2);
    // Without a composition and a layer there is no chain to take steps from.
    TCompositionPaintTransformator plain({0, 0, 10, 10}, {0, 0}, 1, 1, 1);
    paintSteps.clear();
    plain.GetSteps(paintSteps);
    EXPECT_TRUE(paintSteps.empty());

    // Nothing is cached: a change of a folder's transform shows at once.
    const auto before = modelFlat.PointModelToFlat({30, 50});
    outer.Affine().SetOffsetX(0);
    // The offset belongs to the last step, so removing it shifts the result by exactly 1000. With
    // an inner offset the outer transforms would act on it as well.
    EXPECT_NEAR(modelFlat.PointModelToFlat({30, 50}).X, before.X - 1000, 1e-6);
}

// The clip a device context ends with, as its box; none: the empty box.
TRect ClipBox(const TDeviceContext& dc)
{
    TRegion clip;
    // Returns 1 when a clip is set; other results give the empty box.
    return dc.GetClipRgn(clip) == 1 ? clip.BoundingBox() : TRect{};
}

TEST_F(CompositionLayerTest, ClipRegionsIntersectAndRestoreInReverse)
{
    auto& folder = AddFolder("папка");
    auto& layer = AddProbe("слой", &folder);
    // Device pixels under the plain transformator, which turns Y down.
    folder.ClipRegion().Region().SetAllPoints({{0, 0}, {50, 0}, {50, -50}, {0, -50}});
    layer.ClipRegion().Region().SetAllPoints({{20, -20}, {80, -20}, {80, -80}, {20, -80}});
    TCoordinateTransformator transformator;
    TRecordingDC dc;
    const TRegion previous(TRect{10, 10, 100, 100});
    dc.SelectClipRgn(&previous);

    auto saved = layer.IntersectClipRegion(dc, transformator);
    ASSERT_TRUE(saved);
    // The root has an entry although no region was set for it. Each entry pairs a region with the
    // clip that was in force before it was applied.
    ASSERT_EQ(saved->size(), 3u) << "the layer, its folder, the root";
    EXPECT_EQ(saved->at(0).first, &layer.ClipRegion());
    EXPECT_EQ(saved->at(1).first, &folder.ClipRegion());
    EXPECT_EQ(ClipBox(dc), (TRect{20, 20, 50, 50}));
    // The folder's pair holds the clip the layer's region left.
    ASSERT_TRUE(saved->at(1).second);
    // The regions are applied from the layer upwards: the old clip of 10 to 100 is cut to 20 to 80
    // by the layer, then to 20 to 50 by the folder.
    EXPECT_EQ(saved->at(1).second->BoundingBox(), (TRect{20, 20, 80, 80}));
    // Going through the list backwards ends with the oldest clip, the one selected before the
    // call. Forwards it would end with a clip already cut by the layer.
    TCompositionLayer::RestoreClipRegion(dc, std::move(saved));
    EXPECT_EQ(ClipBox(dc), previous.BoundingBox());

    layer.DisableClipRegion(true);
    // A disabled region on the layer also skips its folder's. The empty result means that the clip
    // is unchanged and there is nothing to restore.
    EXPECT_FALSE(layer.IntersectClipRegion(dc, transformator));
    EXPECT_EQ(ClipBox(dc), previous.BoundingBox());
    EXPECT_EQ(folder.ClipRegion().GetTitle(), "Зона отсечения слоя \"папка\"");
    EXPECT_EQ(Root().ClipRegion().GetTitle(), "Зона отсечения карты");
}

TEST_F(CompositionLayerTest, ClipRegionEditsReachTheDocument)
{
    auto& layer = AddProbe("слой");
    // Adding the layer may have set the flag already; cleared, it shows the effect of the setter
    // alone.
    Composition->SetModified(false);
    layer.SetVisible(false);
    EXPECT_TRUE(Page().Modified());
    EXPECT_TRUE(Composition->Modified());
    Composition->SetModified(false);
    EXPECT_FALSE(Page().Modified()) << "the document's save clears its pages";
    // The region is edited directly, without a call on the layer, and the change must still travel
    // up to the page and the document.
    layer.ClipRegion().Region().SetAllPoints({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_TRUE(Composition->Modified());
    EXPECT_TRUE(Page().Modified());
}

namespace {

// Data of a file that holds nothing: enough for clients to be shared and
// exchanged.
class TBlankCreator : public TDataClientCreator {
public:
    std::unique_ptr<TObject> CreateFromFile(const std::string&, const std::string&) const override
    {
        // A new object each time, so that two files never share their data by accident.
        return std::make_unique<TObject>();
    }
    std::unique_ptr<TObject> CreateFromStream(TStream&, const std::string&) const override
    {
        return std::make_unique<TObject>();
    }
    std::unique_ptr<TObject> CreateNewFile(const std::string&, void*) const override
    {
        return std::make_unique<TObject>();
    }
    std::unique_ptr<TObject> CreateInMemory(void*) const override
    {
        return std::make_unique<TObject>();
    }
    std::unique_ptr<TObject> CreateCopy(TObject*, const std::string&) const override
    {
        return std::make_unique<TObject>();
    }
};

} // namespace

TEST_F(CompositionLayerTest, ANewFileOfALayerReachesEveryLayerShowingIt)
{
    TestFolder folder;
    for (const char* name : {"a.blk", "b.blk"})
        WriteText(folder / name, "");
    // The creator and the type registry are declared before the manager that refers to them, so
    // they are destroyed after it.
    TBlankCreator creator;
    TFileTypeRegistry types;
    TFileManager manager(types);
    const TFileType type = manager.RegisterFileType(&creator, "Пустой файл", "Пустые файлы",
                                                    "Выбор пустого файла", "Blank", ".blk");
    auto& first = AddProbe("первый");
    auto& second = AddProbe("второй");
    first.SetClient(manager.OpenClient(folder / "a.blk", type, nullptr, false, folder.Path()));
    second.SetClient(manager.OpenClient(folder / "b.blk", type, nullptr, false, folder.Path()));
    ASSERT_NE(first.Client(), nullptr);
    EXPECT_EQ(first.DataClientOfType(type), first.Client());
    // A type number other than the one of the layer's client gives null rather than a client of
    // the wrong kind.
    EXPECT_EQ(first.DataClientOfType(type + 1), nullptr);

    // Set so that the notice can be seen: the change of file is expected to turn it back to false.
    second.SetModified(true);
    Composition->SetModified(false);
    EXPECT_FALSE(first.ChangeFileName(folder / "a.blk")) << "the same file changes nothing";
    ASSERT_TRUE(first.ChangeFileName(folder / "b.blk"));
    // b.blk is already open for the second layer, so the first one joins its client instead of
    // opening the file again.
    EXPECT_EQ(first.Client(), second.Client()) << "the open file's client is shared";
    EXPECT_TRUE(Composition->Modified());
    EXPECT_FALSE(second.GetModified()) << "the other layer showing the data heard of it";
    // The fixture outlives the local manager. Left to it, the composition would go last and its
    // layers would close clients of a manager already destroyed.
    Composition.reset(); // the layers close their clients while the manager is there
}

TEST_F(CompositionLayerTest, ALayerCacheNestsOneLevelPerFolder)
{
    auto& folder = AddFolder("папка");
    auto& layer = AddProbe("слой", &folder);
    TCompositionCache pageCache;
    // The path runs from the page's cache down through the folders, one child cache for each. The
    // root adds no level, so the folder's cache lies directly in the page's.
    auto* folderCache = TCompositionCache::GetLayerCacheFromPage(&pageCache, &folder, &Page());
    auto* layerCache = TCompositionCache::GetLayerCacheFromPage(&pageCache, &layer, &Page());
    EXPECT_EQ(folderCache, &pageCache.GetChild("Layer" + GUIDToString(folder.LayerID())));
    EXPECT_EQ(layerCache, &folderCache->GetChild("Layer" + GUIDToString(layer.LayerID())));
    // GetChild would have made a missing child, so the counts prove that the lookups above met the
    // existing ones.
    EXPECT_EQ(pageCache.ChildCount(), 1);
    EXPECT_EQ(folderCache->ChildCount(), 1);
    // Asked for the root itself, there is no level to go down and the given cache comes back.
    EXPECT_EQ(TCompositionCache::GetLayerCacheFromRoot(&pageCache, &Root(), &Root()), &pageCache);
    // No cache is a permitted state and gives null, whereas a missing layer, root or page throws,
    // as the cases below show.
    EXPECT_EQ(TCompositionCache::GetLayerCacheFromRoot(static_cast<TCompositionCache*>(nullptr),
                                                       &layer, &Root()),
              nullptr);

    // Has neither page nor parent, so the way up from it does not reach the root.
    TProbeLayer stray(nullptr, nullptr);
    struct Case {
        const char* Name;
        std::function<void()> Call;
        const char* Message;
    };
    const Case cases[] = {
        {"no layer",
         [&] {
             TCompositionCache::GetLayerCacheFromRoot(
                 &pageCache, static_cast<TCompositionLayer*>(nullptr), &Root());
         },
         SCompositionCacheNoLayer},
        {"no root",
         [&] {
             TCompositionCache::GetLayerCacheFromRoot(&pageCache, &layer,
                                                      static_cast<TFolderLayer*>(nullptr));
         },
         SCompositionCacheNoRoot},
        {"outside", [&] { TCompositionCache::GetLayerCacheFromRoot(&pageCache, &stray, &Root()); },
         SCompositionCacheForeignLayer},
        {"no page",
         [&] {
             TCompositionCache::GetLayerCacheFromPage(&pageCache, &layer,
                                                      static_cast<TCompositionPage*>(nullptr));
         },
         SCompositionCacheNoPage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Call();
            ADD_FAILURE() << c.Name;
        } catch (const ECompositionCacheError& error) {
            // Each wrong argument has its own text, so the comparison also shows which check
            // refused it.
            EXPECT_STREQ(error.what(), c.Message) << c.Name;
        }
    }
}

} // namespace
} // namespace ovl::test
