/*
 * Specifies the behaviour of TStringList and its base TStrings: delimited and line-based text,
 * sorted lists with their duplicate rules, object ownership, name and value items, update
 * notifications and the encoded stream form. Many tests fill a list, run an operation and compare
 * the whole content through ItemsOf, so that a side effect on other items shows as well. Settings
 * such as the delimiter or the duplicates mode stay with a list and shape later calls, so tables
 * that vary them build a fresh list for each row. A minimal derived class near the end checks what
 * the base class provides by itself.
 */
#include "platform/rtl/StringList.h"

#include "platform/io/MemoryStream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Items = std::vector<std::string>;

// Takes the base class, so it reads a TPlainStrings as well as a TStringList.
Items ItemsOf(const TStrings& list)
{
    Items result;
    for (int i = 0; i < list.Count(); ++i)
        result.push_back(list.Strings(i));
    return result;
}

// Goes through Add, so a sorted list places or drops the items by its own rules instead of keeping
// the given order.
void Fill(TStrings& list, const Items& items)
{
    for (const std::string& s : items)
        list.Add(s);
}

/// Counts its own destructions, to see what an owning list deletes.
class TCounted : public TObject {
public:
    explicit TCounted(int& deaths) : FDeaths(deaths) {}
    ~TCounted() override { ++FDeaths; }

private:
    // Refers to the test's own counter, which must outlive the objects that count into it.
    int& FDeaths;
};

// ------------------------------------------------------------ delimited text

struct WriteCase {
    Items items;
    // In strict mode a blank is ordinary text: "a b" is written bare, while a delimiter, a quote
    // or a NUL inside an item still brings quotes.
    bool strict;
    char delimiter;
    char quote;
    std::string expected;
};

TEST(StringListDelimitedText, WritesWithQuoting)
{
    // A single empty item is written as a pair of quotes, since an empty text reads back as an
    // empty list; with two items the delimiter already tells them apart. A quote inside a quoted
    // item is doubled, and only the list's own quote character counts, so it's needs quoting just
    // when that is the apostrophe.
    const std::vector<WriteCase> cases = {
        {{}, false, ',', '"', ""},
        {{""}, false, ',', '"', "\"\""},
        {{"", ""}, false, ',', '"', ","},
        {{"a", "", "b"}, false, ',', '"', "a,,b"},
        {{"a", "b"}, false, ',', '"', "a,b"},
        {{"a b"}, false, ',', '"', "\"a b\""},
        {{"tab\there"}, false, ',', '"', "\"tab\there\""},
        {{"a,b"}, false, ',', '"', "\"a,b\""},
        {{"say \"hi\""}, false, ',', '"', "\"say \"\"hi\"\"\""},
        {{"Привет", "Привет мир"}, false, ',', '"', "Привет,\"Привет мир\""},
        {{"a b", "c"}, true, ',', '"', "a b,c"},
        {{"a,b", "x\"y"}, true, ',', '"', "\"a,b\",\"x\"\"y\""},
        {{std::string("a\0b", 3)}, true, ',', '"', std::string("\"a\0b\"", 5)},
        {{"a;b", "it's", "x,y"}, false, ';', '\'', "'a;b';'it''s';x,y"},
        {{""}, false, ';', '\'', "''"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.strict);
        TStringList list;
        list.SetStrictDelimiter(c.strict);
        list.SetDelimiter(c.delimiter);
        list.SetQuoteChar(c.quote);
        Fill(list, c.items);
        EXPECT_EQ(list.DelimitedText(), c.expected) << testing::PrintToString(c.items);
    }
}

struct ReadCase {
    std::string text;
    bool strict;
    Items expected;
};

