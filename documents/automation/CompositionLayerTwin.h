#pragma once
// The automation twins of layers: TCCompositionLayerImpl gives the members
// of ICompositionLayer to the twin of every layer kind, TCFolderLayer is the
// folders' twin. Plain and feature layers have none; folders and vector
// layers make their own on the first request and tell it when they go,
// after which the twin answers neutral values (Index -1, MinDrawScale
// 1e-33, MaxDrawScale 1e33).

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/CompositionLayerIntf.h"

namespace ovl {

class TCompositionLayer;
class TFolderLayer;
class TVectorLayer;

/// What every layer twin answers whatever its interface: the layer it
/// forwards to. Lets an argument be recognised as a layer of this program.
class TLayerTwinLink {
public:
    /// The layer, or null once it is gone.
    virtual TCompositionLayer* CompositionLayer() const = 0;

protected:
    TLayerTwinLink() = default;
    ~TLayerTwinLink() = default;
};

/// The members of ICompositionLayer for a twin whose interface I is
/// ICompositionLayer or derives from it. The twin never owns its layer.
template <class I>
class TCCompositionLayerImpl : public TAutoImpl<TComAutoObject, I>, public TLayerTwinLink {
public:
    /// ALayer: the layer (may be null), linked, not owned.
    explicit TCCompositionLayerImpl(TCompositionLayer* ALayer);

    TCompositionLayer* CompositionLayer() const override { return FCompositionLayer.get(); }

    ComResult<std::int32_t> Kind() override;
    ComResult<ComPtr<IFolderLayer>> Parent() override;
    ComResult<std::string> Caption() override;
    ComResult<void> SetCaption(const std::string& Value) override;
    ComResult<std::int32_t> VisibleState() override;
    ComResult<bool> LegendExpanded() override;
    ComResult<void> SetLegendExpanded(bool Value) override;
    ComResult<bool> Visible() override;
    ComResult<void> SetVisible(bool Value) override;
    ComResult<ComPtr<IModelRect>> FullModelExtent() override;
    ComResult<std::int32_t> Tag() override;
    ComResult<void> SetTag(std::int32_t Value) override;
    ComResult<std::int32_t> Index() override;
    ComResult<bool> Selected() override;
    ComResult<bool> ScaleCheck() override;
    ComResult<void> SetScaleCheck(bool Value) override;
    ComResult<double> MinDrawScale() override;
    ComResult<void> SetMinDrawScale(double Value) override;
    ComResult<double> MaxDrawScale() override;
    ComResult<void> SetMaxDrawScale(double Value) override;
    ComResult<std::int32_t> Transparency() override;
    ComResult<void> SetTransparency(std::int32_t Value) override;
    ComResult<std::int32_t> UsedTransparency() override;
    ComResult<std::int32_t> SeqID() override;
    ComResult<ComPtr<IClipRegion>> ClipRegion() override;
    ComResult<std::int32_t> LayerVerbCount() override;
    ComResult<ComPtr<IMenuVerb>> LayerVerb(std::int32_t Index) override;
    ComResult<void> ExecuteLayerVerb(std::int32_t Index) override;
    ComResult<void> EditProperties() override;
    ComResult<void> EditRenderer() override;
    ComResult<bool> CanShow(const ComPtr<IDispatch>& Container) override;
    ComResult<bool> Projected() override;
    ComResult<void> SetProjected(bool Value) override;
    ComResult<ComPtr<IProjection>> Projection() override;
    ComResult<void> SetProjection(const ComPtr<IProjection>& Value) override;
    ComResult<void> SetProjectionRef(const ComPtr<IProjection>& Value) override;
    ComResult<bool> SupportProjection() override;
    ComResult<bool> ProjectionSupported() override;
    ComResult<bool> ValidProjected() override;
    ComResult<ComPtr<IProjection>> ValidProjection() override;
    ComResult<bool> IndividualProjection() override;
    ComResult<void> SetIndividualProjection(bool Value) override;
    ComResult<bool> Modified() override;
    ComResult<void> SetModified(bool Value) override;
    ComResult<void> Save() override;
    ComResult<std::string> DescriptionAtPos(const ComPtr<IModelPoint>& Pos, double Delta) override;
    ComResult<std::string> FileName() override;
    ComResult<bool> FileLocked() override;
    ComResult<void> SetFileLocked(bool Value) override;

protected:
    TTwinRef<TCompositionLayer> FCompositionLayer{*this};
};

/// The twin of a folder (the page's root folder among them).
class TCFolderLayer final : public TCCompositionLayerImpl<IFolderLayer> {
public:
    /// AFolder: the folder (may be null), linked, not owned.
    explicit TCFolderLayer(TFolderLayer* AFolder);

    ComResult<bool> HasData() override;
    ComResult<std::int32_t> LayerCount() override;
    ComResult<ComPtr<ICompositionLayer>> Layers(std::int32_t Index) override;

private:
    TFolderLayer* Folder() const;
};

extern template class TCCompositionLayerImpl<ICompositionLayer>;
extern template class TCCompositionLayerImpl<IFolderLayer>;

/// The layer's own twin, made on the first request; null for a layer kind
/// without one (plain and feature layers).
ComPtr<ICompositionLayer> Com(TCompositionLayer& Layer);
/// The folder's own twin, made on the first request.
ComPtr<IFolderLayer> Com(TFolderLayer& Folder);
/// The layer behind a layer twin of this program; null for a foreign
/// object, for null and once the layer is gone (an object test, not a
/// query).
TCompositionLayer* LayerOfInterface(const ComPtr<ICompositionLayer>& Intf);
/// The vector layer behind a layer twin of this program, given as any
/// automation object; null for anything else (the same object test).
TVectorLayer* VectorLayerOfInterface(const ComPtr<IDispatch>& Intf);

} // namespace ovl
