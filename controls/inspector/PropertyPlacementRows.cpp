/*
 * Three inspector rows keep their choice as one byte and offer it as a list of captions with
 * pictures: a text position around a point, a text position along a line, and a line style. The
 * builder functions at the end fill the list, store the first value and then sync the editor.
 * ItemIndex turns the stored byte into a list position, and EditChange turns a picked position
 * back into a byte and reports the change. The list order therefore has to match the byte values.
 * When merged rows differ, the byte becomes MixedPlacement, which selects no item.
 */
#include "controls/inspector/PropertyPlacementRows.h"

#include "controls/PictureDrawing.h"
#include "controls/inspector/Properties.h"
#include "controls/trees/SelectorGlyphs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"

#include <QColor>
#include <QImage>

#include <array>

namespace ovl {

const TPropertyClassInfo TPropertyPointText::ClassInfo = MakePropertyClass<TPropertyPointText>(
    "TPropertyPointText", &TPropertyIntComboCustom::ClassInfo);
const TPropertyClassInfo TPropertyLineText::ClassInfo =
    MakePropertyClass<TPropertyLineText>("TPropertyLineText", &TPropertyIntComboCustom::ClassInfo);
const TPropertyClassInfo TPropertyLineStyle::ClassInfo = MakePropertyClass<TPropertyLineStyle>(
    "TPropertyLineStyle", &TPropertyIntComboCustom::ClassInfo);

namespace {

/// Items of the point placements, item i standing for placement 8 - i.
constexpr std::array<const char*, 9> PointTextCaptions = {
    "Справа снизу", "Снизу",         "Слева снизу", "Справа",       "По центру",
    "Слева",        "Справа сверху", "Сверху",      "Слева сверху",
};
/// Image of point item 0; item i shows PointTextFirstImage - i.
constexpr int PointTextFirstImage = 3135;

/// Items of the line placements, in TLineTextPlacement order.
constexpr std::array<const char*, 12> LineTextCaptions = {
    "Над линией с повторами", "Над линией слева", "Над линией по центру", "Над линией справа",
    "По центру с повторами",  "По центру слева",  "По центру по центру",  "По центру справа",
    "Под линией с повторами", "Под линией слева", "Под линией по центру", "Под линией справа",
};
// Runs parallel to LineTextCaptions: AddLineText reads both with the same index, so an entry
// added, removed or moved in one needs the same edit in the other.
constexpr std::array<int, 12> LineTextImages = {3135, 3134, 3133, 3135, 3134, 3133,
                                                3132, 3131, 3130, 3129, 3128, 3127};

/// Image of lsClear; the other styles follow.
constexpr int LineStyleFirstImage = 3648;
/// Image of the plain "solid" item of a list that ends at lsSolid1.
constexpr int SolidLineStyleImage = 3654;

/// Merges a one-byte value: equal stays, else mixed.
void MergeByte(uint8_t& value, uint8_t other)
{
    // The mixed mark is sticky over a series of merges: 2 with 2 stays 2, then 5 makes it mixed,
    // and a later 2 still differs from the mark and leaves it mixed.
    if (value != other)
        value = MixedPlacement;
}

} // namespace

// ---- point placement

void TPropertyPointText::SetPlacement(uint8_t value)
{
    if (value == FPlacement)
        return;
    // Stores and repaints only; reporting to the owner is left to EditChange, so values set from
    // code raise no change from here.
    FPlacement = value;
    Invalidate();
}

int TPropertyPointText::ItemIndex() const
{
    // The list runs opposite to the placement values: placement 8 is item 0 (right, below), 4 is
    // the centre in both, and 0 is item 8 (left, above).
    return FPlacement == MixedPlacement ? -1 : 8 - FPlacement;
}

std::string TPropertyPointText::AsString() const
{
    return ItemIndexText();
}

void TPropertyPointText::EditChange(int index)
{
    // The sum is 8 exactly when the picked item is the one already stored, for example item 6 with
    // placement 2; picking it again reports nothing.
    if (index < 0 || index > 8 || index + FPlacement == 8)
        return;
    SetPlacement(uint8_t(8 - index));
    Changed(false);
}

bool TPropertyPointText::MergeWith(TProperty* other)
{
    if (!TPropertyIntComboCustom::MergeWith(other))
        return false;
    // The static_cast checks nothing, so this must stay behind the base merge, which has to accept
    // the other row first.
    MergeByte(FPlacement, static_cast<TPropertyPointText*>(other)->FPlacement);
    return true;
}

void TPropertyPointText::Assign(const TProperty* source)
{
    TPropertyIntComboCustom::Assign(source);
    // A source of another class passes on only what the base Assign takes; the placement here is
    // then kept.
    if (auto* row = dynamic_cast<const TPropertyPointText*>(source))
        SetPlacement(row->FPlacement);
}

// ---- line placement

void TPropertyLineText::SetPlacement(uint8_t value)
{
    if (value == FPlacement)
        return;
    FPlacement = value;
    Invalidate();
}

int TPropertyLineText::ItemIndex() const
{
    return FPlacement == MixedPlacement ? -1 : FPlacement;
}

std::string TPropertyLineText::AsString() const
{
    return ItemIndexText();
}

int TPropertyLineText::GetItemPictureWidth()
{
    // The width of one glyph serves for the whole list, which presumes that all the line glyphs
    // are equally wide.
    return GetLineTextBitmap(ltpTopCopy).Width();
}

void TPropertyLineText::DrawItemPicture(int index, TCanvas& canvas, const TRect& rect, bool enabled)
{
    // Index -1, which ItemIndex gives for a mixed row, draws nothing.
    if (index < 0 || index > ltpBottomRight)
        return;
    const TBitmap& bitmap = GetLineTextBitmap(TLineTextPlacement(index));
    // The glyph's transparent colour is left out, the rest faded when disabled.
    QImage image = bitmap.ToImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb clear = ToQColor(bitmap.TransparentColor()).rgb();
    // The comparison masks out the alpha byte, so only red, green and blue decide whether a pixel
    // is cleared. Writing 0 makes it fully transparent, which needs the ARGB32 format set above.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (clear & 0xFFFFFF))
                image.setPixel(x, y, 0);
    // AC_SRC_ALPHA blending expects colours already multiplied by their alpha. The conversion
    // comes after the clearing loop, which compares plain colours.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TPainterDC source(image);
    TBlendFunction blend;
    blend.SourceConstantAlpha = FadeAlpha(enabled);
    blend.AlphaFormat = AC_SRC_ALPHA;
    // Drawn unscaled at the left edge and centred vertically: a 16-pixel glyph in a rect from 10
    // to 30 starts at (10 + 30 - 16) / 2 = 12.
    canvas.Handle().AlphaBlend(rect.Left, (rect.Top + rect.Bottom - image.height()) / 2,
                               image.width(), image.height(), source, 0, 0, image.width(),
                               image.height(), blend);
}

void TPropertyLineText::EditChange(int index)
{
    if (index < 0 || index > ltpBottomRight || index == FPlacement)
        return;
    SetPlacement(uint8_t(index));
    Changed(false);
}

bool TPropertyLineText::MergeWith(TProperty* other)
{
    if (!TPropertyIntComboCustom::MergeWith(other))
        return false;
    // As with the point row, the unchecked cast depends on the base merge having accepted the
    // other row.
    MergeByte(FPlacement, static_cast<TPropertyLineText*>(other)->FPlacement);
    return true;
}

void TPropertyLineText::Assign(const TProperty* source)
{
    TPropertyIntComboCustom::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyLineText*>(source))
        SetPlacement(row->FPlacement);
}

