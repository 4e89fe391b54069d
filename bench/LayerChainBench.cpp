// The coordinate chain of a layer: points of a layer inside a folder go
// through the layer's projection and two affine steps (the layer's and its
// folder's).
//
// Method. One thread, the same 10^6 points (longitudes and latitudes within
// +-60 degrees) on both sides, built in the same optimized tree. Ours: the
// composition's model-to-flat transformator aimed at the layer
// (PointsModelToFlat), which asks for the layer's steps on every call.
// Direct ("direct"): the same projection's Project and the two affine
// transforms' FromModel called one after the other on the same arrays. The
// target: within 1.2x.

#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/CompositionLayerAffine.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/RootLayer.h"
#include "platform/rtl/Startup.h"
#include "projections/Projection.h"
#include "projections/ProjectionRegistry.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace ovl::bench::layer_chain_bench {

namespace {

constexpr int Points = 1000000;

/// A document whose page holds a folder with a projected folder layer,
/// each with an affine transform.
struct Chain {
    Chain() : Unit(Formats)
    {
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
        Composition = std::make_unique<TLayeredComposition>(Unit);
        auto& root = Composition->ActivePage()->Layers();
        Folder = static_cast<TFolderLayer*>(
            TFolderLayer::StaticClass()->Create(Composition->ActivePage(), &root));
        Layer = static_cast<TFolderLayer*>(
            TFolderLayer::StaticClass()->Create(Composition->ActivePage(), Folder));
        auto projection =
            ProjectionClasses().FindProjectionClass("TConformalCylinderProjection")->Create();
        Layer->SetProjection(projection.get());
        Layer->SetIndividualProjection(true);
        Layer->Affine().SetRotation(0.2);
        Layer->Affine().SetScale(1.5);
        Folder->Affine().SetOffsetX(1000);
        Folder->Affine().SetOffsetY(-500);
        std::mt19937 random(85);
        std::uniform_real_distribution<double> degrees(-60, 60);
        Model.resize(Points);
        for (auto& p : Model)
            p = {degrees(random), degrees(random)};
        Flat.resize(Points);
    }

    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit;
    std::unique_ptr<TLayeredComposition> Composition;
    TFolderLayer* Folder = nullptr;
    TFolderLayer* Layer = nullptr;
    std::vector<TModelPoint> Model;
    std::vector<TFlatPoint> Flat;
};

void BM_LayerChain(benchmark::State& state)
{
    Chain chain;
    for (auto _ : state) {
        chain.Composition->ModelFlat(chain.Layer)
            .PointsModelToFlat(Points, chain.Model.data(), chain.Flat.data());
        benchmark::DoNotOptimize(chain.Flat.data());
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_LayerChain)->Name("LayerChain/ovl")->Unit(benchmark::kMillisecond);

void BM_LayerChainDirect(benchmark::State& state)
{
    Chain chain;
    auto* projection = chain.Layer->GetValidProjection();
    auto* flat = reinterpret_cast<TDoublePoint*>(chain.Flat.data());
    for (auto _ : state) {
        projection->Project(Points, chain.Model.data(), chain.Flat.data());
        chain.Layer->Affine().FromModel(Points, flat, flat);
        chain.Folder->Affine().FromModel(Points, flat, flat);
        benchmark::DoNotOptimize(chain.Flat.data());
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_LayerChainDirect)->Name("LayerChain/direct")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::layer_chain_bench
