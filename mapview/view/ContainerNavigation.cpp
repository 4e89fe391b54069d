// Every way the map view moves over its document. All of them end in
// ZoomToView, the one place that changes the transform.

#include "base/streams/StreamHelpers.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/MapViewUnit.h"
#include "mapview/core/TickClock.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/CounterScope.h"
#include "platform/rtl/ValueScope.h"

#include <QScrollBar>

#include <cmath>

namespace ovl {

namespace {

/// Zoom steps: normal and small.
constexpr double ZoomStepNormal = 1.25;
constexpr double ZoomStepSmall = 1.1;
/// The duration of an animated change (ms).
constexpr TTickCount AnimationTime = 400;
/// An overshoot beyond this many pixels pans by a large step.
constexpr int LargePanOvershoot = 24;
/// Scroll-bar codes of the system.
enum TScrollCode {
    scLineUp = 0,
    scLineDown = 1,
    scPageUp = 2,
    scPageDown = 3,
    // Sent when the slider is let go, scThumbTrack while it still moves. ScrollMessage reads its
    // pos argument for these two codes alone.
    scThumbPosition = 4,
    scThumbTrack = 5,
    scTop = 6,
    scBottom = 7,
};

// Lets ZoomToView drop a change that changes nothing and SaveCurrentView drop a repeated entry.
bool SameView(double scale, double scaleXY, const TFlatPoint& origin, double scale2,
              double scaleXY2, const TFlatPoint& origin2)
{
    return SameDouble(scale, scale2) && SameDouble(scaleXY, scaleXY2) &&
           SameDouble(origin.X, origin2.X) && SameDouble(origin.Y, origin2.Y);
}

double FlatWidth(const TFlatRect& r)
{
    return r.Xmax - r.Xmin;
}

// Flat Y grows upwards, so Ymax is the top edge, while device Y grows downwards.
double FlatHeight(const TFlatRect& r)
{
    return r.Ymax - r.Ymin;
}

/// The unit vector of a pan direction in flat axes.
TFlatPoint DirectionVector(TPanDirection direction)
{
    // Indexed by the enum's value, so the rows must keep the order of TPanDirection. A diagonal
    // has 1 on both axes and thus moves a full step along each.
    static constexpr TFlatPoint Vectors[] = {{0, 1},   {1, 1},  {1, 0},  {1, -1}, {0, -1},
                                             {-1, -1}, {-1, 0}, {-1, 1}, {0, 0}};
    return Vectors[direction];
}

/// Cuts source to clip, moving the cut edges of start and end alike.
void ClipAnimationSource(TRect& source, TRect& start, TRect& end, const TRect& clip)
{
    // Only the content's pixels can be stretched: an edge of the source cut
    // to them moves the same edge of the start and end by the same fraction.
    const double w = source.Width();
    // Both sizes are read before the first cut. Otherwise a cut on the left would change the
    // fraction taken on the right.
    const double h = source.Height();
    const int startW = start.Width();
    const int startH = start.Height();
    const int endW = end.Width();
    const int endH = end.Height();
    const auto cut = [](double part, int size) { return int(std::lround(part * size)); };
    // Example: a source from -100 to 300 loses a quarter of its width to a clip starting at 0, so
    // an end rectangle 800 wide loses 200 pixels on its left. A source wholly outside the clip
    // comes out with no or negative size, which the caller tests.
    if (source.Left < clip.Left) {
        const double f = (clip.Left - source.Left) / w;
        start.Left += cut(f, startW);
        end.Left += cut(f, endW);
        source.Left = clip.Left;
    }
    if (source.Right > clip.Right) {
        const double f = (source.Right - clip.Right) / w;
        start.Right -= cut(f, startW);
        end.Right -= cut(f, endW);
        source.Right = clip.Right;
    }
    if (source.Top < clip.Top) {
        const double f = (clip.Top - source.Top) / h;
        start.Top += cut(f, startH);
        end.Top += cut(f, endH);
        source.Top = clip.Top;
    }
    if (source.Bottom > clip.Bottom) {
        const double f = (source.Bottom - clip.Bottom) / h;
        start.Bottom -= cut(f, startH);
        end.Bottom -= cut(f, endH);
        source.Bottom = clip.Bottom;
    }
}

} // namespace

// Draws the transition from the old content before the new content is made: the old view is saved,
// the transform set, the old picture stretched, and then the content refreshed. The order matters,
// as each step reads what the next one replaces.
void TCustomContainer::ZoomToView(double scale, double scaleXY, const TFlatPoint& viewOrigin,
                                  TAnimationSpeed animate)
{
    if (scale == 0 || scaleXY == 0)
        return;
    // An origin that is not finite has no limits to be forced into: it is
    // never taken.
    if (!std::isfinite(viewOrigin.X) || !std::isfinite(viewOrigin.Y))
        return;
    // Limited before the comparison, so asking for more zoom at the limit counts as no change.
    scale = ValidateScale(scale);
    scaleXY = ValidateScaleXY(scaleXY);
    if (SameView(scale, scaleXY, viewOrigin, FScale->ViewScale(), UsedScaleXY(),
                 FScale->ViewOrigin()))
        return;
    // Animation stretches the present content and is skipped when that is out of date, so forced
    // animation brings it up to date first.
    if (FUnit.ForceAnimation() && animate != asNone && NeedUpdateContent() && isVisible())
        UpdateContentAll();
    const bool animated =
        animate != asNone && !NeedUpdateContent() && !IsEmptyModelRect(FullExtent());
    // An unchanged scale, as in a pan, counts as not zooming in and takes the other branch below.
    const bool zoomingIn = FScale->ViewScale() < scale;
    TRect sourceRect = ClientRect();
    TRect endRect = ClientRect();
    TFlatRect oldExtent = EmptyFlatRect;
    // Must be read before SetView, since the visible extent follows the transform.
    if (!zoomingIn)
        oldExtent = VisibleFlatExtent();
    if (animated && FMasterContainer)
        DrawMasterFrame(Content().Canvas());
    SaveCurrentView();
    const TFlatPoint oldOrigin = FScale->ViewOrigin();
    const double oldScale = FScale->ViewScale();
    const double oldScaleXY = FScale->ScaleXY();
    FScale->SetView(scale, scaleXY, viewOrigin);
    // Zooming in, the part of the old picture that the new view covers grows to fill the window.
    // At twice the scale about the centre of an 800 pixel wide window, columns 200 to 600 spread
    // to 0 to 800.
    if (zoomingIn) {
        TPaintFlatTransformator old(ClientRect(), oldOrigin, oldScale, oldScaleXY, 1, muUnknown);
        sourceRect = old.RectFlatToDevice(VisibleFlatExtent());
    } else {
        // Otherwise the whole old picture moves to where its extent lies in the new view: at half
        // the scale about the centre, columns 0 to 800 shrink to 200 to 600.
        endRect = CurrentTransformator(nullptr)->RectFlatToDevice(oldExtent);
    }
    if (animated && isVisible() && !IsLockedRefresh())
        AnimateViewChange(sourceRect, sourceRect, endRect, animate);
    ViewChanged();
    RefreshContent(true, true);
}

// Stretches the source part of the old content from start to end. Frames follow the clock and not
// a count, so slow drawing gives fewer frames and not a longer animation.
void TCustomContainer::AnimateViewChange(TRect source, TRect start, TRect end,
                                         TAnimationSpeed animate)
{
    // The size test also protects ClipAnimationSource, which divides by the width and height.
    if (animate != asNormal || source.Width() == 0 || source.Height() == 0)
        return;
    try {
        const TCounterScope busy = FRefresh->Updating();
        TCanvas& window = Canvas();
        TCanvas& content = Content().Canvas();
        ClipAnimationSource(source, start, end, {0, 0, Content().Width(), Content().Height()});
        if (source.Width() <= 0 || source.Height() <= 0)
            return;
        const TRect clip{0, 0, ClientWidth(), ClientHeight()};
        window.Brush().SetStyle(bsSolid);
        window.Brush().SetColor(ColorToRGB(FColor));
        window.SetCopyMode(SRCCOPY);
        TTickClock& clock = FUnit.Clock();
        const TTickCount t0 = clock.Ticks();
        TRect current = start;
        // Fills the strips that the previous frame covered and the next one leaves, on the sides
        // that moved inwards. Sides that move outwards are covered by the stretched picture
        // itself.
        auto frame = [&](const TRect& next) {
            if (next.Left > current.Left)
                window.FillRect({current.Left, clip.Top, next.Left, clip.Bottom});
            if (next.Right < current.Right)
                window.FillRect({next.Right, clip.Top, current.Right, clip.Bottom});
            if (next.Top > current.Top)
                window.FillRect({clip.Left, current.Top, clip.Right, next.Top});
            if (next.Bottom < current.Bottom)
                window.FillRect({clip.Left, next.Bottom, clip.Right, current.Bottom});
            window.CopyRect(next, content, source);
            FlushWindow();
            current = next;
        };
        for (TTickCount t = clock.Ticks() - t0; t < AnimationTime; t = clock.Ticks() - t0) {
            // Eases in and out along a sine: the share e is 0 at the start, about 0.15 after 100
            // ms, 0.5 after 200 ms and nears 1 at 400 ms.
            const double e = (std::sin((double(t) / AnimationTime - 0.5) * M_PI) + 1) / 2;
            auto edge = [e](int a, int b) { return int(std::lround(a + (b - a) * e)); };
            const TRect next{edge(start.Left, end.Left), edge(start.Top, end.Top),
                             edge(start.Right, end.Right), edge(start.Bottom, end.Bottom)};
            // Rounding can give the same pixels twice in a row; such a frame is not drawn.
            if (next != current)
                frame(next);
        }
        // The loop ends before e reaches 1, so the final position is drawn separately.
        frame(end);
    } catch (...) {
        // Swallowed: the view change happens whether or not it could be shown.
    }
}

// Keeps the centre of the view in place by moving the origin by half the change in visible size.
// In a window 800 wide, going from scale 1 to 2 shows 400 units instead of 800, so the origin
// moves 200 to the right. Y is subtracted because the origin is the top edge.
void TCustomContainer::ZoomToScale(double scale, double scaleXY, TAnimationSpeed animate)
{
    // Limited here as well as in ZoomToView, because the origin is computed from the scale; a
    // later limit would move the centre.
    scale = ValidateScale(scale);
    scaleXY = ValidateScaleXY(scaleXY);
    if (SameDouble(scale, FScale->ViewScale()) && SameDouble(scaleXY, FScale->ScaleXY()))
        return;
    const double cw = ClientWidth();
    const double ch = ClientHeight();
    const TFlatPoint origin{
        FScale->ViewOrigin().X + (cw / FScale->ViewScale() - cw / scale) / 2,
        FScale->ViewOrigin().Y -
            (ch / (FScale->ViewScale() * FScale->ScaleXY()) - ch / (scale * scaleXY)) / 2};
    ZoomToView(scale, scaleXY, origin, animate);
}

// Puts the point in the middle of the window: the origin lies half a window to the left of it and
// half a window above. The scales are limited first for the same reason as in ZoomToScale.
void TCustomContainer::ZoomToPoint(double scale, double scaleXY, const TFlatPoint& flatPoint,
                                   TAnimationSpeed animate)
{
    scale = ValidateScale(scale);
    scaleXY = ValidateScaleXY(scaleXY);
    const TFlatPoint origin{flatPoint.X - ClientWidth() / (2 * scale),
                            flatPoint.Y + ClientHeight() / (2 * scale * scaleXY)};
    ZoomToView(scale, scaleXY, origin, animate);
}

// Shows the whole rectangle, centred, at the largest scale that fits both ways. A rectangle
// without any size is ignored.
void TCustomContainer::ZoomToRect(const TFlatRect& flatRect, double scaleXY,
                                  TAnimationSpeed animate)
{
    if (IsEmptyModelRect(flatRect))
        return;
    TFlatRect r = flatRect;
    // A vertical line gets a small width so that the division below works. For a height of 50 the
    // width becomes 0.1, which fits at a far larger scale than the height, so the height decides.
    if (FlatHeight(r) > 0 && !(FlatWidth(r) > 0)) {
        const double d = 0.001 * FlatHeight(r);
        r.Xmin -= d;
        r.Xmax += d;
    } else if (!(FlatHeight(r) > 0)) {
        if (!(FlatWidth(r) > 0))
            return;
        const double d = 0.001 * FlatWidth(r);
        r.Ymin -= d;
        r.Ymax += d;
    }
    try {
        const double byWidth = ClientWidth() / FlatWidth(r);
        const double byHeight = ClientHeight() / FlatHeight(r) / scaleXY;
        // The smaller scale wins: a 100 by 100 rectangle in an 800 by 600 window at ratio 1 could
        // take 8 by width but 6 by height, and gets 6.
        const double scale = byWidth >= byHeight ? byHeight : byWidth;
        ZoomToPoint(scale, scaleXY, FlatRectCenter(r), animate);
    } catch (...) {
        // Swallowed: a view without a size cannot zoom; it stays as it was.
    }
}

// With a free ratio the rectangle fills the window both ways. For a window of 800 by 400 and a
// rectangle of 100 by 25 the ratio is 2, and ZoomToRect then finds scale 8 by width and by height.
// Without it the ratio is 1.
void TCustomContainer::ZoomToScaledRect(const TFlatRect& flatRect, TAnimationSpeed animate)
{
    // A height of zero would be a divisor in the ratio.
    if (IsEmptyModelRect(flatRect) || flatRect.Ymin == flatRect.Ymax)
        return;
    try {
        if (FScale->AllowScaleXY())
            ZoomToRect(flatRect,
                       ClientHeight() * FlatWidth(flatRect) /
                           (ClientWidth() * FlatHeight(flatRect)),
                       animate);
        else
            ZoomToRect(flatRect, 1, animate);
    } catch (...) {
        // Swallowed: as ZoomToRect.
    }
}

void TCustomContainer::ZoomToAll(TAnimationSpeed animate)
{
    const TFlatRect full = FullExtent();
    if (IsEmptyModelRect(full))
        return;
    // The extent is enlarged a little so that the outermost figures do not touch the window's
    // edge.
    ZoomToRect(InflateFlatRectRel(full, 0.05), FScale->ScaleXY(), animate);
}

// Without a centre the middle of the view stays fixed. With one, the visible extent is scaled
// about that point and fitted again, so the point stays under the cursor.
void TCustomContainer::ZoomStep(const TPoint* center, TAnimationSpeed animate, bool smallStep,
                                bool zoomIn)
{
    const double step = smallStep ? ZoomStepSmall : ZoomStepNormal;
    const double target =
        ValidateScale(zoomIn ? FScale->ViewScale() * step : FScale->ViewScale() / step);
    if (!center) {
        ZoomToScale(target, FScale->ScaleXY(), animate);
        return;
    }
    const TFlatPoint p = CurrentTransformator(nullptr)->PointDeviceToFlat(*center);
    const double f = zoomIn ? target / FScale->ViewScale() : FScale->ViewScale() / target;
    // In both directions k is the present scale over the target. A normal step in gives 0.8, so an
    // edge 100 units from the point comes to 80; a step out gives 1.25. At the scale limit k is 1
    // and the view does not drift.
    const double k = zoomIn ? 1 / f : f;
    const TFlatRect v = VisibleFlatExtent();
    // The rectangle's fields are filled in the order left, top, right, bottom, so Ymax comes
    // before Ymin.
    const TFlatRect r{p.X + (v.Xmin - p.X) * k, p.Y + (v.Ymax - p.Y) * k, p.X + (v.Xmax - p.X) * k,
                      p.Y + (v.Ymin - p.Y) * k};
    ZoomToRect(r, FScale->ScaleXY(), animate);
}

void TCustomContainer::ZoomInCenter(const TPoint* center, TAnimationSpeed animate, bool smallStep)
{
    ZoomStep(center, animate, smallStep, true);
}

void TCustomContainer::ZoomOutCenter(const TPoint* center, TAnimationSpeed animate, bool smallStep)
{
    ZoomStep(center, animate, smallStep, false);
}

// Stretches or shrinks the picture along one axis. The vertical case keeps the scale and changes
// the ratio. The horizontal case changes both in opposite ways, so their product, the vertical
// scale, stays.
void TCustomContainer::ZoomXYCenter(bool decreaseXY, bool verticalRescale, const TPoint* center,
                                    TAnimationSpeed animate, bool smallStep)
{
    if (!FScale->AllowScaleXY())
        return;
    const double a = smallStep ? ZoomStepSmall : ZoomStepNormal;
    // decreaseXY shrinks the picture along the chosen axis. Vertically that takes a smaller ratio
    // (1 / a), but horizontally a larger one (a), because the scale is divided by b.
    const double b = decreaseXY == !verticalRescale ? a : 1 / a;
    const double newXY = ValidateScaleXY(FScale->ScaleXY() * b);
    if (verticalRescale) {
        const double c = center ? center->Y : ClientHeight() / 2.0;
        // Keeps the flat Y at row c. At scale 1, with c = 300 and the ratio going from 1 to 1.25,
        // the origin drops by 60 and row 300 now lies 240 below it: 300 in all, as before.
        const TFlatPoint origin{FScale->ViewOrigin().X,
                                FScale->ViewOrigin().Y +
                                    c * (FScale->ScaleXY() - newXY) /
                                        (FScale->ViewScale() * FScale->ScaleXY() * newXY)};
        ZoomToView(FScale->ViewScale(), newXY, origin, animate);
    } else {
        const double c = center ? center->X : ClientWidth() / 2.0;
        // Keeps the flat X at column c. With c = 400, b = 0.8 and scale 1 the origin moves by 80,
        // and 400 pixels at the new scale 1.25 are 320 units: 400 in all, as before.
        const TFlatPoint origin{FScale->ViewOrigin().X + c * (1 - b) / FScale->ViewScale(),
                                FScale->ViewOrigin().Y};
        ZoomToView(FScale->ViewScale() / b, newXY, origin, animate);
    }
}

void TCustomContainer::PanTo(TPanDirection direction, bool largeStep, TPoint* realOffset,
                             TAnimationSpeed animate)
{
    const TFlatRect v = VisibleFlatExtent();
    const TFlatPoint d = DirectionVector(direction);
    // A step is a fifth of the visible size, a large one two fifths: with 1000 units visible, 200
    // or 400.
    const double factor = largeStep ? 2 : 1;
    PanToDistance(FlatWidth(v) * factor * d.X / 5, FlatHeight(v) * factor * d.Y / 5, realOffset,
                  animate);
}

// The shifted extent keeps its size, so fitting it again in ZoomToRect leaves the scale alone and
// moves the view.
void TCustomContainer::PanToDistance(double distanceX, double distanceY, TPoint* realOffset,
                                     TAnimationSpeed animate)
{
    const TFlatRect v = VisibleFlatExtent();
    if (IsEmptyModelRect(v))
        return;
    const TFlatRect shifted{v.Xmin + distanceX, v.Ymax + distanceY, v.Xmax + distanceX,
                            v.Ymin + distanceY};
    // The caller may pass null. When the visible extent is empty the function has already returned
    // and the offset is left untouched.
    if (realOffset)
        *realOffset = {int(std::lround(distanceX * FScale->ViewScale())),
                       int(std::lround(distanceY * FScale->ViewScale()))};
    ZoomToRect(shifted, FScale->ScaleXY(), animate);
}

// Pans towards a point outside the window, by a step and not up to the point itself. Returns false
// if the point is inside; true means a pan was asked for.
bool TCustomContainer::PanToPoint(const TPoint& point, TPoint* realOffset, TAnimationSpeed animate)
{
    int dx = 0;
    int dy = 0;
    int overX = 0;
    int overY = 0;
    if (point.X < 0) {
        dx = -1;
        overX = -point.X;
    } else if (point.X >= ClientWidth()) {
        dx = 1;
        // The 1 makes both sides count alike: in a window 800 wide, column 800 and column -1 are
        // each one pixel outside.
        overX = point.X - ClientWidth() + 1;
    }
    if (point.Y < 0) {
        dy = -1;
        overY = -point.Y;
    } else if (point.Y >= ClientHeight()) {
        dy = 1;
        overY = point.Y - ClientHeight() + 1;
    }
    // Rows go by dy and columns by dx, each shifted from -1..1 to 0..2. Device Y grows downwards,
    // so the first row holds the upward directions.
    static constexpr TPanDirection Directions[3][3] = {
        {pdUpLeft, pdUp, pdUpRight}, {pdLeft, pdNone, pdRight}, {pdDownLeft, pdDown, pdDownRight}};
    const TPanDirection direction = Directions[dy + 1][dx + 1];
    if (direction == pdNone)
        return false;
    // The larger overshoot decides for both axes; exactly LargePanOvershoot pixels still give a
    // normal step.
    PanTo(direction, std::max(overX, overY) > LargePanOvershoot, realOffset, animate);
    return true;
}

TFlatRect TCustomContainer::AreaForChecks()
{
    // The visible extent, not the part of the window left uncovered: the
    // window system gives no clip box of a window, and a check against the
    // whole view brings a figure into it all the same.
    return VisibleFlatExtent();
}

// Brings the rectangle into view and returns true if it asked for a change. One that fits is
// centred at the present scale; one too large in either direction makes the view zoom to it with
// room around.
bool TCustomContainer::CheckBoundsInView(const TFlatRect& rect, TAnimationSpeed animate)
{
    if (IsEmptyModelRect(rect))
        return false;
    const TFlatRect area = AreaForChecks();
    if (FlatWidth(rect) > FlatWidth(area) || FlatHeight(rect) > FlatHeight(area)) {
        // Adds the rectangle's own size on every side: one 500 wide is shown in an extent of 1500.
        const TFlatRect big{rect.Xmin - FlatWidth(rect), rect.Ymax + FlatHeight(rect),
                            rect.Xmax + FlatWidth(rect), rect.Ymin - FlatHeight(rect)};
        ZoomToRect(big, FScale->ScaleXY(), animate);
        return true;
    }
    // Touching the edge of the area still counts as in view.
    if (rect.Xmin >= area.Xmin && rect.Xmax <= area.Xmax && rect.Ymin >= area.Ymin &&
        rect.Ymax <= area.Ymax)
        return false;
    const TFlatRect v = VisibleFlatExtent();
    TFlatRect moved;
    // Centre of the rectangle less half the area. For 1000 to 1100 in an area from 0 to 400 this
    // gives 850, and the view from 850 to 1250 has its centre at 1050.
    moved.Xmin = (rect.Xmin + rect.Xmax + area.Xmin - area.Xmax) / 2;
    moved.Xmax = moved.Xmin + FlatWidth(v);
    moved.Ymin = (rect.Ymin + rect.Ymax + area.Ymin - area.Ymax) / 2;
    moved.Ymax = moved.Ymin + FlatHeight(v);
    ZoomToRect(moved, FScale->ScaleXY(), animate);
    return true;
}

bool TCustomContainer::CheckBoundsInView(const TRect& rect, TAnimationSpeed animate)
{
    return CheckBoundsInView(CurrentTransformator(nullptr)->RectDeviceToFlat(rect), animate);
}

// A point on the edge is in view. One outside is brought to the middle at the present scale, and
// true is returned.
bool TCustomContainer::CheckPointInView(const TFlatPoint& point, TAnimationSpeed animate)
{
    const TFlatRect area = AreaForChecks();
    if (point.X >= area.Xmin && point.X <= area.Xmax && point.Y >= area.Ymin &&
        point.Y <= area.Ymax)
        return false;
    ZoomToPoint(FScale->ViewScale(), FScale->ScaleXY(), point, animate);
    return true;
}

bool TCustomContainer::CheckPointInView(const TPoint& point, TAnimationSpeed animate)
{
    return CheckPointInView(CurrentTransformator(nullptr)->PointDeviceToFlat(point), animate);
}

// ---- saved and stored views --------------------------------------------------------

void TCustomContainer::SaveCurrentView()
{
    // Set while RestoreLastView is moving back through the list.
    if (FDontSaveScale)
        return;
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    const double scale = t->ViewScale();
    const double scaleXY = t->ScaleXY();
    const TFlatPoint origin = t->ViewOrigin();
    const TTickCount now = FUnit.Clock().Ticks();
    if (!FLastViews.empty()) {
        const TContainerView& last = FLastViews.back();
        if (SameView(last.ViewScale(), last.ScaleXY(), last.ViewOrigin(), scale, scaleXY, origin))
            return;
        // The time changes when a view is added, not when one is skipped, so a long run of quick
        // changes still leaves an entry now and then.
        if (now < FLastViewTime + SaveViewInterval)
            return;
    }
    FLastViewTime = now;
    FLastViews.emplace_back(scale, origin, scaleXY);
    // The oldest view is dropped from the front; the back is the one to restore next.
    if (int(FLastViews.size()) > MaxLastViews)
        FLastViews.erase(FLastViews.begin());
}

void TCustomContainer::RestoreLastView()
{
    if (FLastViews.empty())
        return;
    // Copied, because pop_back destroys the element before it is used.
    const TContainerView view = FLastViews.back();
    FLastViews.pop_back();
    // Without this ZoomToView would save the view being left, and calling this again and again
    // would switch between two views instead of going further back.
    const TValueScope<bool> dontSave(FDontSaveScale, true);
    ZoomToView(view.ViewScale(), view.ScaleXY(), view.ViewOrigin(), asNormal);
}

// Points into the list, so the pointer must not be kept across a call that saves or restores a
// view. Null if the list is empty.
const TContainerView* TCustomContainer::LastView() const
{
    return FLastViews.empty() ? nullptr : &FLastViews.back();
}

// The order left, top, right, bottom is the stream format; RestoreView must read the four values
// in the same order.
void TCustomContainer::StoreView(TStream& stream)
{
    const TFlatRect v = VisibleFlatExtent();
    WriteStreamDouble(stream, v.Xmin);
    WriteStreamDouble(stream, v.Ymax);
    WriteStreamDouble(stream, v.Xmax);
    WriteStreamDouble(stream, v.Ymin);
}

void TCustomContainer::RestoreView(TStream& stream, bool skipInfoOnly)
{
    // The values are read even when they are to be skipped, so that the stream stands behind them
    // for whatever follows.
    TFlatRect r;
    r.Xmin = ReadStreamDouble(stream);
    r.Ymax = ReadStreamDouble(stream);
    r.Xmax = ReadStreamDouble(stream);
    r.Ymin = ReadStreamDouble(stream);
    // Four zeros count as no stored view.
    if (skipInfoOnly || (r.Xmin == 0 && r.Ymax == 0 && r.Xmax == 0 && r.Ymin == 0))
        return;
    // The stored extent is fitted to the present window, so scale and ratio can differ from those
    // at the time of storing.
    ZoomToScaledRect(r, asNormal);
    UpdateContentAll();
}

// Converted at the present scale, so a move covers the same distance on screen at any zoom. Shift
// wins if Alt is held too.
double TCustomContainer::ManualMoveOffset(TShiftState shift)
{
    double pixels = 10;
    if (shift & ssShift)
        pixels = 100;
    else if (shift & ssAlt)
        pixels = 1;
    return CurrentTransformator(nullptr)->DistanceDeviceToModel(pixels);
}

// ---- scroll bars ---------------------------------------------------------------------

void TCustomContainer::UpdateScrollBars()
{
    if (FScrollBars == ssNone)
        return;
    // A page of -1 means there is nothing to scroll in that direction.
    int hPage = -1;
    int hPos = 0;
    int vPage = -1;
    int vPos = 0;
    TFlatRect full = FullExtent();
    if (!IsEmptyModelRect(full)) {
        try {
            const TFlatRect v = VisibleFlatExtent();
            // The view may lie partly or wholly outside the document. The union keeps the position
            // from going negative and the page from exceeding the whole.
            full = UnionFlatRect(full, v);
            if (FlatWidth(full) > FlatWidth(v)) {
                // Position and page are shares of ScrollRange: a view from 250 to 500 in a
                // document from 0 to 1000 gives a quarter of it for both.
                hPos = int(std::lround((v.Xmin - full.Xmin) / FlatWidth(full) * ScrollRange));
                hPage = int(std::lround(FlatWidth(v) / FlatWidth(full) * ScrollRange));
            }
            if (FlatHeight(full) > FlatHeight(v)) {
                // Measured from the top edge, as a vertical bar has its zero at the top while flat
                // Y grows upwards.
                vPos = int(std::lround((full.Ymax - v.Ymax) / FlatHeight(full) * ScrollRange));
                vPage = int(std::lround(FlatHeight(v) / FlatHeight(full) * ScrollRange));
            }
        } catch (...) {
            // A view whose extents cannot be measured shows no scroll bars.
            hPage = vPage = -1;
            hPos = vPos = 0;
        }
    }
    auto fix = [this](int& page, int& pos) {
        // No scrolling (-1) shows a full thumb; a page that only rounds to
        // nothing keeps the smallest thumb.
        if (page == 0)
            page = 1;
        if (!isEnabled()) {
            page = 0;
            pos = 0;
        } else if (page < 1 || page > ScrollRange - 1) {
            page = ScrollRange;
            pos = 0;
        }
    };
    fix(hPage, hPos);
    fix(vPage, vPos);
    // ScrollMessage steps from these stored values and not from the bar, which Qt may have moved
    // already.
    FScrollPage = {hPage, vPage};
    FScrollPos = {hPos, vPos};
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        ApplyScrollBar(true, hPage, hPos);
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        ApplyScrollBar(false, vPage, vPos);
}

void TCustomContainer::ApplyScrollBar(bool horizontal, int page, int pos)
{
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Marks changes made by the program, so that the handlers do not take them for the user's
    // scrolling and move the view.
    FSettingScrollBars = true;
    if (!isEnabled()) {
        bar->setRange(0, 0);
        bar->setPageStep(0);
    } else {
        // The value is the thumb's near edge, so its maximum is the range less a page. A full page
        // leaves a range of 0 and a bar that cannot move.
        bar->setRange(0, std::max(0, ScrollRange - page));
        bar->setPageStep(page);
        bar->setSingleStep(std::max(1, page / 5));
    }
    bar->setValue(pos);
    bar->setSliderPosition(pos);
    FSettingScrollBars = false;
}

// Call once for each bar: a further call would connect the handlers again, and a single click
// would then scroll twice.
void TCustomContainer::ConnectScrollBar(bool horizontal)
{
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    QObject::connect(bar, &QAbstractSlider::actionTriggered, this,
                     [this, horizontal](int action) { ScrollBarAction(horizontal, action); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, this, [this, horizontal, bar] {
        if (!FSettingScrollBars)
            ScrollMessage(scThumbPosition, horizontal, bar->sliderPosition());
    });
}

// Translates Qt's slider actions into scroll codes. Steps are worked out by ScrollMessage from the
// stored position, and Qt's own step is then overridden.
void TCustomContainer::ScrollBarAction(bool horizontal, int action)
{
    if (FSettingScrollBars)
        return;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    int code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = scLineDown;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = scLineUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = scPageDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = scPageUp;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = scTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = scBottom;
        break;
    case QAbstractSlider::SliderMove:
        // Returns without resetting the slider, which has to stay under the mouse during the drag.
        ScrollMessage(scThumbTrack, horizontal, bar->sliderPosition());
        return;
    default:
        return;
    }
    // An error during a step is shown here, so that it does not leave the slot and the slider is
    // still reset below.
    try {
        ScrollMessage(code, horizontal, 0);
    } catch (const std::exception& error) {
        FUnit.ShowException(error);
    }
    // The bar shows the view's own position, not the one it stepped to.
    bar->setSliderPosition(horizontal ? FScrollPos.X : FScrollPos.Y);
}

// Works in units of ScrollRange: a line is a fifth of a page, a small step a fiftieth. The
// position is not limited here, so a line up at 0 asks for an extent beyond the document's edge.
void TCustomContainer::ScrollMessage(int scrollCode, bool horizontal, int pos)
{
    const double page = horizontal ? FScrollPage.X : FScrollPage.Y;
    const double current = horizontal ? FScrollPos.X : FScrollPos.Y;
    double position;
    TAnimationSpeed animate = asNormal;
    switch (scrollCode) {
    case scLineUp:
        position = current - page / 5;
        break;
    case scLineDown:
        position = current + page / 5;
        break;
    case scPageUp:
        position = current - page;
        break;
    case scPageDown:
        position = current + page;
        break;
    case scTop:
        position = 0;
        break;
    case scBottom:
        position = ScrollRange - page;
        break;
    case ScrollSmallForward:
        position = current + page / 50;
        break;
    case ScrollSmallBack:
        position = current - page / 50;
        break;
    case scThumbPosition:
        position = pos;
        // With tracking on, the preview has already shown the picture at this place, so an
        // animation would replay the move.
        animate = FScrollTracking ? asNone : asNormal;
        break;
    case scThumbTrack:
        // Without tracking the view waits for the slider to be let go.
        if (FScrollTracking)
            PreviewScroll(horizontal, pos);
        return;
    default:
        return;
    }
    ZoomToRect(ScrolledExtent(horizontal, position), FScale->ScaleXY(), animate);
}

// The reverse of UpdateScrollBars: half of ScrollRange in a document from 0 to 1000 gives a left
// edge of 500. The size and the other axis are kept.
TFlatRect TCustomContainer::ScrolledExtent(bool horizontal, double position)
{
    const TFlatRect v = VisibleFlatExtent();
    const TFlatRect full = UnionFlatRect(FullExtent(), v);
    TFlatRect r = v;
    if (horizontal) {
        r.Xmin = full.Xmin + FlatWidth(full) * position / ScrollRange;
        r.Xmax = r.Xmin + FlatWidth(v);
    } else {
        r.Ymax = full.Ymax - FlatHeight(full) * position / ScrollRange;
        r.Ymin = r.Ymax - FlatHeight(v);
    }
    return r;
}

// Shifts the finished content and leaves the transform alone; the view itself moves when
// scThumbPosition follows.
void TCustomContainer::PreviewScroll(bool horizontal, double position)
{
    const TFlatRect v = VisibleFlatExtent();
    const TFlatRect full = UnionFlatRect(FullExtent(), v);
    TPoint offset{0, 0};
    // The offset is the way from the present edge to the wanted one, in pixels. With 200 to 400
    // visible in 800 pixels and a wanted left edge of 500, it is 800 * 300 / 200 = 1200.
    if (horizontal)
        offset.X = int(std::lround(ClientWidth() *
                                   (full.Xmin - v.Xmin + position / ScrollRange * FlatWidth(full)) /
                                   FlatWidth(v)));
    else
        offset.Y = int(std::lround(
            ClientHeight() * (v.Ymax - full.Ymax + position / ScrollRange * FlatHeight(full)) /
            FlatHeight(v)));
    DrawShiftedView(Content(), offset, nullptr);
}

// ---- window style -------------------------------------------------------------------

void TCustomContainer::SetScrollBars(TScrollStyle value)
{
    if (value == FScrollBars)
        return;
    FScrollBars = value;
    ApplyScrollBarPolicy();
    RecreateWnd();
}

void TCustomContainer::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    ApplyBorderStyle();
    RecreateWnd();
}

void TCustomContainer::ApplyScrollBarPolicy()
{
    // A chosen bar stays on even with nothing to scroll. If it came and went, the viewport would
    // change size, and with it the extent from which the bars are computed.
    const bool h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TCustomContainer::ApplyBorderStyle()
{
    setFrameStyle(FBorderStyle == bsSingle ? (QFrame::StyledPanel | QFrame::Sunken)
                                           : QFrame::NoFrame);
}

} // namespace ovl
