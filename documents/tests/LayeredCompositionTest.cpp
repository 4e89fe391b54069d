/*
 * Checks one-page, paged and geographic compositions against the fixture's shared Unit, Formats
 * and Composition. The tests cover page rules, sequence ids, lookup of layers by name and of
 * classes by file, load failures, saving and layer events. Stream tests write with SaveTo, call
 * OpenRoot to return to the top of the stream, and only then read values or load a second
 * composition. That second object shows what was really stored, since it shares no layers with the
 * first.
 */
#include "base/streams/PropertyStream.h"
#include "documents/composition/GeoComposition.h"
#include "documents/tests/LayerFixture.h"
#include "figures/UndoManager.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

using LayeredCompositionTest = LayerFixture;

TEST_F(LayeredCompositionTest, ANewCompositionHasOnePlainPage)
{
    EXPECT_EQ(Composition->PageCount(), 1);
    EXPECT_EQ(Composition->ActivePageIndex(), 0);
    EXPECT_EQ(Page().Caption(), "Лист");
    // The counter holds the next id to hand out, not the last one given.
    EXPECT_EQ(Composition->CurSeqID(), 1);
    // Creating the initial page must not count as an undoable step.
    EXPECT_FALSE(Composition->UndoManager()->CanUndo());
    struct Case {
        const char* Name;
        std::function<void()> Call;
        const char* Message;
    };
    const Case cases[] = {
        {"AddPage", [this] { Composition->AddPage(); }, SPagesNotSupported},
        {"InsertPage", [this] { Composition->InsertPage(0); }, SPagesNotSupported},
        {"DeletePage", [this] { Composition->DeletePage(0); }, SPagesNotSupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Call();
            // Reached only when the call did not throw. ADD_FAILURE is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.Name;
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), c.Message) << c.Name;
        }
        // A refused call must leave the page count as it was.
        EXPECT_EQ(Composition->PageCount(), 1) << c.Name;
    }
    TPagedComposition paged(Unit);
    EXPECT_THROW(paged.DeletePage(0), Exception) << "the only page stays";
}

TEST_F(LayeredCompositionTest, AOnePageDocumentRoundTripsItsCounterAndLayers)
{
    auto& folder = AddFolder("Папка");
    // Nested in a folder, so the search by id after loading has to go below the top level.
    auto& roads = AddProbe("Дороги", &folder);
    const int roadsId = roads.GetSeqID();
    AddProbe("Реки");

    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    Composition->SaveTo(*stream);
    stream->OpenRoot();
    // The default of 0 makes a missing counter fail here as well.
    EXPECT_GT(stream->ReadInteger("FCurSeqID", 0), 1);
    EXPECT_TRUE(stream->ItemExists("Layers"));
    // A one-page document writes its layers directly, with no page list around them.
    EXPECT_FALSE(stream->ItemExists("Pages"));

    auto copy = RoundTrip();
    auto* found = copy->ActivePage()->LayerBySeqID(roadsId);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Caption(), "Дороги");
    EXPECT_EQ(copy->CurSeqID(), Composition->CurSeqID());
    // Ids stay unique: a new layer takes none of the stored ones.
    auto* fresh =
        TProbeLayer::StaticClass()->Create(copy->ActivePage(), &copy->ActivePage()->Layers());
    // The new layer belongs to the copy, so the original's counter has not moved and still names
    // the id expected here.
    EXPECT_EQ(fresh->GetSeqID(), Composition->CurSeqID());
}

