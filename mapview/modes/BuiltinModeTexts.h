#pragma once
// What the built-in interaction modes of the map view share: their
// descriptions for buttons and menus from one row of texts, and the view a
// mode belongs to.

#include "controls/ContainerModes.h"

#include <memory>
#include <string>

namespace ovl {

class TCustomContainer;

/// The texts and the image of one built-in mode.
struct TBuiltinModeTexts {
    const char* Caption;
    const char* Hint;
    const char* Description;
    /// An index into the standard image list.
    TImageIndex ImageIndex;
    /// The shortcut as text ("Alt+I"), read by TextToShortCut.
    const char* ShortCut;
};

/// Fills the outputs of GetModeDefinition from texts; enabled is left as
/// the caller has it.
void DescribeBuiltinMode(const TBuiltinModeTexts& texts, std::string& caption,
                         std::string& description, std::string& hint, TImageIndex& imageIndex,
                         TShortCut& shortCut);

/// The one class reference of a built-in mode class TMode (whose Class()
/// answers it), named name.
template <class TMode> const TContainerModeClass& BuiltinModeClass(const char* name)
{
    static const TContainerModeClass cls(
        name, [](TModeContainer* view, void* data) -> std::unique_ptr<TContainerModeHandler> {
            return std::make_unique<TMode>(TMode::Class(), view, data);
        });
    return cls;
}

/// The map view a mode belongs to; null for a mode made only to be asked
/// or one of another kind of container.
TCustomContainer* ModeView(const TContainerModeHandler& mode);

} // namespace ovl
