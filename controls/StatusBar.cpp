/*
 * Lays out and paints a status bar, either as a row of panels or as one simple text. Panel setters
 * report layout changes through Changed, which goes by way of the collection's update count to
 * UpdatePanelWidths; that recomputes the auto-sized and floating widths and asks for a repaint.
 * paintEvent then builds the bar in an off-screen image, in the order background, size grip, panel
 * contents, bevels, and copies it to the widget.
 */
#include "controls/StatusBar.h"

#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSizeGrip>

#include <algorithm>

namespace ovl {

namespace {

bool SameFont(const TCanvasFont& a, const TCanvasFont& b)
{
    return a.Name() == b.Name() && a.Charset() == b.Charset() && a.Color() == b.Color() &&
           a.Orientation() == b.Orientation() && a.Style() == b.Style() && a.Height() == b.Height();
}

void Frame(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    canvas.Pen().SetColor(COLORREF(ColorToRGB(topLeft)));
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right - 1, r.Top);
    canvas.Pen().SetColor(COLORREF(ColorToRGB(bottomRight)));
    canvas.MoveTo(r.Right - 1, r.Top);
    canvas.LineTo(r.Right - 1, r.Bottom - 1);
    // A GDI LineTo leaves out its end pixel, so the line runs to Left - 1 to include the bottom
    // left corner.
    canvas.LineTo(r.Left - 1, r.Bottom - 1);
}

bool Touches(const TRect& r, const QRect& clip)
{
    return ToQRect(r).intersects(clip);
}

} // namespace

// ---- panel

TExStatusPanel::TExStatusPanel(TExStatusBar* bar) : FStatusBar(bar), FFont(bar->Font()) {}

void TExStatusPanel::Changed()
{
    // Going through the collection lets an open update block hold back the layout until its last
    // EndUpdate.
    FStatusBar->Panels().Update();
}

void TExStatusPanel::SetText(const std::string& text)
{
    if (text != FText) {
        FText = text;
        Changed();
    }
}

void TExStatusPanel::SetWidth(int width)
{
    // Clamped before the comparison, so a negative width on a panel of width 0 counts as no
    // change.
    width = std::max(0, width);
    if (width != FWidth) {
        FWidth = width;
        Changed();
    }
}

void TExStatusPanel::SetAlignment(TAlignment value)
{
    if (value != FAlignment) {
        FAlignment = value;
        Changed();
    }
}

void TExStatusPanel::SetBevel(TStatusPanelBevel value)
{
    if (value != FBevel) {
        FBevel = value;
        Changed();
    }
}

void TExStatusPanel::SetStyle(TExStatusPanelStyle value)
{
    if (value != FStyle) {
        FStyle = value;
        Changed();
    }
}

void TExStatusPanel::SetAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    // Auto-size and floating exclude each other: switching one on clears the other, while
    // switching one off leaves the other alone.
    if (value)
        FFloatSize = false;
    Changed();
}

void TExStatusPanel::SetFloatSize(bool value)
{
    if (value == FFloatSize)
        return;
    FFloatSize = value;
    if (value) {
        FAutoSize = false;
        // One panel floats at a time. The others' fields are written directly, so the single
        // Changed below covers the whole switch with one layout.
        TExStatusPanels& panels = FStatusBar->Panels();
        for (int i = 0; i < panels.Count(); ++i)
            if (&panels.Items(i) != this)
                panels.Items(i).FFloatSize = false;
    }
    Changed();
}

void TExStatusPanel::SetMinAutoWidth(int value)
{
    value = std::max(0, value);
    if (value == FMinAutoWidth)
        return;
    FMinAutoWidth = value;
    // The minimum enters the layout of auto-sized panels only; otherwise it is just kept for
    // later.
    if (FAutoSize)
        Changed();
}

void TExStatusPanel::SetAutoSizeGranularity(int value)
{
    value = std::max(0, value);
    if (value != FAutoSizeGranularity) {
        FAutoSizeGranularity = value;
        Changed();
    }
}

void TExStatusPanel::SetFont(const TCanvasFont& font)
{
    FFont = font;
    FParentFont = false;
    Changed();
}

void TExStatusPanel::SetParentFont(bool value)
{
    if (value == FParentFont)
        return;
    FParentFont = value;
    // Switching on takes over the bar's font at once; switching off keeps the current font as the
    // panel's own.
    if (value)
        FFont = FStatusBar->Font();
    Changed();
}

bool TExStatusPanel::IsFontStored() const
{
    return !FParentFont && !SameFont(FFont, FStatusBar->Font());
}

// ---- collection

