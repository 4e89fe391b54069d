// Line styles from untrusted bytes: the compact form, and the stored form
// in a binary property stream (also the older flat keys).

#include "exfonts/topo/TopoLineStyle.h"

#include "fuzz/support/StyleForms.h"

#include <memory>

namespace ovl::fuzz {

namespace topo_line_style_target {

std::unique_ptr<TTopoLineStyle> MadeLine()
{
    auto Style = std::make_unique<TTopoLineStyle>(nullptr, nullptr);
    Style->SetStyle(tlkSign, MakeTopoSignCode(2, 3), 0x123456, 0.7, 75);
    return Style;
}

void SaveLine(const TTopoLineStyle& Style, TStream& S)
{
    Style.SaveToStream(S);
}

void LoadLine(TTopoLineStyle& Style, TStream& S)
{
    Style.LoadFromStream(S);
}

} // namespace topo_line_style_target

// An input: a byte whose bit 0 chooses the stored form instead of the
// compact one and bit 1 a directory for it; then the bytes.
void FuzzTopoLineStyle(TFuzzInput Data)
{
    using namespace topo_line_style_target;
    TFuzzBytes Bytes(Data);
    const std::uint8_t Choice = Bytes.TakeByte();
    if ((Choice & 1) == 0) {
        CheckCompactForm(Bytes.Rest(), MadeLine, SaveLine, LoadLine);
        return;
    }
    const std::string Dir = (Choice & 2) != 0 ? "Line" : "";
    CheckStoredForm(Bytes.Rest(), MadeLine, SaveLine, LoadLine,
                    [&](TTopoLineStyle& Style, TPropertyStream& S) { Style.LoadFrom(S, Dir); });
}

void SeedTopoLineStyle(TFuzzSeeds& Seeds)
{
    using namespace topo_line_style_target;
    TTopoLineStyle Style(nullptr, nullptr);
    Style.SetStyle(tlkSign, MakeTopoSignCode(3, 5), 0x00FF00, 1.25, 250);
    Style.SetColors(2, 0x0000FF);
    Style.SetDrawBySegments(true);
    Seeds.Add("compact", TaggedBytes(0, CompactBytes(Style, SaveLine)));
    for (const bool InDirectory : {false, true})
        Seeds.Add(InDirectory ? "stored-dir" : "stored",
                  TaggedBytes(InDirectory ? 3 : 1, StoredBytes([&](TPropertyStream& S) {
                                  Style.SaveTo(S, InDirectory ? "Line" : "");
                              })));
    Seeds.Add("stored-flat", TaggedBytes(3, StoredBytes([](TPropertyStream& S) {
                                             S.WriteInteger("LCode", 3, -1);
                                             S.WriteInteger("LState", 1, -1);
                                             S.WriteInteger("Color", 255, 0);
                                             S.WriteDouble("Width", 0.5, 0);
                                             S.WriteInteger("PLine", -20, 0);
                                             S.WriteBoolean("Reverse", true, false);
                                         })));
}

} // namespace ovl::fuzz
