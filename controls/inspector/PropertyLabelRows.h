#pragma once
// Inspector rows without an in-place editor: the progress row (a bar with a
// percentage, or a block that moves while the amount of work is open), the
// multi-line base of memo, combo and picture rows, and the custom row that
// the object paints itself.

#include "controls/inspector/Property.h"

#include <functional>
#include <utility>

namespace ovl {

class TPropertyProgress;

/// How a progress row shows its value.
enum TPropertyProgressMode { ppmDefined, ppmUndefined, ppmNone };
/// Direction of the gradient of a classic bar.
enum TProgressBarOrientation { pbHorizontal, pbVertical };

/// Gives the progress (0..1) at paint time; may switch the row's mode first
/// (the new mode applies to the value returned).
using TGetProgressFunction =
    std::function<double(TPropertyProgress* sender, TPropertyProgressMode& switchToMode)>;
/// Paints a custom row; state: the node's draw state bits.
using TPropertyPaintEvent =
    std::function<void(TProperty* prop, TCanvas& canvas, const TRect& rect, unsigned state)>;
/// May set the focus rectangle of a custom row.
using TPropertyGetFocusRectEvent =
    std::function<void(TProperty* prop, TCanvas& canvas, TRect& focusRect)>;

/// Lines a multi-line row may have.
inline constexpr int MaxPropertyRowNumber = 20;

/// A progress bar with its percentage, or a moving block.
class TPropertyProgress : public TProperty {
public:
    static const TPropertyClassInfo ClassInfo;
    /// ppmNone, progress 0, 1 decimal, green gradient, no grid lines.
    explicit TPropertyProgress(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    TPropertyProgressMode ProgressMode() const { return FProgressMode; }
    void SetProgressMode(TPropertyProgressMode value);
    double Progress() const { return FProgress; }
    /// ppmUndefined keeps the fraction of |value| (the block repeats every
    /// 1); the other modes clamp to 0..1.
    void SetProgress(double value);
    /// Decimals of the percentage; negative: the collection's FloatDigits.
    int Digits() const { return FDigits; }
    void SetDigits(int value);
    TColor BeginColor() const { return FBeginColor; }
    void SetBeginColor(TColor value) { FBeginColor = value; }
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor value) { FEndColor = value; }
    TProgressBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation value) { FOrientation = value; }

    /// ppmDefined: the percentage in fixed-point; other modes: empty.
    std::string AsString() const override;
    /// The percentage to the nearest integer.
    int AsInteger() const override;
    double AsDouble() const override { return FProgress; }
    bool AsBoolean() const override { return FProgress != 0; }
    bool KeepsValuePainted() const override { return true; }
    /// The bar: drawn with the tree's style when shown by a tree, else the
    /// classic framed gradient bar.
    void PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags) override;
    /// The classic bar into rect (what PaintValueText draws without a tree).
    void PaintClassic(TCanvas& canvas, const TRect& rect);
    /// Also progress, mode, digits, colours and orientation (not the handler).
    void Assign(const TProperty* source) override;

    /// Asked for the progress and its mode before each paint; none keeps
    /// what was set.
    const TGetProgressFunction& OnGetProgress() const { return FOnGetProgress; }
    void SetOnGetProgress(TGetProgressFunction handler) { FOnGetProgress = std::move(handler); }

private:
    void PaintThemed(TCanvas& canvas, const TRect& rect);

    TGetProgressFunction FOnGetProgress;

    TPropertyProgressMode FProgressMode = ppmNone;
    double FProgress = 0;
    int FDigits = 1;
    TColor FBeginColor = 0x00B000;
    TColor FEndColor = 0x00E000;
    TProgressBarOrientation FOrientation = pbHorizontal;
};

/// Base of rows that are several lines high and may be resized.
class TPropertyMultirow : public TProperty {
public:
    static const TPropertyClassInfo ClassInfo;
    /// Three lines, fixed.
    explicit TPropertyMultirow(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    int MinRowNumber() const { return FMinRowNumber; }
    /// Forced into 1..20; the maximum and the row follow.
    void SetMinRowNumber(int value);
    int MaxRowNumber() const { return FMaxRowNumber; }
    /// Forced into 1..20; the minimum and the row follow.
    void SetMaxRowNumber(int value);
    void GetRowNumberRange(int& minRowNumber, int& maxRowNumber) override;
    /// Base merge; each limit becomes the smaller of the two.
    bool MergeWith(TProperty* other) override;
    /// Also both limits.
    void Assign(const TProperty* source) override;

protected:
    int FMinRowNumber = 3;
    int FMaxRowNumber = 3;

private:
    void FitRowNumber();
};

/// The lines of a multi-line row made by the builder: rowCount lines,
/// resizable from rowCount (below 3, at least 1; else 2) to 20.
void SetMultirowRows(TPropertyMultirow& row, int rowCount);

/// A row the object paints through FOnPaint.
class TPropertyCustom : public TPropertyMultirow {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyMultirow::TPropertyMultirow;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    bool SourcePaint() const { return FSourcePaint; }
    void SetSourcePaint(bool value) { FSourcePaint = value; }

    bool KeepsValuePainted() const override { return true; }
    bool HasValueColumn() const override { return !FSourcePaint; }
    /// With SourcePaint the tree leaves the whole row to the object.
    void AdjustPaintFlags(unsigned& flags) override;
    /// FOnGetFocusRect, else no focus rectangle.
    void GetFocusRect(TCanvas& canvas, TRect& rect) override;
    /// FInfoExtra, then FOnPaint (over the whole row with SourcePaint).
    void PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags) override;
    /// Multi-line merge; SourcePaint of either; handlers of other code cleared.
    bool MergeWith(TProperty* other) override;
    void Assign(const TProperty* source) override;

    /// Paints the value (the whole row with SourcePaint); none paints only
    /// FInfoExtra.
    const TPropertyPaintEvent& OnPaint() const { return FOnPaint; }
    void SetOnPaint(TPropertyPaintEvent handler) { FOnPaint = std::move(handler); }
    /// Gives the focus rectangle; none gives no rectangle.
    const TPropertyGetFocusRectEvent& OnGetFocusRect() const { return FOnGetFocusRect; }
    void SetOnGetFocusRect(TPropertyGetFocusRectEvent handler)
    {
        FOnGetFocusRect = std::move(handler);
    }

private:
    TPropertyPaintEvent FOnPaint;
    TPropertyGetFocusRectEvent FOnGetFocusRect;
    /// Left edge of the whole row for a source paint.
    int SourcePaintLeft(int left) const;

    bool FSourcePaint = false;
};

} // namespace ovl
