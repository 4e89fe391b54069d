/*
 * Paints and edits a value made of bits as a strip of toggle cells, one icon for each bit, with
 * text to the right of the strip. Two masks carry the state: FFlags holds the bits, and
 * FInvalidFlags marks those that differ between merged rows and are drawn as mixed. Painting asks
 * FlagImageIndex for the icons, which one subclass answers from two tables and the other by
 * arithmetic. A click flips a bit, clears its mixed mark and then reports the change, while
 * SetFlags and SetInvalidFlags store and repaint without a report. The builder functions at the
 * end create rows and fill them through the setters.
 */
#include "controls/inspector/PropertyFlagRows.h"

#include "base/gui/ImageList.h"
#include "controls/PictureDrawing.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyControlRows.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TextCase.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

#include <algorithm>
#include <climits>

namespace ovl {

// Abstract: no row of this class itself can be made.
const TPropertyClassInfo TPropertyFlagsCustom::ClassInfo = {
    "TPropertyFlagsCustom", &TProperty::ClassInfo,
    [](TProperties*) -> std::unique_ptr<TProperty> { throw Exception(SPropertyClassMissing); }};
const TPropertyClassInfo TPropertyFlags::ClassInfo =
    MakePropertyClass<TPropertyFlags>("TPropertyFlags", &TPropertyFlagsCustom::ClassInfo);
const TPropertyClassInfo TPropertyFontStyle::ClassInfo =
    MakePropertyClass<TPropertyFontStyle>("TPropertyFontStyle", &TPropertyFlagsCustom::ClassInfo);

// Integer division truncates towards zero. With a cell width W, 0 to W-1 give cell 0 and W gives
// cell 1, but -(W-1) to -1 give cell 0 as well; results turn negative from -W down.
int FlagCellAt(int position)
{
    return position / FlagCellWidth;
}

namespace {

/// How one cell of the strip looks.
struct TFlagCellLook {
    bool Down = false;    ///< set or mixed
    bool Mixed = false;   ///< differs between the selected objects
    bool Hot = false;     ///< under the mouse
    bool Pressed = false; ///< being pressed
};

// ColorToRGB comes first because system colours such as clBtnFace are not RGB values themselves.
// Red is the low byte, the reverse of Qt's packed order: 0xFF8000 becomes red 0, green 128, blue
// 255.
QColor QtColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

void PaintThemedFace(QPainter& painter, const QRect& cell, const TFlagCellLook& look)
{
    QStyleOptionToolButton option;
    option.rect = cell;
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
    // Pressed takes precedence over down, so a set flag looks pushed in while the mouse button
    // holds it.
    if (look.Pressed)
        option.state |= QStyle::State_Sunken;
    else if (look.Down)
        option.state |= QStyle::State_On;
    if (look.Hot)
        option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter);
}

void PaintClassicFace(QPainter& painter, const QRect& cell, const TFlagCellLook& look)
{
    painter.fillRect(cell, QtColor(clBtnFace));
    const bool sunken = look.Down || look.Pressed;
    // A cell at rest has a plain background without edges.
    if (!sunken && !look.Hot)
        return;
    const QColor light = QtColor(clBtnHighlight);
    const QColor dark = QtColor(clBtnShadow);
    // Dark edges at the top left and light ones at the bottom right make the cell look sunken;
    // swapping them makes it look raised. The second pair of lines is drawn over the corners both
    // pairs share.
    const QColor& topLeft = sunken ? dark : light;
    const QColor& bottomRight = sunken ? light : dark;
    painter.setPen(topLeft);
    painter.drawLine(cell.left(), cell.top(), cell.right(), cell.top());
    painter.drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());
    painter.setPen(bottomRight);
    painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
}

/// The icon; a mixed flag's is blended half with the highlight colour.
void PaintFlagIcon(QPainter& painter, const QPoint& at, int imageIndex, bool mixed)
{
    QImage icon = GetSmallImages().Image(imageIndex);
    if (icon.isNull())
        return;
    // SourceAtop keeps the icon's own alpha, so the tint colours its visible pixels and leaves the
    // transparent ones alone; this needs a format with an alpha channel. The blend painter ends
    // with this block, before the icon is drawn.
    if (mixed) {
        icon = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter blend(&icon);
        blend.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        blend.setOpacity(0.5);
        blend.fillRect(icon.rect(), QtColor(clHighlight));
    }
    painter.drawImage(at, icon);
}

} // namespace