TExStatusPanel& TExStatusPanels::Add()
{
    FItems.push_back(std::make_unique<TExStatusPanel>(FStatusBar));
    Update();
    return *FItems.back();
}

void TExStatusPanels::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    FItems.erase(FItems.begin() + index);
    Update();
}

void TExStatusPanels::Clear()
{
    FItems.clear();
    Update();
}

void TExStatusPanels::EndUpdate()
{
    // Only the outermost EndUpdate lays out, and a surplus call does nothing because the count
    // never drops below zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Update();
}

void TExStatusPanels::Update()
{
    if (FUpdateCount == 0)
        FStatusBar->UpdatePanelWidths();
}

// ---- bar

TExStatusBar::TExStatusBar(QWidget* parent) : QWidget(parent), FPanels(this)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the whole bar is painted in one copy
    resize(200, 19);
}

TExStatusBar::~TExStatusBar() = default;

void TExStatusBar::SetSimplePanel(bool value)
{
    if (value != FSimplePanel) {
        FSimplePanel = value;
        UpdatePanelWidths();
        update();
    }
}

void TExStatusBar::SetSimpleText(const std::string& text)
{
    if (text != FSimpleText) {
        FSimpleText = text;
        if (FSimplePanel)
            update();
    }
}

void TExStatusBar::SetSimpleTextStyle(TTextLabelStyle value)
{
    if (value != FSimpleTextStyle) {
        FSimpleTextStyle = value;
        if (FSimplePanel)
            update();
    }
}

void TExStatusBar::SetSizeGrip(bool value)
{
    if (value != FSizeGrip) {
        FSizeGrip = value;
        update();
    }
}

void TExStatusBar::SetFont(const TCanvasFont& font)
{
    FFont = font;
    // Written straight into the fields, since SetFont of a panel would clear its FParentFont and
    // cut it off from later font changes.
    for (int i = 0; i < FPanels.Count(); ++i)
        if (FPanels.Items(i).FParentFont)
            FPanels.Items(i).FFont = font;
    UpdatePanelWidths();
    // Needed besides the call above, which returns without a repaint in simple mode.
    update();
}

// Needs a valid index. The last panel reaches the bar's right edge whatever its own width: with
// widths 50 and 80 in a bar 200 wide, panel 0 spans 0 to 50 and panel 1 spans 52 to 200, after a
// gap of 2.
TRect TExStatusBar::PanelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += FPanels.Items(i).Width();
    const bool last = index == FPanels.Count() - 1;
    const int right = last ? width() : left + FPanels.Items(index).Width();
    return {left + (index > 0 ? 2 : 0), 2, right, height()};
}

void TExStatusBar::UpdatePanelWidths()
{
    // Before the native widget exists the stored widths stay as they are; a later resize or panel
    // change computes them. FUpdating stops the layout from entering itself again.
    if (FSimplePanel || !testAttribute(Qt::WA_WState_Created) || FUpdating)
        return;
    FUpdating = true;
    TRecordingDC dc;
    TCanvas canvas(&dc);
    TExStatusPanel* floatPanel = nullptr;
    int sum = 0;
    for (int i = 0; i < FPanels.Count(); ++i) {
        TExStatusPanel& panel = FPanels.Items(i);
        if (panel.FFloatSize) {
            // Put off until after the loop, because its width depends on the sum collected there.
            floatPanel = &panel;
            continue;
        }
        if (!panel.FAutoSize || panel.FStyle == spsOwnerDraw)
            continue;
        canvas.Font() = panel.FParentFont ? FFont : panel.FFont;
        TSize size;
        if (!MeasureLabelText(panel.FText, TTextLabelStyle(panel.FStyle), canvas, {}, taLeftJustify,
                              false, 2, 2, size))
            size = {};
        const int wanted = std::max(size.cx + 7, panel.FMinAutoWidth);
        const int g = panel.FAutoSizeGranularity;
        int w = wanted;
        // Granularity keeps the width steady while the text varies a little. With g 10 and wanted
        // 43, a width of 30 becomes 53; it then stays while wanted lies between 33 and 53. At 54
        // it grows to 64, at 30 it shrinks to 40.
        if (g > 0)
            w = panel.FWidth < wanted || panel.FWidth > wanted + 2 * g ? wanted + g : panel.FWidth;
        // Set directly, as SetWidth would report a change and ask for another layout.
        panel.FWidth = w;
        sum += w;
    }
    if (floatPanel)
        floatPanel->FWidth = std::max(0, width() - height() - 10 - sum);
    FUpdating = false;
    update();
}

