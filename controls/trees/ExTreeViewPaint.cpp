// Row painting of the extended tree view: each row is composed in an image of
// its own size and copied to the view in one piece.

#include "base/gui/FormattedText.h"
#include "controls/colors/ColorRefOf.h"
#include "controls/trees/ExTreeView.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace ovl {

namespace {

// COLORREF keeps red in the lowest byte, so 0x99A8AC is red AC, green A8, blue 99, and KeyedColor
// below is pure blue.
constexpr COLORREF LineColor = 0x99A8AC; // $ACA899
constexpr COLORREF KeyedColor = 0xFF0000;
constexpr COLORREF SilverColor = 0xC0C0C0;

// Dotted: only pixels whose x + y is even.
void DottedVLine(TCanvas& canvas, int x, int y1, int y2)
{
    // The end is exclusive: x 8 with y from 0 to 4 sets pixels at y 0 and 2. DottedHLine uses the
    // same parity test, so crossing lines agree on their shared pixel.
    for (int y = y1; y < y2; ++y)
        if (((x + y) & 1) == 0)
            canvas.SetPixel(x, y, LineColor);
}

void DottedHLine(TCanvas& canvas, int x1, int x2, int y)
{
    for (int x = x1; x < x2; ++x)
        if (((x + y) & 1) == 0)
            canvas.SetPixel(x, y, LineColor);
}

} // namespace

// Working state of one row, passed through the steps of PaintRowInto. LayOutRow fills most of it;
// later steps still change it: the background step sets ShortBackground, the colour step sets
// FramedFocus, and the text step shrinks T to the text.
struct TCustomExTreeView::TRowPaint {
    TRect R; // the row, in image coordinates
    TRect T; // the text rectangle
    TCustomDrawState State = 0;
    TTreeDrawOptions Options = DefaultTreeDrawOptions;
    bool Enabled = true;
    bool StateEnabled = true;
    bool Keyed = false;
    TColor BackColor = clWindow;
    TColor NextBackColor = clWindow;
    TTreeDrawOptions NextOptions = DefaultTreeDrawOptions;
    bool HasNext = false;
    int Indent = 0; // pixels from R.Left to the indentation's end
    int ImageWidth = 16;
    int ImageHeight = 16;
    int ImageTop = 0;
    int MidY = 0;
    bool ShortBackground = false; // the row's own colour starts at its text
    bool FramedFocus = false;     // a disabled selection frames its focus
};

void TCustomExTreeView::paintEvent(QPaintEvent* event)
{
    // Nothing is drawn while the tree is being destroyed or drawing is locked, not even the resize
    // outline.
    if (FDestroying || IsLockedDraw())
        return;
    TCustomTreeView::paintEvent(event);
    if (IsResizingRow() && FResizeHeight > 0 && FResizeNode) {
        // Outline of the row at the height chosen so far.
        const TRect row = DisplayRect(FResizeNode, false);
        TRect text = DisplayRect(FResizeNode, true);
        if (!Images() || !(GetNodeDrawOptions(FResizeNode) & tdoDrawImage))
            text.Left -= Indent();
        QPainter painter(viewport());
        painter.setPen(ToQColor(SilverColor));
        // QPainter's drawRect covers one pixel more than the given size with this pen, hence the -
        // 1: a factor of 3 at an item height of 16 passes 47 and covers 48 pixels.
        painter.drawRect(text.Left, row.Top, row.Right - text.Left - 1,
                         FResizeHeight * ItemHeight() - 1);
    }
}

void TCustomExTreeView::PaintRow(QPainter& painter, TTreeNode* node, const TRect& rowRect)
{
    if (!FCustomPainting) {
        TCustomTreeView::PaintRow(painter, node, rowRect);
        return;
    }
    // The image starts at the view's x 0, not at rowRect.Left, so x values are the same in the
    // image and the view; only y is shifted, by rowRect.Top.
    const int width = rowRect.Right;
    const int height = rowRect.Height();
    if (width <= 0 || height <= 0)
        return;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(ToQColor(ColorRefOf(Color())));
    // DoBeforeDrawNode may change the tree's font for this row. The saved font is put back after
    // painting, or the change would carry over to the next row.
    const TCanvasFont savedFont = Font();
    {
        TPainterDC dc(image);
        TCanvas canvas(&dc);
        TRowPaint p;
        p.R = {rowRect.Left, 0, rowRect.Right, height};
        PaintRowInto(canvas, node, p);
    }
    painter.drawImage(0, rowRect.Top, image);
    SetFontFilter(true);
    SetFont(savedFont);
    SetFontFilter(false);
}

