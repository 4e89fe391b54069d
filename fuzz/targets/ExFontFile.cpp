// Extended font files from untrusted bytes: files handed over by users, and
// fonts carried inside documents. A font that reads must write, and read
// back to the same bytes; one that does not read loads nothing.

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/FigureTypes.h"
#include "exfonts/fonts/ExFont.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "fuzz/support/ExFontSamples.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ovl::fuzz {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes SaveFont(TExFont& Font)
{
    TBytesStream S;
    Font.SaveToStream(S);
    return S.Bytes();
}

/// Puts the right size and checksum into a file, so that the fuzzer reaches
/// the readers behind the header's checks.
void Seal(Bytes& File)
{
    if (File.size() < ExFontSummedOffset)
        return;
    const auto Put = [&File](std::size_t At, std::uint32_t Value) {
        for (int i = 0; i < 4; ++i)
            File[At + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(Value >> (8 * i));
    };
    Put(54, static_cast<std::uint32_t>(File.size()));
    Put(62, static_cast<std::uint32_t>(ExFontChecksum(File.data() + ExFontSummedOffset,
                                                      File.size() - ExFontSummedOffset)));
}

void ReadFile(const Bytes& File)
{
    TExFont Font;
    TBytesStream In(File);
    try {
        Font.LoadFromStream(In);
    } catch (const Exception&) {
        FuzzCheck(Font.Count() == 0 && Font.Password().empty(), "a refused font loaded items");
        throw;
    }
    const Bytes Written = SaveFont(Font);
    TExFont Again;
    TBytesStream Back(Written);
    Again.LoadFromStream(Back);
    FuzzCheck(Again.Count() == Font.Count(), "a font written reads back another slot count");
    FuzzCheck(SaveFont(Again) == Written, "a font does not read back as written");
}

void ReadDocumentBlock(const Bytes& Block)
{
    ExFontManager Manager;
    Manager.AddNew()->SetDescription("Шрифт");
    TBytesStream In(Block);
    try {
        TExFont* Font = Manager.LoadFontFromStream(In, true);
        FuzzCheck(Font == Manager.GetExFontPointer(1), "a document font is not the last one");
        FuzzCheck(Manager.GetExFontHandle(Font->Description(), 1, 0) == 1 ||
                      Font->Description() == "Шрифт",
                  "a document font's name is not its own");
    } catch (const Exception&) {
        FuzzCheck(Manager.Count() == 1, "a refused document font was listed");
        throw;
    }
}

// One figure of every kind with a body, appended to `List`.
std::unique_ptr<TExFont> SeedFont(std::int32_t FontType)
{
    auto Font = std::make_unique<TExFont>();
    TExFontCaps Caps;
    Caps.ExFontType = FontType;
    Font->SetCaps(Caps);
    Font->SetDescription("Шрифт");
    Font->SetPassword("ключ");
    for (int Slot = 0; Slot < 3; ++Slot) {
        if (Slot == 1) {
            Font->SetItem(Slot, nullptr);
            continue;
        }
        auto Item = std::make_unique<TExFontItem>(NoExFont);
        Item->SetDescription("Знак");
        Item->AddNew(FontType, "a", 0);
        TCustomSymbol& State = Item->GetItems(0, 0);
        if (auto* Symbol = dynamic_cast<TSymbol*>(&State))
            AddEveryFigure(Symbol->Figures());
        else if (auto* Line = dynamic_cast<TLine*>(&State))
            AddEveryFigure(Line->PeriodFigures());
        else if (auto* Polygon = dynamic_cast<TPolygon*>(&State))
            AddEveryFigure(Polygon->Figures());
        Font->SetItem(Slot, std::move(Item));
    }
    return Font;
}

} // namespace

// An input: an option byte (bit 0: a document block, else a file; bit 1: the
// file's size and checksum are made right first), then the bytes.
void FuzzExFontFile(TFuzzInput Data)
{
    TFuzzBytes In(Data);
    const std::uint8_t Options = In.TakeByte();
    Bytes File(In.Rest().begin(), In.Rest().end());
    const bool Block = (Options & 1) != 0;
    if ((Options & 2) != 0) {
        // The block's length stays as the input gives it.
        if (Block && File.size() >= 4) {
            Bytes Body(File.begin() + 4, File.end());
            Seal(Body);
            std::copy(Body.begin(), Body.end(), File.begin() + 4);
        } else if (!Block) {
            Seal(File);
        }
    }
    if (Block)
        ReadDocumentBlock(File);
    else
        ReadFile(File);
}

void SeedExFontFile(TFuzzSeeds& Seeds)
{
    for (std::int32_t Type : ExFontTypes) {
        const Bytes File = SaveFont(*SeedFont(Type));
        Seeds.Add("file-type" + std::to_string(Type), Tagged(0, File));
        TBytesStream Block;
        WriteStreamInteger(Block, static_cast<std::int32_t>(File.size()));
        Block.WriteBuffer(File.data(), static_cast<std::int64_t>(File.size()));
        Seeds.Add("block-type" + std::to_string(Type), Tagged(1, Block.Bytes()));
    }
}

} // namespace ovl::fuzz
