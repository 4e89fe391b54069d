/*
 * Hands the registry four layer classes: three with a file mask and the flag that makes them
 * openable, the fourth with neither.
 */
#include "testsupport/documents/WorkedLayers.h"

#include "documents/layers/LayerClassRegistry.h"
#include "testsupport/documents/PictureLayer.h"
#include "testsupport/documents/ShapeFileLayer.h"
#include "testsupport/documents/SurfaceLayer.h"
#include "testsupport/documents/TableLayer.h"

namespace ovl::test {

void RegisterWorkedLayers(TLayerClassRegistry& Registry)
{
    Registry.RegisterLayerClass(TShapeFileLayer::StaticClass(), "Шейп-файлы|*.shp", "",
                                LayerClassOpenable);
    Registry.RegisterLayerClass(TSurfaceLayer::StaticClass(), "Поверхности|*.trn", "",
                                LayerClassOpenable);
    Registry.RegisterLayerClass(TPictureLayer::StaticClass(),
                                "Изображения|*.bmp;*.png;*.jpg;*.jpeg;*.tif;*.gif", "",
                                LayerClassOpenable);
    // This class info has no creator from a file: a table layer is created empty and gets its
    // connection string and statement through SetSource.
    Registry.RegisterLayerClass(TTableLayer::StaticClass(), "", "", 0);
}

} // namespace ovl::test
