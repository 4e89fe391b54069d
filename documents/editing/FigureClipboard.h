#pragma once
// What a vector layer's user-interface object offers when its figures can
// go through the clipboard. The format is the layer class's own.

#include <string_view>

namespace ovl {

class TLayeredContainer;

/// Identity of IFigureClipboard.
inline constexpr std::string_view IID_IFigureClipboard = "{2F1661F7-5AA7-41E4-8B87-65C6B0991202}";

class IFigureClipboard {
public:
    /// Whether the clipboard holds figures the layer can take.
    virtual bool CanPasteFigures() = 0;
    /// Copies the layer's selected figures; true on success.
    virtual bool CopyFigures() = 0;
    /// Inserts the clipboard's figures into the layer and selects them;
    /// true when any came in.
    virtual bool PasteFigures(TLayeredContainer& Container) = 0;

protected:
    ~IFigureClipboard() = default;
};

} // namespace ovl
