/*
 * Feeds the two font rows with items and carries picks back into them. The name row lists the
 * scalable families once, in its constructor, and finds its current item by text. The charset row
 * rebuilds its items when its font name changes and finds its current item by the charset value
 * attached to each one. EditChange stores a picked value and then calls Changed, while the setters
 * store and refresh without calling it themselves.
 */
#include "controls/inspector/PropertyFontRows.h"

#include "base/gui/ImageList.h"
#include "controls/inspector/Properties.h"
#include "controls/trees/SelectorGlyphs.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cstdlib>

namespace ovl {

const TPropertyClassInfo TCustomPropertyFontName::ClassInfo = {
    "TCustomPropertyFontName", &TPropertyIntComboCustom::ClassInfo, AbstractPropertyClass};
const TPropertyClassInfo TPropertyFontName::ClassInfo =
    MakePropertyClass<TPropertyFontName>("TPropertyFontName", &TCustomPropertyFontName::ClassInfo);
const TPropertyClassInfo TPropertyFontCharset::ClassInfo = MakePropertyClass<TPropertyFontCharset>(
    "TPropertyFontCharset", &TCustomPropertyFontName::ClassInfo);

namespace {

/// A charset an item stands for.
class CharsetItem : public TObject {
public:
    explicit CharsetItem(uint8_t charset) : Charset(charset) {}
    uint8_t Charset;
};

/// Kinds of scalable families (TrueType and the two OpenType kinds).
bool ScalableKind(int kind)
{
    return kind >= fkTrueType && kind <= 6;
}

} // namespace

// ---- font name

void TCustomPropertyFontName::SetFontName(const std::string& value)
{
    if (value == FFontName)
        return;
    FFontName = value;
    // The name has to be stored before this call, because the charset row's override reads
    // FFontName to build its list.
    FontNameChanged();
}

bool TCustomPropertyFontName::MergeWith(TProperty* other)
{
    if (!TPropertyIntComboCustom::MergeWith(other))
        return false;
    // Cleared directly, not through SetFontName, so FontNameChanged does not run and a charset row
    // is not relisted here. Once empty, the name differs from any non-empty one, so it stays empty
    // through further merges.
    if (FFontName != static_cast<TCustomPropertyFontName*>(other)->FFontName)
        FFontName.clear();
    return true;
}

void TCustomPropertyFontName::Assign(const TProperty* source)
{
    TPropertyIntComboCustom::Assign(source);
    if (auto* row = dynamic_cast<const TCustomPropertyFontName*>(source))
        FFontName = row->FFontName;
}

TPropertyFontName::TPropertyFontName(TProperties* owner) : TCustomPropertyFontName(owner)
{
    // The family's kind is kept as the item's image number, which DrawItemPicture later adds to
    // FontKindFirstImage.
    for (const TFontFamily& family : GetFontNames())
        if (ScalableKind(family.Kind))
            AddItem(family.Name, nullptr, family.Kind);
}

int TPropertyFontName::ItemIndex() const
{
    return FItems->IndexOf(FFontName);
}

void TPropertyFontName::DrawItemPicture(int index, TCanvas& canvas, const TRect& rect, bool enabled)
{
    if (index < 0 || index >= ItemCount())
        return;
    // Subtracting 8 centres a picture 16 pixels high: a rect from 20 to 40 has its middle at 30,
    // so the picture starts at 22. An item of kind 5 shows image 3464 + 5 = 3469.
    GetSmallImages().Draw(canvas, rect.Left, (rect.Top + rect.Bottom) / 2 - 8,
                          FontKindFirstImage + ItemImage(index), enabled);
}

void TPropertyFontName::DrawItemText(const TStrings& items, int index, TCanvas& canvas,
                                     const TRect& rect, bool transparent)
{
    // Only opaque drawing switches to the item's own face. The size becomes three quarters of the
    // rect height unless the current one is larger: a height of 20 gives 15, which replaces a size
    // of 8 but not one of 18. The abs lets a negative size compare by magnitude.
    if (!transparent && index >= 0 && index < items.Count()) {
        canvas.Font().SetName(items.Strings(index));
        canvas.Font().SetSize(
            std::max(std::abs(canvas.Font().Size()), int(Round(rect.Height() * 3 / 4.0))));
    }
    TCustomPropertyFontName::DrawItemText(items, index, canvas, rect, transparent);
}

void TPropertyFontName::EditChange(int index)
{
    // An index outside the list counts as an empty name. Picking the name already held reports
    // nothing; otherwise the name is stored before Changed, so that whatever reacts to the change
    // reads the new one.
    const std::string text = index >= 0 && index < ItemCount() ? ItemText(index) : std::string();
    if (text == FFontName)
        return;
    SetFontName(text);
    Changed(false);
}

// ---- charset

uint8_t TPropertyFontCharset::ItemCharset(int index) const
{
    if (index < 0 || index >= ItemCount())
        return 1;
    auto* item = dynamic_cast<const CharsetItem*>(ItemObject(index));
    // An item whose object is not a CharsetItem gives 1 as well, the same as an index outside the
    // list.
    return item ? item->Charset : 1;
}

void TPropertyFontCharset::SetFontCharset(uint8_t value)
{
    if (value == FFontCharset)
        return;
    // Stored before the refresh, since ItemIndex derives the selected item from this field.
    FFontCharset = value;
    if (FEdit)
        SyncEditor();
    else
        Invalidate();
}

int TPropertyFontCharset::ItemIndex() const
{
    // Tested before the search; otherwise a mixed row would fall through to 0 and show the first
    // charset as if the objects shared it.
    if (FFontCharset == MixedFontCharset)
        return -1;
    for (int i = 0; i < ItemCount(); ++i)
        if (ItemCharset(i) == FFontCharset)
            return i;
    // A charset the font does not offer shows as the first item, while FFontCharset keeps its
    // value. An empty list gives 0 too, which is why AsString checks ItemCount first.
    return 0;
}

std::string TPropertyFontCharset::AsString() const
{
    if (ItemCount() > 0)
        return ItemIndexText();
    std::string name;
    GetFontCharsetName(FFontName, FFontCharset, name);
    return name;
}

void TPropertyFontCharset::FontNameChanged()
{
    // FFontCharset is left alone: ItemIndex looks it up by value in the new list. The shared
    // pointers give the items ownership of their charset objects.
    Clear();
    std::vector<TFontCharset> charsets;
    GetFontCharsets(FFontName, &charsets);
    for (const TFontCharset& charset : charsets)
        AddOwnedItem(charset.Name, std::make_shared<CharsetItem>(charset.Charset));
    Invalidate();
}

void TPropertyFontCharset::EditChange(int index)
{
    // No selection (-1) is read as item 0. With an empty list that index is outside too, so the
    // charset becomes 1.
    const uint8_t charset = ItemCharset(index < 0 ? 0 : index);
    if (charset == FFontCharset)
        return;
    FFontCharset = charset;
    Changed(false);
}

bool TPropertyFontCharset::MergeWith(TProperty* other)
{
    if (!TCustomPropertyFontName::MergeWith(other))
        return false;
    // The mixed value persists through later merges: charsets 0, 1 and 0 give 254 after the second
    // row, and 254 still differs from the third row's 0.
    if (FFontCharset != static_cast<TPropertyFontCharset*>(other)->FFontCharset)
        FFontCharset = MixedFontCharset;
    return true;
}

void TPropertyFontCharset::Assign(const TProperty* source)
{
    TCustomPropertyFontName::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyFontCharset*>(source))
        SetFontCharset(row->FFontCharset);
}

// ---- builder

TPropertyFontName* TProperties::AddFontName(const std::string& name, const std::string& fontName,
                                            std::initializer_list<int32_t> ids, TPropertyClass cls,
                                            int index)
{
    TPropertyFontName* row = AddOf<TPropertyFontName>(cls, name, ids, index);
    row->SetFontName(fontName);
    return row;
}

TPropertyFontCharset* TProperties::AddFontCharset(const std::string& name,
                                                  const std::string& fontName, uint8_t charset,
                                                  std::initializer_list<int32_t> ids,
                                                  TPropertyClass cls, int index)
{
    TPropertyFontCharset* row = AddOf<TPropertyFontCharset>(cls, name, ids, index);
    row->SetFontName(fontName);
    // SetFontName returns early when the name equals the stored one, as with an empty name on a
    // new row, and then nothing has listed the charsets yet.
    if (row->ItemCount() == 0)
        row->FontNameChanged();
    row->SetFontCharset(charset);
    return row;
}

} // namespace ovl
