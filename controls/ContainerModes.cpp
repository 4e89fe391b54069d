/*
 * Gives the neutral answers of a mode handler that overrides nothing, and builds the convenience
 * calls on top of the virtual hooks. The caption, hint, image and similar getters run
 * GetModeDefinition afresh on each call and keep one output, so they follow an override whose
 * answers change. Glyphs come from DrawSubModeExample, popup items from AddPopupVerbs, and their
 * clicks go back to ExecutePopupVerb. Calls that reach for the map view test Container() first,
 * because a handler can exist without one.
 */
#include "controls/ContainerModes.h"

#include "base/gui/Cursors.h"
#include "controls/BarUtils.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/ui/BarItems.h"

namespace ovl {

namespace {

/// The colour a sub-mode sample is drawn over and that becomes transparent.
constexpr TColor SubModeGlyphBackground = 0xFF00FF;

/// All outputs of a mode's definition.
struct TModeDefinitionOutputs {
    std::string Caption;
    std::string Description;
    std::string Hint;
    TImageIndex ImageIndex = -1;
    bool Enabled = false;
    TShortCut ShortCut = 0;
};

// The call is virtual, so a derived mode's answers arrive here. An override that leaves an output
// unset yields the initial value of the struct, such as image -1 or disabled, and not the base's
// 361 and enabled.
TModeDefinitionOutputs ModeDefinitionOf(TContainerModeHandler& handler)
{
    TModeDefinitionOutputs d;
    handler.GetModeDefinition(d.Caption, d.Description, d.Hint, d.ImageIndex, d.Enabled,
                              d.ShortCut);
    return d;
}

} // namespace

int TContainerModeHandler::GetCursor(TShiftState, int, int)
{
    return crDefault;
}

void TContainerModeHandler::MouseMove(TShiftState, int, int) {}

void TContainerModeHandler::GetModeDefinition(std::string& caption, std::string& description,
                                              std::string& hint, TImageIndex& imageIndex,
                                              bool& enabled, TShortCut& shortCut)
{
    caption.clear();
    description.clear();
    hint.clear();
    imageIndex = DefaultModeImage;
    enabled = true;
    shortCut = 0;
}

int TContainerModeHandler::GetSubModeGroupNumber()
{
    return 0;
}

void TContainerModeHandler::GetSubModeGroupDefinition(int, std::string& groupName, int& itemNumber,
                                                      TImageIndex& imageIndex)
{
    groupName.clear();
    itemNumber = 0;
    imageIndex = -1;
}

void TContainerModeHandler::GetSubModeDefinition(int, int, std::string& caption,
                                                 TImageIndex& imageIndex, bool& enabled,
                                                 TShortCut& shortCut)
{
    caption.clear();
    imageIndex = DefaultModeImage;
    enabled = true;
    shortCut = 0;
}

std::string TContainerModeHandler::GetIdString()
{
    // The empty test is needed because substr(1) throws on an empty string. A class named
    // "TPanMode" would give "PanMode".
    const std::string& name = FClass->ClassName();
    return name.empty() ? name : name.substr(1);
}

void TContainerModeHandler::WndProc(QEvent*, bool& handled)
{
    handled = false;
}

void TContainerModeHandler::MouseDown(TMouseButton, TShiftState, int, int, bool& handled)
{
    handled = false;
}

void TContainerModeHandler::MouseUp(TMouseButton, TShiftState, int, int, bool& handled)
{
    handled = false;
}

void TContainerModeHandler::MouseWheel(TShiftState, TPoint, bool, bool& handled)
{
    handled = false;
}

void TContainerModeHandler::KeyDown(int& key, TShiftState)
{
    // The key itself is left unchanged. An override that still wants Escape to leave the mode must
    // call this base version.
    if (key == VkEscape && Container())
        Container()->SelectDefaultMode(false);
}

void TContainerModeHandler::BeforeMenuPopup(int, int, TBarPopupMenu*, TBarContainerItem*,
                                            bool& handled)
{
    handled = false;
}

std::string TContainerModeHandler::GetModeCaption()
{
    return ModeDefinitionOf(*this).Caption;
}

std::string TContainerModeHandler::GetModeDescription()
{
    return ModeDefinitionOf(*this).Description;
}

std::string TContainerModeHandler::GetModeHint()
{
    return ModeDefinitionOf(*this).Hint;
}

TImageIndex TContainerModeHandler::GetModeImageIndex()
{
    return ModeDefinitionOf(*this).ImageIndex;
}

bool TContainerModeHandler::GetModeEnabled()
{
    return ModeDefinitionOf(*this).Enabled;
}

TShortCut TContainerModeHandler::GetModeShortCut()
{
    return ModeDefinitionOf(*this).ShortCut;
}

bool TContainerModeHandler::IsActive() const
{
    // A handler without a map view is never active.
    return Container() && Container()->ActiveMode() == this;
}

bool TContainerModeHandler::HasSubModes()
{
    return GetSubModeGroupNumber() > 0;
}

bool TContainerModeHandler::MakeSubModeGlyph(int subModeGroup, int subModeIndex, TBarItem& barItem,
                                             bool large)
{
    if (!IsSubModeOwnerDraw()) {
        // Only the glyph is cleared; the item's image index stays as the caller set it.
        barItem.SetGlyph(nullptr);
        return false;
    }
    const int side = large ? 32 : 16;
    TBitmap glyph(side, side, pf32bit);
    TCanvas& canvas = glyph.Canvas();
    // The whole square is filled first, so any pixel the sample leaves alone can be recognised
    // afterwards by its colour.
    canvas.Brush().SetColor(SubModeGlyphBackground);
    canvas.Brush().SetStyle(bsSolid);
    TRect r{0, 0, side, side};
    canvas.FillRect(r);
    DrawSubModeExample(subModeGroup, subModeIndex, canvas, r);
    // Must come after the drawing, since it judges the finished pixels. Only exact fuchsia turns
    // transparent: a sample that uses that colour itself gets holes, and an edge blended with it
    // stays opaque with a fuchsia tint.
    SetBitmapAlphaByColor(&glyph, SubModeGlyphBackground);
    barItem.SetGlyph(&glyph);
    barItem.SetImageIndex(-1);
    return true;
}

void TContainerModeHandler::FillUpPopupItems(TBarContainerItem& items)
{
    TVerbs verbs;
    AddPopupVerbs(verbs);
    // The click handler holds a bare this, so the handler must outlive any click on these items.
    // The ids are read from the clicked button, as the local verbs list ends with this call; a
    // sender of another type is ignored.
    verbs.PrepareBarMenu(&items, [this](TObject* sender) {
        if (auto* button = dynamic_cast<TVerbBarButton*>(sender)) {
            ExecutePopupVerb(button->Ids);
            if (Container())
                Container()->RefreshView();
        }
    });
}

} // namespace ovl
