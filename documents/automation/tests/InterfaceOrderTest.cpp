// The members of the document, layer, view, assembly and menu verb interfaces keep
// the type library's order: a client that binds by position finds each
// member where it always was, and a derived interface starts with its
// parent's members.

#include "typelibs/core/MenuVerbIntf.h"
#include "typelibs/documents/CompositionIntf.h"
#include "typelibs/documents/CompositionLayerIntf.h"
#include "typelibs/documents/LayerDatasetIntf.h"
#include "typelibs/documents/VectorContainerIntf.h"
#include "typelibs/documents/VectorLayerIntf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {

namespace interface_order_test {

/// The ids of names in the table of I; a failure for a name it lacks.
template <class I> std::vector<TDispID> IdsOf(const std::vector<std::string>& names)
{
    // Holds one id per name in the same order, so ids[i] belongs to names[i]. Rising relies on
    // that when it picks the names for its message.
    std::vector<TDispID> ids;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const ComResult<TDispID> id = I::DispatchTable().IDOfName(name);
        // The check is not fatal: the loop goes on after a missing name, so one run reports every
        // name the table lacks.
        EXPECT_TRUE(id.Succeeded()) << name;
        // A failed lookup still adds an entry, -1, because skipping it would shift the later ids
        // against their names. Two lists that both hold -1 at a place compare equal, but the test
        // has failed by then through the check above.
        ids.push_back(id.ValueOr(-1));
    }
    return ids;
}

/// Whether the ids rise strictly, member after member.
testing::AssertionResult Rising(const std::vector<TDispID>& ids,
                                const std::vector<std::string>& names)
{
    // Compares each id with the one before it, so an empty list or a single id passes. Equal ids
    // fail as well as falling ones: {3, 5, 5} stops at i = 2, because 5 <= 5. Gaps pass, so {3, 7,
    // 9} is rising, and members that are not listed may sit between two listed names. names must
    // be at least as long as ids.
    for (size_t i = 1; i < ids.size(); ++i)
        if (ids[i] <= ids[i - 1])
            return testing::AssertionFailure() << names[i] << " comes before " << names[i - 1];
    return testing::AssertionSuccess();
}

// The order of the entries is the expectation itself, so sorting or regrouping them changes what
// is tested. The ids must rise in IComposition, and ILayeredComposition must give the same ids for
// these names. PrintScaled, the last entry, also opens the list of the layered document's own
// members.
const std::vector<std::string> CompositionMembers{"Caption",
                                                  "DisplayCaption",
                                                  "Author",
                                                  "Company",
                                                  "Description",
                                                  "FileName",
                                                  "RootPath",
                                                  "Modified",
                                                  "InvalidateContainers",
                                                  "RefreshContainers",
                                                  "ContainerCount",
                                                  "Containers",
                                                  "DistanceUnit",
                                                  "SourceUnit",
                                                  "SystemAxes",
                                                  "SystemAxesRotation",
                                                  "Container",
                                                  "MinScale",
                                                  "MaxScale",
                                                  "ShowScrollBars",
                                                  "AddBookmark",
                                                  "DeleteBookmark",
                                                  "GoToBookmark",
                                                  "ClearBookmarks",
                                                  "BookmarkCount",
                                                  "Bookmarks",
                                                  "Depository",
                                                  "StandardScaleCount",
                                                  "StandardScales",
                                                  "AddStandardScale",
                                                  "DeleteStandardScale",
                                                  "BackColor",
                                                  "SquareUnit",
                                                  "Print",
                                                  "PrintRect",
                                                  "PrintScaled"};