// The order matters. Layout supplies the rectangles for all later steps; the glyph step changes
// the brush, so the text colours are set after it and stay in the canvas for PaintRowText; the
// frame step needs the final text rectangle and ShortBackground.
void TCustomExTreeView::PaintRowInto(TCanvas& canvas, TTreeNode* node, TRowPaint& p)
{
    LayOutRow(canvas, node, p);
    PaintRowBackground(canvas, p);
    PaintRowGlyphs(canvas, node, p);
    SetRowTextColours(canvas, node, p);
    PaintRowText(canvas, node, p);
    PaintRowFrame(canvas, node, p);
}

void TCustomExTreeView::LayOutRow(TCanvas& canvas, TTreeNode* node, TRowPaint& p)
{
    const TRect& R = p.R;
    const int rowTop = DisplayRect(node, false).Top;
    p.Indent = NodeIndentPixels(node);
    p.State = RowDrawState(node);
    p.Options = GetNodeDrawOptions(node);
    // A hook may change the font here without a relayout.
    SetFontFilter(true);
    // Runs before the canvas copies Font(), so that a font set by the hook is used for measuring
    // and drawing this row.
    DoBeforeDrawNode(node);
    SetFontFilter(false);
    canvas.Font() = Font();
    p.Enabled = GetNodeEnabled(node, false);
    p.StateEnabled = GetNodeEnabled(node, true);
    if (!p.Enabled)
        p.State |= cdsDisabled;
    p.Keyed = GetNodeKeyed(node);

    const TImageList* sizes = StateImages() ? StateImages() : Images();
    p.ImageWidth = sizes ? sizes->Width() : 16;
    p.ImageHeight = sizes ? sizes->Height() : 16;
    // For a 32 pixel row and a 16 pixel image, centring gives ImageTop 8 and MidY 15; with
    // FNodeTopAlign they are 0 and 7, whatever the row height.
    p.ImageTop = FNodeTopAlign ? R.Top : R.Top + (R.Height() - p.ImageHeight) / 2;
    p.MidY = FNodeTopAlign ? R.Top + 7 : (R.Top + R.Bottom - 1) / 2;
    TRect text = DisplayRect(node, true);
    // Moves the text rectangle from view to image coordinates: with the row's top at 48, a text
    // from 48 to 64 becomes 0 to 16.
    p.T = {text.Left, text.Top - rowTop, text.Right, text.Bottom - rowTop};
    // A node without an image gives up the image's place: the whole rectangle moves left by a
    // fixed 16 pixels and keeps its width.
    if (Images() && node->ImageIndex() < 0) {
        p.T.Left -= 16;
        p.T.Right -= 16;
    }

    p.BackColor = GetNodeBackground(node);
    const int row = RowIndexOf(node);
    const auto& rows = Rows();
    if (row >= 0 && row + 1 < int(rows.size())) {
        TTreeNode* next = rows[std::size_t(row + 1)].Node;
        p.HasNext = true;
        p.NextBackColor = GetNodeBackground(next);
        p.NextOptions = GetNodeDrawOptions(next);
    } else {
        // The last row, or a node not found among the rows, is treated as if plain tree background
        // followed it.
        p.NextBackColor = Color();
        p.NextOptions = DefaultTreeDrawOptions;
    }

    // Room for a state glyph the platform's layout does not know of.
    const TTreeNodeState state = GetNodeState(node);
    const int stateIndex = node->StateIndex();
    if (p.Options & tdoDrawStateImage) {
        const bool ownStateImage = StateImageWidth(node) > 0;
        // Moves the text right by one glyph in two cases: a state other than tnsStandard with no
        // state image width of its own, or a state index that is a multiple of 16. With
        // tnsStandard, index 0 or 16 moves it and index 5 does not.
        if ((state != tnsStandard && !ownStateImage) ||
            (StateImages() && stateIndex >= 0 && stateIndex % 16 == 0)) {
            p.T.Left += p.ImageWidth;
            p.T.Right += p.ImageWidth;
        }
    }
    bool endEllipsis = false;
    // Called before the background is painted because that step depends on T.Left. PaintRowText
    // calls the hook again for rows that draw text, and the ellipsis flag from this first call is
    // dropped.
    DoBeforeDrawNodeText(node, canvas, endEllipsis, p.T);
}

