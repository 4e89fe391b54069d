#pragma once
// The layer classes of the worked example (docs/architecture.md, "Road of
// data"): a program registers its layer classes with the documents unit's
// registry once, before any document is read.

namespace ovl {
class TLayerClassRegistry;
}

namespace ovl::test {

/// Registers TShapeFileLayer ("*.shp"), TSurfaceLayer ("*.trn"),
/// TPictureLayer (the picture files) and TTableLayer with Registry.
void RegisterWorkedLayers(TLayerClassRegistry& Registry);

} // namespace ovl::test