// ---- line style

void TPropertyLineStyle::SetLineStyle(uint8_t value)
{
    if (value == FLineStyle)
        return;
    FLineStyle = value;
    Invalidate();
}

void TPropertyLineStyle::SetMaxLineStyle(TLineStyle value)
{
    if (value == FMaxLineStyle)
        return;
    FMaxLineStyle = value;
    // Lowers a style above the new limit to that limit. The mixed mark is not a style, so it is
    // exempt and the row stays mixed.
    if (FLineStyle != MixedPlacement && FLineStyle > value)
        FLineStyle = uint8_t(value);
    Invalidate();
}

int TPropertyLineStyle::ItemIndex() const
{
    // Styles serve directly as list positions, so the items must start at lsClear and have no
    // gaps.
    return FLineStyle == MixedPlacement ? -1 : FLineStyle;
}

std::string TPropertyLineStyle::AsString() const
{
    return ItemIndexText();
}

void TPropertyLineStyle::EditChange(int index)
{
    if (index < 0 || index > lsSolid10 || index == FLineStyle)
        return;
    SetLineStyle(uint8_t(index));
    Changed(false);
}

bool TPropertyLineStyle::MergeWith(TProperty* other)
{
    if (!TPropertyIntComboCustom::MergeWith(other))
        return false;
    MergeByte(FLineStyle, static_cast<TPropertyLineStyle*>(other)->FLineStyle);
    return true;
}