bool TExStatusBar::GripShown() const
{
    if (!FSizeGrip)
        return false;
    const QWidget* form = window();
    if (form && (form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return false;
    const QWidget* parent = parentWidget();
    // QRect::bottom() is the last row inside, hence the - 1: a bar at 281 with height 19 ends at
    // 299 and touches the bottom of a parent 300 high.
    return !parent || geometry().bottom() == parent->height() - 1;
}

// A null panel stands for the simple text, drawn left-aligned in the bar's font.
void TExStatusBar::DrawExPanel(TCanvas& canvas, TExStatusPanel* panel, const TRect& r)
{
    canvas.Brush().SetColor(COLORREF(ColorToRGB(clBtnFace)));
    // Filled before the owner-draw branch, so a panel without a handler shows as blank background.
    canvas.FillRect(r);
    if (panel && panel->FStyle == spsOwnerDraw) {
        if (OnDrawPanel)
            OnDrawPanel(*panel, canvas, r);
        return;
    }
    TRect t{r.Left, r.Top + 1, r.Right - 2, r.Bottom};
    canvas.Font() = !panel || panel->FParentFont ? FFont : panel->FFont;
    const std::string& text = panel ? panel->FText : FSimpleText;
    // Owner-draw has already returned, so the cast sees only the text styles, whose values must
    // match those of TTextLabelStyle.
    const TTextLabelStyle style = panel ? TTextLabelStyle(panel->FStyle) : FSimpleTextStyle;
    const TAlignment alignment = panel ? panel->FAlignment : taLeftJustify;
    TSize size;
    if (MeasureLabelText(text, style, canvas, t, alignment, false, 2, 2, size) &&
        size.cy < t.Height())
        t.Top += (t.Height() - size.cy) / 2;
    DrawLabelText(text, style, canvas, t, alignment, true, false, 2, 2, true);
}

void TExStatusBar::paintEvent(QPaintEvent* event)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(ToQColor(COLORREF(ColorToRGB(clBtnFace))));
    if (GripShown()) {
        QPainter p(&image);
        QStyleOptionSizeGrip grip;
        grip.initFrom(this);
        grip.corner = Qt::BottomRightCorner;
        grip.rect = QRect(w - h, 0, h, h).adjusted(1, 0, -1, -1);
        style()->drawControl(QStyle::CE_SizeGrip, &grip, &p, this);
    }
    {
        // The canvas lives only in this block, so drawing on the image has ended before it is
        // copied to the widget.
        TPainterDC dc(image);
        TCanvas canvas(&dc);
        const QRect clip = event->rect();
        // Contents of the last part stop here to leave room for the grip, which is already
        // painted: in a bar of 200 x 19 they end before 186, while the grip fills 182 to 198.
        const int partEnd = w - h + 6;
        struct TPart {
            TExStatusPanel* Panel;
            TRect Rect;
            bool Last;
        };
        std::vector<TPart> parts;
        if (FSimplePanel) {
            parts.push_back({nullptr, {0, 0, partEnd, h}, true});
        } else {
            for (int i = 0; i < FPanels.Count(); ++i) {
                const bool last = i == FPanels.Count() - 1;
                TRect r = PanelRect(i);
                if (last)
                    r.Right = partEnd;
                parts.push_back({&FPanels.Items(i), r, last});
            }
        }
        for (const TPart& part : parts) {
            // Skipped parts stay blank in the image, which does not show because Qt clips the
            // final copy to the area being repainted.
            if (!Touches(part.Rect, clip))
                continue;
            const TRect inner{part.Rect.Left + 1, part.Rect.Top + 1, part.Rect.Right - 1,
                              part.Rect.Bottom - 1};
            DrawExPanel(canvas, part.Panel, inner);
        }
        // Bevels come after all contents, so an owner-draw handler that paints beyond its
        // rectangle cannot cover them.
        for (const TPart& part : parts) {
            TRect r = part.Rect;
            // The bevel runs on to the right edge, enclosing the grip that the contents left free.
            if (part.Last)
                r.Right = w;
            const TStatusPanelBevel bevel = part.Panel ? part.Panel->FBevel : pbLowered;
            if (bevel == pbRaised)
                Frame(canvas, r, clBtnHighlight, clBtnShadow);
            else if (bevel == pbLowered)
                Frame(canvas, r, clBtnShadow, clBtnHighlight);
        }
    }
    QPainter(this).drawImage(0, 0, image);
}

void TExStatusBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The floating width depends on the bar's width and height, so each resize lays out again.
    UpdatePanelWidths();
}

} // namespace ovl