void TCustomExTreeView::PaintRowBackground(TCanvas& canvas, TRowPaint& p)
{
    const TRect& R = p.R;
    // Background.
    const TRect body{R.Left, R.Top, R.Right, R.Bottom - 1};
    if (FOffice11) {
        // Vertical gradient from the mix of both colours down to the row's own.
        const COLORREF from = ColorRefOf(MixColors(Color(), p.BackColor, 1, 1));
        const COLORREF to = ColorRefOf(p.BackColor);
        // At least 1, so a body one pixel high does not mix with both weights 0. For a body of 19
        // lines h is 18: the first line mixes 18 to 0, the last 0 to 18.
        const int h = std::max(1, body.Height() - 1);
        for (int y = body.Top; y < body.Bottom; ++y) {
            const int k = y - body.Top;
            canvas.Brush().SetColor(COLORREF(MixColors(TColor(from), TColor(to), h - k, k)));
            canvas.FillRect({body.Left, y, body.Right, y + 1});
        }
    } else {
        canvas.Brush().SetColor(ColorRefOf(p.BackColor));
        canvas.FillRect(body);
    }
    // The bottom pixel line is kept out of the row's own colour; PaintRowFrame draws the grid line
    // there.
    canvas.Brush().SetColor(ColorRefOf(Color()));
    canvas.FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
    p.ShortBackground =
        (p.Options & tdoNoGridLines) || p.BackColor == Color() || (p.Options & tdoShortBackground);
    // Paints over the part left of the text, so it has to follow the full-width fill and come
    // before the glyphs, which sit in that part.
    if (p.ShortBackground) {
        canvas.Brush().SetColor(ColorRefOf(Color()));
        canvas.FillRect({R.Left, R.Top, p.T.Left, R.Bottom});
    }
    if ((p.Options & tdoDelimitBackground) && p.BackColor != Color()) {
        canvas.Pen().SetColor(SilverColor);
        canvas.MoveTo(p.T.Left - 1, R.Top);
        canvas.LineTo(p.T.Left - 1, R.Bottom);
    }
}

void TCustomExTreeView::PaintRowGlyphs(TCanvas& canvas, TTreeNode* node, const TRowPaint& p)
{
    const TRect& R = p.R;
    if (FShowLines)
        DrawTreeLines(canvas, node, p);
    if (ShowButtons() && !(p.Options & tdoDisableCollapse))
        DrawExpandButton(canvas, node, p);

    int x = R.Left + p.Indent + GlyphGap;
    // x is the running left edge: it moves on only when a state glyph was drawn, and the node's
    // image follows at the new position.
    if (p.Options & tdoDrawStateImage)
        x = DrawStateGlyph(canvas, node, p, x);

    if ((p.Options & tdoDrawImage) && Images()) {
        int index = node->ImageIndex();
        // Expansion wins over selection. An ExpandedImageIndex of 0 counts as not set, so such a
        // node falls through to the next cases. AdjustNodeImageIndex gets the final say, and a
        // negative index draws nothing.
        if (node->Expanded() && node->ExpandedImageIndex() > 0)
            index = node->ExpandedImageIndex();
        else if (node->Expanded() && node->ImageIndex() == 476)
            index = 477;
        else if (node == Selected())
            index = node->SelectedIndex();
        AdjustNodeImageIndex(node, index);
        if (index >= 0)
            Images()->Draw(canvas, x, p.ImageTop, index, p.Enabled);
    }

    // Resize marker of a row taller than one item.
    if (p.Options & (tdoDrawImage | tdoDrawResizeLine)) {
        bool resizable = false;
        int factor = 1, minFactor = 1, maxFactor = 1;
        // Only the resizable flag is used here; the factors are needed just to make the call.
        MeasureNode(node, resizable, factor, minFactor, maxFactor);
        if (resizable && node->HeightFactor() > 1) {
            canvas.Brush().SetColor(LineColor);
            canvas.FillRect({p.T.Left - Indent(), R.Bottom - 4, R.Right, R.Bottom - 2});
        }
    }
}

