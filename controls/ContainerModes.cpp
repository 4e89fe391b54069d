#include "controls/ContainerModes.h"

namespace ovl {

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

} // namespace ovl