TEST_F(LayeredCompositionTest, TheCounterRisesAboveStoredIdsWhenMissingOrLower)
{
    AddProbe("a").GetSeqID();
    const int highest = AddProbe("b").GetSeqID();
    // The content of an older writer: the layers, then the counter or none.
    for (const int stored : {0, 1, 100}) {
        SCOPED_TRACE(stored);
        auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
        // The directory stays current while the layers are written. Close then steps out of it, so
        // the counter lands beside "Layers" and not inside it.
        stream->CreateDir("Layers");
        Root().SaveTo(*stream);
        stream->Close();
        // The last argument is the default, so the pass with 0 stands for content that has no
        // counter.
        stream->WriteInteger("FCurSeqID", stored, 0);
        stream->OpenRoot();
        TLayeredComposition copy(Unit);
        copy.LoadFrom(*stream);
        // With a highest id of 2, stored values 0 and 1 both give 3, while 100 is kept: loading
        // raises the counter but never lowers it.
        EXPECT_EQ(copy.CurSeqID(), std::max(highest + 1, stored)) << stored;
        EXPECT_EQ(copy.ActivePage()->Layers().LayerCount(), 2);
    }
}

TEST_F(LayeredCompositionTest, BackPageChainsMayNotRunBackToThemselves)
{
    TPagedComposition paged(Unit);
    auto& a = paged.Pages(0);
    auto& b = paged.AddPage();
    auto& c = paged.AddPage();
    // Adding a page also makes it active.
    EXPECT_EQ(paged.ActivePageIndex(), 2);
    b.SetBackPage(&a);
    EXPECT_EQ(b.BackPage(), &a);
    // b already leads to a, so this would close the loop a, b, a. The request does not throw; it
    // leaves a without a back page.
    a.SetBackPage(&b);
    EXPECT_EQ(a.BackPageID(), GUID_NULL) << "a cycle gives the null id";
    c.SetBackPage(&b);
    // The loop here is a, c, b, a, so the check has to follow the whole chain and not just the
    // next page.
    a.SetBackPage(&c);
    EXPECT_EQ(a.BackPageID(), GUID_NULL) << "a longer cycle too";
    c.SetBackPage(&c);
    EXPECT_EQ(c.BackPageID(), GUID_NULL);
    EXPECT_FALSE(a.AllowSetBackPage(nullptr));

    // Deleting the active page makes the one before it active.
    paged.DeletePage(2);
    EXPECT_EQ(paged.PageCount(), 2);
    EXPECT_EQ(paged.ActivePageIndex(), 1);
    // Pages of a paged document round-trip as "Pages".
    b.SetCaption("Второй");
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    paged.SaveTo(*stream);
    stream->OpenRoot();
    TPagedComposition copy(Unit);
    copy.LoadFrom(*stream);
    // Fatal on purpose, because Pages(1) below needs a second page.
    ASSERT_EQ(copy.PageCount(), 2);
    EXPECT_EQ(copy.Pages(1).Caption(), "Второй");
}

TEST_F(LayeredCompositionTest, LayerByNameIgnoresLetterCase)
{
    auto& folder = AddFolder("Папка");
    auto& roads = AddProbe("Дороги", &folder);
    EXPECT_EQ(Page().LayerByName("дороги", nullptr), &roads);
    // The second argument names a layer to leave out of the search, as when checking whether a
    // caption is taken by another layer.
    EXPECT_EQ(Page().LayerByName("ДОРОГИ", &roads), nullptr);
    EXPECT_EQ(Page().LayerByName("дороги", &folder), nullptr) << "the folder's children skipped";
    EXPECT_EQ(Root().FindLayerByCaption("дороги", true), nullptr) << "exact here";
    EXPECT_EQ(Root().FindLayerByCaption("Дороги", true), &roads);
    // The flag decides whether folders are entered; "Дороги" lies inside one, so a search of the
    // top level alone misses it.
    EXPECT_EQ(Root().FindLayerByCaption("Дороги", false), nullptr);
}

