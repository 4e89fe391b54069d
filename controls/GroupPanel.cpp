/*
 * Draws a frame whose top edge is interrupted by a caption, either as one flat line or as an
 * etched pair. The setters store a value and ask for a repaint. No layout is kept: each paint goes
 * through Layout, which measures the caption and leaves the arithmetic to ComputeLayout, and
 * PaintTo then draws the frame around the resulting rectangle and the text into it.
 */
#include "controls/GroupPanel.h"

#include "base/values/Colors.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"

#include <QEvent>
#include <QImage>
#include <QPalette>

namespace ovl {

namespace {

/// Gap between the panel's side and the caption.
constexpr int CaptionIndent = 8;

TColor ResolvedColor(TColor c)
{
    return ColorToRGB(c);
}

} // namespace

TGroupPanel::TGroupPanel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TGroupPanel::~TGroupPanel() = default;

void TGroupPanel::SetCaption(const std::string& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

void TGroupPanel::SetStyle(TTextLabelStyle value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    update();
}

void TGroupPanel::SetTopIndexOffset(int value)
{
    if (value == FTopIndexOffset)
        return;
    FTopIndexOffset = value;
    update();
}

void TGroupPanel::SetBottomIndexOffset(int value)
{
    if (value == FBottomIndexOffset)
        return;
    FBottomIndexOffset = value;
    update();
}

void TGroupPanel::SetTopMargin(int value)
{
    if (value == FTopMargin)
        return;
    FTopMargin = value;
    update();
}

// Has no test for an equal value, unlike the other setters, so each call asks for a repaint.
void TGroupPanel::SetFont(const TCanvasFont& font)
{
    FFont = font;
    update();
}

void TGroupPanel::SetThemed(bool value)
{
    if (value == FThemed)
        return;
    FThemed = value;
    update();
}

TGroupPanelLayout TGroupPanel::ComputeLayout(bool hasCaption, TSize captionSize, int lineHeight,
                                             int clientWidth, bool rightToLeft, int topMargin)
{
    TGroupPanelLayout layout;
    TRect& r = layout.CaptionRect;
    // A caption of 50 x 16 gives a rectangle 51 wide. In a client 200 wide it lies from 8 to 59,
    // or from 200 - 51 - 8 = 141 to 192 when right to left. Without a caption the width is 0, but
    // the line height still places the frame.
    r = hasCaption ? TRect{0, 0, captionSize.cx + 1, captionSize.cy} : TRect{0, 0, 0, lineHeight};
    const int dx = rightToLeft ? clientWidth - r.Right - CaptionIndent : CaptionIndent;
    r.Left += dx;
    r.Right += dx;
    if (!rightToLeft && r.Right > clientWidth - CaptionIndent)
        r.Right = clientWidth - CaptionIndent;
    // A top margin of 1 or more fixes the frame's top; otherwise it runs through the middle of the
    // caption, at 8 for a height of 16.
    layout.FrameTop = topMargin >= 1 ? topMargin : (r.Top + r.Bottom) / 2;
    return layout;
}

TGroupPanelLayout TGroupPanel::Layout() const
{
    // A one-pixel image serves only to give the canvas something to measure text on, so the layout
    // can be worked out outside a paint event.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TPainterDC dc(scratch);
    TCanvas canvas(&dc);
    canvas.Font() = FFont;
    const TRect client{0, 0, width(), height()};
    TSize size;
    const bool hasCaption = !FCaption.empty();
    if (hasCaption)
        MeasureLabelText(FCaption, FStyle, canvas, client, taLeftJustify, true, FTopIndexOffset,
                         FBottomIndexOffset, size);
    const int lineHeight = canvas.TextHeight("Gg");
    return ComputeLayout(hasCaption, size, lineHeight, width(),
                         layoutDirection() == Qt::RightToLeft, FTopMargin);
}

void TGroupPanel::PaintTo(TCanvas& canvas)
{
    const TGroupPanelLayout layout = Layout();
    const TRect client{0, 0, width(), height()};
    TDeviceContext& dc = canvas.Handle();
    const int saved = dc.SaveDC();
    const TRect& cap = layout.CaptionRect;
    // Keeps the frame's lines out of the caption's rectangle; with no caption that rectangle is
    // empty and the top edge stays whole.
    dc.ExcludeClipRect(cap.Left, cap.Top, cap.Right, cap.Bottom);
    if (FThemed) {
        // The style's group-box line: one frame in the palette's mid colour.
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        canvas.Brush().SetColor(FromQColor(palette().color(group, QPalette::Mid)));
        canvas.FrameRect({client.Left, layout.FrameTop, client.Right, client.Bottom});
    } else {
        // The highlight frame goes first and the shadow frame, one pixel up and to the left, over
        // it. With FrameTop 8 in a 200 x 100 panel they are (1, 8, 200, 100) and (0, 7, 199, 99),
        // so both fit inside the client.
        TRect r{client.Left + 1, layout.FrameTop, client.Right, client.Bottom};
        canvas.Brush().SetColor(COLORREF(ResolvedColor(clBtnHighlight)));
        canvas.FrameRect(r);
        r = {r.Left - 1, r.Top - 1, r.Right - 1, r.Bottom - 1};
        canvas.Brush().SetColor(COLORREF(ResolvedColor(clBtnShadow)));
        canvas.FrameRect(r);
    }
    // Brings the full clip back before the text is drawn, since the caption lies in the very area
    // that was excluded.
    dc.RestoreDC(saved);
    canvas.Brush().SetColor(COLORREF(ResolvedColor(clBtnFace)));
    if (!FCaption.empty()) {
        canvas.Font() = FFont;
        DrawLabelText(FCaption, FStyle, canvas, cap, taLeftJustify, isEnabled(), true,
                      FTopIndexOffset, FBottomIndexOffset, true);
    }
}

void TGroupPanel::paintEvent(QPaintEvent*)
{
    FLastThemes = FThemed;
    TPainterDC dc(*this, TDeviceKind::dkDisplay);
    TCanvas canvas(&dc);
    PaintTo(canvas);
}

void TGroupPanel::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The enabled state chooses the themed line's palette group and the caption's look, and the
    // direction chooses the caption's side, so a repaint is enough to apply either.
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::LayoutDirectionChange)
        update();
}

} // namespace ovl