void TPropertyLineStyle::Assign(const TProperty* source)
{
    TPropertyIntComboCustom::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyLineStyle*>(source))
        SetLineStyle(row->FLineStyle);
}

// ---- builder

TPropertyPointText* TProperties::AddPointText(const std::string& name,
                                              TPointTextPlacement placement,
                                              std::initializer_list<int32_t> ids,
                                              TPropertyClass cls, int index)
{
    auto* row = AddOf<TPropertyPointText>(cls, name, ids, index);
    // Emptying the list first makes the new items start at position 0, as the 8 - placement
    // mapping requires.
    row->Clear();
    for (int i = 0; i < int(PointTextCaptions.size()); ++i)
        row->AddItem(PointTextCaptions[std::size_t(i)], nullptr, PointTextFirstImage - i);
    row->SetPlacement(uint8_t(placement));
    row->SyncEditor();
    return row;
}

TPropertyLineText* TProperties::AddLineText(const std::string& name, TLineTextPlacement placement,
                                            std::initializer_list<int32_t> ids, TPropertyClass cls,
                                            int index)
{
    auto* row = AddOf<TPropertyLineText>(cls, name, ids, index);
    row->Clear();
    for (std::size_t i = 0; i < LineTextCaptions.size(); ++i)
        row->AddItem(LineTextCaptions[i], nullptr, LineTextImages[i]);
    // Set through the setter rather than EditChange, so the initial value is not reported as a
    // user's edit; the editor is synced once items and value are both in place.
    row->SetPlacement(uint8_t(placement));
    row->SyncEditor();
    return row;
}

TPropertyLineStyle* TProperties::AddLineStyle(const std::string& name, TLineStyle lineStyle,
                                              std::initializer_list<int32_t> ids,
                                              TLineStyle maxLineStyle, TPropertyClass cls,
                                              int index)
{
    auto* row = AddOf<TPropertyLineStyle>(cls, name, ids, index);
    row->Clear();
    for (int style = lsClear; style <= maxLineStyle; ++style)
        row->AddItem(LineStyleCaptions[style], nullptr, LineStyleFirstImage + style);
    // With lsSolid1 as the limit, its item is the last one added. It is swapped for a plain
    // "solid" item that lands at the same position, so ItemIndex still finds it by the style
    // value.
    if (maxLineStyle == lsSolid1) {
        row->Delete(lsSolid1);
        row->AddItem(SSolidLineStyle, nullptr, SolidLineStyleImage);
    }
    row->SetLineStyle(uint8_t(lineStyle));
    row->SyncEditor();
    return row;
}

} // namespace ovl
