/*
 * Holds what an assembly knows about one layer: display flags, clip region, projection and two
 * opaque data blocks that the layer itself produces and consumes. Remember copies from the layer,
 * Apply writes back, WillChange compares, and SaveTo and LoadFrom move the state through a
 * property stream. Which parts count is read from the owning assembly at each call, so changing
 * its parameters changes what its states do. The blocks stay in the form in which they were read,
 * packed or not, until Renderers or Data is asked for them.
 */
#include "documents/states/AssemblyLayerState.h"

#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "documents/layers/CompositionLayer.h"
#include "documents/layers/LayerClipRegion.h"
#include "documents/states/Assembly.h"
#include "projections/Projection.h"
#include "projections/ProjectionRegistry.h"

namespace ovl {

namespace {

// The block as stored; empty when it cannot be read.
void ReadBlock(TPropertyStream& Stream, const std::string& Name, std::vector<std::uint8_t>& Block,
               bool& Packed)
{
    // Without a block there is nothing to inflate, so a flag left from an earlier load must not
    // survive.
    if (!Stream.ReadStoredBinary(Name, Block, Packed))
        Packed = false;
}

// Runs read inside the directory Name, closing it also when read fails.
template <class F> void InDir(TPropertyStream& Stream, const std::string& Name, F read)
{
    // The scope object closes the directory on leaving. When the directory does not exist, read is
    // not called and the caller's defaults stand.
    if (const TPropertyDirScope dir(Stream, Name); dir.Opened())
        read();
}

} // namespace

TAssemblyLayerState::TAssemblyLayerState(TAssembly& AAssembly) : FAssembly(AAssembly) {}

TAssemblyLayerState::~TAssemblyLayerState() = default;

bool TAssemblyLayerState::Has(TAssemblyParameter parameter) const
{
    // Looks at the assembly's present set instead of keeping a copy, so the assembly must have its
    // parameters before it calls Remember or Apply here.
    return HasParameter(FAssembly.Parameters(), parameter);
}

void TAssemblyLayerState::Remember(TCompositionLayer& Layer)
{
    FLayerSeqId = Layer.GetSeqID();
    // These three values are taken whatever the parameters are; the parameters decide in Apply
    // whether they are used.
    FVisible = Layer.Visible();
    FLegendExpanded = Layer.LegendExpanded();
    FTransparency = Layer.Transparency();
    FClipRegion.reset();
    // An empty region is kept as null, the form that SaveTo leaves out. The copy makes the state
    // independent of later edits to the layer's region.
    if (Has(apClipRegion) && !Layer.ClipRegion().IsEmpty())
        FClipRegion = TClipRegion::CreateCopy(&Layer.ClipRegion());
    FProjection.reset();
    if (Has(apProjection)) {
        FProjected = Layer.Projected();
        FIndividualProjection = Layer.IndividualProjection();
        // Copied for the same reason; null records that the layer had no projection.
        if (Layer.Projection() != nullptr)
            FProjection = Layer.Projection()->Copy();
    }
    if (Has(apRenderers)) {
        FRenderers = Layer.RememberAssemblyData(true);
        // The layer hands the block over unpacked. The flag must say so, or Renderers would try to
        // inflate plain bytes after an earlier load had set it.
        FRenderersPacked = false;
    }
    if (Has(apData)) {
        FData = Layer.RememberAssemblyData(false);
        FDataPacked = false;
    }
}

void TAssemblyLayerState::Apply(TCompositionLayer& Layer) const
{
    if (Has(apVisible))
        Layer.SetVisible(FVisible);
    if (Has(apClosed))
        Layer.SetLegendExpanded(FLegendExpanded);
    if (Has(apTransparency))
        Layer.SetTransparency(FTransparency);
    // A null region is passed on deliberately: it stands for a layer that was not clipped when
    // remembered.
    if (Has(apClipRegion))
        Layer.ClipRegion().Assign(FClipRegion.get());
    if (Has(apProjection)) {
        Layer.SetProjected(FProjected);
        Layer.SetIndividualProjection(FIndividualProjection);
        // The state keeps ownership of its projection and passes a plain pointer, so it can be
        // applied again.
        Layer.SetProjection(FProjection.get());
    }
    // The flag must match the one used in Remember: true for the renderers block, false for the
    // data block.
    if (Has(apRenderers))
        Layer.ApplyAssemblyData(Renderers(), true);
    if (Has(apData))
        Layer.ApplyAssemblyData(Data(), false);
}

std::vector<std::uint8_t> TAssemblyLayerState::Renderers() const
{
    // Inflated anew at each call and returned by value, so the stored block keeps its packed form
    // and SaveTo can write it back as it was read.
    return TPropertyStream::InflateStoredBinary("Renderers", FRenderers, FRenderersPacked);
}

std::vector<std::uint8_t> TAssemblyLayerState::Data() const
{
    return TPropertyStream::InflateStoredBinary("Data", FData, FDataPacked);
}

bool TAssemblyLayerState::WillChange(TCompositionLayer* Layer) const
{
    if (Layer == nullptr)
        return false;
    // The tests stop at the first difference. The two blocks come last, so the layer has to build
    // them for comparison only when all the simpler values agree.
    return (Has(apVisible) && Layer->Visible() != FVisible) ||
           (Has(apClosed) && Layer->LegendExpanded() != FLegendExpanded) ||
           (Has(apTransparency) && Layer->Transparency() != FTransparency) ||
           (Has(apClipRegion) && !Layer->ClipRegion().IsEqualTo(FClipRegion.get())) ||
           (Has(apProjection) && !(FProjection ? FProjection->IsEqualTo(Layer->Projection())
                                               : Layer->Projection() == nullptr)) ||
           (Has(apRenderers) && Layer->RememberAssemblyData(true) != Renderers()) ||
           (Has(apData) && Layer->RememberAssemblyData(false) != Data());
}

void TAssemblyLayerState::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteInteger("LayerSeqId", FLayerSeqId, 0);
    Stream.WriteBoolean("Visible", FVisible, true);
    // Stored inverted, as "Closed", with false as the default: an expanded legend writes false and
    // LoadFrom negates it back to expanded.
    Stream.WriteBoolean("Closed", !FLegendExpanded, false);
    Stream.WriteByte("Transparency", FTransparency, 0);
    Stream.WriteStoredBinary("Data", FData, FDataPacked);
    Stream.WriteStoredBinary("Renderers", FRenderers, FRenderersPacked);
    if (!TClipRegion::IsEmpty(FClipRegion.get())) {
        Stream.CreateDir("ClipRegion");
        FClipRegion->SaveTo(Stream, true);
        Stream.Close();
    }
    Stream.WriteBoolean("Projected", FProjected, false);
    Stream.WriteBoolean("IndividualProjection", FIndividualProjection, false);
    if (FProjection) {
        // The class name goes beside the directory, not into it, because the reader must create
        // the object before it can load the settings.
        Stream.WriteString("Projection_ClassName", FProjection->ClassType()->ClassName(), "");
        Stream.CreateDir("Projection");
        FProjection->SaveTo(Stream);
        Stream.Close();
    }
}

