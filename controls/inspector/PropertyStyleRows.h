#pragma once
// Inspector rows that pick a style value from a drop-down selector and show
// it as a small picture: a colour (optionally none), the location of a label
// relative to its point, and a fill pattern with its two colours.

#include "controls/colors/ColorSelector.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyEditors.h"
#include "controls/trees/PictureSelectors.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ovl {

/// Names of the text locations.
inline constexpr const char* STextLocationAuto = "Автовыбор";
inline constexpr const char* STextLocationLeftUp = "Слева вверху";
inline constexpr const char* STextLocationRightUp = "Справа вверху";
inline constexpr const char* STextLocationCenterUp = "По центру вверху";
inline constexpr const char* STextLocationLeftDown = "Слева внизу";
inline constexpr const char* STextLocationRightDown = "Справа внизу";
inline constexpr const char* STextLocationCenterDown = "По центру внизу";

/// A fill pattern index (0..65).
using TPatternStyle = uint8_t;

/// The name of a location ("Автовыбор" for tlAuto and unknown values).
std::string TextLocationName(TTextLocation location);

/// The selectors placed over a row's value column: Tab and Enter go back to
/// the tree.
class TColorSelectorInProperty : public TInPropertyEdit<TColorSelector> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};
class TTextAlignSelectorInProperty : public TInPropertyEdit<TTextAlignSelector> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};
class TBrushSelectorInProperty : public TInPropertyEdit<TBrushSelector> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};

/// What the style rows share: one selector of class E over the value column
/// (made once, AutoHeight off, its OnChange always attached), Space dropping
/// it down, and the closed row's picture.
template <class E> class TPropertySelectorRow : public TPropertyControl {
public:
    using TPropertyControl::TPropertyControl;
    /// Frees the selector without a last report.
    ~TPropertySelectorRow() override { DropEditor(); }

    /// The open selector, nullptr when closed.
    E* Edit() const { return FEdit; }
    QWidget* Control() const override { return FEdit; }

    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override
    {
        if (!EditorAllowed())
            return;
        if (!FEdit) {
            FEdit = new E(this, parent);
            FEdit->SetOnDestroy([this] { FEdit = nullptr; });
            FEdit->SetAutoHeight(false);
        } else {
            FEdit->OnChange = nullptr;
        }
        LoadEditor(*FEdit);
        PlaceEditor(*FEdit, parent, EditorBounds(rect), focus);
        Attach();
    }
    void HideEditor() override { DropEditor(); }
    /// Space while the selector is open but not focused focuses it and drops
    /// its list down.
    void KeyDown(int& key, TShiftState) override
    {
        if (key != Qt::Key_Space || !FEdit || FEdit->hasFocus())
            return;
        key = 0;
        FEdit->setFocus(Qt::OtherFocusReason);
        FEdit->DropDown();
    }

protected:
    /// Gives the selector the row's settings and value.
    virtual void LoadEditor(E& edit) = 0;
    /// Takes the selector's value when it differs and reports the change.
    virtual void EditorChanged(E& edit) = 0;
    /// Runs update on the open selector with its OnChange detached, or
    /// repaints the closed row.
    void UpdateEditor(const std::function<void(E& edit)>& update)
    {
        if (!FEdit) {
            Invalidate();
            return;
        }
        FEdit->OnChange = nullptr;
        update(*FEdit);
        Attach();
    }

    E* FEdit = nullptr;

private:
    void Attach()
    {
        FEdit->OnChange = [this](TCustomSelector*) {
            if (FEdit)
                EditorChanged(*FEdit);
        };
    }
    void DropEditor()
    {
        if (!FEdit)
            return;
        FEdit->OnChange = nullptr;
        E* edit = FEdit;
        FEdit = nullptr;
        delete edit;
    }
};