// ---- flag rows

TPropertyFlagsCustom::TPropertyFlagsCustom(TProperties* owner) : TProperty(owner) {}

// Leaves FInvalidFlags untouched, so a mixed flag stays mixed until SetInvalidFlags clears its
// mark.
void TPropertyFlagsCustom::SetFlags(uint32_t value)
{
    if (value == FFlags)
        return;
    FFlags = value;
    Invalidate();
}

void TPropertyFlagsCustom::SetInvalidFlags(uint32_t value)
{
    if (value == FInvalidFlags)
        return;
    FInvalidFlags = value;
    Invalidate();
}

// The clamp keeps at least one cell and comes before the narrowing to uint8_t. Bits of FFlags
// above the new count are kept, though no cell shows them.
void TPropertyFlagsCustom::SetFlagCount(int value)
{
    value = std::clamp(value, 1, MaxFlagCount);
    if (value == FFlagCount)
        return;
    FFlagCount = uint8_t(value);
    Invalidate();
}

// The whole mask in decimal, including bits beyond the flag count: bits 0 and 2 set give "5".
// Mixed marks do not show in the text.
std::string TPropertyFlagsCustom::AsString() const
{
    return std::to_string(FFlags);
}

void TPropertyFlagsCustom::PaintValue(TCanvas& canvas, const TRect& rect, unsigned flags,
                                      int pressX, int x)
{
    // Read-only and disabled rows both fade and lose hot tracking, but the read-only icons are
    // chosen by ReadOnly() alone, so a row that is merely disabled keeps its normal icons.
    const bool faded = ReadOnly() || (flags & ppfDisabled);
    const int stripWidth = FFlagCount * FlagCellWidth;
    const int height = rect.Height();
    // Without height there is no strip to paint, yet the text below is still drawn at its usual
    // place.
    if (height > 0) {
        // No cell has index -1, so a faded strip shows neither a hot nor a pressed cell.
        const int hotCell = faded ? -1 : FlagCellAt(x);
        const int pressCell = FlagCellAt(pressX);
        const bool themed = CheckGlyphsThemed();
        QImage strip(stripWidth, height, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        QPainter painter(&strip);
        for (int i = 0; i < FFlagCount; ++i) {
            const uint32_t mask = 1u << i;
            TFlagCellLook look;
            look.Mixed = (FInvalidFlags & mask) != 0;
            // A mixed flag counts as down whatever its bit in FFlags, and the tinted icon tells it
            // from a set one.
            look.Down = look.Mixed || (FFlags & mask);
            if (i == hotCell) {
                // The cell looks pressed while the mouse is still over the cell where the press
                // began. Dragging to another cell shows that one as hot, matching ClickValue,
                // which ignores such a release.
                look.Pressed = (flags & ppfPressed) && hotCell == pressCell;
                look.Hot = !look.Pressed;
            }
            const QRect cell(i * FlagCellWidth, 0, FlagCellWidth, height);
            if (themed)
                PaintThemedFace(painter, cell, look);
            else
                PaintClassicFace(painter, cell, look);
            PaintFlagIcon(painter, cell.topLeft(), FlagImageIndex(i, ReadOnly()), look.Mixed);
        }
        // The painter must let go of the image before the strip is read. Blending the finished
        // strip as a whole fades faces and icons evenly, at about half opacity (128 of 255).
        painter.end();
        BlendImage(canvas, rect.Left, rect.Top, strip, faded ? 128 : 255);
    }
    DrawTextAfterControl(*this, canvas, rect, rect.Left + stripWidth + 3,
                         (flags & ppfSelected) ? FEditExtra : FInfoExtra);
}

void TPropertyFlagsCustom::ClickValue(int pressX, int releaseX)
{
    if (ReadOnly())
        return;
    const int cell = FlagCellAt(pressX);
    // Press and release must fall in the same cell. The test on pressX rejects negative cells and
    // the last one rejects cells past the end, so the shift below gets an index of an existing
    // flag.
    if (cell != FlagCellAt(releaseX) || pressX < -(FlagCellWidth - 1) || cell >= FFlagCount)
        return;
    const uint32_t mask = 1u << cell;
    // Both masks are updated before the change is reported. With flags 0101 in binary, a click on
    // cell 1 gives 0111, and a mixed flag becomes definite with the opposite of the bit stored in
    // this row.
    SetFlags(FFlags ^ mask);
    SetInvalidFlags(FInvalidFlags & ~mask);
    Changed(false);
}

// The XOR finds the bits that differ: 0110 here and 0011 in the other row mark 0101 as mixed.
// Marks accumulate over successive merges, while FFlags keeps this row's own bits. The smaller
// flag count wins, so the strip shows cells both rows have. The unchecked cast relies on the base
// merge having refused rows of another kind.
bool TPropertyFlagsCustom::MergeWith(TProperty* other)
{
    if (!TProperty::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyFlagsCustom*>(other);
    FInvalidFlags |= row->FFlags ^ FFlags;
    FFlagCount = std::min(FFlagCount, row->FFlagCount);
    return true;
}

// A source that is not a flag row leaves the flags as they were. The fields are copied directly,
// without the repaint the setters request.
void TPropertyFlagsCustom::Assign(const TProperty* source)
{
    TProperty::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyFlagsCustom*>(source)) {
        FFlags = row->FFlags;
        FInvalidFlags = row->FInvalidFlags;
        FFlagCount = row->FFlagCount;
    }
}

// ---- flags with icons

namespace {

// Brings an index into the table's range for the getters, so -3 reads slot 0. The setters differ:
// they ignore an index out of range instead of overwriting an end slot.
int FlagSlot(int index)
{
    return std::clamp(index, 0, MaxFlagCount - 1);
}

} // namespace

int TPropertyFlags::ImageIndices(int index) const
{
    return FImageIndices[std::size_t(FlagSlot(index))];
}

void TPropertyFlags::SetImageIndices(int index, int image)
{
    if (index >= 0 && index < MaxFlagCount)
        FImageIndices[std::size_t(index)] = image;
}

int TPropertyFlags::ReadOnlyIndices(int index) const
{
    return FReadOnlyIndices[std::size_t(FlagSlot(index))];
}

void TPropertyFlags::SetReadOnlyIndices(int index, int image)
{
    if (index >= 0 && index < MaxFlagCount)
        FReadOnlyIndices[std::size_t(index)] = image;
}

// Image 0 in the read-only table means that the flag has no separate read-only icon, and the
// normal one is used.
int TPropertyFlags::FlagImageIndex(int index, bool readOnly) const
{
    const int readOnlyImage = ReadOnlyIndices(index);
    return readOnly && readOnlyImage != 0 ? readOnlyImage : ImageIndices(index);
}

void TPropertyFlags::Assign(const TProperty* source)
{
    TPropertyFlagsCustom::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyFlags*>(source)) {
        FImageIndices = row->FImageIndices;
        FReadOnlyIndices = row->FReadOnlyIndices;
    }
}

