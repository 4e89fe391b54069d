#pragma once
// What a vector layer's user-interface object offers when figures can be
// read from a block file into the layer.

#include <string_view>

namespace ovl {

/// Identity of IFigureBlockLoader.
inline constexpr std::string_view IID_IFigureBlockLoader = "{BF7BB955-6BC0-4F63-96CF-35E7D0ED34C4}";

class IFigureBlockLoader {
public:
    /// Asks for a file, inserts its figures into the layer and selects them.
    virtual void LoadBlock() = 0;

protected:
    ~IFigureBlockLoader() = default;
};

} // namespace ovl