void TCustomExTreeView::SetRowTextColours(TCanvas& canvas, TTreeNode* node, TRowPaint& p)
{
    // Text colours.
    const bool disabled = p.State & cdsDisabled;
    TFontStyles style = Font().Style();
    // A drop target is coloured like a focused selection even when it is not selected. In this
    // branch the keyed colour is not applied, and a disabled node differs only by its paler brush
    // and the framed focus.
    if (((p.State & cdsSelected) && (p.State & cdsFocused)) || node == DropTarget()) {
        canvas.Brush().SetColor(ColorRefOf(clHighlight));
        canvas.Font().SetColor(ColorRefOf(clHighlightText));
        if (disabled) {
            canvas.Brush().SetColor(ColorRefOf(MixColors(clHighlight, p.BackColor, 1, 1)));
            p.FramedFocus = true;
        }
    } else if (p.State & cdsSelected) {
        canvas.Brush().SetColor(ColorRefOf(MixColors(clHighlight, clBtnFace, 1, 1)));
        canvas.Font().SetColor(disabled  ? ColorRefOf(clGrayText)
                               : p.Keyed ? KeyedColor
                                         : ColorRefOf(clWindowText));
    } else {
        canvas.Brush().SetColor(ColorRefOf(p.BackColor));
        // A clear brush tells PaintRowText not to fill behind the text, so the row's background or
        // gradient stays visible.
        canvas.Brush().SetStyle(bsClear);
        canvas.Font().SetColor(disabled  ? ColorRefOf(clGrayText)
                               : p.Keyed ? KeyedColor
                                         : ColorRefOf(clWindowText));
    }
    if (p.State & cdsHot)
        style |= fsUnderline;
    canvas.Font().SetStyle(style);
}

void TCustomExTreeView::PaintRowText(TCanvas& canvas, TTreeNode* node, TRowPaint& p)
{
    const TRect& R = p.R;
    std::string drawn;
    GetNodeDrawedText(node, p.State, drawn);
    // An empty text is measured as "Gg" to get a usable line height; its width is then fixed at 5
    // instead of the measured one.
    const std::string& measured = drawn.empty() ? std::string("Gg") : drawn;
    const TSize size = FFormatted ? MeasureFormattedText(canvas, measured, false, nullptr,
                                                         FTopIndexOffset, FBottomIndexOffset)
                                  : canvas.TextExtent(measured);
    // The 7 extra pixels are 2 before the text and 5 after it: a text 40 wide gets a rectangle 47
    // wide.
    p.T.Right = p.T.Left + (drawn.empty() ? 5 : size.cx + 7);
    // Shrinks a rectangle taller than the text. In a 32 pixel row a text 13 high gets h 15, so top
    // 8 and bottom 23 when centred, or top 0 with FNodeTopAlign. This also happens without
    // tdoDrawText, as the focus rectangle uses T.
    if (size.cy + 2 < p.T.Height()) {
        const int h = size.cy + 2;
        p.T.Top = FNodeTopAlign ? R.Top + 7 - h / 2 : R.Top + (R.Height() - h) / 2;
        p.T.Bottom = p.T.Top + h;
    }

    if (p.Options & tdoDrawText) {
        bool endEllipsis = false;
        DoBeforeDrawNodeText(node, canvas, endEllipsis, p.T);
        if (canvas.Brush().Style() != bsClear)
            canvas.FillRect(p.T);
        if (FFormatted) {
            const TRect at{p.T.Left + 2, p.T.Top + 1, p.T.Right, p.T.Bottom};
            DrawFormattedText(canvas, drawn, at, taLeftJustify, endEllipsis, true, false, nullptr,
                              FTopIndexOffset, FBottomIndexOffset);
        } else {
            const int gg = canvas.TextHeight("Gg");
            // The fill behind the text is already done, so the brush is cleared to keep TextOut
            // from painting a background of its own.
            canvas.Brush().SetStyle(bsClear);
            canvas.TextOut(p.T.Left + 2, p.T.Top + (p.T.Height() - gg) / 2, drawn);
        }
        DoAfterDrawNodeText(node, canvas, p.State, p.T);
    }
}

void TCustomExTreeView::PaintRowFrame(TCanvas& canvas, TTreeNode* node, const TRowPaint& p)
{
    const TRect& R = p.R;
    if (GridLines()) {
        // The line is left out only when this row and the next both refuse grid lines; a missing
        // next row counts as refusing. A row with tdoNoGridLines above an ordinary one therefore
        // still gets its line.
        const bool nextNoGrid = !p.HasNext || (p.NextOptions & tdoNoGridLines);
        if (!((p.Options & tdoNoGridLines) && nextNoGrid)) {
            const int left = p.ShortBackground ? p.T.Left : 0;
            canvas.Pen().SetColor(SilverColor);
            canvas.MoveTo(left, R.Bottom - 1);
            canvas.LineTo(R.Right, R.Bottom - 1);
        }
    }

    if (p.Options & tdoDrawCustomArea)
        DrawCustomArea(canvas, R, p.State, node);

    if ((p.State & cdsFocused) && (p.State & cdsSelected)) {
        TRect focus = p.T;
        // The hook works on a copy, so OnDrawNode still receives the unchanged text rectangle. An
        // empty rectangle after the hook suppresses the focus rectangle.
        DoBeforeDrawFocusRect(node, focus);
        if (p.FramedFocus) {
            canvas.Brush().SetColor(ColorRefOf(clHighlight));
            canvas.FrameRect(focus);
        }
        if (focus.Width() > 0 && focus.Height() > 0)
            canvas.DrawFocusRect(focus);
    }

    // Comes last, so whatever the handler draws lies on top of the finished row.
    if (OnDrawNode)
        OnDrawNode(this, canvas, R, p.T, node, p.State);
}