TEST_F(LayeredCompositionTest, FilesFindTheirClassByTheWholeExtension)
{
    TLayerClassRegistry registry;
    TCompositionLayerClassInfo shapes("TShapes", CreateGUID(), TCompositionLayer::StaticClass(),
                                      nullptr, nullptr);
    TCompositionLayerClassInfo longer("TLonger", CreateGUID(), TCompositionLayer::StaticClass(),
                                      nullptr, nullptr);
    TCompositionLayerClassInfo hidden("THidden", CreateGUID(), TCompositionLayer::StaticClass(),
                                      nullptr, nullptr);
    registry.RegisterLayerClass(&hidden, "Скрытые|*.dat", "", 0);
    // Registered before the shorter masks, so a search for ".shp" as mere text within the masks
    // would wrongly pick this class for "roads.shp".
    registry.RegisterLayerClass(&longer, "Длинные|*.shpx", "", LayerClassOpenable);
    registry.RegisterLayerClass(&shapes, "Фигуры (shp)|*.shp;*.shx", "", LayerClassOpenable);
    struct Case {
        const char* File;
        TCompositionLayerClass Expected;
    };
    // "ROADS.SHX" tests letter case and the second mask of a list, "roads.sh" a mere prefix, and
    // "shp" a name without a dot. "roads.dat" matches a mask, but its class was registered without
    // LayerClassOpenable.
    const Case cases[] = {
        {"roads.shp", &shapes}, {"ROADS.SHX", &shapes}, {"roads.shpx", &longer},
        {"roads.sh", nullptr},  {"roads.dat", nullptr}, {"roads", nullptr},
        {"shp", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(registry.FindClassForFile(c.File), c.Expected) << c.File;
    }
    EXPECT_EQ(registry.GetLayerFileFilter().find("Скрытые"), std::string::npos);

    // Through the page: the probe class takes ".prb"; others are refused.
    auto* layer = Page().AddFromFile("/данные/слой.prb", nullptr, nullptr);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->ClassType(), TProbeLayer::StaticClass());
    // With no folder given, the layer goes to the root.
    EXPECT_EQ(layer->Parent(), &Root());
    try {
        Page().AddFromFile("/данные/слой.xyz", nullptr, nullptr);
        FAIL();
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Неподдерживаемый тип файла слоя \"/данные/слой.xyz\"");
    }
}

TEST_F(LayeredCompositionTest, FailedFilesAreReportedInOneWarning)
{
    // The scope below owns the service; this pointer only reads the recorded questions and must
    // not outlive it.
    auto* answers = new TAnsweringDialogService;
    TScopedDialogService scope{std::unique_ptr<TDialogService>(answers)};
    // One of the three files loads, and that is enough for true.
    EXPECT_TRUE(Page().AddLayers({"a.xyz", "b.prb", "c.qqq"}, nullptr));
    ASSERT_EQ(answers->Asked().size(), 1u);
    EXPECT_EQ(answers->Asked()[0].Type, mtWarning);
    // rfind from position 0 returning 0 means the text starts with this prefix; the reason in
    // parentheses is left open.
    EXPECT_EQ(answers->Asked()[0].Text.rfind("Следующие файлы не загружены:\r\ra.xyz (", 0), 0u)
        << answers->Asked()[0].Text;
    EXPECT_NE(answers->Asked()[0].Text.find("\rc.qqq ("), std::string::npos);
    EXPECT_EQ(Root().LayerCount(), 1);

    // One failure names its file alone; preview loading shows nothing.
    EXPECT_FALSE(Page().AddLayer("d.xyz", nullptr));
    ASSERT_EQ(answers->Asked().size(), 2u);
    EXPECT_EQ(answers->Asked()[1].Text.rfind("Файл \"d.xyz\" не загружен", 0), 0u);
    Composition->SetPreviewLoadMode(true);
    Page().AddLayer("e.xyz", nullptr);
    // Still two: the failure in preview mode added no dialog.
    EXPECT_EQ(answers->Asked().size(), 2u);
}