// ---- font styles

TPropertyFontStyle::TPropertyFontStyle(TProperties* owner) : TPropertyFlagsCustom(owner)
{
    // SetupStyle and AsString loop up to this last style, so the row starts out with outline
    // included.
    SetLastFontStyle(efsOutline);
}

// Replaces the low four bits and keeps those above, so the outline setting survives: 0x13 with a
// value of 0x04 becomes 0x14.
void TPropertyFontStyle::SetFontStyle(TFontStyles value)
{
    SetStyle(TExtendedFontStyles((Style() & ~0x0Fu) | (value & 0x0Fu)));
}

void TPropertyFontStyle::Put(TExtendedFontStyle style, bool on)
{
    const TExtendedFontStyles bit = ExtendedStyleBit(style);
    SetStyle(on ? TExtendedFontStyles(Style() | bit) : TExtendedFontStyles(Style() & ~bit));
}

// Applies the row to one object's style: a mixed style keeps the object's old bit, the others take
// the row's. With bold set, italic mixed and an object that was italic, the result is bold and
// italic. Styles past LastFontStyle come out cleared, even if oldStyle had them.
TExtendedFontStyles TPropertyFontStyle::SetupStyle(TExtendedFontStyles oldStyle) const
{
    TExtendedFontStyles result = 0;
    for (int s = efsBold; s <= LastFontStyle(); ++s) {
        const TExtendedFontStyles bit = ExtendedStyleBit(TExtendedFontStyle(s));
        const TExtendedFontStyles from = (InvalidStyles() & bit) ? oldStyle : Style();
        result |= from & bit;
    }
    return result;
}