// Serves three interfaces: the ids must rise in ICompositionLayer, and IFolderLayer and
// IVectorLayer must give equal ids for the same names. FileLocked stands last and opens the lists
// of own members for both derived interfaces, so a layer member added after it has to become the
// new first entry there.
const std::vector<std::string> LayerMembers{"Kind",
                                            "Parent",
                                            "Caption",
                                            "VisibleState",
                                            "LegendExpanded",
                                            "Visible",
                                            "FullModelExtent",
                                            "Tag",
                                            "Index",
                                            "Selected",
                                            "ScaleCheck",
                                            "MinDrawScale",
                                            "MaxDrawScale",
                                            "Transparency",
                                            "UsedTransparency",
                                            "SeqID",
                                            "ClipRegion",
                                            "LayerVerbCount",
                                            "LayerVerb",
                                            "ExecuteLayerVerb",
                                            "EditProperties",
                                            "EditRenderer",
                                            "CanShow",
                                            "Projected",
                                            "Projection",
                                            "SupportProjection",
                                            "ProjectionSupported",
                                            "ValidProjected",
                                            "ValidProjection",
                                            "IndividualProjection",
                                            "Modified",
                                            "Save",
                                            "DescriptionAtPos",
                                            "FileName",
                                            "FileLocked"};

} // namespace interface_order_test

using namespace interface_order_test;

// Runs one check over a table of interfaces: look up the listed names, then require the ids to
// rise. For IMenuVerb this means that Caption has a lower id than Checked, Checked a lower one
// than Default, and so on to ImageIndex. The id values themselves are not fixed here, just their
// order.
TEST(InterfaceOrder, EachInterfaceListsItsMembersInTheTypeLibrarysOrder)
{
    // The interfaces are different types, but each IdsOf<I> has the same signature, so a plain
    // function pointer lets them share one array. Interface is text for the failure message and
    // takes no part in the lookup.
    const struct {
        const char* Interface;
        std::vector<std::string> Names;
        std::vector<TDispID> (*Ids)(const std::vector<std::string>&);
    } cases[] = {
        {"IMenuVerb",
         {"Caption", "Checked", "Default", "Disabled", "RadioItem", "ShortCut", "Visible",
          "ImageIndex"},
         &IdsOf<IMenuVerb>},
        {"IContainerBookmark",
         {"Description", "ViewCenter", "ViewScale", "ScaleXY", "Id"},
         &IdsOf<IContainerBookmark>},
        {"IStandardScale", {"Scale", "KeyIndex", "Key", "Description"}, &IdsOf<IStandardScale>},
        {"IComposition", CompositionMembers, &IdsOf<IComposition>},
        {"ICompositionLayer", LayerMembers, &IdsOf<ICompositionLayer>},
        {"IAssembly",
         {"Caption", "Description", "ImageIndex", "LayerStateCount", "LayerStates", "Parameters",
          "Composition", "Remember", "Apply", "WillChange"},
         &IdsOf<IAssembly>},
        {"IAssemblyLayerState",
         {"Assembly", "LayerSeqId", "Visible", "Closed", "Transparency", "ClipRegion", "Projected",
          "IndividualProjection", "Projection", "Remember", "Apply", "WillChange"},
         &IdsOf<IAssemblyLayerState>},
    };
    for (const auto& c : cases) {
        // IdsOf and Rising know nothing of the interface's name, so the trace is what tells a
        // failure on Caption in IAssembly from one in IComposition.
        SCOPED_TRACE(c.Interface);
        EXPECT_TRUE(Rising(c.Ids(c.Names), c.Names));
    }
}

