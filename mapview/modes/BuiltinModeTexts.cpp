/*
 * Copies a built-in mode's constant texts into the outputs of a mode definition, parsing the
 * shortcut text on the way, and finds a mode's map view by a checked downcast of its container.
 */
#include "mapview/modes/BuiltinModeTexts.h"

#include "mapview/view/CustomContainer.h"
#include "platform/rtl/ShortCut.h"

namespace ovl {

void DescribeBuiltinMode(const TBuiltinModeTexts& texts, std::string& caption,
                         std::string& description, std::string& hint, TImageIndex& imageIndex,
                         TShortCut& shortCut)
{
    caption = texts.Caption;
    description = texts.Description;
    hint = texts.Hint;
    imageIndex = texts.ImageIndex;
    shortCut = TextToShortCut(texts.ShortCut);
}

TCustomContainer* ModeView(const TContainerModeHandler& mode)
{
    return dynamic_cast<TCustomContainer*>(mode.Container());
}

} // namespace ovl
