// Point sign styles from untrusted bytes: the compact form, with or without
// the kind byte, and the stored form in a binary property stream (also the
// older flat keys). A refused compact form leaves the style as it was; what
// is read must write and read back to the same bytes.

#include "base/streams/PropertyStreamBinary.h"
#include "exfonts/topo/TopoSymbolStyleAux.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"

#include <memory>
#include <vector>

namespace ovl::fuzz {

namespace {

std::unique_ptr<TTopoSymbolStyle> NewStyle(bool WithKind)
{
    if (WithKind)
        return std::make_unique<TTopoSymbolStyleAux>(nullptr, nullptr);
    return std::make_unique<TTopoSymbolStyle>(nullptr, nullptr);
}

std::vector<std::uint8_t> Compact(const TTopoSymbolStyle& Style)
{
    TBytesStream S;
    Style.SaveToStream(S);
    return S.Bytes();
}

void ReadCompact(TFuzzInput Record, bool WithKind)
{
    auto Style = NewStyle(WithKind);
    Style->SetStyle(MakeTopoSignCode(2, 3), 0x123456, 0.5, 75);
    const std::vector<std::uint8_t> Before = Compact(*Style);
    TBytesStream In(std::vector<std::uint8_t>(Record.begin(), Record.end()));
    try {
        Style->LoadFromStream(In);
    } catch (const Exception&) {
        FuzzCheck(Compact(*Style) == Before, "a refused compact form changed the style");
        throw;
    }
    const std::vector<std::uint8_t> Written = Compact(*Style);
    auto Again = NewStyle(WithKind);
    TBytesStream Back(Written);
    Again->LoadFromStream(Back);
    FuzzCheck(Back.Position() == static_cast<std::int64_t>(Written.size()),
              "a compact form written is not read to its end");
    FuzzCheck(Compact(*Again) == Written, "a compact form does not read back as written");
}

void ReadStored(TFuzzInput Record, bool WithKind, bool InDirectory)
{
    TBytesStream Bytes(std::vector<std::uint8_t>(Record.begin(), Record.end()));
    TPropertyStreamBinary Stream(BorrowStream(Bytes), "");
    auto Style = NewStyle(WithKind);
    Style->LoadFrom(Stream, InDirectory ? "Node" : "");
    const std::vector<std::uint8_t> Written = Compact(*Style);
    auto Again = NewStyle(WithKind);
    TBytesStream Back(Written);
    Again->LoadFromStream(Back);
    FuzzCheck(Compact(*Again) == Written, "a stored style does not read back as written");
}

} // namespace

// An input: a byte whose bit 0 chooses a style with a kind, bit 1 the stored
// form instead of the compact one and bit 2 a directory for it; then the
// bytes.
void FuzzTopoSymbolStyle(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const std::uint8_t Choice = Bytes.TakeByte();
    const bool WithKind = (Choice & 1) != 0;
    if ((Choice & 2) == 0)
        ReadCompact(Bytes.Rest(), WithKind);
    else
        ReadStored(Bytes.Rest(), WithKind, (Choice & 4) != 0);
}

void SeedTopoSymbolStyle(TFuzzSeeds& Seeds)
{
    for (bool WithKind : {false, true}) {
        auto Style = NewStyle(WithKind);
        Style->SetStyle(MakeTopoSignCode(3, 5), 0x00FF00, 1.25, 250);
        Style->SetColors(2, 0x0000FF);
        const std::uint8_t Kind = WithKind ? 1 : 0;
        Seeds.Add(WithKind ? "compact-kind" : "compact", Tagged(Kind, Compact(*Style)));
        for (bool InDirectory : {false, true}) {
            TBytesStream Bytes;
            {
                TPropertyStreamBinary Stream(BorrowStream(Bytes), "");
                Style->SaveTo(Stream, InDirectory ? "Node" : "");
                Stream.CloseAll();
            }
            Seeds.Add(
                std::string("stored") + (WithKind ? "-kind" : "") + (InDirectory ? "-dir" : ""),
                Tagged(static_cast<std::uint8_t>(Kind | 2 | (InDirectory ? 4 : 0)), Bytes.Bytes()));
        }
    }
    // The older flat keys, read when the directory is missing.
    TBytesStream Old;
    {
        TPropertyStreamBinary Stream(BorrowStream(Old), "");
        Stream.WriteInteger("CCode", 3, -1);
        Stream.WriteInteger("CState", 1, -1);
        Stream.WriteInteger("CCOlor", 255, 0);
        Stream.WriteDouble("AChar", 0.5, 0);
        Stream.WriteInteger("PChar", 20, 0);
        Stream.CloseAll();
    }
    Seeds.Add("stored-flat", Tagged(1 | 2 | 4, Old.Bytes()));
}

} // namespace ovl::fuzz
