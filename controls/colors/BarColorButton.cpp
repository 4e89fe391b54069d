/*
 * Draws a bar button with a stripe of its current colour and lets the user pick another from a
 * popup. DropDown has GalleryPopup bring the gallery's links up to date and then copies them into
 * a popup of its own. A gallery pick, the colour dialog and the no-colour entry all end in
 * SelectColor, which stores the colour and notifies, while SetColor stores and redraws without
 * notifying. DrawGlyph serves these paths and the action's update, and returns early while its
 * remembered key still matches.
 */
#include "controls/colors/BarColorButton.h"

#include "controls/BarUtils.h"
#include "controls/colors/ColorDialog.h"
#include "controls/colors/ColorGalleryPopup.h"
#include "controls/colors/ColorSelector.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/ui/Action.h"
#include "platform/ui/BarManager.h"

#include <QImage>
#include <QPainter>

namespace ovl {

namespace {

constexpr int OtherColorsImageIndex = 31;
constexpr int NoneImageIndex = 16;
constexpr COLORREF GlyphFrameGrey = 0x808080;

bool IsHollow(TColor color)
{
    return color == clNone || color == -1;
}

} // namespace

// The lower quarter shows the colour and the rest the image; without an image the glyph is 16 by
// 16. Fuchsia marks the background for the alpha calls below.
TBitmap ColorButtonGlyph(const QImage& image, TColor color)
{
    QImage base(image.isNull() ? QSize(16, 16) : image.size(), QImage::Format_ARGB32);
    base.fill(QColor(255, 0, 255));
    if (!image.isNull()) {
        QPainter painter(&base);
        painter.drawImage(0, 0, image);
    }
    TBitmap glyph;
    glyph.AssignImage(base, pf32bit);
    const int w = glyph.Width();
    const int h = glyph.Height();
    // First row of the stripe, three quarters down: height 16 gives 50 / 4 = 12, height 18 gives
    // 56 / 4 = 14 (from 13.5).
    const int s = (h * 3 + 2) / 4; // a multiply-divide rounds to nearest
    TCanvas& canvas = glyph.Canvas();
    if (IsHollow(color)) {
        canvas.Brush().SetColor(COLORREF(clFuchsia));
        canvas.FillRect({1, s + 1, w - 1, h - 1});
        canvas.Pen().SetColor(GlyphFrameGrey);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(0, s, w, h);
        SetBitmapAlphaByColor(&glyph, clFuchsia);
    } else {
        // The colour key covers just the rows above the stripe, so that a fuchsia stripe is not
        // taken for background. At height 16, rows 0 to 11 are keyed and rows 12 to 15 get alpha
        // 255.
        canvas.Brush().SetColor(COLORREF(ColorToRGB(color)));
        canvas.FillRect({0, s, w, h});
        if (s > 0)
            SetBitmapAlphaByColor(&glyph, clFuchsia, 0, s - 1);
        SetBitmapAlpha(&glyph, 255, s, h - 1);
    }
    return glyph;
}

TdxBarColorButton::TdxBarColorButton(TBarComponent* owner)
    : TBarLargeButton(owner), FAction(std::make_unique<TAction>())
{
    SetButtonStyle(bsDropDown);
    SetImageIndex(ColorButtonImageIndex);

    // The gallery starts with two links, the colour dialog's and then the no-colour button's.
    // GalleryPopup relies on exactly these two coming first.
    FGallery = new TBarPopupMenu(this);
    FillColorGallery(FGalleryItem);
    auto* moreColors = new TBarButton(FGallery);
    moreColors->SetCaption(SOtherColors);
    moreColors->SetImageIndex(OtherColorsImageIndex);
    moreColors->OnClick = [this](TObject*) { MoreColorsClick(); };
    FGallery->ItemLinks().Add()->SetItem(moreColors);
    FNoneButton = new TBarButton(FGallery);
    FNoneButton->SetCaption(SColorNone);
    FNoneButton->SetImageIndex(NoneImageIndex);
    FNoneButton->OnClick = [this](TObject*) { NoneClick(); };
    FNoneButtonLink = FGallery->ItemLinks().Add();
    FNoneButtonLink->SetItem(FNoneButton);
    FNoneButtonLink->SetBeginGroup(true);

    DrawGlyph(FColor);
    FAction->SetCaption(Caption());
    FAction->SetHint(Hint());
    FAction->SetImageIndex(ImageIndex());
    FAction->OnUpdate = [this](TObject*) { ActionUpdate(); };
    FAction->OnExecute = [this](TObject*) { ActionExecute(); };
    SetAction(FAction.get());
}

TdxBarColorButton::~TdxBarColorButton()
{
    // FAction is destroyed before the base class part, so the base must let go of it here.
    SetAction(nullptr);
}

void TdxBarColorButton::SetColorButtonStyle(TColorButtonStyle value)
{
    const TBarButtonStyle style = value == cbsSplitDropDown ? bsDropDown : bsDefault;
    if (value == FColorButtonStyle && style == ButtonStyle())
        return;
    FColorButtonStyle = value;
    SetButtonStyle(style);
}

void TdxBarColorButton::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    DrawGlyph(FColor);
}

