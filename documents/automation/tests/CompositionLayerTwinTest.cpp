// The twins of layers and folders through their interfaces and by name,
// over a real layered document and a real map view offscreen.

#include "documents/automation/CompositionLayerTwin.h"

#include "documents/automation/tests/LayerTwinFixture.h"
#include "documents/layers/LayerClipRegion.h"
#include "figures/UndoManager.h"
#include "geometry/automation/ValueWrappers.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "projections/automation/ProjectionTwin.h"
#include "projections/azimuthal/AzimuthalProjection.h"
#include "typelibs/core/ClipRegionIntf.h"
#include "typelibs/core/GeometryIntf.h"
#include "typelibs/core/MenuVerbIntf.h"
#include "typelibs/figures/ProjectionIntf.h"

#include <functional>

namespace ovl::test {

namespace composition_layer_twin_test {

/// A member read both ways: through the interface and by name.
struct TReadCase {
    // Serves both as the member name for the by-name call and as the key into the expected table,
    // so the spelling must suit both.
    const char* Name;
    std::function<Variant(IFolderLayer&)> Direct;
    Variant Expected;
};

/// The answer of a getter as a Variant (interfaces as "set" or "nil").
template <class T> Variant Answer(const ComResult<T>& result)
{
    // Only the listed types keep their value. A getter returning some other scalar, such as a
    // 16-bit integer, would fall into the second branch and read as "set" or "nil" by its truth,
    // so a new answer type has to be added to this list.
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> ||
                  std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::string>)
        return Variant(result.Value());
    else
        return Variant(result.Value() ? "set" : "nil");
}

/// The same for a by-name answer.
inline Variant NameAnswer(const Variant& v)
{
    // An interface arrives by name as a dispatch or unknown variant, which may hold a null
    // pointer. Reducing it to the words used by Answer lets one expected text serve both ways of
    // reading.
    if (v.VarType() == varDispatch || v.VarType() == varUnknown)
        return Variant(v.AsInterface() ? "set" : "nil");
    return v;
}

/// Every getter of a folder twin without arguments.
std::vector<TReadCase> Getters()
{
    // Only getters without arguments fit here, because the by-name call passes none. A row added
    // here needs an entry in both the live table and the neutral table of the tests below.
    return {
        {"Kind", [](IFolderLayer& l) { return Answer(l.Kind()); }, {}},
        {"Parent", [](IFolderLayer& l) { return Answer(l.Parent()); }, {}},
        {"Caption", [](IFolderLayer& l) { return Answer(l.Caption()); }, {}},
        {"VisibleState", [](IFolderLayer& l) { return Answer(l.VisibleState()); }, {}},
        {"LegendExpanded", [](IFolderLayer& l) { return Answer(l.LegendExpanded()); }, {}},
        {"Visible", [](IFolderLayer& l) { return Answer(l.Visible()); }, {}},
        {"FullModelExtent", [](IFolderLayer& l) { return Answer(l.FullModelExtent()); }, {}},
        {"Tag", [](IFolderLayer& l) { return Answer(l.Tag()); }, {}},
        {"Index", [](IFolderLayer& l) { return Answer(l.Index()); }, {}},
        {"Selected", [](IFolderLayer& l) { return Answer(l.Selected()); }, {}},
        {"ScaleCheck", [](IFolderLayer& l) { return Answer(l.ScaleCheck()); }, {}},
        {"MinDrawScale", [](IFolderLayer& l) { return Answer(l.MinDrawScale()); }, {}},
        {"MaxDrawScale", [](IFolderLayer& l) { return Answer(l.MaxDrawScale()); }, {}},
        {"Transparency", [](IFolderLayer& l) { return Answer(l.Transparency()); }, {}},
        {"UsedTransparency", [](IFolderLayer& l) { return Answer(l.UsedTransparency()); }, {}},
        {"SeqID", [](IFolderLayer& l) { return Answer(l.SeqID()); }, {}},
        {"ClipRegion", [](IFolderLayer& l) { return Answer(l.ClipRegion()); }, {}},
        {"LayerVerbCount", [](IFolderLayer& l) { return Answer(l.LayerVerbCount()); }, {}},
        {"Projected", [](IFolderLayer& l) { return Answer(l.Projected()); }, {}},
        {"Projection", [](IFolderLayer& l) { return Answer(l.Projection()); }, {}},
        {"SupportProjection", [](IFolderLayer& l) { return Answer(l.SupportProjection()); }, {}},
        {"ProjectionSupported",
         [](IFolderLayer& l) { return Answer(l.ProjectionSupported()); },
         {}},
        {"ValidProjected", [](IFolderLayer& l) { return Answer(l.ValidProjected()); }, {}},
        {"ValidProjection", [](IFolderLayer& l) { return Answer(l.ValidProjection()); }, {}},
        {"IndividualProjection",
         [](IFolderLayer& l) { return Answer(l.IndividualProjection()); },
         {}},
        {"Modified", [](IFolderLayer& l) { return Answer(l.Modified()); }, {}},
        {"FileName", [](IFolderLayer& l) { return Answer(l.FileName()); }, {}},
        {"FileLocked", [](IFolderLayer& l) { return Answer(l.FileLocked()); }, {}},
        {"HasData", [](IFolderLayer& l) { return Answer(l.HasData()); }, {}},
        {"LayerCount", [](IFolderLayer& l) { return Answer(l.LayerCount()); }, {}},
    };
}

/// Expected answers by member name, in the table's text form.
using TExpected = std::map<std::string, std::string>;

// Reads each getter by name and directly, and compares both with the same text, so the two routes
// must also agree with each other. A getter without an expected entry ends the check at once,
// leaving the rows after it unread. An expected entry without a getter goes unnoticed.
void CheckGetters(IFolderLayer& twin, const TExpected& expected)
{
    for (const auto& c : Getters()) {
        SCOPED_TRACE(c.Name);
        const auto it = expected.find(c.Name);
        ASSERT_NE(it, expected.end());
        const ComResult<Variant> byName = CallByName(twin, c.Name);
        // Value() is used right below, so a failed call must stop here; the message tells which
        // error the by-name call gave.
        ASSERT_TRUE(byName.Succeeded()) << byName.Message();
        EXPECT_EQ(NameAnswer(byName.Value()).AsString(), it->second);
        EXPECT_EQ(c.Direct(twin).AsString(), it->second);
    }
}

} // namespace composition_layer_twin_test

