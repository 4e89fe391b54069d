#pragma once
// The inspector companion of the point shapes: a "Геометрия" group with the
// position, and the height and the measure where the class carries them.

#include "shapes/gui/ShapeFigureGui.h"

namespace ovl {

class TShapePoint;

/// Rows and edits of TShapePoint and its classes.
class TShapePointGui : public TShapeFigureGui {
public:
    using TShapeFigureGui::TShapeFigureGui;

    static const TFigureGuiClassInfo& StaticClass();

    /// The point served.
    TShapePoint& Point() const;
    /// Nothing for a new object; else the group with the position row
    /// (captioned by the view's axis names), then by the code the height row
    /// and the measure row.
    void GetFigureProperties(IContainer* Container, TProperties& Properties,
                             TGetPropertiesOptions Options) override;
    /// Takes the position, height and measure rows; false for any other.
    bool SetFigureProperty(IContainer* Container, TProperty& Prop) override;
    /// A point shows nothing for its rows.
    void FlashFigureProperty(IContainer* Container, TProperty& Prop) override {}
};

} // namespace ovl
