/*
 * Gives folder layers the type name shown for them, in Russian.
 */
#include "documents/editing/FolderLayerGui.h"

namespace ovl {

std::string TFolderLayerGui::LayerType() const
{
    return "папка слоёв";
}

} // namespace ovl
