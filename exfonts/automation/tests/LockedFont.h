#pragma once
// A font locked with the password "ключ", read by a font manager as a
// document's font block, for the tests of the edit lock through twins.

#include "base/streams/StreamHelpers.h"
#include "exfonts/fonts/ExFontManager.h"
#include "platform/io/MemoryStream.h"

#include <functional>
#include <memory>

namespace ovl::test {

/// Loads into Manager a font of FontType named "Замок" whose slot 0 holds an
/// item with one state "Знак", after Fill saw the item; the font's handle
/// is listed and its lock is on.
inline TExFont& LoadLockedFont(ExFontManager& Manager, std::int32_t FontType,
                               const std::function<void(TExFontItem&)>& Fill)
{
    TExFont Source;
    TExFontCaps Caps;
    Caps.ExFontType = FontType;
    Source.SetCaps(Caps);
    Source.SetDescription("Замок");
    auto Sign = std::make_unique<TExFontItem>(NoExFont);
    Sign->AddNew(FontType, "Знак", 0);
    Fill(*Sign);
    Source.SetItem(0, std::move(Sign));
    Source.SetPassword("ключ");
    TBytesStream File;
    Source.SaveToStream(File);
    TBytesStream Block;
    WriteStreamInteger(Block, static_cast<std::int32_t>(File.Size()));
    Block.WriteBuffer(File.Bytes().data(), File.Size());
    Block.SetPosition(0);
    return *Manager.LoadFontFromStream(Block, true);
}

} // namespace ovl::test