void TdxBarColorButton::SetNone(bool value)
{
    SetColor(value ? clNone : clBlack);
}

void TdxBarColorButton::SetUndefined(bool value)
{
    SetColor(value ? -1 : clBlack);
}

TBarOwnDropDown TdxBarColorButton::OwnDropDown() const
{
    switch (FColorButtonStyle) {
    case cbsSplitDropDown:
        return odArrow;
    case cbsDropDown:
        return odWhole;
    default:
        return odNone;
    }
}

void TdxBarColorButton::GalleryPopup()
{
    SelectGalleryColor(FGalleryItem, FColor);
    FNoneButton->SetCaption(FNoneCaption);
    FNoneButton->SetVisible(FAllowNone ? ivAlways : ivNever);
    TBarItemLinks& links = FGallery->ItemLinks();
    // Drops the links of the previous opening but keeps the constructor's two; with three extra
    // items, five links shrink to two and grow back to five.
    while (links.Count() > 2)
        links.Delete(links.Count() - 1);
    for (int i = 0; i < FItemLinks.Count(); ++i) {
        TBarItemLink* link = links.Add();
        link->SetItem(FItemLinks.Items(i)->Item());
        link->SetBeginGroup(i == 0);
    }
}

void TdxBarColorButton::DropDown(const TRect& screenRect)
{
    GalleryPopup();
    TColorGalleryPopup popup;
    popup.Gallery = FGalleryItem;
    popup.OnItemClick = [this](TColor color) { GalleryItemClick(color); };
    // A group line before a hidden entry moves to the next one shown.
    bool group = false;
    const TBarItemLinks& links = FGallery->ItemLinks();
    for (int i = 0; i < links.Count(); ++i) {
        TBarItem* item = links.Items(i)->Item();
        group = group || links.Items(i)->BeginGroup();
        if (!item || item->Visible() != ivAlways)
            continue;
        // The token tells at click time whether the item still exists, as the entry holds a bare
        // pointer.
        const std::weak_ptr<const void> token = item->Token();
        popup.Entries.push_back({item->Caption(), item->ImageIndex(), true, group, [item, token] {
                                     if (!token.expired())
                                         item->Click();
                                 }});
        group = false;
    }
    popup.Exec(QRect(screenRect.Left, screenRect.Top, screenRect.Right - screenRect.Left,
                     screenRect.Bottom - screenRect.Top));
}

void TdxBarColorButton::SelectColor(TColor color)
{
    // Stored before the event, so that the handler already finds the new colour on the button.
    // Picking the current colour again still raises the event.
    SetColor(color);
    if (OnColorSelected)
        OnColorSelected(this, FColor);
}

void TdxBarColorButton::GalleryItemClick(TColor color)
{
    SelectColor(color);
}

void TdxBarColorButton::MoreColorsClick()
{
    TColor color = FColor;
    if (ExecuteColorDialog(color))
        SelectColor(color);
}

void TdxBarColorButton::NoneClick()
{
    SelectColor(clNone);
}

void TdxBarColorButton::ActionUpdate()
{
    // The handler works on copies of the state; what it leaves in them is applied afterwards, the
    // colour through SetColor and thus without OnColorSelected.
    bool enabled = FAction->Enabled();
    TColor color = FColor;
    if (OnUpdate)
        OnUpdate(this, enabled, color);
    FAction->SetEnabled(enabled);
    SetColor(color);
    DrawGlyph(FColor); // the bar's images may have come since
}

void TdxBarColorButton::ActionExecute()
{
    // In the split style, running the action reports the colour already set and changes nothing.
    if (FColorButtonStyle == cbsSplitDropDown && OnColorSelected)
        OnColorSelected(this, FColor);
}

void TdxBarColorButton::DrawGlyph(TColor color)
{
    const TBarManager* manager = BarManager();
    const QImage image = manager ? manager->Image(ImageIndex()) : QImage();
    // Keyed by the colour drawn, not a pixel of the stripe: a grey stripe and the
    // grey frame of no colour share their corner pixel.
    if (FGlyphDrawn && FGlyphColor == color && FGlyphImageIndex == ImageIndex() &&
        FGlyphHasImage == !image.isNull())
        return;
    const TBitmap glyph = ColorButtonGlyph(image, color);
    SetGlyph(&glyph);
    FGlyphDrawn = true;
    FGlyphColor = color;
    FGlyphImageIndex = ImageIndex();
    FGlyphHasImage = !image.isNull();
}

} // namespace ovl