using namespace composition_layer_twin_test;

// Adds no members: the document, the root folder, the verb board and the unit come from
// LayerTwinFixture, and the class only gives these tests a suite name of their own.
class CompositionLayerTwin : public LayerTwinFixture {};

TEST_F(CompositionLayerTwin, EveryGetterAnswersTheFolderThroughTheInterfaceAndByName)
{
    TFolderLayer& outer = AddFolder("Внешняя");
    // Nested as the only child of the outer folder, which gives Parent something to answer and
    // makes Index 0.
    TFolderLayer& folder = AddFolder("Кварталы", &outer);
    AddFill("Дома", &folder);
    folder.SetTag(17);
    folder.SetScaleCheck(true);
    folder.SetDrawScaleRange(0.5, 40);
    folder.SetTransparency(64);
    // Differs from the folder's own 64, so that Transparency and UsedTransparency cannot be
    // mistaken for each other.
    outer.SetTransparency(128);
    folder.SetLegendExpanded(false);
    folder.SetSelected(true);
    folder.SetProjected(false);
    // The size of this list is what LayerVerbCount answers, hence the "3" in the table.
    Board.Verbs.resize(3);
    // Taken before the table is built, so that the id expected for SeqID is already settled when
    // the getters run.
    const int seqID = folder.GetSeqID();
    ComPtr<IFolderLayer> twin = Com(folder);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(Com(folder).get(), twin.get()); // one twin per folder

    const TExpected expected{
        {"Kind", "1"},
        {"Parent", "set"},
        {"Caption", "Кварталы"},
        {"VisibleState", "1"},
        {"LegendExpanded", "False"},
        {"Visible", "True"},
        {"FullModelExtent", "set"},
        {"Tag", "17"},
        {"Index", "0"},
        {"Selected", "True"},
        {"ScaleCheck", "True"},
        {"MinDrawScale", "0.5"},
        {"MaxDrawScale", "40"},
        {"Transparency", "64"},
        // 1 - (1 - 64/255)(1 - 128/255) of 255, as the layer blends.
        {"UsedTransparency", std::to_string(int(folder.UsedTransparency()))},
        {"SeqID", std::to_string(seqID)},
        {"ClipRegion", "set"},
        {"LayerVerbCount", "3"},
        {"Projected", "False"},
        {"Projection", "nil"},
        {"SupportProjection", "True"},
        {"ProjectionSupported", "True"},
        {"ValidProjected", "False"},
        {"ValidProjection", "nil"},
        {"IndividualProjection", "False"},
        {"Modified", "False"},
        {"FileName", ""},
        {"FileLocked", "False"},
        {"HasData", "True"},
        {"LayerCount", "1"},
    };
    CheckGetters(*twin, expected);
    // The table takes its expected value from the folder itself, so this line is what shows that
    // the parent counts. By the formula above, 64 and 128 combine to about 160 of 255, more than
    // either alone.
    EXPECT_GT(folder.UsedTransparency(), 128);

    // The answers that are objects answer the right object.
    EXPECT_EQ(LayerOfInterface(twin->Parent().Value()), &outer);
    EXPECT_EQ(twin->FullModelExtent().Value()->Xmax().Value(), 10);
    ComPtr<IClipRegion> clip = twin->ClipRegion().Value();
    // Writing through the twin and reading from the folder shows that the twin works on the
    // layer's own region and not on a copy.
    clip->SetTitle("Обрезка").Check();
    EXPECT_EQ(folder.ClipRegion().GetTitle(), "Обрезка");
    // The root folder is nobody's child.
    EXPECT_EQ(Com(Root())->Parent().Value(), nullptr);
    // The answer for a layer without a parent is -1, because 0 is a real position, that of the
    // first child.
    EXPECT_EQ(Com(Root())->Index().Value(), -1);
}

