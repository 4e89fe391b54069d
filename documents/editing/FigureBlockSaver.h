#pragma once
// What a vector layer's user-interface object offers when its selected
// figures can be written to a block file. The format and the file dialog
// are the layer class's own.

#include <string_view>

namespace ovl {

/// Identity of IFigureBlockSaver.
inline constexpr std::string_view IID_IFigureBlockSaver = "{4D2DED34-F3F9-447D-BAA2-2F9AD063728C}";

class IFigureBlockSaver {
public:
    /// Asks for a file and writes the selected figures to it.
    virtual void SaveBlock() = 0;

protected:
    ~IFigureBlockSaver() = default;
};

} // namespace ovl