/// How a selector row's closed picture is laid out in a value rectangle.
struct TSelectorPaintArea {
    TRect Box;   ///< where the picture goes (after the frame rules)
    TPoint Spot; ///< value left - 2, value top
};
/// Paints a selector row's picture into rect: computes the area (colour rows
/// end 3 pixels short of the control width, the others 4 pixels short and 2
/// pixels further left), draws a silver line after an area that the control
/// width cuts short, and runs picture; a disabled row paints half transparent.
void PaintSelectorValue(TCanvas& canvas, const TRect& rect, int controlWidth, bool colorRow,
                        bool disabled,
                        const std::function<void(TCanvas&, const TSelectorPaintArea&)>& picture);

/// A colour; -1 shows a mixed selection, clNone no colour.
class TPropertyColor : public TPropertySelectorRow<TColorSelectorInProperty> {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertySelectorRow::TPropertySelectorRow;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    TColor Color() const { return FColor; }
    /// Updates an open selector without a report; else repaints.
    void SetColor(TColor value);
    /// No colour (clNone) may be chosen.
    bool AllowNone() const { return FAllowNone; }
    /// Off also switches an open selector's AllowNone off.
    void SetAllowNone(bool value);

    /// Empty for no colour when allowed; else the VCL colour text.
    std::string AsString() const override;
    int AsInteger() const override { return FColor; }
    double AsDouble() const override { return FColor; }
    bool AsBoolean() const override { return FColor != 0; }
    /// The colour box (half mixed with the button face when disabled).
    void PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags) override;
    /// Differing colours give -1; none allowed only when both allow it.
    bool MergeWith(TProperty* other) override;
    /// Also colour and AllowNone.
    void Assign(const TProperty* source) override;

protected:
    void LoadEditor(TColorSelectorInProperty& edit) override;
    void EditorChanged(TColorSelectorInProperty& edit) override;

private:
    TColor FColor = clBlack;
    bool FAllowNone = false;
};

/// Where a label stands relative to its point.
class TPropertyTextLocation : public TPropertySelectorRow<TTextAlignSelectorInProperty> {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertySelectorRow::TPropertySelectorRow;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    TTextLocation TextLocation() const { return FTextLocation; }
    void SetTextLocation(TTextLocation value);

    std::string AsString() const override { return TextLocationName(FTextLocation); }
    int AsInteger() const override { return int(FTextLocation); }
    double AsDouble() const override { return int(FTextLocation); }
    bool AsBoolean() const override { return FTextLocation != tlAuto; }
    /// The location's picture.
    void PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags) override;
    /// Also the location.
    void Assign(const TProperty* source) override;

protected:
    void LoadEditor(TTextAlignSelectorInProperty& edit) override;
    void EditorChanged(TTextAlignSelectorInProperty& edit) override;

private:
    TTextLocation FTextLocation = tlAuto;
};

/// A fill pattern drawn in a foreground and a background colour.
class TPropertyPatternStyle : public TPropertySelectorRow<TBrushSelectorInProperty> {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertySelectorRow::TPropertySelectorRow;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    TPatternStyle PatternStyle() const { return FPatternStyle; }
    void SetPatternStyle(TPatternStyle value);
    TColor FillColor() const { return FFillColor; }
    void SetFillColor(TColor value);
    TColor FillBackColor() const { return FFillBackColor; }
    void SetFillBackColor(TColor value);

    /// Empty: the pattern has no text.
    std::string AsString() const override { return {}; }
    int AsInteger() const override { return FPatternStyle; }
    double AsDouble() const override { return FPatternStyle; }
    bool AsBoolean() const override { return FPatternStyle != 0; }
    /// A sample of the pattern in its two colours.
    void PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags) override;
    /// Also the pattern and both fill colours.
    void Assign(const TProperty* source) override;

protected:
    void LoadEditor(TBrushSelectorInProperty& edit) override;
    void EditorChanged(TBrushSelectorInProperty& edit) override;

private:
    TPatternStyle FPatternStyle = 0;
    TColor FFillColor = clBlack;
    TColor FFillBackColor = clWhite;
};

} // namespace ovl