void TCustomExTreeView::DrawTreeLines(TCanvas& canvas, TTreeNode* node, const TRowPaint& p)
{
    const TRect& R = p.R;
    const int x0 = R.Left + p.Indent + GlyphGap;
    // The node's own line column; with an Indent() of 19 it lies 11 pixels left of x0, where the
    // glyphs begin.
    int x = x0 - Indent() + 8;
    if (p.Options & tdoDrawHorzLine) {
        DottedHLine(canvas, x, x0, p.MidY);
        // The very first top-level node has nothing above it, so its line starts at MidY instead
        // of the row's top. A last sibling's line ends at MidY, with + 1 because the end is
        // exclusive. A sole top-level node gets just the horizontal part.
        const bool first = !node->Parent() && !node->GetPrevSibling();
        if (node->GetNextSibling())
            DottedVLine(canvas, x, first ? p.MidY : R.Top, R.Bottom);
        else if (!first)
            DottedVLine(canvas, x, R.Top, p.MidY + 1);
    }
    // Walks up the ancestors, one Indent() to the left each. An ancestor with a later sibling
    // needs its line carried through this row; x moves even when nothing is drawn, to keep the
    // columns right. Top-level ancestors take part only with ShowRoot().
    for (TTreeNode* a = node->Parent(); a && (a->Level() > 0 || ShowRoot()); a = a->Parent()) {
        x -= Indent();
        if ((p.Options & tdoDrawVertLines) && a->GetNextSibling())
            DottedVLine(canvas, x, R.Top, R.Bottom);
    }
}

void TCustomExTreeView::DrawExpandButton(TCanvas& canvas, TTreeNode* node, const TRowPaint& p)
{
    // With tdoForceExpand a node without children still gets a button, shown as a plus whatever
    // its expanded state.
    const bool forced = node->Count() == 0 && !node->HasChildren() && (p.Options & tdoForceExpand);
    if (!node->HasChildren() && !forced)
        return;
    const bool expanded = node->Expanded() && !forced;
    const TRect& R = p.R;
    const int left = R.Left + p.Indent - Indent();
    const int top = FNodeTopAlign ? p.MidY - 7 : R.Top;
    const int bottom = FNodeTopAlign ? p.MidY + 8 : R.Bottom - 2;
    const int cx = left + 12;
    // In a 20 pixel row bottom is 18 and cy is 9, equal to MidY, so the button sits on the
    // horizontal line. With FNodeTopAlign cy works out to MidY itself.
    const int cy = (top + bottom) / 2;
    canvas.Pen().SetColor(LineColor);
    canvas.Brush().SetColor(ColorRefOf(clWindow));
    // Right and bottom are exclusive, giving a 9 by 9 box centred on column cx - 1; the strokes
    // below are 5 pixels long around that centre. Its fill hides the tree lines, which are drawn
    // earlier.
    canvas.Rectangle(cx - 5, cy - 4, cx + 4, cy + 5);
    canvas.Pen().SetColor(0);
    canvas.MoveTo(cx - 3, cy);
    canvas.LineTo(cx + 2, cy);
    if (!expanded) {
        canvas.MoveTo(cx - 1, cy - 2);
        canvas.LineTo(cx - 1, cy + 3);
    }
}

// Returns the x at which the node's image starts. A state other than tnsStandard takes precedence
// over StateImages(), so at most one glyph is drawn. The step is p.ImageWidth, the same width
// LayOutRow adds when it makes room.
int TCustomExTreeView::DrawStateGlyph(TCanvas& canvas, TTreeNode* node, const TRowPaint& p, int x)
{
    TTreeNodeState state = GetNodeState(node);
    if (!p.StateEnabled)
        state = GrayedNodeState(state);
    if (state != tnsStandard) {
        GetTreeImageList().Draw(canvas, x, p.ImageTop, TreeImageIndexOfState(state),
                                p.StateEnabled);
        return x + p.ImageWidth;
    }
    if (StateImages() && node->StateIndex() >= 0) {
        StateImages()->Draw(canvas, x, p.ImageTop, node->StateIndex(),
                            p.StateEnabled && !GetStateImageDisabled(node));
        return x + p.ImageWidth;
    }
    return x;
}

} // namespace ovl
