// Delimited texts from untrusted text: the string list's delimited and comma
// texts, which must read back to the same items once written, and the
// numbered fields of a text.

#include "base/values/DelimitedFields.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/rtl/StringList.h"

#include <string>
#include <vector>

namespace ovl::fuzz {

namespace {

std::vector<std::string> Items(const TStringList& List)
{
    std::vector<std::string> Result;
    for (int I = 0; I < List.Count(); ++I)
        Result.push_back(List.Strings(I));
    return Result;
}

void ReadList(TFuzzBytes& Bytes)
{
    // A blank delimits only strictly: otherwise blanks separate tokens
    // anyway, and an empty item between two of them is not kept (the text
    // form has no mark for it but when it is the only item).
    static constexpr char Delimiters[] = {',', ';', '|', '\t', ' '};
    static constexpr char Quotes[] = {'"', '\''};
    const char Delimiter = Delimiters[Bytes.TakeByte() % sizeof Delimiters];
    const char Quote = Quotes[Bytes.TakeByte() % sizeof Quotes];
    const bool Strict = (Bytes.TakeByte() & 1) != 0 || Delimiter <= ' ';
    TStringList List;
    List.SetDelimiter(Delimiter);
    List.SetQuoteChar(Quote);
    List.SetStrictDelimiter(Strict);
    List.SetDelimitedText(Bytes.RestText());
    TStringList Again;
    Again.SetDelimiter(List.Delimiter());
    Again.SetQuoteChar(List.QuoteChar());
    Again.SetStrictDelimiter(List.StrictDelimiter());
    Again.SetDelimitedText(List.DelimitedText());
    FuzzCheck(Items(Again) == Items(List), "a delimited text reads back otherwise");

    List.SetCommaText(Bytes.RestText());
    Again.SetCommaText(List.CommaText());
    FuzzCheck(Items(Again) == Items(List), "a comma text reads back otherwise");
}

void EditFields(TFuzzBytes& Bytes)
{
    const char Delimiter = static_cast<char>(Bytes.TakeByte() % 128);
    const int Index = Bytes.TakeByte() % 40 - 4;
    const int Count = Bytes.TakeByte() % 40 - 4;
    std::string Text(Bytes.RestText());
    const int Fields = GetFieldCount(Text, Delimiter);
    for (int I = -1; I <= Fields && I < 64; ++I)
        GetDelimitedField(Text, I, Delimiter);
    const std::string Value = Delimiter == 'v' ? "w" : "v";
    SetDelimitedField(Text, Index, Value, Delimiter);
    if (Index >= 0)
        FuzzCheck(GetDelimitedField(Text, Index, Delimiter) == Value,
                  "a field set reads back otherwise");
    SetFieldCount(Text, Count, Delimiter);
    if (Count > 0)
        FuzzCheck(GetFieldCount(Text, Delimiter) == Count, "a text has another field count");
}

} // namespace

// An input: a byte that chooses the list or the fields, the option bytes of
// that part, then the text.
void FuzzDelimitedText(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    if (Bytes.TakeByte() & 1)
        EditFields(Bytes);
    else
        ReadList(Bytes);
}

void SeedDelimitedText(TFuzzSeeds& Seeds)
{
    const std::string List = std::string("\0\0\0\0", 4);
    Seeds.Add("list", List + "a,\"b, c\",,\"d \"\"e\"\"\", f ,");
    Seeds.Add("list-strict", std::string("\0\0\0\1", 4) + "x y,\"z\",,last");
    Seeds.Add("list-unclosed", List + "one,\"two, three");
    Seeds.Add("fields", std::string("\1;\3\5", 4) + "a;b;;d");
    Seeds.Add("fields-cyrillic", std::string("\1|\0\2", 4) + "поле|другое");
}

} // namespace ovl::fuzz
