/*
 * Keeps a connection string and a statement, and turns the rows into points once, on demand. The
 * extent and the drawing both go through Points(), so whichever comes first runs the query and the
 * other uses the kept result. FPoints tells two states apart: without a value the rows were not
 * asked for yet, with an empty vector they were asked for and gave nothing. SetSource, which
 * LoadFrom also uses, puts the layer back into the first state.
 */
#include "testsupport/documents/TableLayer.h"

#include "base/streams/PropertyStream.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "platform/gdi/Canvas.h"

namespace ovl::test {

TCompositionLayerClass TTableLayer::StaticClass()
{
    static const TCompositionLayerClassInfo info(
        "TTableLayer",
        TGUID{0x3C1F5A10, 0x77E2, 0x4B0D, {0x8A, 0x41, 0x5D, 0x60, 0x0E, 0x21, 0x9B, 0x04}},
        TFeatureLayer::StaticClass(), LayerCreatorOf<TTableLayer>(), nullptr);
    return &info;
}

void TTableLayer::SetSource(std::string ConnectionString, std::string SQL)
{
    FConnectionString = std::move(ConnectionString);
    FSQL = std::move(SQL);
    FPoints.reset();
    FLastError.clear();
}

const std::vector<TModelPoint>& TTableLayer::Points()
{
    if (FPoints)
        return *FPoints;
    // Given a value before the attempt, so that a failure counts as asked too: an unreachable
    // database is not tried again at each repaint, but after the next SetSource.
    FPoints.emplace();
    try {
        TADOConnection connection(FConnectionString);
        // A map is drawn by no one who could answer a login box.
        connection.SetLoginPrompt(false);
        connection.Open();
        TADOQuery query(connection);
        query.SetSQL(FSQL);
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            FPoints->push_back(
                {query.FieldByName("X").AsFloat(), query.FieldByName("Y").AsFloat()});
    } catch (const std::exception& error) {
        // Rows read before the failure are dropped as well: an error on the third row leaves no
        // points, not two.
        FPoints->clear();
        FLastError = error.what();
    }
    return *FPoints;
}

TModelRect TTableLayer::GetFullModelExtent()
{
    auto extent = EmptyModelRect;
    for (const TModelPoint& p : Points())
        extent = UnionModelRect(extent, {p.X, p.Y, p.X, p.Y});
    return extent;
}

void TTableLayer::UpdateContentFigures(TCanvas& Canvas, TCompositionCache* /*Cache*/,
                                       TCoordinateTransformator& Transformator,
                                       TTickCount /*TimeOverTick*/, bool /*SelectedOnly*/,
                                       bool /*PaintDeselected*/, int& /*CurrentUpdateFigure*/,
                                       int& /*CurrentDefId*/, int& /*CurrentRenderer*/,
                                       bool& UpdateFinished)
{
    UpdateFinished = true;
    Canvas.Pen().SetColor(FColor);
    Canvas.Brush().SetColor(FColor);
    for (const TModelPoint& p : Points()) {
        const TPoint d = Transformator.PointModelToDevice(p);
        // With the right and bottom edges exclusive, as in GDI, this is five pixels each way
        // centred on the point: X 100 covers 98 to 102.
        Canvas.Rectangle(d.X - 2, d.Y - 2, d.X + 3, d.Y + 3);
    }
}

void TTableLayer::SaveTo(TPropertyStream& Stream)
{
    TFeatureLayer::SaveTo(Stream);
    Stream.WriteString("ConnectionString", FConnectionString, "");
    Stream.WriteString("SQL", FSQL, "");
}

void TTableLayer::LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode)
{
    TFeatureLayer::LoadFrom(Stream, ErrorMode);
    SetSource(Stream.ReadString("ConnectionString", ""), Stream.ReadString("SQL", ""));
}

} // namespace ovl::test
