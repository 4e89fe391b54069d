#pragma once
// List-choice rows that hold a font: one of the installed scalable families,
// each drawn in its own face with the picture of its kind, and one of the
// character sets a family offers.

#include "controls/inspector/PropertyComboRows.h"

#include <cstdint>
#include <string>

namespace ovl {

/// The charset of a charset row whose objects differ.
inline constexpr uint8_t MixedFontCharset = 254;
/// Height of a font-name drop-down item, pixels.
inline constexpr int FontNameItemHeight = 20;
/// Small image of font kind 0; kind k shows FontKindFirstImage + k.
inline constexpr int FontKindFirstImage = 3464;

/// The font name both font rows keep.
class TCustomPropertyFontName : public TPropertyIntComboCustom {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyIntComboCustom::TPropertyIntComboCustom;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// Empty when the selected objects differ.
    const std::string& FontName() const { return FFontName; }
    /// Stores and calls FontNameChanged.
    void SetFontName(const std::string& value);

    /// Combo merge; names that differ give "".
    bool MergeWith(TProperty* other) override;
    /// Also the font name.
    void Assign(const TProperty* source) override;

protected:
    /// After the font name changed.
    virtual void FontNameChanged() = 0;

    std::string FFontName;
};

/// One of the installed scalable font families (listed once, at creation).
class TPropertyFontName : public TCustomPropertyFontName {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyFontName(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// Position of the name in the list (ignoring case), -1 when absent.
    int ItemIndex() const override;
    std::string AsString() const override { return FFontName; }
    void MeasureItem(int index, int& height) override { height = FontNameItemHeight; }
    bool HasItemPicture(const TRect& rect, int index) override { return true; }
    int GetItemPictureWidth() override { return 16; }
    /// The picture of the item's font kind.
    void DrawItemPicture(int index, TCanvas& canvas, const TRect& rect, bool enabled) override;
    /// In the list each name in its own face; in the value column in the
    /// tree's font.
    void DrawItemText(const TStrings& items, int index, TCanvas& canvas, const TRect& rect,
                      bool transparent) override;

protected:
    void FontNameChanged() override { Invalidate(); }
    void EditChange(int index) override;
};

/// One of the character sets of the font name.
class TPropertyFontCharset : public TCustomPropertyFontName {
public:
    static const TPropertyClassInfo ClassInfo;
    using TCustomPropertyFontName::TCustomPropertyFontName;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// MixedFontCharset when the selected objects differ.
    uint8_t FontCharset() const { return FFontCharset; }
    /// Stores; an open editor selects the item without a change report.
    void SetFontCharset(uint8_t value);
    /// The charset of item index (1 outside the items).
    uint8_t ItemCharset(int index) const;

    /// -1 when mixed; else the item of the charset, item 0 when none has it.
    int ItemIndex() const override;
    /// The item text of ItemIndex; without items the family's name of the
    /// charset ("Default" when it has none).
    std::string AsString() const override;
    int AsInteger() const override { return FFontCharset; }
    double AsDouble() const override { return FFontCharset; }
    /// Font-name merge; charsets that differ give MixedFontCharset.
    bool MergeWith(TProperty* other) override;
    /// Also the charset.
    void Assign(const TProperty* source) override;
    /// Repaints and lists the character sets of the font.
    void FontNameChanged() override;

protected:
    void EditChange(int index) override;

private:
    uint8_t FFontCharset = 0;
};

} // namespace ovl
