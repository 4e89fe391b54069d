#pragma once
// The automation interfaces of layers, folders, assemblies with their layer
// states, and the layered document.

#include "typelibs/documents/CompositionIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

class IClipRegion;
class IFlatPoint;
class IFolderLayer;
class ILayeredComposition;
class IMenuVerb;
class IModelPoint;
class IModelRect;
class IProjection;
class IRect;

/// A layer of a page. The setters that read "stored directly" record no
/// undo step and report no change.
class ICompositionLayer : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60040028, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// 1 for a folder, 0 for any other layer.
    virtual ComResult<std::int32_t> Kind() = 0;
    /// The folder holding the layer; null for a root folder.
    virtual ComResult<ComPtr<IFolderLayer>> Parent() = 0;
    virtual ComResult<std::string> Caption() = 0;
    /// Undoable.
    virtual ComResult<void> SetCaption(const std::string& Value) = 0;
    /// 0 unchecked, 1 checked, 2 grayed, 3 disabled.
    virtual ComResult<std::int32_t> VisibleState() = 0;
    virtual ComResult<bool> LegendExpanded() = 0;
    /// Stored directly.
    virtual ComResult<void> SetLegendExpanded(bool Value) = 0;
    virtual ComResult<bool> Visible() = 0;
    /// Undoable.
    virtual ComResult<void> SetVisible(bool Value) = 0;
    /// A new rectangle object; changing it leaves the layer.
    virtual ComResult<ComPtr<IModelRect>> FullModelExtent() = 0;
    virtual ComResult<std::int32_t> Tag() = 0;
    virtual ComResult<void> SetTag(std::int32_t Value) = 0;
    /// Place in the folder; -1 without one.
    virtual ComResult<std::int32_t> Index() = 0;
    virtual ComResult<bool> Selected() = 0;
    virtual ComResult<bool> ScaleCheck() = 0;
    virtual ComResult<void> SetScaleCheck(bool Value) = 0;
    /// View scales (device pixels per flat unit).
    virtual ComResult<double> MinDrawScale() = 0;
    virtual ComResult<void> SetMinDrawScale(double Value) = 0;
    virtual ComResult<double> MaxDrawScale() = 0;
    virtual ComResult<void> SetMaxDrawScale(double Value) = 0;
    /// 0 opaque .. 255 fully transparent.
    virtual ComResult<std::int32_t> Transparency() = 0;
    /// Keeps the low byte of Value.
    virtual ComResult<void> SetTransparency(std::int32_t Value) = 0;
    /// With the folders above.
    virtual ComResult<std::int32_t> UsedTransparency() = 0;
    /// The id within the document; a layer without one gets one, which
    /// marks the document modified.
    virtual ComResult<std::int32_t> SeqID() = 0;
    virtual ComResult<ComPtr<IClipRegion>> ClipRegion() = 0;
    virtual ComResult<std::int32_t> LayerVerbCount() = 0;
    /// A copy of the verb's state at the time of the call.
    virtual ComResult<ComPtr<IMenuVerb>> LayerVerb(std::int32_t Index) = 0;
    virtual ComResult<void> ExecuteLayerVerb(std::int32_t Index) = 0;
    virtual ComResult<void> EditProperties() = 0;
    virtual ComResult<void> EditRenderer() = 0;
    /// Whether the layer shows in the map view whose automation object
    /// Container is; false for any other argument.
    virtual ComResult<bool> CanShow(const ComPtr<IDispatch>& Container) = 0;
    virtual ComResult<bool> Projected() = 0;
    virtual ComResult<void> SetProjected(bool Value) = 0;
    virtual ComResult<ComPtr<IProjection>> Projection() = 0;
    /// A copy of a projection object of this program; anything else is
    /// ignored.
    virtual ComResult<void> SetProjection(const ComPtr<IProjection>& Value) = 0;
    virtual ComResult<void> SetProjectionRef(const ComPtr<IProjection>& Value) = 0;
    virtual ComResult<bool> SupportProjection() = 0;
    virtual ComResult<bool> ProjectionSupported() = 0;
    virtual ComResult<bool> ValidProjected() = 0;
    /// The projection the layer's points go through; null when none.
    virtual ComResult<ComPtr<IProjection>> ValidProjection() = 0;
    virtual ComResult<bool> IndividualProjection() = 0;
    virtual ComResult<void> SetIndividualProjection(bool Value) = 0;
    virtual ComResult<bool> Modified() = 0;
    virtual ComResult<void> SetModified(bool Value) = 0;
    /// Writes the layer's own data.
    virtual ComResult<void> Save() = 0;
    /// The description of what lies within Delta (model units) of Pos.
    virtual ComResult<std::string> DescriptionAtPos(const ComPtr<IModelPoint>& Pos,
                                                    double Delta) = 0;
    virtual ComResult<std::string> FileName() = 0;
    virtual ComResult<bool> FileLocked() = 0;
    virtual ComResult<void> SetFileLocked(bool Value) = 0;
};