TEST_F(CompositionLayerTwin, SettersThroughTheInterfaceAndByName)
{
    TFolderLayer& folder = AddFolder("Папка 1");
    ComPtr<IFolderLayer> twin = Com(folder);
    TUndoManager& undo = *Composition->UndoManager();
    // Undoable is whether one assignment leaves something to undo: caption and visibility do, the
    // other rows do not. The transparency row passes 300 and expects 44, since only the low byte
    // is kept and 300 - 256 = 44.
    const struct {
        const char* Name;
        Variant Value;
        std::function<bool()> Stored;
        bool Undoable;
    } cases[] = {
        {"Caption", Variant("Реки"), [&] { return folder.Caption() == "Реки"; }, true},
        {"Visible", Variant(false), [&] { return !folder.Visible(); }, true},
        {"LegendExpanded", Variant(false), [&] { return !folder.LegendExpanded(); }, false},
        {"Tag", Variant(-5), [&] { return folder.Tag() == -5; }, false},
        {"ScaleCheck", Variant(true), [&] { return folder.ScaleCheck(); }, false},
        {"MinDrawScale", Variant(0.25), [&] { return folder.MinDrawScale() == 0.25; }, false},
        {"MaxDrawScale", Variant(8.0), [&] { return folder.MaxDrawScale() == 8.0; }, false},
        {"Transparency", Variant(300), [&] { return folder.Transparency() == 44; }, false},
        {"Projected", Variant(false), [&] { return !folder.Projected(); }, false},
        {"IndividualProjection", Variant(true), [&] { return folder.IndividualProjection(); },
         false},
        {"Modified", Variant(true), [&] { return folder.GetModified(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The rows share one folder and one undo manager. Without clearing, the step left by
        // Caption or Visible would make CanUndo true for the rows that record none.
        undo.Clear();
        ASSERT_TRUE(PutByName(*twin, c.Name, {c.Value}).Succeeded());
        EXPECT_TRUE(c.Stored());
        EXPECT_EQ(undo.CanUndo(), c.Undoable);
    }
    // Through the interface as well; the low byte of the transparency.
    twin->SetTransparency(0x1FF).Check();
    // 0x1FF is 511, whose low byte is 0xFF, or 255. Clamping would give 255 as well; it is the 300
    // to 44 row above that tells cutting from clamping.
    EXPECT_EQ(folder.Transparency(), 255);
    twin->SetCaption("Озёра").Check();
    EXPECT_EQ(folder.Caption(), "Озёра");
    twin->SetTag(3).Check();
    EXPECT_EQ(folder.Tag(), 3);
}

TEST_F(CompositionLayerTwin, SeqIDGivesAnIdAndMarksTheDocumentModified)
{
    TFolderLayer& folder = AddFolder("Папка 1");
    // Adding the folder may have set the flag, so it is cleared to make sure that a later true
    // comes from handing out the id.
    Composition->SetModified(false);
    // The rest is meaningful only for a folder that has no id yet, which the plain SeqID of the
    // layer reports as 0.
    ASSERT_EQ(folder.SeqID(), 0);
    ComPtr<IFolderLayer> twin = Com(folder);
    // This getter has a side effect: reading SeqID through the twin gives the layer its id when it
    // has none.
    const std::int32_t id = twin->SeqID().Value();
    EXPECT_GT(id, 0);
    EXPECT_EQ(folder.SeqID(), id);
    EXPECT_TRUE(Composition->Modified());
    EXPECT_EQ(CallByName(*twin, "SeqID").Value().AsInteger(), id); // kept, not a new one
}

TEST_F(CompositionLayerTwin, ADeletedLayersTwinAnswersNeutrallyAndIgnoresSetters)
{
    TFolderLayer& folder = AddFolder("Удаляемая");
    ComPtr<IFolderLayer> twin = Com(folder);
    Composition->SetOwnUndoManager(false); // the folder is freed, not kept for undo
    // The folder reference must not be used after this; the checks below go through the twin and
    // the fixture only.
    Root().DeleteLayer(folder.GetIndex());
    EXPECT_EQ(LayerOfInterface(twin), nullptr);
    // Most answers are zero, empty or nil, but Index and SeqID are -1, and the scale limits are
    // 1e-33 and 1e33, a range that shuts out no practical scale. The limits go through Variant so
    // that their text has the same form as the answers.
    const TExpected neutral{
        {"Kind", "0"},
        {"Parent", "nil"},
        {"Caption", ""},
        {"VisibleState", "0"},
        {"LegendExpanded", "False"},
        {"Visible", "False"},
        {"FullModelExtent", "nil"},
        {"Tag", "0"},
        {"Index", "-1"},
        {"Selected", "False"},
        {"ScaleCheck", "False"},
        {"MinDrawScale", Variant(1e-33).AsString()},
        {"MaxDrawScale", Variant(1e33).AsString()},
        {"Transparency", "0"},
        {"UsedTransparency", "0"},
        {"SeqID", "-1"},
        {"ClipRegion", "nil"},
        {"LayerVerbCount", "0"},
        {"Projected", "False"},
        {"Projection", "nil"},
        {"SupportProjection", "False"},
        {"ProjectionSupported", "False"},
        {"ValidProjected", "False"},
        {"ValidProjection", "nil"},
        {"IndividualProjection", "False"},
        {"Modified", "False"},
        {"FileName", ""},
        {"FileLocked", "False"},
        {"HasData", "False"},
        {"LayerCount", "0"},
    };
    CheckGetters(*twin, neutral);
    EXPECT_EQ(twin->LayerVerb(0).Value(), nullptr);
    EXPECT_EQ(twin->Layers(0).Value(), nullptr);
    EXPECT_FALSE(twin->CanShow(nullptr).Value());
    // A nil point is accepted here because the layer is gone; the twin of a live layer refuses it,
    // as the last test shows.
    EXPECT_EQ(twin->DescriptionAtPos(nullptr, 1).Value(), "");
    // Wrapped in lambdas so that each call is made inside the loop, under the trace that names its
    // case.
    const std::function<ComResult<void>()> ignored[] = {
        [&] { return twin->SetCaption("x"); },     [&] { return twin->SetVisible(true); },
        [&] { return twin->SetTransparency(3); },  [&] { return twin->SetMaxDrawScale(3); },
        [&] { return twin->ExecuteLayerVerb(0); }, [&] { return twin->EditProperties(); },
        [&] { return twin->EditRenderer(); },      [&] { return twin->Save(); },
        [&] { return twin->SetFileLocked(true); }, [&] { return twin->SetProjection(nullptr); },
    };
    // The lambdas carry no names, so a failure is located by its position in the list, counted
    // from 0 along each row.
    for (int caseIndex = 0; const auto& call : ignored) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_TRUE(call().Succeeded());
    }
    // ExecuteLayerVerb(0) reported success above, so this is the proof that it did not reach the
    // board.
    EXPECT_TRUE(Board.Executed.empty());
}

TEST_F(CompositionLayerTwin, FoldersListTheirChildrenAndPlainLayersHaveNoTwin)
{
    TFolderLayer& folder = AddFolder("Папка 1");
    TFolderLayer& inner = AddFolder("Вложенная", &folder);
    AddFill("Дома", &folder);
    ComPtr<IFolderLayer> twin = Com(folder);
    // Both children count, although only the inner folder has a twin. Callers walking the indexes
    // must expect nil in between.
    EXPECT_EQ(twin->LayerCount().Value(), 2);
    EXPECT_EQ(LayerOfInterface(twin->Layers(0).Value()), &inner);
    EXPECT_TRUE(twin->Layers(1).Succeeded());
    EXPECT_EQ(twin->Layers(1).Value(), nullptr); // a feature layer has no twin
    // The valid indexes are 0 and 1. An index outside them is an error, while a child without a
    // twin is a success with nil, so the two cases can be told apart.
    EXPECT_TRUE(twin->Layers(2).Failed());
    EXPECT_TRUE(twin->Layers(-1).Failed());
    const ComResult<Variant> byName = CallByName(*twin, "Layers", {Variant(0)});
    ASSERT_TRUE(byName.Succeeded());
    // By name the child comes back as a variant, so the layer interface has to be taken out of it
    // before the layer can be identified.
    EXPECT_EQ(LayerOfInterface(InterfaceFromVariant<ICompositionLayer>(byName.Value())), &inner);
    // The twin of a child answers its folder as an IFolderLayer.
    EXPECT_EQ(Com(inner)->Parent().Value().get(), twin.get());
    // Asked through the base class, the layer must still give its one folder twin. The cast brings
    // both pointers to the same interface type so that they can be compared.
    EXPECT_EQ(Com(static_cast<TCompositionLayer&>(inner)).get(),
              static_cast<ICompositionLayer*>(Com(inner).get()));
}

TEST_F(CompositionLayerTwin, AVerbKeepsTheStateOfItsMakingAndVerbsRunThroughTheInterface)
{
    TFolderLayer& folder = AddFolder("Папка 1");
    Board.Verbs.resize(2);
    Board.Verbs[1].Caption = "Обновить";
    Board.Verbs[1].Checked = true;
    int propertiesEdited = 0;
    // EditProperties ends in this hook, with 0 as the active renderer, while EditRenderer below is
    // counted by the board. The counter shows that the hook ran, as its inner checks would pass
    // unnoticed if it never did.
    Unit.LayerClasses().SetLayerPropertiesHook([&](TCompositionLayer& layer, int activeRenderer) {
        EXPECT_EQ(&layer, &folder);
        EXPECT_EQ(activeRenderer, 0);
        ++propertiesEdited;
    });
    ComPtr<IFolderLayer> twin = Com(folder);
    // Taken before the board is altered; this object has to keep the old caption and check mark,
    // while a verb requested later shows the new ones.
    ComPtr<IMenuVerb> verb = twin->LayerVerb(1).Value();
    Board.Verbs[1].Caption = "Другое";
    Board.Verbs[1].Checked = false;
    EXPECT_EQ(verb->Caption().Value(), "Обновить");
    EXPECT_TRUE(verb->Checked().Value());
    EXPECT_EQ(twin->LayerVerb(1).Value()->Caption().Value(), "Другое");
    EXPECT_TRUE(twin->LayerVerb(2).Failed());

    CallByName(*twin, "ExecuteLayerVerb", {Variant(1)}).Value();
    twin->ExecuteLayerVerb(0).Check();
    // The order shows which call did what: verb 1 was run by name, then verb 0 through the
    // interface.
    EXPECT_EQ(Board.Executed, (std::vector<int>{1, 0}));
    CallByName(*twin, "EditProperties").Value();
    EXPECT_EQ(propertiesEdited, 1);
    twin->EditRenderer().Check();
    EXPECT_EQ(Board.PropertiesEdited, 1);
}

TEST_F(CompositionLayerTwin, CanShowAnswersTheLayerForAViewTwinAndFalseForAnythingElse)
{
    TFolderLayer& folder = AddFolder("Папка 1");
    AddFill("Дома", &folder);             // an empty folder shows nothing
    Composition->SetSourceUnit(muMeters); // so that the scale range counts
    TLayeredContainer& view = AddView();
    ComPtr<IFolderLayer> twin = Com(folder);
    // CanShow takes a bare IDispatch, so the view's twin is converted to one and must be
    // recognised as a view by the callee.
    ComPtr<IDispatch> viewTwin(Com(view));
    EXPECT_TRUE(twin->CanShow(viewTwin).Value());
    EXPECT_TRUE(CallByName(*twin, "CanShow", {VariantFromInterface(viewTwin)}).Value().AsBoolean());
    folder.SetVisible(false);
    EXPECT_FALSE(twin->CanShow(viewTwin).Value());
    folder.SetVisible(true);
    // The scale range of the view rules too.
    folder.SetScaleCheck(true);
    // The range starts at ten times the current scale, so the view falls below it whatever its
    // scale is: at a scale of 2, the range is 20 to 200.
    folder.SetDrawScaleRange(view.ViewScale() * 10, view.ViewScale() * 100);
    EXPECT_FALSE(twin->CanShow(viewTwin).Value());
    // Asking the layer directly with the view's transformation gives the same false, so the twin's
    // answer reflects the scale range and not an unrecognised view.
    EXPECT_FALSE(folder.CanShow(view.CurrentTransformator(nullptr), false, nullptr));
    // Makes the folder showable again, so that the two false answers below can come only from the
    // argument.
    folder.SetScaleCheck(false);
    // Not a view: another twin, nothing.
    EXPECT_FALSE(twin->CanShow(ComPtr<IDispatch>(twin)).Value());
    EXPECT_FALSE(twin->CanShow(nullptr).Value());
}

TEST_F(CompositionLayerTwin, ProjectionsAreCopiedFromProjectionTwinsOnly)
{
    TFolderLayer& folder = AddFolder("Папка 1");
    ComPtr<IFolderLayer> twin = Com(folder);
    auto projection = std::make_unique<TAzimuthalProjection>();
    twin->SetProjection(Com(*projection)).Check();
    ASSERT_NE(folder.Projection(), nullptr);
    EXPECT_NE(folder.Projection(), projection.get()); // a copy
    // The twin handed out stands for the folder's own copy, not for the projection that was passed
    // in.
    EXPECT_EQ(ProjectionOfIntf(twin->Projection().Value()), folder.Projection());
    EXPECT_EQ(ProjectionOfIntf(twin->ValidProjection().Value()), folder.GetValidProjection());
    // Nil, or an object that is no projection twin, changes nothing.
    TProjection* kept = folder.Projection();
    twin->SetProjection(nullptr).Check();
    EXPECT_EQ(folder.Projection(), kept);
    // The source is destroyed here, and the folder's projection has to outlive it.
    projection.reset();
    // Passes a folder twin where a projection is expected. The call may fail or be ignored; the
    // check after it requires the projection to stay in either case.
    EXPECT_TRUE(PutByName(*twin, "Projection", {VariantFromInterface(twin)}).Failed() ||
                folder.Projection() == kept);
    EXPECT_EQ(folder.Projection(), kept);
}

TEST_F(CompositionLayerTwin, DescriptionAtPosReadsThePointAndRefusesNil)
{
    TFolderLayer& folder = AddFolder("Папка 1");
    ComPtr<IFolderLayer> twin = Com(folder);
    // An empty folder has nothing to describe, so a valid point gives an empty string and not an
    // error.
    EXPECT_EQ(twin->DescriptionAtPos(MakeModelPointIntf({1, 2}), 0.5).Value(), "");
    EXPECT_TRUE(twin->DescriptionAtPos(nullptr, 0.5).Failed());
}

} // namespace ovl::test
