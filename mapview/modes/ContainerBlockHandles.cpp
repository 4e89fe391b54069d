// Dragging the handles of a selected block of figures: a move, a scale by a
// corner or a side, or a turn about the centre. The view only measures the
// drag and shows the block's outline; the caller applies the result. The
// drag runs in a tracking loop that takes the input and lets paints and
// timers go on, and ends quietly when the view goes.

#include "base/gui/KeyState.h"
#include "geometry/FrameHandles.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/view/ContainerEventHandler.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/TrackingLoop.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <array>
#include <cmath>
#include <optional>

namespace ovl {

namespace {

/// The rotation handle among the frame's handles.
constexpr int RotationHandle = 8;

enum class TBlockDragKind { Move, Scale, Rotation };

/// A flat affine transformation: (x, y) to (A x + B y + C, D x + E y + F).
struct TAffine {
    double A = 1, B = 0, C = 0, D = 0, E = 1, F = 0;

    TFlatPoint Apply(const TFlatPoint& p) const
    {
        return {A * p.X + B * p.Y + C, D * p.X + E * p.Y + F};
    }
};

/// The block's outline over the view while a handle is dragged, with the
/// caller's callback around it in every paint.
class TBlockOutline : public TContainerEventHandler {
public:
    TBlockOutline(const TRect& block, TMoveBlockPointCallback callback, void* data)
        : FBlock(block), FCallback(callback), FData(data)
    {
    }

    const TAffine& Transform() const { return FTransform; }
    /// Takes the transformation so far and places the outline by it.
    void SetTransform(const TAffine& transform, TCoordinateTransformator& t)
    {
        FTransform = transform;
        const std::array<TPoint, 4> corners{
            TPoint{FBlock.Left, FBlock.Top}, TPoint{FBlock.Right, FBlock.Top},
            TPoint{FBlock.Right, FBlock.Bottom}, TPoint{FBlock.Left, FBlock.Bottom}};
        // The outline runs just outside the block's own frame.
        constexpr std::array<TPoint, 4> margins{TPoint{-2, -2}, TPoint{3, -2}, TPoint{3, 3},
                                                TPoint{-2, 3}};
        for (size_t i = 0; i < corners.size(); ++i) {
            TPoint p = corners[i];
            try {
                p = t.PointFlatToDevice(transform.Apply(t.PointDeviceToFlat(p)));
            } catch (const Exception&) {
                // Swallowed: a corner that cannot be converted stays where it was.
            }
            FOutline[i] = {p.X + margins[i].X, p.Y + margins[i].Y};
        }
        FShown = true;
    }
    void AfterPaint() override
    {
        TCustomContainer* view = Container();
        if (!view || !FShown)
            return;
        TCanvas* canvas = &view->Canvas();
        const TAffine& m = FTransform;
        if (FCallback)
            FCallback(FData, m.A, m.B, m.C, m.D, m.E, m.F, mbpPrePaint, canvas);
        if (canvas) {
            canvas->Brush().SetStyle(bsClear);
            canvas->Pen().SetMode(pmNotXor);
            canvas->Pen().SetStyle(psDot);
            canvas->Pen().SetWidth(1);
            canvas->Pen().SetColor(0);
            canvas->Polygon(FOutline);
            canvas->Pen().SetMode(pmCopy);
            canvas->Pen().SetStyle(psSolid);
        }
        if (FCallback)
            FCallback(FData, m.A, m.B, m.C, m.D, m.E, m.F, mbpPostPaint, canvas);
    }

private:
    TRect FBlock;
    TMoveBlockPointCallback FCallback;
    void* FData;
    TAffine FTransform;
    std::array<TPoint, 4> FOutline{};
    bool FShown = false;
};

/// The block's device rectangle with the dragged handle moved by delta,
/// fitted to ratio (width to height) for a corner.
TRect ScaledBlock(const TRect& block, int handle, const TPoint& delta, double ratioW, double ratioH)
{
    TRect r = block;
    if (handle <= 2)
        r.Top += delta.Y;
    if (handle >= 4 && handle <= 6)
        r.Bottom += delta.Y;
    if (handle >= 2 && handle <= 4)
        r.Right += delta.X;
    if (handle >= 6 || handle == 0)
        r.Left += delta.X;
    if (handle % 2 == 0)
        FitRectToRatio(r, handle, ratioW, ratioH);
    return r;
}

/// The scale that takes the block's flat rectangle r0 to the flat corners
/// n1 (top-left) and n2 (bottom-right), keeping the side or corner
/// opposite the handle.
TAffine ScaleTransform(const TFlatRect& r0, const TFlatPoint& n1, const TFlatPoint& n2, int handle)
{
    TAffine m;
    if (r0.Xmax != r0.Xmin) {
        m.A = (n2.X - n1.X) / (r0.Xmax - r0.Xmin);
        m.C = (1 - m.A) * (handle >= 2 && handle <= 5 ? r0.Xmin : r0.Xmax);
    }
    if (r0.Ymax != r0.Ymin) {
        m.E = (n2.Y - n1.Y) / (r0.Ymin - r0.Ymax);
        m.F = (1 - m.E) * (handle >= 4 && handle <= 7 ? r0.Ymax : r0.Ymin);
    }
    return m;
}

/// The turn about c that takes the direction a0 to the direction of p.
TAffine RotationTransform(const TFlatPoint& c, double a0, const TFlatPoint& p)
{
    const double t = a0 - std::atan2(p.Y - c.Y, p.X - c.X);
    TAffine m;
    m.A = std::cos(t);
    m.B = std::sin(t);
    m.C = c.X - c.X * m.A - c.Y * m.B;
    m.D = -m.B;
    m.E = m.A;
    m.F = c.Y - c.X * m.D - c.Y * m.E;
    return m;
}

bool IsZeroSized(const TRect& r)
{
    return r.Width() == 0 && r.Height() == 0;
}

/// What a handle's drag measures: the block, where the drag started, the
/// handle taken and the transformation each position of the mouse makes.
class TBlockDrag {
public:
    /// Block: the block's device rectangle, normalised; Handle: the frame
    /// handle under Start, -1 for none (a move).
    TBlockDrag(const TRect& block, const TFlatRect& extent, const TPoint& start,
               const TFlatPoint& startFlat, int handle)
        : FBlock(block), FExtent(extent), FStart(start), FStartFlat(startFlat), FHandle(handle),
          FKind(handle < 0                ? TBlockDragKind::Move
                : handle < RotationHandle ? TBlockDragKind::Scale
                                          : TBlockDragKind::Rotation),
          FCentre{(extent.Xmin + extent.Xmax) / 2, (extent.Ymin + extent.Ymax) / 2},
          FA0(std::atan2(extent.Ymax - FCentre.Y, 0.0)), FLastRect(block)
    {
    }

