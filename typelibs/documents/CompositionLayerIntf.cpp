/*
 * Builds the name-to-member tables through which the layer, folder, assembly and layered document
 * interfaces can be called by name. Each function holds its table in a local static, fills it on
 * the first call and hands out the same object afterwards. The folder and document tables start
 * from the table of their parent interface and add their own entries; the other three stand alone.
 * The entries point at pure virtual members, so a call made through a table lands in the
 * implementing object's override.
 */
#include "typelibs/documents/CompositionLayerIntf.h"

#include "typelibs/core/ClipRegionIntf.h"
#include "typelibs/core/GeometryIntf.h"
#include "typelibs/core/MenuVerbIntf.h"
#include "typelibs/figures/ProjectionIntf.h"

namespace ovl {

// Static rather than virtual: the class named in the call decides which table comes back, so
// asking here never yields the extra folder entries, even when the object at hand is a folder.
const TDispatchTable& ICompositionLayer::DispatchTable()
{
    using I = ICompositionLayer;
    // An entry with one accessor is read-only by name, and a second accessor makes it writable.
    // Projection alone carries a third, because assignment by value and by reference are separate
    // members. A getter with a parameter becomes an indexed property: LayerVerb with argument 2
    // calls LayerVerb(2). The quoted name is independent of the C++ name, so renaming a member
    // leaves scripts working only while the string stays.
    static const TDispatchTable table{
        DispProp("Kind", &I::Kind),
        DispProp("Parent", &I::Parent),
        DispProp("Caption", &I::Caption, &I::SetCaption),
        DispProp("VisibleState", &I::VisibleState),
        DispProp("LegendExpanded", &I::LegendExpanded, &I::SetLegendExpanded),
        DispProp("Visible", &I::Visible, &I::SetVisible),
        DispProp("FullModelExtent", &I::FullModelExtent),
        DispProp("Tag", &I::Tag, &I::SetTag),
        DispProp("Index", &I::Index),
        DispProp("Selected", &I::Selected),
        DispProp("ScaleCheck", &I::ScaleCheck, &I::SetScaleCheck),
        DispProp("MinDrawScale", &I::MinDrawScale, &I::SetMinDrawScale),
        DispProp("MaxDrawScale", &I::MaxDrawScale, &I::SetMaxDrawScale),
        DispProp("Transparency", &I::Transparency, &I::SetTransparency),
        DispProp("UsedTransparency", &I::UsedTransparency),
        DispProp("SeqID", &I::SeqID),
        DispProp("ClipRegion", &I::ClipRegion),
        DispProp("LayerVerbCount", &I::LayerVerbCount),
        DispProp("LayerVerb", &I::LayerVerb),
        DispMethod("ExecuteLayerVerb", &I::ExecuteLayerVerb),
        DispMethod("EditProperties", &I::EditProperties),
        DispMethod("EditRenderer", &I::EditRenderer),
        DispMethod("CanShow", &I::CanShow),
        DispProp("Projected", &I::Projected, &I::SetProjected),
        DispProp("Projection", &I::Projection, &I::SetProjection, &I::SetProjectionRef),
        DispProp("SupportProjection", &I::SupportProjection),
        DispProp("ProjectionSupported", &I::ProjectionSupported),
        DispProp("ValidProjected", &I::ValidProjected),
        DispProp("ValidProjection", &I::ValidProjection),
        DispProp("IndividualProjection", &I::IndividualProjection, &I::SetIndividualProjection),
        DispProp("Modified", &I::Modified, &I::SetModified),
        DispMethod("Save", &I::Save),
        DispMethod("DescriptionAtPos", &I::DescriptionAtPos),
        DispProp("FileName", &I::FileName),
        DispProp("FileLocked", &I::FileLocked, &I::SetFileLocked),
    };
    return table;
}

// Calls the parent's function while its own table is being initialised, so the parent table is
// complete first. The parent must never call back here, since re-entering a static's
// initialisation is undefined.
const TDispatchTable& IFolderLayer::DispatchTable()
{
    using I = IFolderLayer;
    // Layers takes an index and yields one child, unlike the document's property of the same name.
    static const TDispatchTable table{ICompositionLayer::DispatchTable(),
                                      {
                                          DispProp("HasData", &I::HasData),
                                          DispProp("LayerCount", &I::LayerCount),
                                          DispProp("Layers", &I::Layers),
                                      }};
    return table;
}

// Shares several property names with the layer table but inherits nothing from it, so a property
// added there does not appear here.
const TDispatchTable& IAssemblyLayerState::DispatchTable()
{
    using I = IAssemblyLayerState;
    // No property has a setter, so by name the stored state can be changed only through methods
    // such as Remember.
    static const TDispatchTable table{
        DispProp("Assembly", &I::Assembly),
        DispProp("LayerSeqId", &I::LayerSeqId),
        DispProp("Visible", &I::Visible),
        DispProp("Closed", &I::Closed),
        DispProp("Transparency", &I::Transparency),
        DispProp("ClipRegion", &I::ClipRegion),
        DispProp("Projected", &I::Projected),
        DispProp("IndividualProjection", &I::IndividualProjection),
        DispProp("Projection", &I::Projection),
        DispMethod("Remember", &I::Remember),
        DispMethod("Apply", &I::Apply),
        DispMethod("WillChange", &I::WillChange),
    };
    return table;
}

// The table lives until the program ends, so callers may keep the reference.
const TDispatchTable& IAssembly::DispatchTable()
{
    using I = IAssembly;
    // Parameters is read-only here; a new mask goes in as the argument of Remember.
    static const TDispatchTable table{
        DispProp("Caption", &I::Caption, &I::SetCaption),
        DispProp("Description", &I::Description, &I::SetDescription),
        DispProp("ImageIndex", &I::ImageIndex, &I::SetImageIndex),
        DispProp("LayerStateCount", &I::LayerStateCount),
        DispProp("LayerStates", &I::LayerStates),
        DispProp("Parameters", &I::Parameters),
        DispProp("Composition", &I::Composition),
        DispMethod("Remember", &I::Remember),
        DispMethod("Apply", &I::Apply),
        DispMethod("WillChange", &I::WillChange),
    };
    return table;
}

// The parent table comes from another source file; fetching it by function call avoids depending
// on the order in which files initialise their globals.
const TDispatchTable& ILayeredComposition::DispatchTable()
{
    using I = ILayeredComposition;
    // Layers takes no index and yields the root folder, whose own Layers then gives the children.
    // Assembly is indexed.
    static const TDispatchTable table{IComposition::DispatchTable(),
                                      {
                                          DispMethod("Paint", &I::Paint),
                                          DispProp("Layers", &I::Layers),
                                          DispMethod("AddLayerFromFile", &I::AddLayerFromFile),
                                          DispMethod("LayerBySeqID", &I::LayerBySeqID),
                                          DispMethod("CreateLayer", &I::CreateLayer),
                                          DispMethod("LayerByName", &I::LayerByName),
                                          DispProp("Projection", &I::Projection),
                                          DispMethod("AddAssembly", &I::AddAssembly),
                                          DispMethod("DeleteAssembly", &I::DeleteAssembly),
                                          DispMethod("MoveAssembly", &I::MoveAssembly),
                                          DispProp("AssemblyCount", &I::AssemblyCount),
                                          DispProp("Assembly", &I::Assembly),
                                      }};
    return table;
}

} // namespace ovl
