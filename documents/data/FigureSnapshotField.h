#pragma once
// The graphic field whose blob is a picture of the record's figure drawn
// with its composition.

#include "platform/dataset/Fields.h"

namespace ovl {

class TFigure;

/// A picture of the record's figure; never null.
class TFigureSnapshotField : public TGraphicField {
public:
    TFigureSnapshotField();

    /// The figure reference of the record; nullptr when it has none.
    TFigure* Figure() const;
    /// The reference is kept in the record like a plain value.
    int DataSize() const override { return int(sizeof(TFigure*)); }
    bool IsNull() const override { return false; }

    /// Flat units per pixel of the picture; 0 or less draws at 1.
    double MapScale() const { return FMapScale; }
    void SetMapScale(double value) { FMapScale = value; }
    /// Kept with the field; the drawing does not consult it.
    bool FigureOnly() const { return FFigureOnly; }
    void SetFigureOnly(bool value) { FFigureOnly = value; }
    /// Whether the figure is drawn selected.
    bool SelectShape() const { return FSelectShape; }
    void SetSelectShape(bool value) { FSelectShape = value; }
    /// The picture's size in pixels.
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }

private:
    double FMapScale = 1.0;
    bool FFigureOnly = false;
    bool FSelectShape = true;
    int FWidth = 128;
    int FHeight = 128;
};

} // namespace ovl
