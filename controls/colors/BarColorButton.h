#pragma once
// The colour button of tool bars: a large button whose image carries a stripe
// of the current colour and which drops down the colour gallery, "Другие
// цвета..." (the colour dialog), an optional no-colour entry and extra items.

#include "base/values/Colors.h"
#include "controls/colors/ColorGallery.h"
#include "platform/ui/BarItems.h"

#include <functional>
#include <memory>
#include <string>

class QImage;

namespace ovl {

class TAction;
class TBitmap;

/// How the colour button drops down: never (a plain face), from the whole
/// button, or from the arrow of a split button whose face reports the colour.
enum TColorButtonStyle { cbsButton, cbsDropDown, cbsSplitDropDown };

/// Asked on every action update: may change whether the button is enabled and
/// its colour. sender is the button.
using TRibbonGalleryUpdateEvent =
    std::function<void(TObject* sender, bool& enabled, TColor& color)>;
/// A colour was chosen (or, in the split style, the face was pressed). sender
/// is the button.
using TRibbonGalleryColorSelectedEvent = std::function<void(TObject* sender, TColor color)>;

/// Image index of the colour button on a bar.
inline constexpr int ColorButtonImageIndex = 922;

/// The colour button's glyph over image (a 16 x 16 clear square when image is
/// null): a stripe of color over the bottom quarter, or a hollow grey frame
/// there for clNone and -1; 32 bits, fuchsia made transparent.
TBitmap ColorButtonGlyph(const QImage& image, TColor color);

class TdxBarColorButton : public TBarLargeButton {
public:
    /// A split colour button with image 922 and colour black, with its
    /// drop-down, gallery and action made at once (owned by the button).
    explicit TdxBarColorButton(TBarComponent* owner);
    /// Unlinks and frees the action, then the extra links.
    ~TdxBarColorButton() override;
    std::string ClassName() const override { return "TdxBarColorButton"; }

    TColorButtonStyle ColorButtonStyle() const { return FColorButtonStyle; }
    /// cbsSplitDropDown gives the button style bsDropDown, the others bsDefault;
    /// the bars rebuild the button's control at their next update.
    void SetColorButtonStyle(TColorButtonStyle value);

    /// The current colour; clNone: no colour, -1: undefined.
    TColor Color() const { return FColor; }
    /// Stores a different colour and redraws the glyph.
    void SetColor(TColor value);
    /// The colour is clNone; setting false gives black.
    bool None() const { return FColor == clNone; }
    void SetNone(bool value);
    /// The colour is -1; setting false gives black.
    bool Undefined() const { return FColor == -1; }
    void SetUndefined(bool value);

    /// The drop-down offers the no-colour entry.
    bool AllowNone() const { return FAllowNone; }
    void SetAllowNone(bool value) { FAllowNone = value; }
    /// Caption of the no-colour entry; "Нет" initially.
    const std::string& NoneCaption() const { return FNoneCaption; }
    void SetNoneCaption(const std::string& value) { FNoneCaption = value; }

    /// Items appended to the drop-down at each opening, the first after a group
    /// line. The links are the button's; the items are not.
    TBarItemLinks& ItemLinks() { return FItemLinks; }

    /// Asked on every update of the button's action (in the idle pass).
    TRibbonGalleryUpdateEvent OnUpdate;
    /// A colour was chosen in the drop-down, or the split face was pressed.
    TRibbonGalleryColorSelectedEvent OnColorSelected;

    /// The drop-down's entries: "Другие цвета...", the no-colour entry and, as
    /// of the last opening, links to the items of ItemLinks.
    TBarPopupMenu& Gallery() const { return *FGallery; }
    /// The colour items, selected for the colour at the last opening.
    const TColorGallery& GalleryItem() const { return FGalleryItem; }
    /// The button's own action (caption, hint and image of the button at
    /// creation); linked to the button.
    TAction& OwnAction() const { return *FAction; }

    /// odArrow in the split style, odWhole in cbsDropDown, else odNone.
    TBarOwnDropDown OwnDropDown() const override;
    /// Readies the drop-down (GalleryPopup), shows it under screenRect and,
    /// once it has closed, runs what was clicked.
    void DropDown(const TRect& screenRect) override;

private:
    /// The drop-down is about to show: the colour selected, the no-colour entry
    /// set up, the extra items linked anew.
    void GalleryPopup();
    void GalleryItemClick(TColor color);
    void MoreColorsClick();
    void NoneClick();
    void ActionUpdate();
    void ActionExecute();
    /// Sets the colour and reports it.
    void SelectColor(TColor color);
    /// Redraws the glyph for color unless it already shows it over the same image.
    void DrawGlyph(TColor color);

    TColorButtonStyle FColorButtonStyle = cbsSplitDropDown;
    TColor FColor = clBlack;
    std::unique_ptr<TAction> FAction;
    TBarPopupMenu* FGallery = nullptr; // owned as a component
    TColorGallery FGalleryItem;
    TBarItemLinks FItemLinks;
    bool FAllowNone = false;
    std::string FNoneCaption = SColorNone;
    TBarButton* FNoneButton = nullptr; // owned by FGallery
    TBarItemLink* FNoneButtonLink = nullptr;
    // What the glyph was drawn for: its colour and the image under it.
    bool FGlyphDrawn = false;
    TColor FGlyphColor = clBlack;
    int FGlyphImageIndex = -1;
    bool FGlyphHasImage = false;
};

} // namespace ovl