// Proves the layout of a derived interface in two steps. Equal ids for the parent's names show
// that those members kept their places; a rising list that opens with the parent's last listed
// member shows that the own members follow. With the rising parent lists of the test above, this
// fixes the order from the first listed parent member to the last own one.
TEST(InterfaceOrder, DerivedInterfacesStartWithTheirParentsMembers)
{
    // A folder answers every layer member where a layer does, then its own.
    EXPECT_EQ(IdsOf<IFolderLayer>(LayerMembers), IdsOf<ICompositionLayer>(LayerMembers));
    // FileLocked is the parent's last listed member and acts as the join. Without it HasData,
    // LayerCount and Layers could rise among themselves and still lie between the layer's members.
    const std::vector<std::string> folderTail{"FileLocked", "HasData", "LayerCount", "Layers"};
    EXPECT_TRUE(Rising(IdsOf<IFolderLayer>(folderTail), folderTail));

    // The vectors are compared whole, in length and entry by entry, so one shifted member is
    // enough to fail.
    EXPECT_EQ(IdsOf<ILayeredComposition>(CompositionMembers),
              IdsOf<IComposition>(CompositionMembers));
    // Projection and Layers are names of the layered document's own members.
    const std::vector<std::string> layeredTail{
        "PrintScaled",  "Paint",         "Layers",     "AddLayerFromFile", "LayerBySeqID",
        "CreateLayer",  "LayerByName",   "Projection", "AddAssembly",      "DeleteAssembly",
        "MoveAssembly", "AssemblyCount", "Assembly"};
    // PrintScaled is the join here. Projection has to get an id between those of LayerByName and
    // AddAssembly, and Layers one between Paint and AddLayerFromFile.
    EXPECT_TRUE(Rising(IdsOf<ILayeredComposition>(layeredTail), layeredTail));
}

// Combines three kinds of check: rising ids for order, equal ids for inherited places, and table
// counts for completeness. A count catches a member that is in the table but in no list, which the
// order check alone lets through.
TEST(InterfaceOrder, DatasetRendererAndVectorLayerMembersKeepTheirOrder)
{
    // Must name the whole interface, since its length is compared with the table's count below. A
    // new renderer member therefore needs an entry here, at its place in the order.
    const std::vector<std::string> rendererMembers{"EditProperties",  "InvalidateFigureData",
                                                   "SupportedLayers", "VisibleState",
                                                   "Layer",           "Caption",
                                                   "Visible",         "WithLegend",
                                                   "Index",           "Delete",
                                                   "RendererCode"};
    EXPECT_TRUE(Rising(IdsOf<IRenderer>(rendererMembers), rendererMembers));
    // Rising ids are also distinct, so the 11 names stand for 11 different members; a count of 11
    // then leaves no room for an unlisted one. The cast avoids comparing signed with unsigned.
    EXPECT_EQ(IRenderer::DispatchTable().Count(), int(rendererMembers.size()));

    // A layer dataset answers every dataset member where a dataset does
    // (Filter and Filtered are its own names again at the end).
    const std::vector<std::string> datasetMembers{"GetFieldCount", "GetFields", "Locate",
                                                  "GetBookmark", "SetIndex"};
    EXPECT_EQ(IdsOf<ILayerDataset>(datasetMembers), IdsOf<IDataset>(datasetMembers));
    const std::vector<std::string> datasetTail{"SetIndex",
                                               "AloneFigure",
                                               "Figure",
                                               "MainFieldCount",
                                               "VirtualFieldOffset",
                                               "LinkedFieldAvailable",
                                               "LinkedFieldStatus",
                                               "SelectNone",
                                               "SelectAll",
                                               "SelectInvert",
                                               "SortRecords",
                                               "ExcludeSelected",
                                               "ExcludeNonSelected",
                                               "Layer",
                                               "DefId",
                                               "NoLinks",
                                               "Mode",
                                               "BrowserItems",
                                               "MainBrowserItems",
                                               "Filter",
                                               "Filtered"};
    // Filter and Filtered must get ids above that of MainBrowserItems. A lookup that answered them
    // with an earlier entry of the same name would break the rise at this point.
    EXPECT_TRUE(Rising(IdsOf<ILayerDataset>(datasetTail), datasetTail));

    EXPECT_EQ(IdsOf<IVectorLayer>(LayerMembers), IdsOf<ICompositionLayer>(LayerMembers));
    const std::vector<std::string> vectorTail{"FileLocked",
                                              "HotLinkSupported",
                                              "HotLinkAction",
                                              "HotLinkExists",
                                              "HotLink",
                                              "FigureAtPoint",
                                              "FiguresAtPoint",
                                              "FiguresAtRect",
                                              "FiguresInPolygon",
                                              "FiguresAtPolyline",
                                              "FigureVerbCount",
                                              "FigureVerb",
                                              "ExecuteFigureVerb",
                                              "FigureDescription",
                                              "FigureName",
                                              "CanPaste",
                                              "Copy",
                                              "Paste",
                                              "SnapAllFigures",
                                              "SnapFigure",
                                              "SnapPointCount",
                                              "SnapPoint",
                                              "SnapSegmentCount",
                                              "SnapSegment",
                                              "SnapAfterDraw",
                                              "SnapAfterEdit",
                                              "SnapLayerCount",
                                              "SnapLayer",
                                              "AddSnapLayer",
                                              "DeleteSnapLayer",
                                              "DatasetLinks",
                                              "DefIDDatasetLinks",
                                              "BrowserItems",
                                              "CreateDataset",
                                              "DefIDFigure",
                                              "DefIDFigureCount",
                                              "DefIDCount",
                                              "DefID",
                                              "SelectFigures",
                                              "SelectedFigures",
                                              "AllFigures",
                                              "DefIDFigures",
                                              "FlashSelected",
                                              "UnselectAll"};
    EXPECT_TRUE(Rising(IdsOf<IVectorLayer>(vectorTail), vectorTail));
    // The 1 taken off is FileLocked, which the parent's count already includes. With 44 names in
    // the tail, the vector layer must have exactly 43 members more than a plain layer. The
    // parent's count is read from its table, so a member that both interfaces gain does not upset
    // this check.
    EXPECT_EQ(IVectorLayer::DispatchTable().Count(),
              ICompositionLayer::DispatchTable().Count() + int(vectorTail.size()) - 1);
}

