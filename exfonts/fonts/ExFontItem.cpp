/*
 * Builds font items from their stored records and passes the question of edit permission on to the
 * owning font, found through its handle.
 */
#include "exfonts/fonts/ExFontItem.h"

#include "exfonts/fonts/ExFontManager.h"
#include "platform/io/MemoryStream.h"

namespace ovl {

std::unique_ptr<TExFontItem> TExFontItem::CreateFromStream(HExFont AExfont, TStream& S,
                                                           std::int32_t ExFontType)
{
    auto item = std::make_unique<TExFontItem>(AExfont);
    item->LoadFromStream(S, ExFontType);
    return item;
}

std::unique_ptr<TExFontItem> TExFontItem::CreateCopy(TCustomExFontItem& AExFontItem,
                                                     std::int32_t ExFontType)
{
    TBytesStream s;
    AExFontItem.SaveToStream(s);
    // Saving leaves the position behind the record, so reading must start again from 0.
    s.SetPosition(0);
    return CreateFromStream(NoExFont, s, ExFontType);
}

bool TExFontItem::CheckCanModify(ExFontManager& Manager) const
{
    TExFont* font = Manager.GetExFontPointer(FExfont);
    // Asking the font may open its password dialog or show an error box.
    return font == nullptr || font->CheckCanModify();
}

} // namespace ovl