// Normal and read-only icons lie in consecutive runs of five, in style order: italic, index 1, is
// at offset 1, or 6 when read-only.
int TPropertyFontStyle::FlagImageIndex(int index, bool readOnly) const
{
    return FontStyleFirstImage + index + (readOnly ? 5 : 0);
}

std::string TPropertyFontStyle::AsString() const
{
    // Indexed by the style's value, so the order must match TExtendedFontStyle.
    static constexpr const char* Names[] = {SFontStyleBold, SFontStyleItalic, SFontStyleUnderline,
                                            SFontStyleStrikeOut, SFontStyleOutline};
    std::string text;
    for (int s = efsBold; s <= LastFontStyle(); ++s) {
        if (!Has(TExtendedFontStyle(s)))
            continue;
        if (!text.empty())
            text += "; ";
        text += Names[s];
    }
    // Needed before the split below, as substr(2) throws on an empty string.
    if (text.empty())
        return text;
    // Every name begins with a two-byte letter.
    return AnsiUpperCase(text.substr(0, 2)) + text.substr(2);
}

// ---- builder

TPropertyFlags* TProperties::AddFlags(const std::string& name, uint32_t flags,
                                      std::span<const int> imageIndices,
                                      std::initializer_list<int32_t> ids, TPropertyClass cls,
                                      int index)
{
    // The same images serve both states, so a read-only row differs by its fading alone.
    return AddFlags(name, flags, imageIndices, imageIndices, ids, cls, index);
}

TPropertyFlags* TProperties::AddFlags(const std::string& name, uint32_t flags,
                                      std::span<const int> imageIndices,
                                      std::span<const int> readOnlyImageIndices,
                                      std::initializer_list<int32_t> ids, TPropertyClass cls,
                                      int index)
{
    TPropertyFlags* row = AddOf<TPropertyFlags>(cls, name, ids, index);
    // The longer list sets the number of flags, within the limits of SetFlagCount: 3 normal and 5
    // read-only images make 5 flags, and two empty lists still make one. The count must be set
    // before the loop, which runs over the clamped value and so skips surplus images.
    row->SetFlagCount(int(std::max(imageIndices.size(), readOnlyImageIndices.size())));
    row->SetFlags(flags);
    for (int i = 0; i < row->FlagCount(); ++i) {
        if (std::size_t(i) < imageIndices.size())
            row->SetImageIndices(i, imageIndices[std::size_t(i)]);
        if (std::size_t(i) < readOnlyImageIndices.size())
            row->SetReadOnlyIndices(i, readOnlyImageIndices[std::size_t(i)]);
    }
    return row;
}

TPropertyFontStyle* TProperties::AddFontStyle(const std::string& name, TFontStyles fontStyle,
                                              bool outline, std::initializer_list<int32_t> ids,
                                              TPropertyClass cls, int index)
{
    TPropertyFontStyle* row = AddOf<TPropertyFontStyle>(cls, name, ids, index);
    row->SetFontStyle(fontStyle);
    // Outline is passed separately because SetFontStyle accepts just the four basic styles; the
    // overload below takes it as part of the extended style.
    row->SetOutline(outline);
    return row;
}

TPropertyFontStyle* TProperties::AddFontStyle(const std::string& name, TExtendedFontStyles style,
                                              std::initializer_list<int32_t> ids,
                                              TPropertyClass cls, int index)
{
    TPropertyFontStyle* row = AddOf<TPropertyFontStyle>(cls, name, ids, index);
    row->SetStyle(style);
    return row;
}

} // namespace ovl
