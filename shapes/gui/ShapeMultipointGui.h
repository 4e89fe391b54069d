#pragma once
// The inspector companion of the multipoints and linestrings: the point
// count and, per point, its coordinates, height and measure, each row
// standing for the point's edit handle.

#include "shapes/gui/ShapeFigureGui.h"

namespace ovl {

class TShapeMultipoint;

/// Rows and edits of TShapeMultipoint and its classes.
class TShapeMultipointGui : public TShapeFigureGui {
public:
    using TShapeFigureGui::TShapeFigureGui;

    static const TFigureGuiClassInfo& StaticClass();

    /// The multipoint served.
    TShapeMultipoint& Multipoint() const;
    /// Nothing for a new object; else the group with "Число точек" and per
    /// point i (second id i, edit handle i) its point row, then the height
    /// and the measure rows where the class carries them.
    void GetFigureProperties(IContainer* Container, TProperties& Properties,
                             TGetPropertiesOptions Options) override;
    /// Takes the point, height, measure and point-count rows; false for any
    /// other. A grown count places the new points in a zigzag to the right
    /// of the bounds' lower right corner, 5 device pixels apart (one undo
    /// step).
    bool SetFigureProperty(IContainer* Container, TProperty& Prop) override;
    /// A point, height or measure row flashes its point's edit handle.
    void FlashFigureProperty(IContainer* Container, TProperty& Prop) override;
};

} // namespace ovl
