#pragma once
// The drawing viewer: the service that opens drawing files, tells their
// extent, title, comments and layers, switches layers and draws them into a
// device context. Drawings are reached through handles, as the viewer's
// callers always have; the operations keep the order and meaning of the
// viewer's entry points.

#include "geometry/transforms/AffineMatrix.h"
#include "platform/rtl/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TDeviceContext;

/// Handle of a drawing opened by the viewer; 0 means none.
using HDWG = std::int32_t;

/// The length, in UTF-16 units with the terminating zero, of the title and
/// comment buffers.
inline constexpr int kDrawViewerTextLength = 1024;

/// The viewer. Operations on an unknown handle do nothing.
class IDrawViewer {
public:
    virtual ~IDrawViewer() = default;
    /// Opens a drawing file; 0 when it cannot be opened (missing, not a
    /// drawing, a format the viewer cannot read). May raise for a damaged file.
    virtual HDWG Open(const std::u16string& fileName) = 0;
    /// Releases the drawing.
    virtual void Release(HDWG handle) = 0;
    /// Sets the device context the next Draw draws into (not owned).
    virtual void SetDeviceContext(HDWG handle, TDeviceContext* dc) = 0;
    /// Sets the background colour (0x1FFFFFFF: none, the device keeps its pixels).
    virtual void SetBackground(HDWG handle, COLORREF color) = 0;
    /// Draws the drawing with the settings made before.
    virtual void Draw(HDWG handle) = 0;
    /// Sets the destination rectangle in logical units of the device context.
    virtual void SetDestination(HDWG handle, int left, int top, int right, int bottom) = 0;
    /// Sets the drawing-coordinate window shown in the destination rectangle.
    virtual void SetWindow(HDWG handle, double xmin, double ymin, double xmax, double ymax) = 0;
    /// Stores in the cell's low byte whether layer `index` is visible.
    virtual void GetLayerVisible(HDWG handle, int index, std::int32_t& cell) = 0;
    /// Switches layer `index` on (1) or off (0).
    virtual void SetLayerVisible(HDWG handle, int index, std::int32_t visible) = 0;
    /// Stores the number of layers.
    virtual void GetLayerCount(HDWG handle, std::int32_t& count) = 0;
    /// Stores the drawing's extent under the extra transform.
    virtual void GetExtent(HDWG handle, double& xmin, double& ymin, double& xmax, double& ymax) = 0;
    /// Sets the extra affine transform applied to the drawing's coordinates.
    virtual void SetTransform(HDWG handle, const TAffineMatrix& matrix) = 0;
    /// Writes the title into buffer (kDrawViewerTextLength units), zero-terminated.
    virtual void GetTitle(HDWG handle, char16_t* buffer) = 0;
    /// Writes the comments into buffer (kDrawViewerTextLength units), zero-terminated.
    virtual void GetComments(HDWG handle, char16_t* buffer) = 0;
    /// One text for the user per thing the open left out of the drawing
    /// shown (kinds of entities not drawn, with their counts); empty when
    /// it shows all, and for a viewer that does not tell.
    virtual std::vector<std::string> GetLoadNotes(HDWG) { return {}; }
};

/// The viewer of the running program: set by the drawing unit ("DwgDrawings")
/// at start-up when it could be made, nullptr before and after, and when it
/// could not.
IDrawViewer* DrawViewer();
/// Whether the program has a viewer.
bool DrawViewerLoaded();
/// Makes the viewer of the running program, the DXF one, unless one is set;
/// it needs nothing outside the program, so this answers true. Twice is
/// harmless. Raises EUnitNotStarted when no program has the drawing unit.
bool LoadDrawViewer();
/// Frees the viewer of the program.
void UnloadDrawViewer();
/// Puts `viewer` in place of the program's viewer (nullptr: none) and
/// returns the one it replaces; tests put recording viewers in. Raises
/// EUnitNotStarted when no program has the drawing unit.
std::unique_ptr<IDrawViewer> SetDrawViewer(std::unique_ptr<IDrawViewer> viewer);

} // namespace ovl
