/*
 * Checks how TPropsStorage turns object properties into texts and back, and how TPropInfoList
 * selects them. The fixture describes two small classes by hand, binds the storage to one sample
 * object and routes the storage's read and write events into a map. On a store, a getter's value
 * becomes text and lands in the map. On a load, the text planted there is parsed and passed to a
 * setter. The type descriptions refer to one another by pointer, so they have to live as long as
 * the storage that uses them.
 */
#include "base/streams/PropsStorage.h"

#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <map>

namespace ovl::test {
namespace {

enum TAlign { alLeft, alRight, alCenter };

class TSubFont {
public:
    int Color() const { return FColor; }
    void SetColor(int v) { FColor = v; }
    std::string Name() const { return FName; }
    void SetName(const std::string& v) { FName = v; }

private:
    int FColor = 255;
    std::string FName = "Arial";
};

class TSample {
public:
    int Value() const { return FValue; }
    void SetValue(int v) { FValue = v; }
    double Ratio() const { return FRatio; }
    void SetRatio(double v) { FRatio = v; }
    float Small() const { return FSmall; }
    void SetSmall(float v) { FSmall = v; }
    std::string Text() const { return FText; }
    void SetText(const std::string& v) { FText = v; }
    bool Flag() const { return FFlag; }
    void SetFlag(bool v) { FFlag = v; }
    char32_t Letter() const { return FLetter; }
    void SetLetter(char32_t v) { FLetter = v; }
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign v) { FAlign = v; }
    std::uint32_t Options() const { return FOptions; }
    void SetOptions(std::uint32_t v) { FOptions = v; }
    TSubFont* Font() const { return FFont; }
    void SetFont(TSubFont* v) { FFont = v; }
    /// The font object Font starts at, whatever Font is now.
    const TSubFont& FontObj() const { return FFontObj; }

private:
    int FValue = 42;
    double FRatio = 0.5;
    float FSmall = 1.25f;
    // The padding is deliberate: the store test expects "x", so blanks at both ends are dropped on
    // the way to the map.
    std::string FText = "  x  ";
    bool FFlag = false;
    char32_t FLetter = U'Ж';
    TAlign FAlign = alRight;
    // Bits 0 and 2 are set, which the member names of the set type turn into "a" and "c".
    std::uint32_t FOptions = 0b101;
    TSubFont FFontObj;
    // Points into the same object, so a copied TSample would still refer to the font of the one it
    // was copied from.
    TSubFont* FFont = &FFontObj;
};

/// Class descriptions of the two sample classes and a storage writing into a map.
class PropsStorageTest : public ::testing::Test {
protected:
    PropsStorageTest()
    {
        FAlignType.Kind = tkEnumeration;
        FAlignType.Name = "TAlign";
        FAlignType.Names = {"alLeft", "alRight", "alCenter"};
        FMemberType.Kind = tkEnumeration;
        FMemberType.Name = "TMember";
        // Thirty-two names give each bit of a 32-bit set a member. Member 31 becomes "f31", since
        // 31 % 26 is 5 and 'a' + 5 is 'f'. The first three names are replaced below by plain
        // letters.
        for (int i = 0; i < 32; ++i)
            FMemberType.Names.push_back(std::string(1, char('a' + i % 26)) + std::to_string(i));
        FMemberType.Names[0] = "a";
        FMemberType.Names[1] = "b";
        FMemberType.Names[2] = "c";
        FSetType.Kind = tkSet;
        FSetType.Name = "TMembers";
        // A set has no names of its own: bit n is written under the name at index n of this member
        // type.
        FSetType.CompType = &FMemberType;
        FFontType.Kind = tkClass;
        FFontType.Name = "TSubFont";
        FFontType.ClassType = &FFontClass;

        FFontClass.AddOrdinal("Color", TypeInfoInteger(), &TSubFont::Color, &TSubFont::SetColor);
        FFontClass.AddString("Name", &TSubFont::Name, &TSubFont::SetName);
        FClass.AddOrdinal("Value", TypeInfoInteger(), &TSample::Value, &TSample::SetValue);
        FClass.AddFloat("Ratio", TypeInfoDouble(), &TSample::Ratio, &TSample::SetRatio);
        FClass.AddFloat("Small", TypeInfoSingle(), &TSample::Small, &TSample::SetSmall);
        FClass.AddString("Text", &TSample::Text, &TSample::SetText);
        FClass.AddOrdinal("Flag", TypeInfoBoolean(), &TSample::Flag, &TSample::SetFlag);
        FClass.AddOrdinal("Letter", TypeInfoChar(), &TSample::Letter, &TSample::SetLetter);
        FClass.AddOrdinal("Align", &FAlignType, &TSample::Align, &TSample::SetAlign);
        FClass.AddOrdinal("Options", &FSetType, &TSample::Options, &TSample::SetOptions);
        // Font is registered with a getter only. Its values are stored and loaded through the
        // object the getter returns, under joined names such as FontColor, so the pointer itself
        // is not replaced by a load.
        FClass.AddObject("Font", &FFontType, &TSample::Font);

        FStorage.SetObject({&FObject, &FClass});
        FStorage.SetPrefix("Edit1_");
        FStorage.SetSection("TForm1");
        // Both handlers build the key as section, slash, item. The item already carries the
        // prefix, so Value ends up under "TForm1/Edit1_Value".
        FStorage.SetOnWriteString(
            [this](const std::string& section, const std::string& item, const std::string& v) {
                FValues[section + "/" + item] = v;
            });
        FStorage.SetOnReadString(
            [this](const std::string& section, const std::string& item, const std::string& def) {
                auto it = FValues.find(section + "/" + item);
                // An absent item yields the caller's default rather than an empty text, which is
                // what lets an absent FontName leave the font's name alone.
                return it == FValues.end() ? def : it->second;
            });
    }

