#pragma once
// The worked example of a layer over a database table: points read from
// the "X" and "Y" columns of a statement's rows. The layer keeps the
// connection string and the statement with the document and reads the rows
// when first asked for them (drawn, or its extent), so that opening a
// document connects to nothing; a database that cannot be reached leaves
// the layer empty and says why in LastError, and nobody is asked to log in.

#include "documents/layers/FeatureLayer.h"
#include "platform/rtl/Color.h"
#include "records/PointRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace ovl::test {

class TTableLayer : public TFeatureLayer {
public:
    using TFeatureLayer::TFeatureLayer;
    static TCompositionLayerClass StaticClass();
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    /// The OLE DB connection string of the database (platform/db).
    const std::string& ConnectionString() const { return FConnectionString; }
    /// The statement whose rows give the points (numeric "X" and "Y").
    const std::string& SQL() const { return FSQL; }
    /// Sets both; the rows are read again when next asked for.
    void SetSource(std::string ConnectionString, std::string SQL);
    /// The points of the rows, read on first use; none when the database
    /// cannot be read.
    const std::vector<TModelPoint>& Points();
    /// Why the rows could not be read; "" when they were, or not yet asked.
    const std::string& LastError() const { return FLastError; }

    /// Its points take the projection of the folders above.
    bool SupportProjection() const override { return true; }
    /// The box of the points; empty without any.
    TModelRect GetFullModelExtent() override;
    /// A small square at every point, then done.
    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache* Cache,
                              TCoordinateTransformator& Transformator, TTickCount TimeOverTick,
                              bool SelectedOnly, bool PaintDeselected, int& CurrentUpdateFigure,
                              int& CurrentDefId, int& CurrentRenderer,
                              bool& UpdateFinished) override;
    /// The layer's items, then "ConnectionString" and "SQL".
    void SaveTo(TPropertyStream& Stream) override;
    void LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode) override;

private:
    std::string FConnectionString;
    std::string FSQL;
    std::optional<std::vector<TModelPoint>> FPoints;
    std::string FLastError;
    COLORREF FColor = RGB(200, 0, 0);
};

} // namespace ovl::test