// Checks the inherited part by sample and by count, then the own part in full. The four sampled
// names are no complete list of the view's members; the count of 131 notices a member gained or
// lost outside the sample.
TEST(InterfaceOrder, TheEditingViewStartsWithTheMapViewsMembers)
{
    // Every map view member keeps its id; each property counts once.
    const std::vector<std::string> viewMembers{"GetContentBitmap", "ZoomToRect", "FlashModelPoints",
                                               "GetUsedGridColor"};
    EXPECT_EQ(IdsOf<IVectorContainer>(viewMembers), IdsOf<ICustomContainer>(viewMembers));
    // The number is a literal, unlike in the vector layer's check, so a member added to the view's
    // table fails here until the number is changed, both on this line and in the sum at the end of
    // the test.
    EXPECT_EQ(ICustomContainer::DispatchTable().Count(), 131);
    // GetUsedGridColor closes the sample above and opens this list, so CanPaste must have a higher
    // id than it. The 32 names after it are the editing view's own.
    const std::vector<std::string> editingTail{"GetUsedGridColor",
                                               "CanPaste",
                                               "SelectAll",
                                               "UnselectAll",
                                               "InvertSelected",
                                               "DeleteSelection",
                                               "CutToClipboard",
                                               "CopyToClipboard",
                                               "PasteFromClipboard",
                                               "CanSaveBlockToFile",
                                               "CanLoadBlockFromFile",
                                               "SaveBlockToFile",
                                               "LoadBlockFromFile",
                                               "SelectionExtent",
                                               "FlashSelected",
                                               "EditSelected",
                                               "StopEdit",
                                               "EditPhase",
                                               "EditedFigures",
                                               "EditedFigureCount",
                                               "EditedFigure",
                                               "EditedLayer",
                                               "CurrentLayer",
                                               "DrawGroupIndex",
                                               "DrawItemIndex",
                                               "PopupFigure",
                                               "PopupFigureLayer",
                                               "PopupPoint",
                                               "SwitchItem",
                                               "SwitchLayerItem",
                                               "FormatByExample",
                                               "FlashFigures",
                                               "FlashFigure"};
    EXPECT_TRUE(Rising(IdsOf<IVectorContainer>(editingTail), editingTail));
    // 33 names less the shared GetUsedGridColor make 32 own members, so the table must hold 131 +
    // 32 = 163. The check needs the tail to be complete: a member left out of it makes the sum one
    // too small.
    EXPECT_EQ(IVectorContainer::DispatchTable().Count(), 131 + int(editingTail.size()) - 1);
}

} // namespace ovl::test
