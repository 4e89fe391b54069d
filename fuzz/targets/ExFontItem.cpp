// Extended font items from untrusted bytes: an item record of any version
// for a font of each type, or a figure list record of any version. What is
// read must write, and read back to the same bytes; an item kept as its
// record must write what it writes decoded, and a record must be read to
// the same end when more bytes follow it.

#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/FigureTypes.h"
#include "exfonts/figures/Figures.h"
#include "exfonts/fonts/CustomExFontItem.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "fuzz/support/ExFontSamples.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"

#include <array>
#include <memory>
#include <vector>

namespace ovl::fuzz {

namespace {

std::vector<std::uint8_t> SaveItem(TCustomExFontItem& Item)
{
    TBytesStream S;
    Item.SaveToStream(S);
    return S.Bytes();
}

std::vector<std::uint8_t> SaveList(TFigures& List)
{
    TBytesStream S;
    List.SaveToStream(S);
    return S.Bytes();
}

void ReadItem(TFuzzInput Record, std::int32_t FontType)
{
    TCustomExFontItem Item;
    TBytesStream In(std::vector<std::uint8_t>(Record.begin(), Record.end()));
    Item.LoadFromStream(In, FontType);
    const std::int64_t End = In.Position();
    const std::vector<std::uint8_t> Written = SaveItem(Item);
    // An item kept as its record writes what the same item decoded writes.
    FuzzCheck(Item.ScaleCount() >= 1, "an item read has no scale");
    FuzzCheck(SaveItem(Item) == Written, "an untouched item does not write as it decodes");
    TCustomExFontItem Whole;
    TBytesStream Longer(std::vector<std::uint8_t>(
        Record.begin(), Record.begin() + static_cast<std::ptrdiff_t>(End)));
    Longer.SetPosition(Longer.Size());
    Longer.WriteBuffer(Written.data(), static_cast<std::int64_t>(Written.size()));
    Longer.SetPosition(0);
    Whole.LoadFromStream(Longer, FontType);
    FuzzCheck(Longer.Position() == End, "an item record followed by more is not read to its end");
    TCustomExFontItem Again;
    TBytesStream Back(Written);
    Again.LoadFromStream(Back, FontType);
    FuzzCheck(Back.Position() == static_cast<std::int64_t>(Written.size()),
              "an item record written is not read to its end");
    FuzzCheck(SaveItem(Again) == Written, "an item record does not read back as written");
}

void ReadList(TFuzzInput Record, std::int32_t Version)
{
    auto State = NewState(ExFontTypeSymbols, nullptr);
    TFigures& List = static_cast<TSymbol&>(*State).Figures();
    TBytesStream In(std::vector<std::uint8_t>(Record.begin(), Record.end()));
    List.LoadFromStream(In, Version);
    const std::vector<std::uint8_t> Written = SaveList(List);
    auto Other = NewState(ExFontTypeSymbols, nullptr);
    TFigures& Again = static_cast<TSymbol&>(*Other).Figures();
    TBytesStream Back(Written);
    Again.LoadFromStream(Back, CurrentItemVersion);
    FuzzCheck(SaveList(Again) == Written, "a figure list does not read back as written");
}

} // namespace

// An input: a byte whose low bit chooses an item record (the font type from
// the next bits) or a figure list (the item version from the next bits),
// then the record.
void FuzzExFontItem(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const std::uint8_t Choice = Bytes.TakeByte();
    if ((Choice & 1) == 0)
        ReadItem(Bytes.Rest(), ExFontTypes[(Choice >> 1) % ExFontTypes.size()]);
    else
        ReadList(Bytes.Rest(), 1 + (Choice >> 1) % CurrentItemVersion);
}

void SeedExFontItem(TFuzzSeeds& Seeds)
{
    for (std::size_t T = 0; T < ExFontTypes.size(); ++T) {
        TCustomExFontItem Item;
        Item.SetDescription("Знак");
        Item.AddNew(ExFontTypes[T], "a", 0);
        Item.AddNew(ExFontTypes[T], "b", 1);
        Item.AddNewScale(ExFontTypes[T], 2.5);
        if (ExFontTypes[T] == ExFontTypeSymbols)
            AddEveryFigure(static_cast<TSymbol&>(Item.GetItems(0, 0)).Figures());
        else if (ExFontTypes[T] == ExFontTypeLines)
            AddEveryFigure(static_cast<TLine&>(Item.GetItems(0, 1)).PeriodFigures());
        Seeds.Add("item-type" + std::to_string(ExFontTypes[T]),
                  Tagged(static_cast<std::uint8_t>(T << 1), SaveItem(Item)));
    }
    auto State = NewState(ExFontTypeSymbols, nullptr);
    TFigures& List = static_cast<TSymbol&>(*State).Figures();
    AddEveryFigure(List);
    Seeds.Add("list-current", Tagged(static_cast<std::uint8_t>(((CurrentItemVersion - 1) << 1) | 1),
                                     SaveList(List)));
}

} // namespace ovl::fuzz
