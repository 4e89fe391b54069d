// Font and text styles from untrusted bytes: the font's compact form, the
// text's compact form with and without the offset, and the text's stored
// form in a binary property stream (also the older flat keys).

#include "exfonts/topo/TopoTextStyle.h"

#include "fuzz/support/StyleForms.h"

#include <memory>

namespace ovl::fuzz {

namespace topo_text_style_target {

std::unique_ptr<TTopoFontStyle> MadeFontStyle()
{
    auto Style = std::make_unique<TTopoFontStyle>(nullptr, nullptr);
    Style->SetFontParameters("Courier New", 2.5, 0x123456, 3, 204);
    return Style;
}

std::unique_ptr<TTopoTextStyle> MadeTextStyle()
{
    auto Style = std::make_unique<TTopoTextStyle>(nullptr, nullptr);
    Style->SetFontParameters("Courier New", 2.5, 0x123456, 3, 204);
    Style->SetRotation(0.5);
    Style->SetOffset({1, 2});
    Style->SetMirrored(true);
    return Style;
}

void SaveFontStyle(const TTopoFontStyle& Style, TStream& S)
{
    Style.SaveToStream(S);
}

void LoadFontStyle(TTopoFontStyle& Style, TStream& S)
{
    Style.LoadFromStream(S);
}

} // namespace topo_text_style_target

// An input: a byte whose bits 0 and 1 choose the font's compact form (0),
// the text's compact form (1), or the text's stored form (2, 3), bit 2 the
// offset of the compact form or a directory for the stored one; then the
// bytes.
void FuzzTopoTextStyle(TFuzzInput Data)
{
    using namespace topo_text_style_target;
    TFuzzBytes Bytes(Data);
    const std::uint8_t Choice = Bytes.TakeByte();
    const bool Flag = (Choice & 4) != 0;
    auto SaveText = [Flag](const TTopoTextStyle& Style, TStream& S) {
        Style.SaveToStream(S, Flag);
    };
    auto LoadText = [Flag](TTopoTextStyle& Style, TStream& S) { Style.LoadFromStream(S, Flag); };
    switch (Choice & 3) {
    case 0:
        CheckCompactForm(Bytes.Rest(), MadeFontStyle, SaveFontStyle, LoadFontStyle);
        return;
    case 1:
        CheckCompactForm(Bytes.Rest(), MadeTextStyle, SaveText, LoadText);
        return;
    default:
        CheckStoredForm(Bytes.Rest(), MadeTextStyle, SaveText, LoadText,
                        [Flag](TTopoTextStyle& Style, TPropertyStream& S) {
                            Style.LoadFrom(S, Flag ? "Text" : "", true);
                        });
    }
}

void SeedTopoTextStyle(TFuzzSeeds& Seeds)
{
    using namespace topo_text_style_target;
    auto Text = MadeTextStyle();
    Text->SetTransparent(false);
    Text->SetSkew(0.25);
    Text->SetRatioXY(1.5);
    Seeds.Add("font", TaggedBytes(0, CompactBytes(*MadeFontStyle(), SaveFontStyle)));
    for (const bool WithOffset : {false, true}) {
        TBytesStream S;
        Text->SaveToStream(S, WithOffset);
        Seeds.Add(WithOffset ? "text-offset" : "text", TaggedBytes(WithOffset ? 5 : 1, S.Bytes()));
    }
    for (const bool InDirectory : {false, true})
        Seeds.Add(InDirectory ? "stored-dir" : "stored",
                  TaggedBytes(InDirectory ? 6 : 2, StoredBytes([&](TPropertyStream& S) {
                                  Text->SaveTo(S, InDirectory ? "Text" : "", true);
                              })));
    Seeds.Add("stored-flat", TaggedBytes(6, StoredBytes([](TPropertyStream& S) {
                                             S.WriteDouble("Size", 10, 1);
                                             S.WriteInteger("Align", 6, 0);
                                             S.WriteDouble("A", 90, 0);
                                             S.WriteString("FN", "Times New Roman", "Arial");
                                         })));
}

} // namespace ovl::fuzz
