// The commands that align, distribute, flip, rotate and shift the edited
// figures of the vector container. They work in the composition's flat
// coordinates so that a block looks aligned on the map whatever the layer's
// own coordinate steps are.

#include "documents/editing/VectorContainer.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ovl {

namespace {

/// The flat bounding box of a figure's model bounds (its four corners);
/// empty when a corner cannot be taken to flat coordinates.
TFlatRect EditedFigureFlatBounds(TFigure& figure, TCoordinateTransformator& transformator)
{
    const TModelRect b = figure.Bounds();
    const TModelPoint corners[4] = {
        {b.Xmin, b.Ymin}, {b.Xmin, b.Ymax}, {b.Xmax, b.Ymax}, {b.Xmax, b.Ymin}};
    TFlatRect result = EmptyFlatRect;
    for (const TModelPoint& corner : corners) {
        if (IsUndefinedPoint(corner))
            return EmptyFlatRect;
        const TFlatPoint p = transformator.PointModelToFlat(corner);
        if (IsUndefinedPoint(p))
            return EmptyFlatRect;
        result = UnionFlatRect(result, TFlatRect{p.X, p.Y, p.X, p.Y});
    }
    return result;
}

/// A figure to place with its flat bounds.
struct PlacedFigure {
    TFigure* Figure;
    TFlatRect Bounds;
    double Centre(bool vertical) const
    {
        return vertical ? (Bounds.Ymin + Bounds.Ymax) / 2 : (Bounds.Xmin + Bounds.Xmax) / 2;
    }
};

/// The placing order of the spacing modes, from the edge the placing starts
/// at (the top; horizontally the left) to the opposite one. The figure
/// reaching farthest towards the start goes first and, among the others, the
/// one reaching farthest towards the end goes last, so that a tall (wide)
/// figure keeps the extent's edge it touches; the rest follow their centres.
/// With ordinary arrangements this is simply the order of the centres.
void OrderForSpacing(std::vector<PlacedFigure>& figures, bool vertical)
{
    // Distance towards the start edge and towards the end edge.
    auto towardsStart = [vertical](const PlacedFigure& f) {
        return vertical ? f.Bounds.Ymax : -f.Bounds.Xmin;
    };
    auto towardsEnd = [vertical](const PlacedFigure& f) {
        return vertical ? -f.Bounds.Ymin : f.Bounds.Xmax;
    };
    // Centres first, so that ties among the edges keep the centre order.
    std::stable_sort(
        figures.begin(), figures.end(), [vertical](const PlacedFigure& a, const PlacedFigure& b) {
            return vertical ? a.Centre(true) > b.Centre(true) : a.Centre(false) < b.Centre(false);
        });
    auto first = std::max_element(figures.begin(), figures.end(),
                                  [&](const PlacedFigure& a, const PlacedFigure& b) {
                                      return towardsStart(a) < towardsStart(b);
                                  });
    std::rotate(figures.begin(), first, first + 1);
    auto last = std::max_element(figures.begin() + 1, figures.end(),
                                 [&](const PlacedFigure& a, const PlacedFigure& b) {
                                     return towardsEnd(a) < towardsEnd(b);
                                 });
    std::rotate(last, last + 1, figures.end());
}

} // namespace

TVectorLayer* TVectorContainer::LayerForCommand(size_t MinFigures)
{
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr || !IsEditMode() || FEditedFigures.size() < MinFigures)
        return nullptr;
    // Every figure is tested before the first one moves, so that a refusal
    // leaves the block as it was.
    CheckFiguresReadOnly(*layer, FEditedFigures);
    return layer;
}

void TVectorContainer::TransformEditedFlat(double A, double B, double C, double D, double E,
                                           double F)
{
    TVectorLayer* layer = EditedLayer();
    for (TFigure* figure : FEditedFigures)
        layer->TransformCoordinatesAffineFlat(figure, A, B, C, D, E, F, *this);
}

void TVectorContainer::AlignFigures(TFiguresAlignMode Mode)
{
    TVectorLayer* layer = LayerForCommand(2);
    if (layer == nullptr)
        return;
    TCoordinateTransformator* t = CurrentTransformator(layer);
    const TFlatRect s = GetSelectionExtent();
    if (t == nullptr || IsEmptyModelRect(s))
        return;
    for (TFigure* figure : FEditedFigures) {
        const TFlatRect r = EditedFigureFlatBounds(*figure, *t);
        if (IsEmptyModelRect(r))
            continue;
        TFlatPoint delta{0, 0};
        switch (Mode) {
        case famLeft:
            delta.X = s.Xmin - r.Xmin;
            break;
        case famCenter:
            delta.X = (s.Xmin + s.Xmax - r.Xmin - r.Xmax) / 2;
            break;
        case famRight:
            delta.X = s.Xmax - r.Xmax;
            break;
        case famTop:
            delta.Y = s.Ymax - r.Ymax;
            break;
        case famMiddle:
            delta.Y = (s.Ymin + s.Ymax - r.Ymax - r.Ymin) / 2;
            break;
        case famBottom:
            delta.Y = s.Ymin - r.Ymin;
            break;
        }
        layer->MoveFigureFlat(figure, delta, *this);
    }
    EditOperationDone();
}

