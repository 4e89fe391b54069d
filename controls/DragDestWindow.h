#pragma once
// The insert line of a tree node drag: a thin topmost window over the tree that
// shows where the dragged node would land. It never takes the focus, the mouse
// passes through it, and only the arrow, the bar and its end tick are opaque.

#include "controls/trees/ExTreeView.h"
#include "platform/rtl/Types.h"

#include <QWidget>

namespace ovl {

/// The arrow of an insert line inside a node, and before or after it.
inline constexpr int InsertInsideImage = 481;
inline constexpr int InsertBesideImage = 482;
/// Height of the insert-line window (pixels); the line lies at half of it.
inline constexpr int InsertLineHeight = 14;

/// Where the parts of an insert line lie in its window (window pixels).
struct TInsertLineGeometry {
    /// False when the indent reaches the window's width: nothing is drawn.
    bool Visible = false;
    /// The small image drawn, InsertInsideImage or InsertBesideImage.
    int ImageIndex = -1;
    /// Top left of the 16 x 16 image.
    TPoint ImagePos;
    /// The black bar and the black end tick.
    TRect Bar;
    TRect Tick;

    friend bool operator==(const TInsertLineGeometry&, const TInsertLineGeometry&) = default;
};

/// The insert line for a node of level (0: a root node) in a tree with
/// showRoot and indent (pixels per level), in a window width pixels wide: the
/// line starts one level further in with showRoot, two more inside a node.
TInsertLineGeometry InsertLineGeometry(int level, bool showRoot, int indent,
                                       TNodeDragDestination destination, int width);

/// The insert-line window of a tree (owned by the tree).
class TDragDestWindow : public QWidget {
public:
    explicit TDragDestWindow(TCustomExTreeView* tree);

    /// The line for the tree's insert node; not visible without one.
    TInsertLineGeometry Geometry() const;
    /// Moves the window to r (screen pixels) and shows it on top without
    /// activating it; hidden when the line has nothing to draw.
    void ShowAt(const TRect& r);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateMask(const TInsertLineGeometry& g);

    TCustomExTreeView* FTree;
};

} // namespace ovl
