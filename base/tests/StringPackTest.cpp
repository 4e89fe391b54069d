/*
 * Checks a sorted pack of strings through its public calls: order and case rules, delimited and
 * line text in both directions, streams, files, and the exchange with lists that carry objects.
 * Many tests fill a pack and then compare its whole iteration order with a literal vector, so
 * wrong order, lost entries and unwanted repeats all fail the same check. Expected vectors are
 * therefore written in pack order, not in the order of the input. The table-driven tests run one
 * fresh pack per row, so no row depends on the one before it.
 */
#include "base/packs/StringPack.h"

#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace ovl::test {
namespace {

// Copies the pack by iterating it, so a comparison covers order and repeats as well as content.
std::vector<std::string> Entries(const TStringPack& Pack)
{
    return {Pack.begin(), Pack.end()};
}

TEST(StringPack, CaseRules)
{
    // The packs differ in the first flag alone, and it decides whether case counts. The loose pack
    // drops "ABC" as a repeat of "abc"; the strict one keeps both.
    TStringPack Loose(false, false, false);
    TStringPack Strict(true, false, false);
    for (TStringPack* Pack : {&Loose, &Strict})
        for (const char* S : {"abc", "ABC", "_x"})
            Pack->Add(S, false);
    EXPECT_EQ(Entries(Loose), (std::vector<std::string>{"abc", "_x"})); // '_' sorts after A-Z
    // By code 'A' is 65, '_' is 95 and 'a' is 97, so "_x" falls between the two words here. The
    // loose order above has "abc" before "_x", which holds when letters fold to upper case and
    // would fail if they folded to lower case.
    EXPECT_EQ(Entries(Strict), (std::vector<std::string>{"ABC", "_x", "abc"}));
    EXPECT_TRUE(Loose.Exists("AbC"));
    EXPECT_FALSE(Strict.Exists("AbC"));

    // Only a-z fold: Cyrillic letters that differ in case stay distinct.
    EXPECT_NE(Loose.Add("ж", false), nullptr);
    // A non-null node means the string was taken in; a repeat would give null.
    EXPECT_NE(Loose.Add("Ж", false), nullptr);

    TStringPack Other(false, false, false);
    Other.Add("ABC", false);
    TStringPack Same(false, false, false);
    Same.Add("abc", false);
    EXPECT_FALSE(Same.Equals(&Other)); // Equals compares with case
    Other.Clear();
    Other.Add("abc", false);
    EXPECT_TRUE(Same.Equals(&Other));
    EXPECT_FALSE(Same.Equals(nullptr));
}

TEST(StringPack, CompareFollowsUtf16Order)
{
    struct TCase {
        const char* A;
        const char* B;
        int Sign;
    };
    // U+1F600 is the UTF-16 pair D83D DE00, and D83D is below FFFD. In UTF-8 its first byte F0 is
    // above EF, so a plain byte comparison would get this row wrong, and the U+E000 row too.
    const TCase Cases[] = {
        {"", "", 0},
        {"a", "ab", -1},
        {"B", "a", -1},               // case-sensitive: 'B' < 'a'
        {"я", "ё", -1},               // U+044F < U+0451
        {"\U0001F600", "\uFFFD", -1}, // a surrogate pair sorts below U+E000..U+FFFF
        {"\uE000", "\U00010000", 1},
        {"z", "\u0430", -1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.A << " " << C.B << " " << C.Sign);
        const int R = CompareUtf16Order(C.A, C.B, false);
        // Reduces the result to -1, 0 or 1, so the test relies on its sign and not on its size.
        EXPECT_EQ((R > 0) - (R < 0), C.Sign) << C.A << " vs " << C.B;
        // The swapped call must give the opposite sign, without which a sorted structure could not
        // find its entries again.
        const int Back = CompareUtf16Order(C.B, C.A, false);
        EXPECT_EQ((Back > 0) - (Back < 0), -C.Sign) << C.B << " vs " << C.A;
    }
}

TEST(StringPack, OwnedStringsSurviveTheCaller)
{
    TStringPack Pack(true, false, false);
    {
        // The string dies at the end of this block, so the pack has to hold copies of its own by
        // the time it is read below.
        std::string Temporary = "transient value that is long enough to live on the heap";
        Pack.Add(Temporary, true);
        // The true flag admits an equal string a second time, which is why index 1 exists below.
        Pack.Add(Temporary, true);
    }
    EXPECT_EQ(Pack.ValueByIndex(1), "transient value that is long enough to live on the heap");
    // With true the removal takes both equal entries, which leaves the pack empty.
    EXPECT_TRUE(Pack.Remove("transient value that is long enough to live on the heap", true));
    EXPECT_TRUE(Pack.IsEmpty());
    EXPECT_EQ(Pack.FirstString(), "");
    // An empty pack and a null node both give an empty string, so callers need no check before
    // reading.
    EXPECT_EQ(Pack.NodeValue(nullptr), "");
}

TEST(StringPack, DelimitedTextRead)
{
    struct TCase {
        std::vector<std::string> Strings;
        const char* Text;
    };
    // Quotes go around a string that holds a blank, a tab, the delimiter or a quote, and an inner
    // quote is doubled. Cyrillic letters need none. An empty string next to others is written as
    // nothing, as in ",a", but as a pair of quotes when it stands alone.
    const TCase Cases[] = {
        {{}, "\"\""},
        {{""}, "\"\""},
        {{"a b", "c"}, "\"a b\",c"},
        {{"", "a"}, ",a"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"x,y", "z"}, "\"x,y\",z"},
        {{"tab\there"}, "\"tab\there\""},
        {{"слово"}, "слово"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TStringPack Pack(true, false, false);
        for (const auto& S : C.Strings)
            Pack.Add(S, true);
        EXPECT_EQ(Pack.DelimitedText(), C.Text);
        // A new pack uses the comma and the double quote, so both forms of the text agree until
        // the characters are changed.
        EXPECT_EQ(Pack.CommaText(), C.Text);
        // The text reads back as the same strings; "" stands for both an
        // empty pack and a lone empty string, and reads as the latter.
        TStringPack Back(true, false, false);
        Back.SetDelimitedText(C.Text);
        const auto Expected = C.Strings.empty() ? std::vector<std::string>{""} : C.Strings;
        EXPECT_EQ(Entries(Back), Expected) << C.Text;
    }
}

TEST(StringPack, DelimitedTextWrite)
{
    struct TCase {
        // A std::string and not a pointer, so the row with the NUL keeps all three of its
        // characters.
        std::string Text;
        std::vector<std::string> Strings;
    };
    // Blanks around an item are skipped unless quoted, so the first row gives x, "y,z" and w,
    // which the pack then sorts.
    const TCase Cases[] = {
        {"  x , \"y,z\" ,w", {"w", "x", "y,z"}},
        {"a,", {"a"}}, // a trailing delimiter adds nothing
        {"a,,b", {"", "a", "b"}},
        {"a b", {"a", "b"}},  // blanks separate too
        {"\"open", {"open"}}, // an unterminated quote takes the rest
        {"\"a\"b", {"a", "b"}},
        {std::string("a\0b", 3), {"a", "b"}}, // NUL neither ends the text nor stalls
        {"", {}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TStringPack Pack(true, false, false);
        // Setting the text replaces the content, so "old" must not turn up in any expected list,
        // not even for the empty text.
        Pack.Add("old", false);
        Pack.SetDelimitedText(C.Text);
        EXPECT_EQ(Entries(Pack), C.Strings) << C.Text;
    }
}

TEST(StringPack, OwnDelimiterAndCommaText)
{
    TStringPack Pack(true, false, false);
    Pack.SetDelimiter(';');
    Pack.SetQuoteChar('\'');
    Pack.SetDelimitedText("a;'b;c';d,e");
    // With ';' as the delimiter a comma is an ordinary character, so "d,e" stays one string.
    EXPECT_EQ(Entries(Pack), (std::vector<std::string>{"a", "b;c", "d,e"}));
    EXPECT_EQ(Pack.DelimitedText(), "a;'b;c';d,e");
    // The comma form decides afresh what needs quotes: "b;c" loses them and "d,e" gains them.
    EXPECT_EQ(Pack.CommaText(), "a,b;c,\"d,e\"");
    EXPECT_EQ(Pack.Delimiter(), ';'); // reading the comma text keeps them

    // Unlike reading, setting the comma text resets the delimiter and the quote character for
    // good.
    Pack.SetCommaText("p,q");
    EXPECT_EQ(Pack.Delimiter(), ',');
    EXPECT_EQ(Pack.QuoteChar(), '"');
}

TEST(StringPack, TextLines)
{
    struct TCase {
        const char* Text;
        std::vector<std::string> Lines;
    };
    // CR LF, a lone CR and a lone LF each end a line. A line end at the very end adds no further
    // line, so "\n" is one empty line while the empty text has none.
    const TCase Cases[] = {
        {"a\r\n\r\nb\n", {"", "a", "b"}},
        {"b\ra\n", {"a", "b"}},
        {"\n", {""}},
        {"x", {"x"}},
        {"", {}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TStringPack Pack(true, false, false);
        Pack.SetText(C.Text);
        EXPECT_EQ(Entries(Pack), C.Lines) << C.Text;
    }
    TStringPack Pack(true, false, false);
    Pack.SetText("b\na");
    // Writing ends every line with CR LF, the last one included, whatever line ends were read.
    EXPECT_EQ(Pack.Text(), "a\r\nb\r\n");
}

TEST(StringPack, SettingTextReportsOneChange)
{
    // Before the pack: its destruction reports a change too.
    int Changes = 0;
    TStringPack Pack(true, false, false);
    Pack.Add("old", false);
    // Set after the first Add, so the count covers the two text changes alone.
    Pack.SetOnChange([&](TObject*) { ++Changes; });
    Pack.SetText("a\nb\nc");
    // Dropping "old" and adding three strings must reach the handler as a single event.
    EXPECT_EQ(Changes, 1);
    Pack.SetCommaText("x,y");
    EXPECT_EQ(Changes, 2);
}

TEST(StringPack, StreamKeepsTextAsUtf8Block)
{
    TStringPack Pack(true, false, false);
    Pack.SetText("b\nя");
    TBytesStream Stream;
    // Bytes already in the stream must survive, since saving starts at the current position.
    Stream.WriteBuffer("head", 4);
    Pack.SaveToStream(Stream);
    const std::string Written(Stream.Bytes().begin(), Stream.Bytes().end());
    // The block is bare text, with no byte order mark and no length in front, so loading takes
    // everything up to the end of the stream.
    EXPECT_EQ(Written, "headb\r\nя\r\n");

    Stream.SetPosition(4); // reads from the position to the end
    TStringPack Back(true, false, false);
    Back.Add("old", false);
    Back.LoadFromStream(Stream);
    EXPECT_TRUE(Back.Equals(&Pack));
}

TEST(StringPack, FileRoundTripAndMissingFile)
{
    // The process id keeps test programs that run at the same time out of each other's folder.
    const auto Dir =
        std::filesystem::temp_directory_path() / ("stringpack-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    const std::string FileName = (Dir / "list.txt").string();
    TStringPack Pack(false, false, false);
    Pack.SetCommaText("x,\"a b\",Ж");
    Pack.SaveToFile(FileName);
    Pack.Add("later", false);
    Pack.SaveToFile(FileName); // replaces

    TStringPack Back(false, false, false);
    Back.LoadFromFile(FileName);
    EXPECT_TRUE(Back.Equals(&Pack));
    EXPECT_THROW(Back.LoadFromFile((Dir / "absent.txt").string()), EFOpenError);
    EXPECT_EQ(Back.Count(), 4); // a failed load keeps the content
    std::filesystem::remove_all(Dir);
}

TEST(StringPack, StringListsCarryObjects)
{
    TObject A;
    TObject B;
    TStringList List;
    List.AddObject("b", &B);
    List.AddObject("a", &A);
    List.AddObject("b", nullptr);
    TStringPack Pack(true, false, false);
    Pack.Add("stale", false);
    // Filling from a list replaces the content, so "stale" goes. The second "b" is refused as a
    // repeat, and the first keeps its object.
    Pack.AddFrom(List, false);
    EXPECT_EQ(Entries(Pack), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Pack.ObjectOf("b"), &B);

    TStringList Out;
    Out.Add("stale");
    // The target list is emptied first as well, hence a count of 2 and not 3.
    Pack.StringsToList(Out);
    ASSERT_EQ(Out.Count(), 2);
    EXPECT_EQ(Out.Strings(0), "a");
    EXPECT_EQ(Out.Objects(0), &A);
    EXPECT_EQ(Out.Objects(1), &B);
}

TEST(NameValuePack, OrderAndValues)
{
    TNameValuePack Pack(false);
    Pack.Add("b=1", false);
    Pack.Add("a=2", false);
    EXPECT_EQ(Pack.Add("B=9", false), nullptr); // same name
    EXPECT_EQ(Entries(Pack), (std::vector<std::string>{"a=2", "b=1"}));
    // Changes the entry found by its name in place of adding a second "b".
    Pack.SetValues("b", "3");
    EXPECT_EQ(Entries(Pack), (std::vector<std::string>{"a=2", "b=3"}));

    Pack.Add("plain", false);
    // Names are found without regard to case. An entry without '=' is its own name, while "a=2"
    // finds nothing because the lookup compares names, not whole entries.
    const std::pair<const char*, int> Names[] = {
        {"a", 0}, {"B", 1}, {"plain", 2}, {"c", -1}, {"a=2", -1}};
    for (auto [Name, Index] : Names) {
        SCOPED_TRACE(Name);
        EXPECT_EQ(Pack.IndexOfName(Name), Index) << Name;
    }
    EXPECT_EQ(Pack.ValueFromIndex(1), "3");
    EXPECT_EQ(Pack.ValueFromIndex(2), "plain");
    Pack.Add("d=x=y", false);
    // The entry splits at its first '=', so later ones belong to the value.
    EXPECT_EQ(Pack.ValueFromIndex(Pack.IndexOfName("d")), "x=y");
}

} // namespace
} // namespace ovl::test