/// A folder of layers.
class IFolderLayer : public ICompositionLayer {
public:
    static constexpr TGUID IID{
        0x6004002A, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ICompositionLayer;
    static const TDispatchTable& DispatchTable();

    /// Whether a layer below is not a folder.
    virtual ComResult<bool> HasData() = 0;
    virtual ComResult<std::int32_t> LayerCount() = 0;
    /// The child's automation object; null for a layer kind that has none.
    virtual ComResult<ComPtr<ICompositionLayer>> Layers(std::int32_t Index) = 0;
};

class IAssembly;

/// How one layer looked when its assembly remembered the page.
class IAssemblyLayerState : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60040013, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<ComPtr<IAssembly>> Assembly() = 0;
    virtual ComResult<std::int32_t> LayerSeqId() = 0;
    virtual ComResult<bool> Visible() = 0;
    /// Whether the legend was collapsed.
    virtual ComResult<bool> Closed() = 0;
    virtual ComResult<std::int32_t> Transparency() = 0;
    /// The stored region; null when the state holds none.
    virtual ComResult<ComPtr<IClipRegion>> ClipRegion() = 0;
    virtual ComResult<bool> Projected() = 0;
    virtual ComResult<bool> IndividualProjection() = 0;
    /// The stored projection; null when none.
    virtual ComResult<ComPtr<IProjection>> Projection() = 0;
    /// With a layer object of this program; nothing for anything else.
    virtual ComResult<void> Remember(const ComPtr<ICompositionLayer>& Layer) = 0;
    virtual ComResult<void> Apply(const ComPtr<ICompositionLayer>& Layer) = 0;
    /// False for anything but a layer object of this program.
    virtual ComResult<bool> WillChange(const ComPtr<ICompositionLayer>& Layer) = 0;
};

/// A named look of a page.
class IAssembly : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60040015, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> Caption() = 0;
    virtual ComResult<void> SetCaption(const std::string& Value) = 0;
    virtual ComResult<std::string> Description() = 0;
    virtual ComResult<void> SetDescription(const std::string& Value) = 0;
    virtual ComResult<std::int32_t> ImageIndex() = 0;
    virtual ComResult<void> SetImageIndex(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> LayerStateCount() = 0;
    virtual ComResult<ComPtr<IAssemblyLayerState>> LayerStates(std::int32_t Index) = 0;
    /// The bits of the parts of the look it keeps (view 1, current layer 2,
    /// layer tree 4, visibility 8, legend 16, transparency 32, clip region
    /// 64, projection 128, renderers 256, data 512).
    virtual ComResult<std::int32_t> Parameters() = 0;
    virtual ComResult<ComPtr<ILayeredComposition>> Composition() = 0;
    /// Stores the page's look; the low 16 bits of Parameters count, none
    /// meaning all.
    virtual ComResult<void> Remember(std::int32_t Parameters) = 0;
    /// One undo step.
    virtual ComResult<void> Apply() = 0;
    /// Whether Apply would change that document; false for anything but a
    /// layered document object of this program.
    virtual ComResult<bool> WillChange(const ComPtr<ILayeredComposition>& Composition) = 0;
};

/// The document of pages and layers. The members act on the active page.
class ILayeredComposition : public IComposition {
public:
    static constexpr TGUID IID{
        0x60040033, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IComposition;
    static const TDispatchTable& DispatchTable();

    /// Draws the page on the device context of handle DC: DeviceRect in its
    /// pixels, ViewOrigin the flat point at its top left, ViewScale pixels
    /// per flat unit. An unknown or dead handle fails.
    virtual ComResult<void> Paint(std::int32_t DC, const ComPtr<IRect>& DeviceRect,
                                  const ComPtr<IFlatPoint>& ViewOrigin, double ViewScale,
                                  double ScaleXY, double SizeFactor, bool SelectedOnly,
                                  bool PaintDeselected) = 0;
    /// The page's root folder.
    virtual ComResult<ComPtr<IFolderLayer>> Layers() = 0;
    /// A layer of the class that takes the file, in the root folder; the
    /// views zoom to all when the page had no data before.
    virtual ComResult<ComPtr<ICompositionLayer>> AddLayerFromFile(const std::string& FileName) = 0;
    virtual ComResult<ComPtr<ICompositionLayer>> LayerBySeqID(std::int32_t SeqID) = 0;
    /// A new layer of the registered class "T" + ClassName in Parent (the
    /// root folder for anything but a folder object of this program).
    virtual ComResult<ComPtr<ICompositionLayer>>
    CreateLayer(const std::string& ClassName, const ComPtr<IFolderLayer>& Parent,
                std::int32_t CreateVariant, bool ShowDialog, const std::string& Params) = 0;
    /// The first layer of that caption, letter case ignored.
    virtual ComResult<ComPtr<ICompositionLayer>> LayerByName(const std::string& Name) = 0;
    virtual ComResult<ComPtr<IProjection>> Projection() = 0;
    virtual ComResult<ComPtr<IAssembly>> AddAssembly() = 0;
    virtual ComResult<void> DeleteAssembly(std::int32_t Index) = 0;
    virtual ComResult<void> MoveAssembly(std::int32_t FromIndex, std::int32_t ToIndex) = 0;
    virtual ComResult<std::int32_t> AssemblyCount() = 0;
    virtual ComResult<ComPtr<IAssembly>> Assembly(std::int32_t Index) = 0;
};

} // namespace ovl