void TAssemblyLayerState::LoadFrom(TPropertyStream& Stream)
{
    FLayerSeqId = Stream.ReadInteger("LayerSeqId", 0);
    FVisible = Stream.ReadBoolean("Visible", true);
    FLegendExpanded = !Stream.ReadBoolean("Closed", false);
    FTransparency = Stream.ReadByte("Transparency", 0);
    ReadBlock(Stream, "Data", FData, FDataPacked);
    ReadBlock(Stream, "Renderers", FRenderers, FRenderersPacked);
    // Reset first and filled from a local object, so a region whose loading throws is not left
    // here half read.
    FClipRegion.reset();
    InDir(Stream, "ClipRegion", [&] {
        auto region = std::make_unique<TClipRegion>(nullptr);
        region->LoadFrom(Stream, true);
        FClipRegion = std::move(region);
    });
    FProjected = Stream.ReadBoolean("Projected", false);
    FIndividualProjection = Stream.ReadBoolean("IndividualProjection", false);
    FProjection.reset();
    const auto className = Stream.ReadString("Projection_ClassName", "");
    const auto projectionClass =
        className.empty() ? nullptr : ProjectionClasses().FindProjectionClass(className);
    // Without a known class the settings cannot be read, so the projection stays null. Fields
    // added after this point would be skipped for such layers and belong above it.
    if (projectionClass == nullptr)
        return;
    auto projection = projectionClass->Create();
    InDir(Stream, "Projection", [&] { projection->LoadFrom(Stream); });
    // Taken over once its settings have been loaded; an exception while they are read leaves
    // FProjection null.
    FProjection = std::move(projection);
}

} // namespace ovl