TEST(StringListDelimitedText, ReadsTokens)
{
    // Outside strict mode a blank or a NUL also ends a token, so "a b" gives two items and blanks
    // around a delimiter vanish. A trailing delimiter yields a last empty item, but not when a
    // blank follows it: "a," gives two items and "a, " gives one. A quoted token without its
    // closing quote runs to the end of the text.
    const std::vector<ReadCase> cases = {
        {"", false, {}},
        {"   ", false, {}},
        {"  ", true, {"  "}},
        {"\"\"", false, {""}},
        {"a,b", false, {"a", "b"}},
        {" a , b ", false, {"a", "b"}},
        {"a b", false, {"a", "b"}},
        {"a b,c", true, {"a b", "c"}},
        {" a , b", true, {" a ", " b"}},
        {"a,,b", false, {"a", "", "b"}},
        {"a,", false, {"a", ""}},
        {",", false, {"", ""}},
        {"a, ", false, {"a"}},
        {"\"a,b\",c", false, {"a,b", "c"}},
        {"\"a,b\",c", true, {"a,b", "c"}},
        {"\"x\"\"y\"", false, {"x\"y"}},
        {"\"ab\"cd", false, {"ab", "cd"}},
        {"\"unclosed", false, {"unclosed"}},
        {"\"a\"\"", false, {"a\""}},
        {"\"Привет мир\",Ёж", false, {"Привет мир", "Ёж"}},
        {std::string("a\0b", 3), false, {"a", "b"}},
        {std::string("a\0b", 3), true, {std::string("a\0b", 3)}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList list;
        list.SetStrictDelimiter(c.strict);
        list.SetDelimitedText(c.text);
        EXPECT_THAT(ItemsOf(list), ElementsAreArray(c.expected))
            << testing::PrintToString(c.text) << (c.strict ? " strict" : "");
    }
}

TEST(StringListDelimitedText, RoundTripsAnyItems)
{
    // Picks items whose boundaries are easily lost: empty ones at either end, blanks at the edges,
    // quotes, both delimiters, line breaks and an embedded NUL. The explicit length keeps what
    // follows that NUL.
    const std::vector<Items> lists = {
        {},
        {""},
        {"", ""},
        {"a", ""},
        {"", "a"},
        {" lead", "trail ", "in side", "\"", "\"\"", ",", ";"},
        {"Ёж, ёлка", "x\ty", "a\r\nb", std::string("nul\0!", 5)},
    };
    for (bool strict : {false, true}) {
        SCOPED_TRACE(strict);
        for (char delimiter : {',', ';'}) {
            SCOPED_TRACE(delimiter);
            for (const Items& items : lists) {
                TStringList source;
                source.SetStrictDelimiter(strict);
                source.SetDelimiter(delimiter);
                Fill(source, items);
                TStringList copy;
                // The settings are not part of the text, so the reading list must be given the
                // same ones as the writing list.
                copy.SetStrictDelimiter(strict);
                copy.SetDelimiter(delimiter);
                copy.SetDelimitedText(source.DelimitedText());
                EXPECT_THAT(ItemsOf(copy), ElementsAreArray(items))
                    << source.DelimitedText() << (strict ? " strict " : " ") << delimiter;
            }
        }
    }
}

TEST(StringListDelimitedText, CommaTextIgnoresAndKeepsTheListSettings)
{
    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    list.SetStrictDelimiter(true);
    // CommaText works with the comma, the double quote and non-strict reading whatever the list is
    // set to: "c d" splits at its blank although strict mode is on.
    list.SetCommaText("\"a b\",c d");
    EXPECT_THAT(ItemsOf(list), ElementsAre("a b", "c", "d"));
    EXPECT_EQ(list.CommaText(), "\"a b\",c,d");
    EXPECT_EQ(list.Delimiter(), ';');
    EXPECT_EQ(list.QuoteChar(), '\'');
    EXPECT_TRUE(list.StrictDelimiter());
}

TEST(StringListDelimitedText, SeparatorsMustBeAscii)
{
    TStringList list;
    // Strings hold UTF-8 and a separator is a single byte, so one from 0x80 up could match in the
    // middle of a letter; 0xD0, for one, begins many Cyrillic letters. A refused value leaves the
    // setting as it was.
    EXPECT_THROW(list.SetDelimiter('\xD0'), EStringListError);
    EXPECT_THROW(list.SetQuoteChar('\x80'), EStringListError);
    EXPECT_THROW(list.SetNameValueSeparator('\xFF'), EStringListError);
    EXPECT_EQ(list.Delimiter(), ',');
}

// --------------------------------------------------------------------- text

TEST(StringListText, SplitsAtAnyLineBreak)
{
    // CR LF counts as one break but LF CR as two, hence the empty item in the middle of that row.
    // A break ends a line rather than separating two, so a final one adds no extra item.
    const std::vector<std::pair<std::string, Items>> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"\r\n", {""}},
        {" keep blanks ", {" keep blanks "}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        TStringList list;
        list.SetText(text);
        EXPECT_THAT(ItemsOf(list), ElementsAreArray(expected)) << testing::PrintToString(text);
    }
}

TEST(StringListText, JoinsWithTheLineBreak)
{
    TStringList list;
    Fill(list, {"a", "", "b"});
    // The break is put after each item, the last one included, so two in a row stand for the empty
    // item in the middle.
    EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
    list.SetLineBreak("\n");
    EXPECT_EQ(list.Text(), "a\n\nb\n");
}

