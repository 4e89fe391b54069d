// Attribute lists from untrusted bytes, as figure files carry them: the
// compact form read, written and read again, and the packed values of a
// figure looked up against the list.

#include "figures/FigureAttrs.h"

#include "fuzz/support/FuzzTarget.h"
#include "platform/dataset/FieldType.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"

#include <string>

namespace ovl::fuzz {

namespace {

std::vector<std::uint8_t> Saved(const TFigureAttrs& Attrs)
{
    TBytesStream Stream;
    Attrs.SaveToStream(Stream);
    return Stream.TakeBytes();
}

void ReadValues(const TFigureAttrs& Attrs, const std::string& Packed)
{
    for (int I = 0; I < Attrs.Count(); ++I) {
        std::string Value;
        GetPackedAttrValue(Packed, PackedAttrKey(Attrs[I].FieldName()), Value);
        double Number = 0;
        DecodePackedBytes(Value, &Number, sizeof Number);
    }
    Attrs.GetDefaultPackedValues();
}

} // namespace

void FuzzFigureAttrs(TFuzzInput Data)
{
    // The first byte splits the input: attribute list, then a packed string.
    TFuzzBytes Bytes(Data);
    const std::size_t Split = Bytes.TakeByte();
    const TFuzzInput Rest = Bytes.Rest();
    const std::size_t ListSize = Rest.size() > Split * 4 ? Rest.size() - Split * 4 : Rest.size();
    const std::string Packed(reinterpret_cast<const char*>(Rest.data()) + ListSize,
                             Rest.size() - ListSize);

    TFigureAttrs Attrs;
    try {
        TBytesStream Stream(std::vector<std::uint8_t>(Rest.begin(), Rest.begin() + ListSize));
        Attrs.LoadFromStream(Stream);
    } catch (const Exception&) {
        return; // Refused: the list must still be whole and freeable.
    }
    ReadValues(Attrs, Packed);

    TFigureAttrs Again;
    TBytesStream Copy(Saved(Attrs));
    Again.LoadFromStream(Copy);
    FuzzCheck(Again.Count() == Attrs.Count() && Saved(Again) == Saved(Attrs),
              "a saved attribute list reads back otherwise");
}

void SeedFigureAttrs(TFuzzSeeds& Seeds)
{
    TFigureAttrs Attrs;
    const TFieldType Types[] = {ftString, ftInteger, ftFloat, ftBoolean, ftDate, ftLargeint};
    int N = 0;
    for (TFieldType Type : Types) {
        TFigureAttr* Attr = Attrs.Add();
        Attr->SetFieldType(Type);
        Attr->SetFieldName("Attr" + std::to_string(N++));
        Attr->SetDisplayName("Атрибут");
        Attr->SetDefaultValue(Type == ftString ? "текст" : "1");
    }
    std::vector<std::uint8_t> Bytes{0};
    const std::vector<std::uint8_t> List = Saved(Attrs);
    Bytes.insert(Bytes.end(), List.begin(), List.end());
    Seeds.Add("list", Bytes);

    std::string Packed = Attrs.GetDefaultPackedValues();
    Packed.resize((Packed.size() + 3) / 4 * 4, '\0');
    Bytes[0] = static_cast<std::uint8_t>(Packed.size() / 4);
    Bytes.insert(Bytes.end(), Packed.begin(), Packed.end());
    Seeds.Add("list-values", Bytes);
    Seeds.Add("empty", std::vector<std::uint8_t>{0});
}

} // namespace ovl::fuzz