    TBlockDragKind Kind() const { return FKind; }
    /// Whether the drag so far changes the block.
    bool Changes() const { return FKind == TBlockDragKind::Rotation || !IsZeroSized(FLastRect); }

    /// The transformation the mouse at P makes, flat coordinates through T
    /// and, for a scale, the view's plain transform of Origin and Scale;
    /// Current when the block has no size there, none when P cannot be
    /// converted.
    std::optional<TAffine> TransformAt(const TPoint& p, TCoordinateTransformator& t,
                                       const TFlatPoint& origin, double scale,
                                       const TAffine& current)
    {
        const TFlatPoint pFlat = t.PointDeviceToFlat(p);
        switch (FKind) {
        case TBlockDragKind::Move:
            FLastRect = {FBlock.Left + p.X - FStart.X, FBlock.Top + p.Y - FStart.Y,
                         FBlock.Right + p.X - FStart.X, FBlock.Bottom + p.Y - FStart.Y};
            return TAffine{1, 0, pFlat.X - FStartFlat.X, 0, 1, pFlat.Y - FStartFlat.Y};
        case TBlockDragKind::Scale: {
            const TRect r = ScaledBlock(FBlock, FHandle, {p.X - FStart.X, p.Y - FStart.Y},
                                        FExtent.Xmax - FExtent.Xmin, FExtent.Ymax - FExtent.Ymin);
            FLastRect = r;
            if (IsZeroSized(r))
                return current;
            try {
                TPaintFlatTransformator plain(origin, scale, 1, 1, muUnknown);
                return ScaleTransform(t.RectDeviceToFlat(FBlock),
                                      plain.PointDeviceToFlat({r.Left, r.Top}),
                                      plain.PointDeviceToFlat({r.Right, r.Bottom}), FHandle);
            } catch (const Exception&) {
                // This position cannot be converted: nothing is drawn for it.
                return std::nullopt;
            }
        }
        case TBlockDragKind::Rotation:
            break;
        }
        return RotationTransform(FCentre, FA0, pFlat);
    }

private:
    TRect FBlock;
    TFlatRect FExtent;
    TPoint FStart;
    TFlatPoint FStartFlat;
    int FHandle;
    TBlockDragKind FKind;
    TFlatPoint FCentre;
    double FA0;
    TRect FLastRect;
};

/// What the drag does with one input event.
enum class TBlockDragStep {
    Finish, ///< the left button is released at At
    Ignore, ///< input that is the drag's and goes nowhere
    Follow, ///< the block follows the mouse, at At when it moved
};

TBlockDragStep BlockDragStep(const QWidget& viewport, QEvent& event, TPoint& at)
{
    switch (event.type()) {
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<QMouseEvent&>(event);
        if (mouse.button() != Qt::LeftButton)
            return TBlockDragStep::Ignore;
        const QPoint q = viewport.mapFromGlobal(mouse.globalPosition().toPoint());
        at = {q.x(), q.y()};
        return TBlockDragStep::Finish;
    }
    case QEvent::MouseMove: {
        const QPoint q =
            viewport.mapFromGlobal(static_cast<QMouseEvent&>(event).globalPosition().toPoint());
        at = {q.x(), q.y()};
        return TBlockDragStep::Follow;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return TBlockDragStep::Follow;
    default:
        return TBlockDragStep::Ignore;
    }
}

/// The view's content drawn again once a block was dragged.
void RedrawAfterDrag(TCustomContainer& view)
{
    try {
        view.RefreshContent(true, true);
    } catch (const Exception&) {
        // The content that cannot be drawn now is drawn at the next paint.
        view.Invalidate();
    }
}

} // namespace

bool TCustomContainer::CustomMoveBlockPoint(int X, int Y, TFlatRect& LastBlockExtent,
                                            bool AllowMovement, double& A, double& B, double& C,
                                            double& D, double& E, double& F,
                                            TMoveBlockPointCallback Callback, void* CallbackData,
                                            PBlockPointType BlockPointType)
{
    if (BlockPointType)
        *BlockPointType = bptNone;
    if (!IsKeyDown(VkLButton, true) || IsEmptyModelRect(LastBlockExtent))
        return false;
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    TRect block = t->RectFlatToDevice(LastBlockExtent);
    NormalizeRect(block);
    const TPoint start{X, Y};
    const TFlatPoint startFlat = t->PointDeviceToFlat(start);
    A = 1, B = 0, C = 0, D = 0, E = 1, F = 0;
    const int handle =
        FrameHandleAt(block, start, int(TCoordinateTransformator::DeltaDevicePixels()));
    if (handle < 0 && !AllowMovement)
        return false;
    TBlockDrag drag(block, LastBlockExtent, start, startFlat, handle);
    if (BlockPointType && drag.Kind() != TBlockDragKind::Move)
        *BlockPointType = drag.Kind() == TBlockDragKind::Scale ? bptScale : bptRotation;

    TBlockOutline outline(block, Callback, CallbackData);
    auto follow = [&](const TPoint& p) {
        TCoordinateTransformator* tr = CurrentTransformator(nullptr);
        if (const std::optional<TAffine> m = drag.TransformAt(
                p, *tr, FScale->ViewOrigin(), FScale->ViewScale(), outline.Transform())) {
            outline.SetTransform(*m, *tr);
            Repaint();
        }
    };

    QPointer<TCustomContainer> alive(this);
    const int oldForced = FForceCursor;
    SetForceCursor(FCursor);
    AddEventHandler(&outline);
    TPoint finish = start;
    TTrackResult result = TTrackResult::trCancelled;
    {
        const TScopeExit restore([&] {
            if (!alive)
                return;
            RemoveEventHandler(&outline);
            SetForceCursor(oldForced);
        });
        try {
            TTrackingLoop loop(viewport());
            result = loop.Run([&](QObject*, QEvent& event) {
                TPoint at = FLastMousePos;
                switch (BlockDragStep(*viewport(), event, at)) {
                case TBlockDragStep::Finish:
                    finish = at;
                    return TTrackAction::taFinish;
                case TBlockDragStep::Ignore:
                    return TTrackAction::taContinue;
                case TBlockDragStep::Follow:
                    break;
                }
                FLastMousePos = at;
                MouseMove(0, at.X, at.Y);
                UpdateCursor();
                follow(at);
                return TTrackAction::taContinue;
            });
        } catch (...) {
            // Not an undo: the caller is told that no handle was dragged.
            if (BlockPointType)
                *BlockPointType = bptNone;
            throw;
        }
    }
    if (result != TTrackResult::trFinished && BlockPointType)
        *BlockPointType = bptNone;
    if (result == TTrackResult::trTargetDestroyed || !alive)
        throw EAbort();
    if (result != TTrackResult::trFinished) {
        // Escape: the picture as it was, the block untouched.
        RefreshContent(true, true);
        throw EAbort();
    }
    bool moved = false;
    if (finish.X != start.X || finish.Y != start.Y) {
        follow(finish);
        moved = drag.Changes();
        const TAffine& m = outline.Transform();
        A = m.A, B = m.B, C = m.C, D = m.D, E = m.E, F = m.F;
        RedrawAfterDrag(*this);
    } else {
        Invalidate();
    }
    if (!moved && BlockPointType)
        *BlockPointType = bptNone;
    return moved;
}

} // namespace ovl