void TVectorContainer::DistributeFigures(TFiguresDistributeMode Mode)
{
    TVectorLayer* layer = LayerForCommand(3);
    if (layer == nullptr)
        return;
    TCoordinateTransformator* t = CurrentTransformator(layer);
    const TFlatRect s = GetSelectionExtent();
    if (t == nullptr || IsEmptyModelRect(s))
        return;
    const bool vertical = Mode == fdmSpaceVertical || Mode == fdmCenterVertical;
    std::vector<PlacedFigure> figures;
    for (TFigure* figure : FEditedFigures) {
        const TFlatRect r = EditedFigureFlatBounds(*figure, *t);
        if (!IsEmptyModelRect(r))
            figures.push_back({figure, r});
    }
    const size_t n = figures.size();
    if (n < 3)
        return;
    if (Mode == fdmSpaceVertical || Mode == fdmSpaceHorizontal) {
        OrderForSpacing(figures, vertical);
        auto size = [vertical](const PlacedFigure& f) {
            return vertical ? f.Bounds.Ymax - f.Bounds.Ymin : f.Bounds.Xmax - f.Bounds.Xmin;
        };
        const double total =
            std::accumulate(figures.begin(), figures.end(), 0.0,
                            [&](double sum, const PlacedFigure& f) { return sum + size(f); });
        const double extent = vertical ? s.Ymax - s.Ymin : s.Xmax - s.Xmin;
        const double gap = (extent - total) / double(n - 1);
        double position = vertical ? s.Ymax : s.Xmin;
        for (const PlacedFigure& f : figures) {
            if (vertical) {
                layer->MoveFigureFlat(f.Figure, {0, position - f.Bounds.Ymax}, *this);
                position -= size(f) + gap;
            } else {
                layer->MoveFigureFlat(f.Figure, {position - f.Bounds.Xmin, 0}, *this);
                position += size(f) + gap;
            }
        }
    } else {
        std::stable_sort(figures.begin(), figures.end(),
                         [vertical](const PlacedFigure& a, const PlacedFigure& b) {
                             return vertical ? a.Centre(true) > b.Centre(true)
                                             : a.Centre(false) < b.Centre(false);
                         });
        const double c0 = figures.front().Centre(vertical);
        const double cLast = figures.back().Centre(vertical);
        for (size_t i = 1; i + 1 < n; ++i) {
            const double target = c0 + (cLast - c0) * double(i) / double(n - 1);
            const double d = target - figures[i].Centre(vertical);
            layer->MoveFigureFlat(figures[i].Figure, vertical ? TFlatPoint{0, d} : TFlatPoint{d, 0},
                                  *this);
        }
    }
    EditOperationDone();
}

void TVectorContainer::FlipFigures(TFiguresFlipMode Mode)
{
    if (LayerForCommand(1) == nullptr)
        return;
    const TFlatRect s = GetSelectionExtent();
    if (IsEmptyModelRect(s))
        return;
    TFlatPoint c{(s.Xmin + s.Xmax) / 2, (s.Ymin + s.Ymax) / 2};
    if (Mode == ffmFlipVertical)
        c.X = 0;
    else if (Mode == ffmFlipHorizontal)
        c.Y = 0;
    // The linear map (a b / d e) of each mode.
    double a = 1, b = 0, d = 0, e = 1;
    switch (Mode) {
    case ffmFlipVertical:
        e = -1;
        break;
    case ffmFlipHorizontal:
        a = -1;
        break;
    case ffmRotateLeft:
        a = 0, b = -1, d = 1, e = 0;
        break;
    case ffmRotateRight:
        a = 0, b = 1, d = -1, e = 0;
        break;
    case ffmRotateBack:
        a = -1, e = -1;
        break;
    }
    // Moving by -c, mapping and moving back by +c in one affine map.
    TransformEditedFlat(a, b, c.X - a * c.X - b * c.Y, d, e, c.Y - d * c.X - e * c.Y);
    EditOperationDone();
}

void TVectorContainer::RotateFigures(double Angle)
{
    if (LayerForCommand(1) == nullptr)
        return;
    const TFlatRect s = GetSelectionExtent();
    if (IsEmptyModelRect(s))
        return;
    const TFlatPoint c{(s.Xmin + s.Xmax) / 2, (s.Ymin + s.Ymax) / 2};
    const double cs = std::cos(Angle);
    const double sn = std::sin(Angle);
    TransformEditedFlat(cs, sn, c.X - cs * c.X - sn * c.Y, -sn, cs, c.Y + sn * c.X - cs * c.Y);
    EditOperationDone();
}

void TVectorContainer::ShiftFigures(TFiguresShiftDirection Direction)
{
    TVectorLayer* layer = LayerForCommand(1);
    if (layer == nullptr)
        return;
    const TFlatRect visible = VisibleFlatExtent();
    const double dx = (visible.Xmax - visible.Xmin) / 10;
    const double dy = (visible.Ymax - visible.Ymin) / 10;
    TFlatPoint delta{0, 0};
    switch (Direction) {
    case fsdUp:
        delta.Y = dy;
        break;
    case fsdDown:
        delta.Y = -dy;
        break;
    case fsdLeft:
        delta.X = -dx;
        break;
    case fsdRight:
        delta.X = dx;
        break;
    }
    for (TFigure* figure : FEditedFigures)
        layer->MoveFigureFlat(figure, delta, *this);
    EditOperationDone();
}

} // namespace ovl
