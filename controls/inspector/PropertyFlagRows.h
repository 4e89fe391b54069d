#pragma once
// Inspector rows of on/off flags shown as a strip of 16-pixel toggle buttons
// with icons: flags with icons the object gives, and the five extended font
// styles. A flag that differs between the selected objects shows pressed and
// highlighted; a click sets it for all of them.

#include "controls/inspector/Property.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ovl {

/// Font styles with outline; bit Ord(style) of TExtendedFontStyles.
enum TExtendedFontStyle : uint8_t { efsBold, efsItalic, efsUnderline, efsStrikeOut, efsOutline };
using TExtendedFontStyles = uint8_t;

/// The set bit of one extended style.
constexpr TExtendedFontStyles ExtendedStyleBit(TExtendedFontStyle style)
{
    return TExtendedFontStyles(1u << style);
}

/// Width of one flag cell, pixels.
inline constexpr int FlagCellWidth = 16;
/// Most flags a row has.
inline constexpr int MaxFlagCount = 32;
/// Small image of the first font style (bold); the read-only images follow
/// five places further.
inline constexpr int FontStyleFirstImage = 2981;

/// Names of the font styles, joined in the row's text.
inline constexpr const char* SFontStyleBold = "жирный";
inline constexpr const char* SFontStyleItalic = "наклонный";
inline constexpr const char* SFontStyleUnderline = "подчеркнутый";
inline constexpr const char* SFontStyleStrikeOut = "зачеркнутый";
inline constexpr const char* SFontStyleOutline = "контур";

/// Base of the flag rows: up to 32 flags, bit i being flag i.
class TPropertyFlagsCustom : public TProperty {
public:
    static const TPropertyClassInfo ClassInfo;
    /// Four flags, all clear.
    explicit TPropertyFlagsCustom(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    uint32_t Flags() const { return FFlags; }
    /// Stores and repaints on change.
    void SetFlags(uint32_t value);
    /// The flags that differ between the selected objects (shown down).
    uint32_t InvalidFlags() const { return FInvalidFlags; }
    void SetInvalidFlags(uint32_t value);
    /// Number of flags shown, 1..32.
    int FlagCount() const { return FFlagCount; }
    /// Clamped to 1..32; repaints on change.
    void SetFlagCount(int value);
    /// The small image of flag index; readOnly: the image of a read-only row.
    virtual int FlagImageIndex(int index, bool readOnly) const = 0;

    /// Flags as a decimal number.
    std::string AsString() const override;
    int AsInteger() const override { return int(FFlags); }
    double AsDouble() const override { return FFlags; }
    bool AsBoolean() const override { return FFlags != 0; }
    /// The strip is painted on the selected row too.
    bool KeepsValuePainted() const override { return true; }
    /// The strip (half transparent when read-only or disabled), then the
    /// extra text right of it.
    void PaintValue(TCanvas& canvas, const TRect& rect, unsigned flags, int pressX, int x) override;
    /// Toggles the flag under both positions (cells of 16 pixels) and reports
    /// it; nothing for a read-only row or different cells.
    void ClickValue(int pressX, int releaseX) override;
    /// Differing flags become invalid; the flag count the smaller.
    bool MergeWith(TProperty* other) override;
    /// Also flags, invalid flags and count of a flag row.
    void Assign(const TProperty* source) override;

protected:
    uint32_t FFlags = 0;
    uint32_t FInvalidFlags = 0;
    uint8_t FFlagCount = 4;
};

/// Flags with icons the object gives.
class TPropertyFlags : public TPropertyFlagsCustom {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyFlagsCustom::TPropertyFlagsCustom;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// Small image of flag index (0..31), 0 when not set.
    int ImageIndices(int index) const;
    void SetImageIndices(int index, int image);
    /// Small image of flag index on a read-only row; 0: the normal one.
    int ReadOnlyIndices(int index) const;
    void SetReadOnlyIndices(int index, int image);
    /// index clamped to 0..31.
    int FlagImageIndex(int index, bool readOnly) const override;
    /// Also both image lists of a flag row with icons.
    void Assign(const TProperty* source) override;

private:
    std::array<int, MaxFlagCount> FImageIndices{};
    std::array<int, MaxFlagCount> FReadOnlyIndices{};
};

/// The extended font styles as five flags (bits 0..4 of Flags).
class TPropertyFontStyle : public TPropertyFlagsCustom {
public:
    static const TPropertyClassInfo ClassInfo;
    /// Five flags, bold to outline.
    explicit TPropertyFontStyle(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    TExtendedFontStyles Style() const { return TExtendedFontStyles(FFlags & 0xFF); }
    void SetStyle(TExtendedFontStyles value) { SetFlags(value); }
    /// Bold to strike-out (a TFontStyles set).
    TFontStyles FontStyle() const { return TFontStyles(Style() & 0x0F); }
    /// Sets bold to strike-out, keeping outline.
    void SetFontStyle(TFontStyles value);
    bool Bold() const { return Has(efsBold); }
    void SetBold(bool value) { Put(efsBold, value); }
    bool Italic() const { return Has(efsItalic); }
    void SetItalic(bool value) { Put(efsItalic, value); }
    bool Underline() const { return Has(efsUnderline); }
    void SetUnderline(bool value) { Put(efsUnderline, value); }
    bool StrikeOut() const { return Has(efsStrikeOut); }
    void SetStrikeOut(bool value) { Put(efsStrikeOut, value); }
    bool Outline() const { return Has(efsOutline); }
    void SetOutline(bool value) { Put(efsOutline, value); }
    /// The styles that differ between the selected objects.
    TExtendedFontStyles InvalidStyles() const { return TExtendedFontStyles(FInvalidFlags & 0xFF); }
    void SetInvalidStyles(TExtendedFontStyles value) { SetInvalidFlags(value); }
    /// The last style shown (FlagCount - 1).
    TExtendedFontStyle LastFontStyle() const { return TExtendedFontStyle(FFlagCount - 1); }
    void SetLastFontStyle(TExtendedFontStyle value) { SetFlagCount(int(value) + 1); }
    /// The styles to give one object after a change of a merged row: a mixed
    /// style keeps that object's own setting from oldStyle, others the row's.
    TExtendedFontStyles SetupStyle(TExtendedFontStyles oldStyle) const;

    /// 2981 + index, five more when read-only.
    int FlagImageIndex(int index, bool readOnly) const override;
    /// The set styles' names joined by "; ", first letter capital; empty for none.
    std::string AsString() const override;

private:
    bool Has(TExtendedFontStyle style) const { return Style() & ExtendedStyleBit(style); }
    void Put(TExtendedFontStyle style, bool on);
};

/// The cell of a position in a flag strip: position div 16, truncated toward
/// zero.
int FlagCellAt(int position);

} // namespace ovl
