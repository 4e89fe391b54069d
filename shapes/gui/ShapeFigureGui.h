#pragma once
// The inspector companion shared by the shape classes: the map view's
// transformator for the rows' captions and steps, one undo step around a
// row's edit, and the flash of the edit handle a vertex row stands for.

#include "figures/FigureGui.h"
#include "figures/UndoTypes.h"

#include <functional>
#include <memory>

namespace ovl {

class TCoordinateTransformator;
class TShapeFigure;

/// Caption of the geometry group.
inline constexpr const char* SShapeGeometry = "Геометрия";
/// Caption of the measure rows.
inline constexpr const char* SShapeMeasure = "Мера";
/// Caption of a point count row.
inline constexpr const char* SShapePointCount = "Число точек";
/// Prefix of the rows of point %d (from 1).
inline constexpr const char* SShapePointPrefix = "Точка %d: ";

/// The map view's transformator (Container may be nullptr), or a plain one
/// of its own when there is no view.
class TViewTransformator {
public:
    explicit TViewTransformator(IContainer* Container);
    ~TViewTransformator();
    TViewTransformator(const TViewTransformator&) = delete;
    TViewTransformator& operator=(const TViewTransformator&) = delete;

    TCoordinateTransformator& operator*() const { return *FTransformator; }
    TCoordinateTransformator* operator->() const { return FTransformator; }

private:
    std::unique_ptr<TCoordinateTransformator> FOwn;
    TCoordinateTransformator* FTransformator;
};

/// Runs Change inside one update of Figure named Caption, closed also when
/// Change fails.
void InFigureUpdate(TFigure& Figure, const TUndoCaption& Caption,
                    const std::function<void()>& Change);

/// The companion of every shape: a vertex row of the shapes unit (its
/// point-row ids) flashes the row's edit handle on the map view.
class TShapeFigureGui : public TFigureGui {
public:
    using TFigureGui::TFigureGui;

    static const TFigureGuiClassInfo& StaticClass();

    /// The shape served.
    TShapeFigure& Shape() const;
    void FlashFigureProperty(IContainer* Container, TProperty& Prop) override;

protected:
    /// Flashes the edit handle of Prop (nothing without a view or a handle).
    void FlashRowAdjustPoint(IContainer* Container, const TProperty& Prop);
};

} // namespace ovl
