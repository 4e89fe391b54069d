/*
 * Stores and draws the inspector rows that show a progress bar, take several lines or are painted
 * by a handler. Painting a progress row first asks its optional handler for mode and value, fits
 * the value to that mode, then draws through the Qt style when a tree shows the row and with plain
 * canvas calls otherwise. Multi-line rows keep their limits ordered and refit the line count when
 * a limit is set. Custom rows build on them and can extend the painted area left of the value. The
 * TProperties functions at the end create the rows and set limits before the line count.
 */
#include "controls/inspector/PropertyLabelRows.h"

#include "base/gui/ImageList.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyTree.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <cmath>

namespace ovl {

const TPropertyClassInfo TPropertyProgress::ClassInfo =
    MakePropertyClass<TPropertyProgress>("TPropertyProgress", &TProperty::ClassInfo);
const TPropertyClassInfo TPropertyMultirow::ClassInfo =
    MakePropertyClass<TPropertyMultirow>("TPropertyMultirow", &TProperty::ClassInfo);
const TPropertyClassInfo TPropertyCustom::ClassInfo =
    MakePropertyClass<TPropertyCustom>("TPropertyCustom", &TPropertyMultirow::ClassInfo);

namespace {

/// Fills r with a gradient from begin to end, left to right or top to bottom.
void GradientFill(TCanvas& canvas, const TRect& r, TColor begin, TColor end, bool vertical)
{
    // Fills one strip, one pixel thick, per step. With five steps t runs 0, 0.25, 0.5, 0.75, 1, so
    // the end strips have the exact end colours. A single step would divide by zero and takes t =
    // 0. An empty or inverted rectangle draws nothing, which PaintClassic relies on at progress 0.
    const int steps = vertical ? r.Height() : r.Width();
    if (steps <= 0 || r.Width() <= 0 || r.Height() <= 0)
        return;
    const TColor a = ColorToRGB(begin);
    const TColor b = ColorToRGB(end);
    for (int i = 0; i < steps; ++i) {
        const double t = steps == 1 ? 0 : double(i) / (steps - 1);
        canvas.Brush().SetColor(COLORREF(MixColorsFloat(a, b, 1 - t, t)));
        canvas.FillRect(vertical ? TRect{r.Left, r.Top + i, r.Right, r.Top + i + 1}
                                 : TRect{r.Left + i, r.Top, r.Left + i + 1, r.Bottom});
    }
}

void FrameBlack(TCanvas& canvas, const TRect& r)
{
    // Text drawing leaves the brush clear, so the style goes back to solid before the frame.
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(0);
    canvas.FrameRect(r);
}

int Clamp(int value, int low, int high)
{
    // If low is above high the result is low, where std::clamp would be undefined.
    return std::max(low, std::min(value, high));
}

} // namespace

// ---- progress

TPropertyProgress::TPropertyProgress(TProperties* owner) : TProperty(owner)
{
    FNoGridLines = true;
}

void TPropertyProgress::SetProgressMode(TPropertyProgressMode value)
{
    if (value == FProgressMode)
        return;
    FProgressMode = value;
    // The stored value must obey the new mode: 1.0 kept from ppmDefined becomes 0 in ppmUndefined.
    // SetProgress returns early when the value stays equal, hence the separate Invalidate.
    SetProgress(FProgress);
    Invalidate();
}

void TPropertyProgress::SetProgress(double value)
{
    if (!std::isfinite(value))
        value = 0;
    if (FProgressMode == ppmUndefined) {
        // Both -2.25 and 2.25 become 0.25, so a caller may simply keep counting up.
        const double a = std::fabs(value);
        value = a - std::floor(a);
    } else {
        value = std::clamp(value, 0.0, 1.0);
    }
    // Also stops a handler that returns the same progress at each paint from requesting another
    // one.
    if (value == FProgress)
        return;
    FProgress = value;
    Invalidate();
}

void TPropertyProgress::SetDigits(int value)
{
    if (value == FDigits)
        return;
    FDigits = value;
    Invalidate();
}

std::string TPropertyProgress::AsString() const
{
    if (FProgressMode != ppmDefined)
        return {};
    // Without an owner a negative FDigits means two decimals. With one decimal 0.256 gives "25.6";
    // the painters append the percent sign.
    const int digits = FDigits >= 0 ? FDigits : (FOwner ? FOwner->FloatDigits() : 2);
    const TFormatSettings settings = FOwner ? FOwner->FormatSettings() : TFormatSettings();
    return FloatToStrF(FProgress * 100, ffFixed, 13, digits, settings);
}

int TPropertyProgress::AsInteger() const
{
    return int(Round(FProgress * 100));
}

void TPropertyProgress::Assign(const TProperty* source)
{
    TProperty::Assign(source);
    // The source's value already fits its mode, so the fields are copied directly, without the
    // setters. A source of another class gives just the base part.
    if (auto* row = dynamic_cast<const TPropertyProgress*>(source)) {
        FProgressMode = row->FProgressMode;
        FProgress = row->FProgress;
        FDigits = row->FDigits;
        FBeginColor = row->FBeginColor;
        FEndColor = row->FEndColor;
        FOrientation = row->FOrientation;
    }
}

void TPropertyProgress::PaintValueText(TCanvas& canvas, const TRect& rect, unsigned)
{
    if (FOnGetProgress) {
        // The handler works on a copy of the mode. Its choice is stored before SetProgress runs,
        // because that call wraps or clamps according to FProgressMode.
        TPropertyProgressMode mode = FProgressMode;
        const double value = FOnGetProgress(this, mode);
        FProgressMode = mode;
        SetProgress(value);
    }
    if (GetTree())
        PaintThemed(canvas, rect);
    else
        PaintClassic(canvas, rect);
}

void TPropertyProgress::PaintClassic(TCanvas& canvas, const TRect& rect)
{
    if (FProgressMode == ppmNone || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const int width = rect.Width();
    if (FProgressMode == ppmUndefined) {
        FrameBlack(canvas, rect);
        // The block is a tenth of the width, at most 15 pixels: at width 200 and progress 0.5 it
        // starts at 100 and ends at 115. Near the end it is cut off before the right frame line.
        const int x = rect.Left + int(Round(width * FProgress));
        const int right = std::min(x + std::min(int(Round(width / 10.0)), 15), rect.Right - 1);
        GradientFill(canvas, {x, rect.Top + 1, right, rect.Bottom - 1}, FBeginColor, FEndColor,
                     false);
        return;
    }
    const std::string text = AsString() + "%";
    canvas.Brush().SetStyle(bsClear);
    const TSize extent = canvas.TextExtent(text);
    const int cx = (rect.Left + rect.Right) / 2;
    const TRect t{cx - extent.cx / 2, rect.Top + 1, cx + extent.cx / 2 + 1, rect.Bottom - 1};
    // The filled part grows from the left even for pbVertical; the orientation turns just the
    // gradient.
    const TRect f{rect.Left, rect.Top, rect.Left + int(Round(width * FProgress)), rect.Bottom};
    FrameBlack(canvas, rect);
    GradientFill(canvas, f, FBeginColor, FEndColor, FOrientation == pbVertical);
    const int textY = t.Top + (t.Height() - extent.cy) / 2;
    // FrameBlack made the brush solid again, and a solid brush would paint a background behind the
    // text.
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(0);
    canvas.TextRect(t, t.Left, textY, text);
    // The text is drawn twice from the same origin, black in full and then white clipped to the
    // filled part, so its colour changes exactly at the bar's edge. In a rectangle 0..200 at
    // progress 0.5, a text 30 wide has the box 85..116 and is white in 85..100.
    const TRect overlap{std::max(t.Left, f.Left), std::max(t.Top, f.Top),
                        std::min(t.Right, f.Right), std::min(t.Bottom, f.Bottom)};
    if (overlap.Width() > 0 && overlap.Height() > 0) {
        canvas.Font().SetColor(RGB(255, 255, 255));
        canvas.TextRect(overlap, t.Left, textY, text);
    }
}

void TPropertyProgress::PaintThemed(TCanvas& canvas, const TRect& rect)
{
    if (FProgressMode == ppmNone || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    TPropertyTree* tree = GetTree();
    QImage image(rect.Width(), rect.Height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(tree->palette().color(QPalette::Button));
    {
        // The inner block ends the painter before AssignImage reads the image.
        QPainter painter(&image);
        QStyleOptionProgressBar option;
        option.initFrom(tree);
        // Set after initFrom, which fills in the rectangle of the whole tree widget.
        option.rect = QRect(0, 0, rect.Width(), rect.Height());
        option.minimum = 0;
        option.maximum = 1000;
        option.state |= QStyle::State_Horizontal;
        if (FProgressMode == ppmDefined) {
            option.progress = int(Round(FProgress * 1000));
            option.text = ToQString(AsString() + "%");
            option.textVisible = true;
            option.textAlignment = Qt::AlignCenter;
            tree->style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, tree);
        } else {
            option.progress = 0;
            tree->style()->drawControl(QStyle::CE_ProgressBarGroove, &option, &painter, tree);
            // The block is 100 pixels wide and slides in from the left edge and out at the right.
            // At width 300 its left edge is -100 for progress 0, 100 for 0.5 and close to 300 just
            // before the value wraps.
            const int left = int(Round(rect.Width() * FProgress + (FProgress - 1) * 100));
            painter.setClipRect(option.rect);
            painter.fillRect(QRect(left, 1, 100, rect.Height() - 2),
                             tree->palette().color(QPalette::Highlight));
        }
    }
    TBitmap bitmap;
    bitmap.AssignImage(image, pf32bit);
    canvas.Draw(rect.Left, rect.Top, bitmap);
}

// ---- multi-line rows

TPropertyMultirow::TPropertyMultirow(TProperties* owner) : TProperty(owner)
{
    FRowNumber = 3;
}

void SetMultirowRows(TPropertyMultirow& row, int rowCount)
{
    // A count of 2 gives limits 2..20 and two lines, 5 gives 2..20 and five lines, 0 gives 1..20
    // and one line. The count is set last, since both limit setters refit it.
    row.SetMinRowNumber(rowCount < 3 ? std::max(rowCount, 1) : 2);
    row.SetMaxRowNumber(MaxPropertyRowNumber);
    row.SetRowNumber(std::clamp(rowCount, row.MinRowNumber(), row.MaxRowNumber()));
}

void TPropertyMultirow::FitRowNumber()
{
    SetRowNumber(Clamp(FRowNumber, FMinRowNumber, FMaxRowNumber));
}

void TPropertyMultirow::SetMinRowNumber(int value)
{
    // The limit set last wins: a minimum of 8 over a maximum of 5 raises the maximum to 8.
    // SetMaxRowNumber works the other way round, so 1 <= minimum <= maximum <= 20 holds after
    // either call.
    FMinRowNumber = Clamp(value, 1, MaxPropertyRowNumber);
    FMaxRowNumber = Clamp(FMaxRowNumber, FMinRowNumber, MaxPropertyRowNumber);
    FitRowNumber();
}

void TPropertyMultirow::SetMaxRowNumber(int value)
{
    FMaxRowNumber = Clamp(value, 1, MaxPropertyRowNumber);
    FMinRowNumber = Clamp(FMinRowNumber, 1, FMaxRowNumber);
    FitRowNumber();
}

void TPropertyMultirow::GetRowNumberRange(int& minRowNumber, int& maxRowNumber)
{
    minRowNumber = FMinRowNumber;
    maxRowNumber = FMaxRowNumber;
}

bool TPropertyMultirow::MergeWith(TProperty* other)
{
    if (!TProperty::MergeWith(other))
        return false;
    // The cast is unchecked and relies on the base merge having refused rows of an unsuitable
    // class. Taking the smaller of both limits keeps them ordered: 2..20 with 3..5 gives 2..5.
    auto* row = static_cast<TPropertyMultirow*>(other);
    FMinRowNumber = std::min(FMinRowNumber, row->FMinRowNumber);
    FMaxRowNumber = std::min(FMaxRowNumber, row->FMaxRowNumber);
    return true;
}

void TPropertyMultirow::Assign(const TProperty* source)
{
    TProperty::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyMultirow*>(source)) {
        FMinRowNumber = row->FMinRowNumber;
        FMaxRowNumber = row->FMaxRowNumber;
    }
}

// ---- custom rows

void TPropertyCustom::AdjustPaintFlags(unsigned& flags)
{
    if (!FSourcePaint)
        return;
    flags &= ~(tdoDrawHorzLine | tdoDrawImage | tdoDrawText);
    flags |= tdoDrawResizeLine;
}

void TPropertyCustom::GetFocusRect(TCanvas& canvas, TRect& rect)
{
    if (FOnGetFocusRect)
        FOnGetFocusRect(this, canvas, rect);
    else
        rect.Right = rect.Left;
}

int TPropertyCustom::SourcePaintLeft(int left) const
{
    TPropertyTree* tree = GetTree();
    if (!tree || !FNode)
        return left;
    // Starts one pixel left of the node's text, then corrects for the parent's icons. With text at
    // 60, an indent of 19 and state images 16 wide, a parent having both gives 60 - 1 - 19 + 16 =
    // 56.
    left = tree->DisplayRect(FNode, true).Left - 1;
    const TProperty* parent = OwnerRow();
    if (!parent)
        return left;
    if (tree->Images() && parent->ImageIndex() >= 0)
        left -= tree->Indent();
    const auto& stateOnIcon = PropertyRowHooks().StateOnIcon;
    if ((parent->StateIndex() >= 0 && tree->StateImages()) ||
        (stateOnIcon && stateOnIcon(*parent))) {
        // The shift is the width of the state images, else of the normal images, else 16 pixels.
        if (tree->StateImages())
            left += tree->StateImages()->Width();
        else if (tree->Images())
            left += tree->Images()->Width();
        else
            left += 16;
    }
    return left;
}

void TPropertyCustom::PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags)
{
    TProperty::PaintValueText(canvas, rect, flags);
    if (!FOnPaint)
        return;
    if (!FSourcePaint) {
        FOnPaint(this, canvas, rect, flags);
        return;
    }
    TRect whole = rect;
    whole.Left = SourcePaintLeft(rect.Left);
    FOnPaint(this, canvas, whole, flags);
}

bool TPropertyCustom::MergeWith(TProperty* other)
{
    if (!TPropertyMultirow::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyCustom*>(other);
    FSourcePaint = FSourcePaint || row->FSourcePaint;
    // A handler survives the merge just when both rows use the same code; once FOnPaint is
    // cleared, PaintValueText stops after the base painting.
    if (!SameHandlerCode(FOnPaint, row->FOnPaint))
        FOnPaint = nullptr;
    if (!SameHandlerCode(FOnGetFocusRect, row->FOnGetFocusRect))
        FOnGetFocusRect = nullptr;
    return true;
}

void TPropertyCustom::Assign(const TProperty* source)
{
    // A null source returns before the base class sees it. Unlike in the progress row, the
    // handlers are copied too.
    if (!source)
        return;
    TPropertyMultirow::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyCustom*>(source)) {
        FSourcePaint = row->FSourcePaint;
        FOnPaint = row->FOnPaint;
        FOnGetFocusRect = row->FOnGetFocusRect;
    }
}

// ---- builder

TPropertyProgress* TProperties::AddProgress(const std::string& name,
                                            std::initializer_list<int32_t> ids, TPropertyClass cls,
                                            int index)
{
    return AddOf<TPropertyProgress>(cls, name, ids, index);
}

TPropertyProgress* TProperties::AddProgress(const std::string& name,
                                            const TGetProgressFunction& onGetProgress,
                                            std::initializer_list<int32_t> ids, TPropertyClass cls,
                                            int index)
{
    // The row starts in ppmNone, where both painters draw nothing, so the handler or the caller
    // has to choose another mode before a bar appears.
    TPropertyProgress* row = AddOf<TPropertyProgress>(cls, name, ids, index);
    row->SetOnGetProgress(onGetProgress);
    return row;
}

TPropertyCustom* TProperties::AddCustom(const std::string& name, int rowNumber,
                                        TRowNumberRange range, const TPropertyPaintEvent& onPaint,
                                        std::initializer_list<int32_t> ids, TPropertyClass cls,
                                        int index)
{
    return AddCustom(name, rowNumber, range, false, onPaint, ids, cls, index);
}

TPropertyCustom* TProperties::AddCustom(const std::string& name, int rowNumber,
                                        TRowNumberRange range, bool sourcePaint,
                                        const TPropertyPaintEvent& onPaint,
                                        std::initializer_list<int32_t> ids, TPropertyClass cls,
                                        int index)
{
    TPropertyCustom* row = AddOf<TPropertyCustom>(cls, name, ids, index);
    // The setters put a reversed range in order, 8..5 ending as 5..5, so std::clamp gets valid
    // bounds. A rowNumber of 30 in 2..10 becomes 10.
    row->SetMinRowNumber(range.MinRowNumber);
    row->SetMaxRowNumber(range.MaxRowNumber);
    row->SetRowNumber(std::clamp(rowNumber, row->MinRowNumber(), row->MaxRowNumber()));
    row->SetSourcePaint(sourcePaint);
    row->SetOnPaint(onPaint);
    return row;
}

} // namespace ovl