TEST(StringListText, OtherLineBreakIsMatchedExactly)
{
    TStringList list;
    list.SetLineBreak("||");
    // With a break of its own the list splits only at that exact sequence: the single bar and the
    // newline stay inside the second item.
    list.SetText("a||b|c\nd||");
    EXPECT_THAT(ItemsOf(list), ElementsAre("a", "b|c\nd"));
    EXPECT_EQ(list.Text(), "a||b|c\nd||");
}

// ----------------------------------------------------------- sorted lists

struct DuplicateCase {
    TDuplicates mode;
    Items expected;
};

TEST(StringListSorted, AddAppliesTheDuplicatesMode)
{
    const std::vector<DuplicateCase> cases = {
        {dupIgnore, {"A", "b", "c"}},
        {dupAccept, {"a", "A", "b", "c"}},
    };
    for (int caseIndex = 0; const DuplicateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.mode);
        Fill(list, {"b", "A", "c"});
        const int index = list.Add("a");
        // The index is 0 in both modes, for different reasons: dupIgnore returns the place of the
        // "A" already there, while dupAccept inserts the new "a" in front of it.
        EXPECT_EQ(index, 0);
        EXPECT_THAT(ItemsOf(list), ElementsAreArray(c.expected)) << c.mode;
    }
}

TEST(StringListSorted, DupErrorRaisesAndKeepsTheList)
{
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupError);
    Fill(list, {"b", "A"});
    try {
        // Case is ignored by default, so "a" collides with the stored "A".
        list.Add("a");
        FAIL() << "duplicate accepted";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), SDuplicateString);
    }
    EXPECT_THAT(ItemsOf(list), ElementsAre("A", "b"));
}

TEST(StringListSorted, FindGivesMatchOrInsertionPoint)
{
    struct FindCase {
        TDuplicates mode;
        std::string key;
        bool found;
        int index;
    };
    const std::vector<FindCase> cases = {
        {dupAccept, "b", true, 1},   {dupAccept, "B", true, 1},   {dupAccept, "a", true, 0},
        {dupAccept, "bb", false, 4}, {dupAccept, "0", false, 0},  {dupAccept, "z", false, 5},
        {dupIgnore, "c", true, 4},   {dupIgnore, "ba", false, 4},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.found << " " << c.index);
        TStringList list;
        list.SetSorted(true);
        // The list is filled under dupAccept so that it can hold three items equal to b, and only
        // then switched to the mode under test. It ends up with a at 0, the b items at 1 to 3 and
        // c at 4.
        list.SetDuplicates(dupAccept);
        Fill(list, {"c", "b", "B", "a", "b"});
        list.SetDuplicates(c.mode);
        int index = -1;
        const bool found = list.Find(c.key, index);
        EXPECT_EQ(found, c.found) << c.key;
        // Under dupAccept a match must be the first of the equal items, so "B" gives 1. In the
        // other mode the test does not fix the index of a match and only requires the item found
        // there to be the key. A miss gives the insertion point in both modes.
        if (c.mode == dupAccept || !found)
            EXPECT_EQ(index, c.index) << c.key;
        else
            EXPECT_EQ(list.Strings(index), c.key);
    }
}

TEST(StringListSorted, FindOnUnsortedListSearchesLinearly)
{
    TStringList list;
    Fill(list, {"c", "a", "b"});
    int index = -1;
    EXPECT_TRUE(list.Find("B", index));
    EXPECT_EQ(index, 2);
    // A miss on an unsorted list gives the count, which is where Add would append.
    EXPECT_FALSE(list.Find("d", index));
    EXPECT_EQ(index, 3);
}

TEST(StringListSorted, OrderBreakingOperationsRaiseAndChangeNothing)
{
    TStringList list;
    list.SetSorted(true);
    Fill(list, {"a", "b", "c"});
    // Each of these takes a position from the caller and could break the order, so a sorted list
    // refuses it. The last call also has a target out of range and raises the same exception type.
    EXPECT_THROW(list.Insert(0, "z"), EStringListError);
    EXPECT_THROW(list.SetStrings(0, "z"), EStringListError);
    EXPECT_THROW(list.Exchange(0, 2), EStringListError);
    EXPECT_THROW(list.Move(0, 2), EStringListError);
    EXPECT_THROW(list.Move(0, 3), EStringListError);
    EXPECT_THAT(ItemsOf(list), ElementsAre("a", "b", "c"));
}

