// Fill styles from untrusted bytes: the compact form of both versions, and
// the stored form in a binary property stream (also the older flat keys).

#include "exfonts/topo/TopoFillStyle.h"

#include "fuzz/support/StyleForms.h"

#include <memory>

namespace ovl::fuzz {

namespace topo_fill_style_target {

std::unique_ptr<TTopoFillStyle> MadeFill()
{
    auto Style = std::make_unique<TTopoFillStyle>(nullptr, nullptr);
    Style->SetSignOverSolidStyle(MakeTopoSignCode(2, 3), 0x123456, 0x654321, 75);
    Style->SetOffset({1.5, -2});
    return Style;
}

void SaveFill(const TTopoFillStyle& Style, TStream& S)
{
    Style.SaveToStream(S);
}

void LoadFill(TTopoFillStyle& Style, TStream& S)
{
    Style.LoadFromStream(S);
}

} // namespace topo_fill_style_target

// An input: a byte whose bit 0 chooses the stored form instead of the
// compact one and bit 1 a directory for it; then the bytes.
void FuzzTopoFillStyle(TFuzzInput Data)
{
    using namespace topo_fill_style_target;
    TFuzzBytes Bytes(Data);
    const std::uint8_t Choice = Bytes.TakeByte();
    if ((Choice & 1) == 0) {
        CheckCompactForm(Bytes.Rest(), MadeFill, SaveFill, LoadFill);
        return;
    }
    const std::string Dir = (Choice & 2) != 0 ? "Fill" : "";
    CheckStoredForm(Bytes.Rest(), MadeFill, SaveFill, LoadFill,
                    [&](TTopoFillStyle& Style, TPropertyStream& S) { Style.LoadFrom(S, Dir); });
}

void SeedTopoFillStyle(TFuzzSeeds& Seeds)
{
    using namespace topo_fill_style_target;
    TTopoFillStyle Style(nullptr, nullptr);
    Style.SetSignStyle(MakeTopoSignCode(3, 5), 0x00FF00, 250);
    Style.SetOffset({0.25, 4});
    const std::vector<std::uint8_t> Compact = CompactBytes(Style, SaveFill);
    Seeds.Add("compact", TaggedBytes(0, Compact));
    // Version 1: no offset.
    std::vector<std::uint8_t> Version1(Compact.begin(), Compact.end() - 16);
    Version1[0] = 1;
    Seeds.Add("compact-v1", TaggedBytes(0, Version1));
    for (const bool InDirectory : {false, true})
        Seeds.Add(InDirectory ? "stored-dir" : "stored",
                  TaggedBytes(InDirectory ? 3 : 1, StoredBytes([&](TPropertyStream& S) {
                                  Style.SaveTo(S, InDirectory ? "Fill" : "");
                              })));
    Seeds.Add("stored-flat", TaggedBytes(3, StoredBytes([](TPropertyStream& S) {
                                             S.WriteInteger("FCode", 2, -1);
                                             S.WriteInteger("FState", 0, -1);
                                             S.WriteBoolean("TranspEx2", true, false);
                                             S.WriteInteger("BColor", 255, 0);
                                             S.WriteInteger("FColor", 0, 0xC0C0C0);
                                             S.WriteInteger("PFill", 50, 0);
                                         })));
}

} // namespace ovl::fuzz
