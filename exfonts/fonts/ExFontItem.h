#pragma once
// A font item that knows the font it belongs to.

#include "exfonts/fonts/CustomExFontItem.h"

#include <cstdint>
#include <memory>

namespace ovl {

/// The handle of an extended font: its index in the font manager's list,
/// or one of the built-in sets and NoExFont.
using HExFont = std::int32_t;
/// The handle that names no font; free items carry it.
inline constexpr HExFont NoExFont = -10;

/// An item of a font (or a free one, carrying NoExFont, until a font takes
/// it).
class TExFontItem : public TCustomExFontItem {
public:
    /// A new item as TCustomExFontItem makes it, of the font `AExfont`.
    explicit TExFontItem(HExFont AExfont) : FExfont(AExfont) {}

    /// Reads an item record for a font of `ExFontType`. Raises as
    /// TCustomExFontItem::LoadFromStream; nothing is kept then.
    static std::unique_ptr<TExFontItem> CreateFromStream(HExFont AExfont, TStream& S,
                                                         std::int32_t ExFontType);
    /// An equal item made through the record form, free (NoExFont) until a
    /// font takes it. Brings the caps of `AExFontItem` up to date as writing
    /// does.
    static std::unique_ptr<TExFontItem> CreateCopy(TCustomExFontItem& AExFontItem,
                                                   std::int32_t ExFontType);

    /// The font the item belongs to.
    HExFont Exfont() const { return FExfont; }
    void SetExfont(HExFont Value) { FExfont = Value; }
    /// The CheckCanModify of the font Exfont names; true while it names none
    /// (a free copy, or a built-in set, which has no file to change).
    bool CheckCanModify(ExFontManager& Manager) const override;

private:
    HExFont FExfont;
};

} // namespace ovl