    // Looks a property up by its exact name through a temporary list. The pointer is used after
    // that list is gone, so it has to refer to a description that the list does not own. The cast
    // is needed because FObject is const inside a const method.
    const TPropInfo* Prop(const std::string& name) const
    {
        return TPropInfoList({const_cast<TSample*>(&FObject), &FClass}, tkStoredKinds).Find(name);
    }
    // Goes through operator[], so asking for an absent name also creates an empty entry. In a load
    // test that entry would count as a stored empty text.
    std::string& Stored(const std::string& name) { return FValues["TForm1/Edit1_" + name]; }

    TTypeInfo FAlignType, FMemberType, FSetType, FFontType;
    TClassInfo FFontClass{"TSubFont"};
    TClassInfo FClass{"TSample"};
    TSample FObject;
    // Declared after the object and the class description it refers to, so it is destroyed before
    // them.
    TPropsStorage FStorage;
    std::map<std::string, std::string> FValues;
};

TEST_F(PropsStorageTest, StoredTextsPerKind)
{
    TStringList names;
    // "Missing" names no property of TSample. It must cause neither an error nor an entry in the
    // map.
    names.SetCommaText("Value,Ratio,Small,Text,Flag,Letter,Align,Options,Font,Missing");
    // One third has no finite decimal form, so the expected text shows the cut at 15 significant
    // digits.
    FObject.SetRatio(1.0 / 3.0);
    FObject.SetOptions(FObject.Options() | 1u << 31); // the last member of a 32-member set
    FStorage.StoreProperties(names);
    // Comparing the whole map also catches surplus entries. The object property yields an empty
    // text of its own besides one entry for each property of the font.
    const std::map<std::string, std::string> expected = {
        {"TForm1/Edit1_Value", "42"},      {"TForm1/Edit1_Ratio", "0.333333333333333"},
        {"TForm1/Edit1_Small", "1.25"},    {"TForm1/Edit1_Text", "x"},
        {"TForm1/Edit1_Flag", "False"},    {"TForm1/Edit1_Letter", "Ж"},
        {"TForm1/Edit1_Align", "alRight"}, {"TForm1/Edit1_Options", "[a,c,f31]"},
        {"TForm1/Edit1_FontColor", "255"}, {"TForm1/Edit1_FontName", "Arial"},
        {"TForm1/Edit1_Font", ""},
    };
    EXPECT_EQ(FValues, expected);
}

TEST_F(PropsStorageTest, LoadAppliesTextsPerKind)
{
    Stored("Value") = " -7 ";
    Stored("Ratio") = "2.5";
    Stored("Text") = "  y ";
    Stored("Flag") = "true";
    // A character property takes the first character of the text and ignores the rest.
    Stored("Letter") = "Qrest";
    Stored("Align") = "ALCENTER";
    // Brackets, blanks and commas all separate names here, and an unknown name is skipped. c, b
    // and f31 set bits 2, 1 and 31. The initial bit 0 disappears, so a load replaces the set
    // instead of adding to it.
    Stored("Options") = " [ c , b ] ,unknown f31";
    Stored("FontColor") = "16";
    TStringList names;
    names.SetCommaText("Value,Ratio,Text,Flag,Letter,Align,Options,Font");
    FStorage.LoadProperties(names);
    EXPECT_EQ(FObject.Value(), -7);
    EXPECT_EQ(FObject.Ratio(), 2.5);
    EXPECT_EQ(FObject.Text(), "y");
    EXPECT_TRUE(FObject.Flag());
    EXPECT_EQ(FObject.Letter(), U'Q');
    EXPECT_EQ(FObject.Align(), alCenter);
    EXPECT_EQ(FObject.Options(), 0b110u | (1u << 31));
    EXPECT_EQ(FObject.FontObj().Color(), 16);
    EXPECT_EQ(FObject.FontObj().Name(), "Arial"); // absent: keeps its value
}

TEST_F(PropsStorageTest, BadTextsLeaveThePropertyAsItWas)
{
    // Each text is unusable for its kind: trailing letters after a number, an unknown enumeration
    // name, no character at all, and a word for a float. The load must neither throw nor call the
    // setter with a substitute.
    const std::pair<const char*, const char*> cases[] = {
        {"Value", "12abc"}, {"Align", "alNowhere"}, {"Letter", ""}, {"Ratio", "half"}};
    for (auto [name, text] : cases) {
        Stored(name) = text;
        FStorage.LoadAnyProperty(Prop(name));
    }
    EXPECT_EQ(FObject.Value(), 42);
    EXPECT_EQ(FObject.Align(), alRight);
    EXPECT_EQ(FObject.Letter(), U'Ж');
    EXPECT_EQ(FObject.Ratio(), 0.5);
}

TEST_F(PropsStorageTest, FloatsWrittenWithCommaStillLoad)
{
    // 0.125 is exact in binary, so the comparison needs no tolerance.
    Stored("Ratio") = "0,125";
    FStorage.LoadAnyProperty(Prop("Ratio"));
    EXPECT_EQ(FObject.Ratio(), 0.125);
}

TEST_F(PropsStorageTest, FailingPropertyDoesNotEndTheStorePass)
{
    FObject.SetFont(nullptr); // a class-type property without object
    TStringList names;
    // Font comes before Value both in this list and by name. A stored Value therefore shows that
    // the pass went on after the failure, although the caller still gets the exception.
    names.SetCommaText("Font,Value");
    EXPECT_THROW(FStorage.StoreProperties(names), Exception);
    EXPECT_EQ(Stored("Value"), "42");
    EXPECT_NO_THROW(FStorage.LoadAnyProperty(Prop("Font")));
}

TEST_F(PropsStorageTest, WithoutEventsReadsAreEmptyAndWritesDropped)
{
    TPropsStorage bare;
    bare.SetObject({&FObject, &FClass});
    EXPECT_NO_THROW(bare.StoreAnyProperty(Prop("Value")));
    // With no read event the text arrives empty. That is a valid string, so Text is overwritten,
    // whereas the integer below rejects it and keeps 42.
    bare.LoadAnyProperty(Prop("Text"));
    EXPECT_EQ(FObject.Text(), "");
    bare.LoadAnyProperty(Prop("Value")); // "" is no number
    EXPECT_EQ(FObject.Value(), 42);
}

TEST_F(PropsStorageTest, PropInfoListSortsFindsAndIntersects)
{
    // Masking out the class kind drops Font and leaves eight of the nine properties, sorted by
    // name from Align to Value.
    TPropInfoList list({&FObject, &FClass}, tkStoredKinds & ~TypeKindBit(tkClass));
    ASSERT_EQ(list.Count(), 8);
    EXPECT_EQ(list.Items(0)->Name, "Align");
    EXPECT_EQ(list.Items(7)->Name, "Value");
    EXPECT_EQ(list.Find("value"), nullptr); // exact names
    TPropInfoList floats({&FObject, &FClass}, TypeKindBit(tkFloat));
    // Only Ratio and Small are in both lists. Deleting index 0 removes Ratio, and index 5 is then
    // beyond the single item left.
    list.Intersect(floats);
    ASSERT_EQ(list.Count(), 2);
    list.Delete(0);
    EXPECT_EQ(list.Items(0)->Name, "Small");
    EXPECT_THROW(list.Delete(5), EListError);
}

} // namespace
} // namespace ovl::test
