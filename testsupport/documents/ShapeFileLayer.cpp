/*
 * Draws the shapes of a shape file in one colour and answers figure queries straight from the
 * file's own shape list. Each query looks the file up again through the client and treats a
 * missing one as an empty layer. The figures form a single definition, id 1, and a negative id
 * asks for all of them.
 */
#include "testsupport/documents/ShapeFileLayer.h"

#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/files/ShapeFileCreator.h"

#include <vector>

namespace ovl::test {

namespace {

// A point becomes a small box of fixed pixel size, whatever the scale; a figure that is neither a
// point nor a multipart is skipped.
void DrawShape(TCanvas& Canvas, TCoordinateTransformator& Transformator, TShapeFigure& Shape)
{
    if (auto* point = dynamic_cast<TShapePoint*>(&Shape)) {
        const TPoint p = Transformator.PointModelToDevice(point->Position());
        // At (10, 10) the corners are (8, 8) and (13, 13): five pixels each way around the point,
        // as GDI leaves out the right and bottom edges.
        Canvas.Rectangle(p.X - 2, p.Y - 2, p.X + 3, p.Y + 3);
        return;
    }
    auto* multipart = dynamic_cast<TShapeMultipart*>(&Shape);
    if (multipart == nullptr)
        return;
    // The parts lie end to end in one array, with their lengths beside it: parts of 5 and 4 points
    // give 9 points and counts {5, 4}.
    std::vector<TPoint> points;
    std::vector<int> counts;
    for (const auto& part : multipart->GetAllPoints()) {
        for (const TModelPoint& p : part)
            points.push_back(Transformator.PointModelToDevice(p));
        counts.push_back(int(part.size()));
    }
    // The rings go in one call so that the fill mode works across them and an inner ring can cut a
    // hole; drawn singly, it would be filled.
    if (Shape.GetBaseShapeType() == stPolygon)
        Canvas.PolyPolygon(points, counts);
    else
        Canvas.PolyPolyline(points, counts);
}

} // namespace

TCompositionLayerClass TShapeFileLayer::StaticClass()
{
    static const TCompositionLayerClassInfo info(
        "TShapeFileLayer",
        TGUID{0x3C1F5A10, 0x77E2, 0x4B0D, {0x8A, 0x41, 0x5D, 0x60, 0x0E, 0x21, 0x9B, 0x01}},
        TVectorLayer::StaticClass(), LayerCreatorOf<TShapeFileLayer>(),
        [](TCompositionPage* page, TFolderLayer* parent,
           const std::string& fileName) -> TCompositionLayer* {
            auto layer = std::make_unique<TShapeFileLayer>(page, parent);
            layer->OpenFile(fileName);
            return layer.release();
        });
    return &info;
}

TFileType TShapeFileLayer::DataFileType() const
{
    return ShapeFileType();
}

TShapeFile* TShapeFileLayer::ShapeFile() const
{
    return Client() != nullptr ? dynamic_cast<TShapeFile*>(Client()->Data()) : nullptr;
}

TModelRect TShapeFileLayer::GetFullModelExtent()
{
    auto* file = ShapeFile();
    return file != nullptr ? file->Bounds() : EmptyModelRect;
}

void TShapeFileLayer::UpdateContentFigures(TCanvas& Canvas, TCompositionCache* /*Cache*/,
                                           TCoordinateTransformator& Transformator,
                                           TTickCount /*TimeOverTick*/, bool /*SelectedOnly*/,
                                           bool /*PaintDeselected*/, int& /*CurrentUpdateFigure*/,
                                           int& /*CurrentDefId*/, int& /*CurrentRenderer*/,
                                           bool& UpdateFinished)
{
    UpdateFinished = true;
    auto* file = ShapeFile();
    if (file == nullptr)
        return;
    Canvas.Pen().SetColor(FColor);
    Canvas.Brush().SetColor(FColor);
    // Hidden shapes are passed over here, though Figures and the count still include them.
    for (int i = 0; i < file->Shapes().Count(); ++i)
        if (auto* shape = file->Shapes().Shapes(i); shape != nullptr && shape->Visible())
            DrawShape(Canvas, Transformator, *shape);
}

TLayerFigures TShapeFileLayer::Figures() const
{
    TLayerFigures figures;
    if (auto* file = ShapeFile())
        for (int i = 0; i < file->Shapes().Count(); ++i)
            figures.push_back(file->Shapes().Shapes(i));
    return figures;
}

TLayerFigureList TShapeFileLayer::GetAllFigures()
{
    return TLayerFigureList::Own(Figures());
}

TLayerFigureList TShapeFileLayer::GetDefIDFigures(int DefID, bool /*WantCopy*/)
{
    // Ids -1 and 1 give the whole list, 0 or 2 an empty one.
    return TLayerFigureList::Own(DefID < 0 || DefID == 1 ? Figures() : TLayerFigures{});
}

int TShapeFileLayer::GetDefIDFigureCount(int DefID)
{
    auto* file = ShapeFile();
    // The same id test as in GetDefIDFigures, so the count matches that list without building it.
    return file != nullptr && (DefID < 0 || DefID == 1) ? file->Shapes().Count() : 0;
}

} // namespace ovl::test
