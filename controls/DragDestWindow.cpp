/*
 * Shows where a dragged tree node would land, as an arrow, a bar and an end tick. The tree holds
 * the insert node and destination, and Geometry turns them into window pixels each time it is
 * called. ShowAt uses the result to mask and show the window, and paintEvent asks again when it
 * draws.
 */
#include "controls/DragDestWindow.h"

#include "base/gui/ImageList.h"
#include "platform/gdi/QtBridge.h"

#include <QBitmap>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

namespace ovl {

TInsertLineGeometry InsertLineGeometry(int level, bool showRoot, int indent,
                                       TNodeDragDestination destination, int width)
{
    TInsertLineGeometry g;
    // Level 2 with showRoot and an indent of 19 gives x0 = 3 * 19 = 57, or 95 for a drop inside.
    // In a window 200 wide the bar then runs from 95 to 200, the tick from 197 to 200, and the
    // image starts at 80.
    int x0 = (level + (showRoot ? 1 : 0)) * indent;
    if (destination == nddInside)
        x0 += 2 * indent;
    if (x0 >= width)
        return g;
    g.Visible = true;
    g.ImageIndex = destination == nddInside ? InsertInsideImage : InsertBesideImage;
    g.ImagePos = {x0 - 15, 1};
    g.Bar = {x0, 4, width, 7};
    g.Tick = {width - 3, 2, width, 9};
    return g;
}

TDragDestWindow::TDragDestWindow(TCustomExTreeView* tree)
    : QWidget(tree, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                        Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                        Qt::WindowTransparentForInput),
      FTree(tree)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

TInsertLineGeometry TDragDestWindow::Geometry() const
{
    const TTreeNode* node = FTree->DragInsertLineNode();
    if (!node)
        return {};
    return InsertLineGeometry(node->Level(), FTree->ShowRoot(), FTree->Indent(),
                              FTree->DragInsertLineDestination(), width());
}

void TDragDestWindow::ShowAt(const TRect& r)
{
    // Must come before Geometry, which reads the window's new width.
    setGeometry(ToQRect(r));
    const TInsertLineGeometry g = Geometry();
    if (!g.Visible) {
        hide();
        return;
    }
    UpdateMask(g);
    show();
    raise();
    // The line can change while the window keeps its place and size, which alone would cause no
    // repaint.
    update();
}

// Without a compositor a translucent window is not see-through: the mask keeps
// only the drawn parts.
void TDragDestWindow::UpdateMask(const TInsertLineGeometry& g)
{
    QRegion region = QRegion(ToQRect(g.Bar)) + QRegion(ToQRect(g.Tick));
    const QImage image = GetSmallImages().Image(g.ImageIndex);
    if (!image.isNull())
        region += QRegion(QBitmap::fromImage(image.createAlphaMask()))
                      .translated(g.ImagePos.X, g.ImagePos.Y);
    setMask(region);
}

void TDragDestWindow::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    // Source mode overwrites the old pixels with transparent ones; blending a transparent colour
    // over them would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const TInsertLineGeometry g = Geometry();
    if (!g.Visible)
        return;
    painter.drawImage(g.ImagePos.X, g.ImagePos.Y, GetSmallImages().Image(g.ImageIndex));
    painter.fillRect(ToQRect(g.Bar), Qt::black);
    painter.fillRect(ToQRect(g.Tick), Qt::black);
}

} // namespace ovl
