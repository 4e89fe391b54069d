/*
 * Answers the type name of folder layers as a fixed caption.
 */
#include "documents/view/FolderLayerGui.h"

namespace ovl {

std::string TFolderLayerGui::LayerType() const
{
    return "папка слоёв";
}

} // namespace ovl