TEST_F(LayeredCompositionTest, OnlyARealSaveSavesLayersAndClearsTheirFlags)
{
    TestFolder folder;
    auto& layer = AddProbe("данные");
    layer.SetModified(true);
    Composition->SaveCopyToFile(folder / "copy.map");
    // Writing a copy neither calls the layer's own save nor clears a flag, so the document still
    // counts as unsaved.
    EXPECT_EQ(layer.Saves, 0);
    EXPECT_TRUE(layer.GetModified());
    EXPECT_TRUE(Composition->Modified());

    Composition->SaveAsToFile(folder / "real.map");
    EXPECT_EQ(layer.Saves, 1);
    EXPECT_FALSE(layer.GetModified());
    EXPECT_FALSE(Composition->Modified());
    EXPECT_FALSE(Page().Modified());

    // Opening it records nothing to undo.
    auto copy = std::make_unique<TLayeredComposition>(Unit);
    // Set before loading, so that anything the load recorded would show up in CanUndo.
    copy->SetOwnUndoManager(true);
    copy->LoadFromFile(folder / "real.map");
    EXPECT_EQ(copy->ActivePage()->Layers().LayerCount(), 1);
    EXPECT_FALSE(copy->UndoManager()->CanUndo());
    EXPECT_FALSE(copy->Modified());
}

TEST_F(LayeredCompositionTest, LayerEventsFireOutsideLoading)
{
    std::vector<std::string> events;
    Composition->OnLayerAdded = [&events](TLayeredComposition&, TCompositionLayer& layer) {
        events.push_back("+" + layer.ClassName());
    };
    Composition->OnLayerRemoved = [&events](TLayeredComposition&, TCompositionLayer&) {
        events.push_back("-");
    };
    Composition->OnLayerSaved = [](TLayeredComposition&, TCompositionLayer&,
                                   TPropertyStream& stream) {
        // The handler writes into the stream it is given with the layer, and the load handler
        // below reads the same key back.
        stream.WriteString("Своё", "значение", "");
    };
    std::string readBack;
    AddProbe("слой");
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    Composition->SaveTo(*stream);
    stream->OpenRoot();
    TLayeredComposition copy(Unit);
    // Both compositions now append to the same list, so an event fired during loading would show
    // as a second "+TProbeLayer".
    copy.OnLayerAdded = Composition->OnLayerAdded;
    copy.OnLayerLoaded = [&readBack](TLayeredComposition&, TCompositionLayer&,
                                     TPropertyStream& stream) {
        readBack = stream.ReadString("Своё", "");
    };
    copy.LoadFrom(*stream);
    EXPECT_EQ(readBack, "значение");
    Composition->UndoManager()->SetEnabled(false);
    Root().DeleteLayer(0);
    EXPECT_EQ(events, (std::vector<std::string>{"+TProbeLayer", "-"}));
}

TEST_F(LayeredCompositionTest, MapSheetOriginsAreTheDefaultsUnlessTheDocumentUsesItsOwn)
{
    TGeoComposition geo(Unit);
    EXPECT_FALSE(geo.OtherPlanetableSystem());
    geo.SetLocalPlanetableTopLeft({1, 2});
    geo.SetStatePlanetableTopLeft({3, 4});
    // The values set above are kept but not used while the switch is off.
    EXPECT_EQ(geo.UsedLocalPlanetableTopLeft().X, -3000);
    EXPECT_EQ(geo.UsedLocalPlanetableTopLeft().Y, 20000);
    EXPECT_EQ(geo.UsedStatePlanetableTopLeft().X, -12000);
    EXPECT_EQ(geo.UsedStatePlanetableTopLeft().Y, 26000);
    geo.SetOtherPlanetableSystem(true);
    EXPECT_EQ(geo.UsedLocalPlanetableTopLeft().Y, 2);
    EXPECT_EQ(geo.UsedStatePlanetableTopLeft().X, 3);

    // None of the three is written with the document.
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    geo.SaveTo(*stream);
    stream->OpenRoot();
    TGeoComposition copy(Unit);
    copy.LoadFrom(*stream);
    EXPECT_FALSE(copy.OtherPlanetableSystem());
    // The copy reports the default and not the 1 set earlier, so the document's own origin was not
    // stored.
    EXPECT_EQ(copy.LocalPlanetableTopLeft().X, -3000);
}

} // namespace
} // namespace ovl::test
