#pragma once
// List-choice rows whose value is an enumeration held in one byte: where a
// label stands relative to a point or along a line, and the style of a line.
// Each maps its value to an item of the list the builder fills and shows a
// picture per item.

#include "controls/TextPlacement.h"
#include "controls/inspector/PropertyComboRows.h"

#include <cstdint>

namespace ovl {

/// The value of a placement or line-style row that differs between the
/// selected objects.
inline constexpr uint8_t MixedPlacement = 255;

/// Where a label stands relative to a point; item = 8 - placement.
class TPropertyPointText : public TPropertyIntComboCustom {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyIntComboCustom::TPropertyIntComboCustom;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// A TPointTextPlacement, or MixedPlacement.
    uint8_t Placement() const { return FPlacement; }
    /// Stores and repaints (an open editor is not touched).
    void SetPlacement(uint8_t value);

    int ItemIndex() const override;
    /// The item text of ItemIndex; empty when there is none.
    std::string AsString() const override;
    int AsInteger() const override { return FPlacement; }
    double AsDouble() const override { return FPlacement; }
    /// Combo merge; placements that differ give MixedPlacement.
    bool MergeWith(TProperty* other) override;
    /// Also the placement.
    void Assign(const TProperty* source) override;

protected:
    void EditChange(int index) override;

private:
    uint8_t FPlacement = ptpRightBottom;
};

/// Where a label stands along a line; item = placement; the pictures are the
/// placement glyphs.
class TPropertyLineText : public TPropertyIntComboCustom {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyIntComboCustom::TPropertyIntComboCustom;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// A TLineTextPlacement, or MixedPlacement.
    uint8_t Placement() const { return FPlacement; }
    void SetPlacement(uint8_t value);

    int ItemIndex() const override;
    std::string AsString() const override;
    int AsInteger() const override { return FPlacement; }
    double AsDouble() const override { return FPlacement; }
    /// Width of the glyph of item 0.
    int GetItemPictureWidth() override;
    /// The placement glyph of item index, vertically centred.
    void DrawItemPicture(int index, TCanvas& canvas, const TRect& rect, bool enabled) override;
    bool MergeWith(TProperty* other) override;
    void Assign(const TProperty* source) override;

protected:
    void EditChange(int index) override;

private:
    uint8_t FPlacement = ltpTopCopy;
};

/// The style of a line; item = style, up to MaxLineStyle.
class TPropertyLineStyle : public TPropertyIntComboCustom {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyIntComboCustom::TPropertyIntComboCustom;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// A TLineStyle, or MixedPlacement when the selected objects differ.
    uint8_t LineStyle() const { return FLineStyle; }
    void SetLineStyle(uint8_t value);
    TLineStyle MaxLineStyle() const { return FMaxLineStyle; }
    /// A style above the new maximum comes down to it.
    void SetMaxLineStyle(TLineStyle value);

    int ItemIndex() const override;
    std::string AsString() const override;
    int AsInteger() const override { return FLineStyle; }
    double AsDouble() const override { return FLineStyle; }
    int GetItemPictureWidth() override { return 16; }
    /// Combo merge; styles that differ give MixedPlacement (no item shown).
    bool MergeWith(TProperty* other) override;
    /// Also the line style (not the maximum).
    void Assign(const TProperty* source) override;

protected:
    void EditChange(int index) override;

private:
    uint8_t FLineStyle = lsSolid1;
    TLineStyle FMaxLineStyle = lsSolid10;
};

} // namespace ovl