TEST(StringListSorted, TurningSortedOnSortsAndKeepsDuplicates)
{
    TStringList list;
    Fill(list, {"b", "a", "B"});
    list.SetSorted(true);
    // "b" and "B" compare equal here and keep their order of entry. Sorting removes nothing,
    // whatever Add would have done with the duplicate.
    EXPECT_THAT(ItemsOf(list), ElementsAre("a", "b", "B"));
    list.SetSorted(false);
    // With sorting off, Add appends again: "0" would sort before the letters but lands at the end.
    list.Add("0");
    EXPECT_EQ(list.Strings(3), "0");
}

// --------------------------------------------------------- case sensitivity

TEST(StringListCase, ComparisonFollowsCaseSensitive)
{
    TStringList list;
    Fill(list, {"Ёж", "abc"});
    EXPECT_EQ(list.IndexOf("ёж"), 0);
    EXPECT_EQ(list.IndexOf("ABC"), 1);
    // Ignoring case does not make е and ё the same letter.
    EXPECT_EQ(list.IndexOf("еж"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ёж"), -1);
    EXPECT_EQ(list.IndexOf("Ёж"), 0);
}

TEST(StringListCase, SortedListKeepsCaseVariantsOnlyWhenCaseSensitive)
{
    TStringList list;
    list.SetSorted(true);
    list.SetCaseSensitive(true);
    Fill(list, {"Я", "б", "а", "A", "a"});
    // The first two items are Latin; the third is the Cyrillic а, which looks the same but sorts
    // after the Latin letters. Lower case comes before upper case.
    EXPECT_THAT(ItemsOf(list), ElementsAre("a", "A", "а", "б", "Я"));
    EXPECT_EQ(list.IndexOf("A"), 1);

    TStringList folded;
    folded.SetSorted(true);
    Fill(folded, {"Я", "б", "а", "A", "a"});
    // With case ignored, the Latin "a" is a duplicate of the "A" added before it and is dropped,
    // while the Cyrillic а remains an item of its own.
    EXPECT_THAT(ItemsOf(folded), ElementsAre("A", "а", "б", "Я"));
}

TEST(StringListCase, ChangingCaseSensitivityResorts)
{
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupAccept);
    Fill(list, {"B", "a", "b", "A"});
    // A new comparison makes the old order invalid, so the list must sort again at once; otherwise
    // the search for "B" below could miss it or give a wrong index.
    list.SetCaseSensitive(true);
    EXPECT_THAT(ItemsOf(list), ElementsAre("a", "A", "b", "B"));
    int index = -1;
    EXPECT_TRUE(list.Find("B", index));
    EXPECT_EQ(index, 3);
}

// ----------------------------------------------------------- index errors

TEST(StringListErrors, IndexOutOfBoundsNamesTheIndex)
{
    TStringList list;
    Fill(list, {"a", "b"});
    // The message carries the offending index, wherever it stands among the arguments: Exchange(0,
    // 5) reports 5 and Move(1, 2) reports 2. Insert accepts the count itself, so with two items 3
    // is the first index too high.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { list.Strings(2); }, "List index out of bounds (2)"},
        {[&] { list.Objects(-1); }, "List index out of bounds (-1)"},
        {[&] { list.Delete(2); }, "List index out of bounds (2)"},
        {[&] { list.Insert(3, "x"); }, "List index out of bounds (3)"},
        {[&] { list.Exchange(0, 5); }, "List index out of bounds (5)"},
        {[&] { list.Move(1, 2); }, "List index out of bounds (2)"},
        {[&] { list.Names(7); }, "List index out of bounds (7)"},
    };
    for (const auto& [call, message] : cases) {
        SCOPED_TRACE(message);
        try {
            call();
            // Unlike FAIL, ADD_FAILURE does not leave the test, so the remaining calls are still
            // checked.
            ADD_FAILURE() << "no error for " << message;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
    EXPECT_THAT(ItemsOf(list), ElementsAre("a", "b"));
}

// --------------------------------------------------------- unsorted edits

TEST(StringListEdit, InsertExchangeMoveDelete)
{
    TStringList list;
    Fill(list, {"a", "b", "c", "d"});
    list.Insert(4, "e");
    list.Insert(0, "_");
    EXPECT_THAT(ItemsOf(list), ElementsAre("_", "a", "b", "c", "d", "e"));
    list.Exchange(0, 5);
    EXPECT_THAT(ItemsOf(list), ElementsAre("e", "a", "b", "c", "d", "_"));
    // The target index applies after the item has been taken out: without "e" the list is a, b, c,
    // d, _, and putting it back at 4 leaves "_" last.
    list.Move(0, 4);
    EXPECT_THAT(ItemsOf(list), ElementsAre("a", "b", "c", "d", "e", "_"));
    list.Move(5, 0);
    EXPECT_THAT(ItemsOf(list), ElementsAre("_", "a", "b", "c", "d", "e"));
    list.Delete(0);
    // The first deletion has moved the rest up by one, so index 4 now holds "e".
    list.Delete(4);
    EXPECT_THAT(ItemsOf(list), ElementsAre("a", "b", "c", "d"));
}

TEST(StringListEdit, SortIsStableAndCustomSortSafe)
{
    TStringList list;
    Fill(list, {"b2", "a", "B1", "c", "b3"});
    // Only the first letter counts, so the b items are equal and keep their order.
    list.CustomSort([](const TStringList& l, int i, int j) {
        // Items starting with b rate 1 and the others 0, so the b items go last. "a" and "c" tie
        // as well and also keep their order.
        auto isB = [&](int k) { return std::tolower(l.Strings(k)[0]) == 'b' ? 1 : 0; };
        return isB(i) - isB(j);
    });
    EXPECT_THAT(ItemsOf(list), ElementsAre("a", "c", "b2", "B1", "b3"));

    // Claiming that each item is less than any other contradicts itself, and std::sort has
    // undefined behaviour with such a comparison. The resulting order is therefore left open; what
    // counts is that no item is lost or doubled.
    list.CustomSort([](const TStringList&, int, int) { return -1; }); // inconsistent
    EXPECT_THAT(ItemsOf(list), ::testing::UnorderedElementsAre("a", "c", "b2", "B1", "b3"));

    TStringList plain;
    Fill(plain, {"b", "a", "B", "A"});
    plain.Sort();
    EXPECT_THAT(ItemsOf(plain), ElementsAre("a", "A", "b", "B"));
}

// ---------------------------------------------------------------- objects

TEST(StringListObjects, OwningListDeletesWhatItRemoves)
{
    int deaths = 0;
    auto* kept = new TCounted(deaths);
    {
        // The argument makes the list the owner of its objects; the next test leaves it out.
        TStringList list(true);
        list.AddObject("a", new TCounted(deaths));
        list.AddObject("b", new TCounted(deaths));
        list.AddObject("c", new TCounted(deaths));
        list.AddObject("d", new TCounted(deaths));
        list.Delete(0);
        EXPECT_EQ(deaths, 1);
        list.SetObjects(0, new TCounted(deaths)); // replaces b's object
        EXPECT_EQ(deaths, 2);
        // Reordering neither frees nor adds objects, so the count must stay at 2.
        list.Move(0, 2);
        list.Exchange(0, 1);
        EXPECT_EQ(deaths, 2);
        // Deleting the old object without comparing the pointers first would leave the list
        // holding a dead one.
        list.SetObjects(0, list.Objects(0)); // same object: kept
        EXPECT_EQ(deaths, 2);
        list.AddObject("kept", kept);
        list.SetObjects(3, nullptr); // handed back to the caller
        EXPECT_EQ(deaths, 2);
        // Three objects are still owned, those of b, c and d, so the count goes from 2 to 5; the
        // item "kept" no longer has one. The object of e is then left to the destructor, which
        // makes 6.
        list.Clear();
        EXPECT_EQ(deaths, 5);
        list.AddObject("e", new TCounted(deaths));
    }
    EXPECT_EQ(deaths, 6);
    // This is allowed only because the list gave the object up; had it still owned it, Clear would
    // have deleted it already.
    delete kept;
}

TEST(StringListObjects, PlainListLeavesObjectsAlone)
{
    int deaths = 0;
    // These objects live on the stack, where a delete by the list would be an error. Their own
    // destructors run only after the count has been checked.
    TCounted a(deaths);
    TCounted b(deaths);
    {
        TStringList list;
        list.AddObject("a", &a);
        list.InsertObject(0, "b", &b);
        EXPECT_EQ(list.IndexOfObject(&a), 1);
        EXPECT_EQ(list.IndexOfObject(nullptr), -1);
        list.Delete(0);
        list.Clear();
    }
    EXPECT_EQ(deaths, 0);
}

TEST(StringListObjects, SortedAddCarriesObjectAndIgnoredDuplicateLeavesIt)
{
    int deaths = 0;
    TCounted first(deaths);
    TCounted second(deaths);
    TStringList list;
    list.SetSorted(true);
    list.AddObject("b", nullptr);
    list.AddObject("a", &first);
    // "A" duplicates "a" and is ignored: the call returns the index of the existing item, which
    // keeps its first object. A caller cannot tell from the index alone whether its object was
    // taken.
    EXPECT_EQ(list.AddObject("A", &second), 0);
    EXPECT_EQ(list.Objects(0), &first);
    EXPECT_EQ(list.Objects(1), nullptr);
}

// -------------------------------------------------------- names and values

TEST(StringListNames, NamesAndValues)
{
    TStringList list;
    // The first separator splits an item, so "a=b=c" has the name a and the value b=c. Without a
    // separator an item has no name and cannot be found by one, whereas "=anon" is found under the
    // empty name.
    Fill(list, {"Key=Value", "a=b=c", "novalue", "=anon", "Empty="});
    struct Row {
        std::string name;
        std::string value;
        int index;
    };
    const std::vector<Row> rows = {
        {"key", "Value", 0}, {"a", "b=c", 1},  {"novalue", "", -1},
        {"", "anon", 3},     {"EMPTY", "", 4}, {"missing", "", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(list.IndexOfName(r.name), r.index) << r.name;
        EXPECT_EQ(list.Values(r.name), r.value) << r.name;
    }
    EXPECT_THAT((Items{list.Names(0), list.Names(1), list.Names(2), list.Names(3)}),
                ElementsAre("Key", "a", "", ""));
    EXPECT_EQ(list.ValueFromIndex(1), "b=c");
    EXPECT_EQ(list.ValueFromIndex(2), "");
    // An index of -1 gives an empty value here, whereas Objects(-1) raises, so the result of a
    // failed IndexOfName can be passed straight in.
    EXPECT_EQ(list.ValueFromIndex(-1), "");
}

TEST(StringListNames, SetValuesAddsReplacesAndDeletes)
{
    TStringList list;
    Fill(list, {"a=1", "b=2"});
    // The name is matched without regard to case, and the item is rewritten in the caller's
    // spelling, as "A=x". An empty value deletes the item, or does nothing if the name is absent.
    list.SetValues("A", "x");
    list.SetValues("c", "3");
    list.SetValues("b", "");
    list.SetValues("missing", "");
    EXPECT_THAT(ItemsOf(list), ElementsAre("A=x", "c=3"));

    list.SetValueFromIndex(1, "4");
    list.Add("plain");
    list.SetValueFromIndex(2, "v"); // the whole item is the name
    // Index -1 stands for no item, so a new one with an empty name is added. The empty value on
    // the next line then deletes item 0, "A=x".
    list.SetValueFromIndex(-1, "w");
    list.SetValueFromIndex(0, "");
    EXPECT_THAT(ItemsOf(list), ElementsAre("c=4", "plain=v", "=w"));
}

TEST(StringListNames, SortedListAddsNewValuesInOrder)
{
    TStringList list;
    list.SetSorted(true);
    list.SetValues("b", "1");
    list.SetValues("a", "2");
    EXPECT_THAT(ItemsOf(list), ElementsAre("a=2", "b=1"));
    // A new name can be added at its sorted place, but a new value would rewrite an existing item,
    // which a sorted list refuses just as it refuses SetStrings.
    EXPECT_THROW(list.SetValues("a", "3"), EStringListError);
    EXPECT_THAT(ItemsOf(list), ElementsAre("a=2", "b=1"));
}

TEST(StringListNames, OtherSeparator)
{
    TStringList list;
    list.SetNameValueSeparator(':');
    // With a colon as the separator the equals sign is plain text and stays in the value.
    Fill(list, {"host:example=1"});
    EXPECT_EQ(list.Names(0), "host");
    EXPECT_EQ(list.Values("HOST"), "example=1");
    list.SetValues("port", "80");
    EXPECT_EQ(list.Strings(1), "port:80");
}

// ---------------------------------------------------- notifications, copies

TEST(StringListUpdate, NotificationsWaitForTheOutermostUpdate)
{
    TStringList list;
    std::string log;
    // The log gets '<' before a change and '>' after it, so one string shows both how many
    // notifications came and how they pair up.
    list.SetOnChanging([&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        log += '<';
    });
    list.SetOnChange([&](TObject*) { log += '>'; });

    list.Add("a");
    list.Delete(0);
    list.Clear(); // empty: no change
    EXPECT_EQ(log, "<><>");

    log.clear();
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("a");
    list.Add("b");
    list.EndUpdate();
    // The inner EndUpdate only closes its own level, so the closing '>' waits for the outer one.
    EXPECT_EQ(log, "<");
    list.EndUpdate();
    list.EndUpdate(); // unmatched: ignored
    EXPECT_EQ(log, "<>");

    log.clear();
    // Three items are added, yet the whole parse counts as one change. This pair and the next also
    // show that the unmatched EndUpdate did not upset the nesting.
    list.SetCommaText("x,y,z");
    EXPECT_EQ(log, "<>");
    list.Add("after");
    EXPECT_EQ(log, "<><>");
}

TEST(StringListUpdate, FailingParseStillEndsTheUpdate)
{
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupError);
    int changes = 0;
    list.SetOnChange([&](TObject*) { ++changes; });
    // The third item is a duplicate and raises halfway through the parse. The update must be
    // closed on the way out, or OnChange would stay held back and the Add below would not bring
    // the count to 2.
    EXPECT_THROW(list.SetCommaText("a,b,a"), EStringListError);
    EXPECT_EQ(changes, 1);
    list.Add("c");
    EXPECT_EQ(changes, 2);
}

TEST(StringListCopy, AddStringsAssignEquals)
{
    TObject tag;
    TStringList source;
    source.SetDelimiter(';');
    source.SetLineBreak("\n");
    source.AddObject("x", &tag);
    source.Add("y");

    // The number of items to copy must be fixed beforehand: compared with the growing count, the
    // loop would never end.
    source.AddStrings(source); // to itself: copies once
    EXPECT_THAT(ItemsOf(source), ElementsAre("x", "y", "x", "y"));
    EXPECT_EQ(source.Objects(2), &tag);

    TStringList copy;
    copy.Add("old");
    // Assign replaces the content, so "old" goes, and brings along the objects as well as the
    // delimiter and the line break.
    copy.Assign(source);
    EXPECT_TRUE(copy.Equals(source));
    EXPECT_EQ(copy.Objects(0), &tag);
    EXPECT_EQ(copy.Delimiter(), ';');
    EXPECT_EQ(copy.Text(), "x\ny\nx\ny\n");

    // Clearing the target before reading the source would empty the list here.
    copy.Assign(copy);
    EXPECT_EQ(copy.Count(), 4);
    // Equals tells "Y" from "y", although searches in this list ignore case. After the deletion
    // the lists differ in length instead.
    copy.SetStrings(3, "Y");
    EXPECT_FALSE(copy.Equals(source));
    copy.Delete(3);
    EXPECT_FALSE(copy.Equals(source));
}

// ------------------------------------------------------------- stream form

std::string StreamBytes(TMemoryStream& stream)
{
    // The length is passed explicitly because the UTF-16 form contains zero bytes, which would
    // otherwise end the string.
    return std::string(reinterpret_cast<const char*>(stream.Memory()),
                       static_cast<std::size_t>(stream.Size()));
}

void SetBytes(TMemoryStream& stream, std::string_view bytes)
{
    stream.Clear();
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end and loading starts from the position, so it has to be
    // set back.
    stream.SetPosition(0);
}

TEST(StringListStream, LoadDetectsThePreamble)
{
    using namespace std::string_literals;
    // A mark at the start picks the encoding: EF BB BF for UTF-8, FF FE and FE FF for the two byte
    // orders of UTF-16. Without one the bytes are read as Windows-1251. The s suffix keeps the
    // bytes after an embedded zero, and the odd byte in the last row turns into U+FFFD, which is
    // EF BF BD in UTF-8.
    const std::vector<std::pair<std::string, Items>> cases = {
        {"", {}},
        {"\xA8\xE6\r\n\xE0", {"Ёж", "а"}},          // Windows-1251
        {"\xEF\xBB\xBF\xD0\x81\xD0\xB6\n", {"Ёж"}}, // UTF-8
        {"\xFF\xFE\x01\x04\x36\x04\r\0\n\0x\0"s, {"Ёж", "x"}},
        {"\xFE\xFF\x04\x01\x04\x36", {"Ёж"}},
        {"\xFF\xFEx\0y"s, {"x\xEF\xBF\xBD"}}, // a lone last byte
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(bytes);
        TMemoryStream stream;
        SetBytes(stream, bytes);
        TStringList list;
        // Loading must replace this item, not append to it.
        list.Add("old");
        list.LoadFromStream(stream);
        EXPECT_THAT(ItemsOf(list), ElementsAreArray(expected)) << testing::PrintToString(bytes);
        EXPECT_EQ(stream.Position(), stream.Size());
    }
}

TEST(StringListStream, SaveWritesEachEncodingAndLoadsBack)
{
    using namespace std::string_literals;
    struct Case {
        TStringsEncoding encoding;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {seAnsi, "\xA8\xE6\r\n?\r\n"},
        {seUtf8, "\xEF\xBB\xBF\xD0\x81\xD0\xB6\r\n\xC3\xA4\r\n"},
        {seUnicode, "\xFF\xFE\x01\x04\x36\x04\r\0\n\0\xE4\0\r\0\n\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TStringList list;
        Fill(list, {"Ёж", "ä"});
        TMemoryStream stream;
        list.SaveToStream(stream, c.encoding);
        EXPECT_EQ(StreamBytes(stream), c.bytes) << c.encoding;

        TStringList detected;
        stream.SetPosition(0);
        detected.LoadFromStream(stream);
        // One list detects the encoding and the other is told it. Both must give the same items,
        // so a preamble has to be skipped even when the encoding is given.
        TStringList told;
        stream.SetPosition(0);
        told.LoadFromStream(stream, c.encoding);
        const Items expected =
            c.encoding == seAnsi ? Items{"Ёж", "?"} : Items{"Ёж", "ä"}; // no ä in 1251
        EXPECT_THAT(ItemsOf(detected), ElementsAreArray(expected)) << c.encoding;
        EXPECT_THAT(ItemsOf(told), ElementsAreArray(expected)) << c.encoding;
    }
}

TEST(StringListStream, LoadReadsFromThePositionAndTakesTheGivenEncoding)
{
    using namespace std::string_literals;
    TMemoryStream stream;
    SetBytes(stream, "skip\xD0\x81\r\nb");
    // The four bytes before the position are not part of the text. As no preamble follows, the
    // encoding has to be named, or D0 81 would be read as two Windows-1251 characters.
    stream.SetPosition(4);
    TStringList list;
    list.LoadFromStream(stream, seUtf8);
    EXPECT_THAT(ItemsOf(list), ElementsAre("Ё", "b"));

    SetBytes(stream, "x\0y\0"s);
    list.LoadFromStream(stream, seUnicode);
    EXPECT_THAT(ItemsOf(list), ElementsAre("xy"));
}

// ------------------------------------------------------------ TStrings base

/// The least a derived list must supply; everything else comes from TStrings.
class TPlainStrings : public TStrings {
public:
    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Strings(int index) const override
    {
        // The check has to come first, because operator[] of a vector does no range check of its
        // own.
        CheckIndex(index);
        return FItems[index].first;
    }
    TObject* Objects(int index) const override
    {
        CheckIndex(index);
        return FItems[index].second;
    }
    void SetObjects(int index, TObject* obj) override
    {
        CheckIndex(index);
        FItems[index].second = obj;
    }
    void Insert(int index, const std::string& s) override
    {
        // The count itself is a valid position here, since inserting there appends, so the check
        // allows one more index than the accessors need.
        if (index < 0 || index > Count())
            IndexError(index);
        FItems.insert(FItems.begin() + index, {s, nullptr});
    }
    void Delete(int index) override
    {
        CheckIndex(index);
        FItems.erase(FItems.begin() + index);
    }
    void Clear() override { FItems.clear(); }

private:
    // A string and its object are stored as a pair, so inserting or erasing cannot separate them.
    // The objects are not owned.
    std::vector<std::pair<std::string, TObject*>> FItems;
};

TEST(StringsBase, DefaultOperationsKeepObjectsWithTheirStrings)
{
    TObject a;
    TObject c;
    TPlainStrings list;
    list.AddObject("a", &a);
    list.Add("b");
    list.AddObject("c", &c);
    // Exchange and Move are not overridden, so the base class has to do them through the methods
    // above. It must carry the objects over itself, because Insert sets none.
    list.Exchange(0, 2);
    EXPECT_THAT(ItemsOf(list), ElementsAre("c", "b", "a"));
    EXPECT_EQ(list.Objects(0), &c);
    EXPECT_EQ(list.Objects(2), &a);
    list.Move(0, 2);
    EXPECT_THAT(ItemsOf(list), ElementsAre("b", "a", "c"));
    EXPECT_EQ(list.IndexOfObject(&c), 2);
    // The inherited SetStrings must change the text alone and leave the item its object.
    list.SetStrings(1, "A");
    EXPECT_EQ(list.Objects(1), &a);
    EXPECT_EQ(list.IndexOf("a"), 1);
    EXPECT_THROW(list.Move(0, 3), EStringListError);
    list.SetCommaText("x y,\"z\"");
    // The blank between x and y separated them on reading and comes back as a comma, and z needs
    // no quotes when written.
    EXPECT_EQ(list.CommaText(), "x,y,z");
}

} // namespace
} // namespace ovl::test
