#pragma once
// Drawing a drawing database with QPainter: the model space, its block
// references followed to a bounded depth, with the colours and layer
// switches of the drawing.

#include "geometry/transforms/AffineMatrix.h"
#include "platform/drawing/DrawingDatabase.h"
#include "platform/rtl/Types.h"
#include "records/RectRecords.h"

class QPainter;

namespace ovl {

/// The colour value that means "no background": the device keeps its pixels.
inline constexpr COLORREF kNoDrawingBackground = 0x1FFFFFFF;

/// Where a drawing goes on a device.
struct TDrawingPlacement {
    /// Device pixels the window fills; the window's maximum Y lands on Top.
    TRect Destination;
    /// The drawing coordinates (after Affine) shown in Destination.
    TModelRect Window;
    /// Applied to the drawing's coordinates before the window.
    TAffineMatrix Affine;
    /// Filled into Destination first unless kNoDrawingBackground. On a dark
    /// background black lines draw white, as drawing programs show them.
    COLORREF Background = kNoDrawingBackground;
};

/// Draws the model space of a database. The database is not owned and must
/// outlive the renderer; layer switches are read from it at each Draw.
class TDrawingRenderer {
public:
    explicit TDrawingRenderer(const TDrawingDatabase& database) : FDatabase(database) {}

    /// Draws onto painter (whose own transform is left as it is) with the
    /// placement; nothing for an empty window or destination. False when the
    /// drawing was cut short: its block references multiply into more work
    /// than a drawing of its size may cost (some dozens of lines drawn per
    /// entity it holds, a fill counting the destination pixels it covers
    /// and a text its lines and characters); what was drawn stays drawn.
    bool Draw(QPainter& painter, const TDrawingPlacement& placement) const;

    /// Whether Draw draws the whole database rather than cut it short by
    /// the visits alone (a large destination may cut it short all the same
    /// by what its fills and texts cover); what an export asks before it
    /// draws.
    static bool DrawsWhole(const TDrawingDatabase& database);

    /// The bounds of what the model space draws, switched-off layers
    /// included; false when it draws nothing. Texts count their anchor and
    /// height only. Bounded like Draw: a drawing cut short gives the extent
    /// of what was visited.
    static bool Extent(const TDrawingDatabase& database, TModelRect& extent);

private:
    const TDrawingDatabase& FDatabase;
};

} // namespace ovl
