/*
 * Exercises the in-memory hive: parsing export text, formatting it again, finding keys and values
 * without regard to case, and moving subtrees. Tests build a hive with CreateKey and SetValue or
 * through Parse, then look at it through FindKey, FindValue and the order of Values and
 * ChildNames; round trips join both sides by parsing what Format produced. ParseClean is the way
 * in for text that must be sound, while the damage tests read TRegistryParseError directly.
 * TRegistryKey is also tested alone, since its name lookup has to hold after removals, in copies
 * and at many sizes.
 */
#include "platform/registry/RegistryHive.h"

#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"
#include "testsupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/resource.h>

namespace ovl::test {
namespace {

constexpr const char* kUser = "HKEY_CURRENT_USER";

// Parses text that is meant to be sound. A parse error is recorded as a failure but the hive is
// still returned, because the fatal ASSERT macros cannot be used in a function that returns a
// value.
TRegistryHive ParseClean(const std::string& text)
{
    TRegistryParseError error;
    TRegistryHive hive = TRegistryHive::Parse(text, kUser, error);
    EXPECT_FALSE(error) << "line " << error.Line << ": " << error.Message;
    return hive;
}

// A REG_DWORD value holds its four raw bytes, lowest first: 10 becomes 0a 00 00 00, which Format
// writes as dword:0000000a.
std::string Dword(std::uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// Software holds no value yet gets a header of its own, before its subkey. The Path value shows
// the escaping: each backslash and each quote in it gains a backslash in the file.
TEST(TRegistryHive, FormatsTheExportLayout)
{
    TRegistryHive hive(kUser);
    TRegistryKey& key = hive.CreateKey({"Software", "Trelvanex"});
    key.SetValue({"", REG_SZ, "default"});
    key.SetValue({"Path", REG_SZ, "C:\\Maps\\\"new\""});
    key.SetValue({"Count", REG_DWORD, Dword(10)});
    key.SetValue({"Data", REG_BINARY, std::string("\x01\xff", 2)});
    EXPECT_EQ(hive.Format(), "Windows Registry Editor Version 5.00\n"
                             "\n"
                             "[HKEY_CURRENT_USER\\Software]\n"
                             "\n"
                             "[HKEY_CURRENT_USER\\Software\\Trelvanex]\n"
                             "@=\"default\"\n"
                             "\"Path\"=\"C:\\\\Maps\\\\\\\"new\\\"\"\n"
                             "\"Count\"=dword:0000000a\n"
                             "\"Data\"=hex:01,ff\n"
                             "\n");
}

// Every value kind comes back from its text unchanged, including those that
// cannot be written as a quoted string.
TEST(TRegistryHive, ValuesSurviveARoundTrip)
{
    // The default value has an empty name and is written as @, so a value really named @ has to
    // stay apart from it. Lengths are passed with the data that contains zero bytes, because a
    // plain literal would end at the first one.
    const std::vector<TRegistryValue> values = {
        {"", REG_SZ, "default value"},
        {"@", REG_SZ, "a value named @, not the default"},
        {"Пусто", REG_SZ, ""},
        {"Escapes \\ \"", REG_SZ, "back\\slash \"quoted\" \\\\"},
        {"\"\"Dense\\\\escapes\"", REG_SZ, "\\\"\"ab\\cdefgh\"" + std::string(20, 'e') + "\\"},
        {"Cyrillic", REG_SZ, "Менеджер подключений"},
        {"Lines", REG_SZ, "first\r\nsecond\n"},
        {"Null", REG_SZ, std::string("a\0b", 3)},
        {"Expand", REG_EXPAND_SZ, "%HOME%/maps 𝄞"},
        {"Minus one", REG_DWORD, Dword(0xFFFFFFFF)},
        {"Empty binary", REG_BINARY, ""},
        {"Long binary", REG_BINARY, std::string(300, '\x5a')},
        {"Qword", REG_QWORD, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
        {"Multi", REG_MULTI_SZ, std::string("a\0\0b\0\0\0\0", 8)},
        {"None", REG_NONE, ""},
    };
    TRegistryHive hive(kUser);
    TRegistryKey& key = hive.CreateKey({"K"});
    for (const TRegistryValue& v : values)
        key.SetValue(v);
    const std::string text = hive.Format();
    const TRegistryHive back = ParseClean(text);
    const TRegistryKey* k = back.FindKey({"K"});
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Values(), values) << text;
    EXPECT_EQ(back.Format(), text);
}

TEST(TRegistryHive, NamesIgnoreCaseAndKeepTheirs)
{
    TRegistryHive hive(kUser);
    hive.CreateKey({"Шрифты", "ExFonts"});
    // Compares addresses: asking for an existing path in other letter case must return the key
    // already there, not a second one.
    EXPECT_EQ(&hive.CreateKey({"ШРИФТЫ", "exfonts"}), hive.FindKey({"шрифты", "EXFONTS"}));
    TRegistryKey& key = *hive.FindKey({"шрифты"});
    EXPECT_EQ(key.ChildNames(), std::vector<std::string>{"ExFonts"});

    key.SetValue({"Имя", REG_SZ, "1"});
    // Replaces the data but not the spelling: the value keeps the name Имя it was first stored
    // under.
    key.SetValue({"ИМЯ", REG_SZ, "2"});
    ASSERT_EQ(key.Values().size(), 1u);
    EXPECT_EQ(key.Values()[0].Name, "Имя");
    EXPECT_EQ(key.FindValue("имя")->Data, "2");
}

// Names match as the text functions fold them: every code point of the basic
// plane, malformed bytes, and names too long for a lookup's own buffer.
TEST(TRegistryHive, NamesFoldLikeTheTextFunctions)
{
    // Surrogates are skipped because they are not characters on their own, which leaves 63488 code
    // points. Letters on both sides put the one under test in the middle of a name, where a wrong
    // length would also spoil its neighbour.
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::string name = "ё";
        AppendUtf8(name, cp);
        name += "z";
        ASSERT_EQ(FoldRegistryName(name), AnsiUpperCase(name))
            << std::hex << static_cast<std::uint32_t>(cp);
    }
    // Holds lead bytes without their continuation, a continuation byte too many, bytes that cannot
    // occur in UTF-8, a four-byte character, and a name of 202 bytes. Folding must treat them just
    // as AnsiUpperCase does.
    const std::string odd[] = {"\xD0",         "a\xD1", "\xD1\x80\x80я",
                               "\xFF\xC0\xAF", "𝄞ÿı",   std::string(200, 'b') + "Ж"};
    for (const std::string& name : odd) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FoldRegistryName(name), AnsiUpperCase(name)) << name;
    }
    // Long runs of ASCII or of two-byte letters, where a word is folded at
    // once: every ASCII byte and every such code point, at every offset.
    std::string ascii;
    // With a signed char the step after 127 makes c negative and ends the loop, so ascii holds the
    // bytes 1 to 127.
    for (char c = 1; c > 0; ++c)
        ascii += c;
    // The prefix mixes one-byte q and two-byte ж, so shifts 0 to 8 start the run at byte 0, 1, 3,
    // 4, 6, 7, 9, 10 and 12.
    for (int shift = 0; shift < 9; ++shift) {
        std::string name;
        for (int i = 0; i < shift; ++i)
            name += i % 2 ? "ж" : "q";
        EXPECT_EQ(FoldRegistryName(name + ascii + "ж"), AnsiUpperCase(name + ascii + "ж")) << shift;
        for (char32_t cp = 0x400; cp < 0x500; ++cp) {
            std::string run = name;
            AppendUtf8(run, cp);
            run += "ЁёЯяѐџаА";
            ASSERT_EQ(FoldRegistryName(run), AnsiUpperCase(run))
                << shift << " " << std::hex << static_cast<std::uint32_t>(cp);
        }
    }

    // Names longer than a lookup's buffer, ending in each kind of letter run
    // (the fold keeps its last bytes as it goes), are found in either case.
    TRegistryKey key;
    std::string cyrillic;
    for (int i = 0; i < 100; ++i)
        cyrillic += i % 3 ? "ж" : "Ё";
    const std::string longNames[] = {
        odd[5],   std::string(200, 'b'), std::string(201, 'b'), std::string(199, 'b') + "ÿ",
        cyrillic, cyrillic + "q"};
    for (const std::string& name : longNames) {
        key.SetValue({name, REG_SZ, name});
        key.AddChild(name);
    }
    for (const std::string& name : longNames) {
        SCOPED_TRACE(name);
        for (const std::string& asked : {name, AnsiUpperCase(name), AnsiLowerCase(name)}) {
            SCOPED_TRACE(asked);
            const TRegistryValue* found = key.FindValue(asked);
            ASSERT_NE(found, nullptr) << asked;
            EXPECT_EQ(found->Data, name);
            EXPECT_NE(key.FindChild(asked), nullptr) << asked;
        }
    }

    // Names alike in length, start and end are still told apart.
    key.SetValue({"Prefix12-a-Suffix78", REG_SZ, "a"});
    // Differs from the value before it in one letter in the middle. The lookup of the c variant,
    // which was not stored, must come back empty and not settle for a near match.
    key.SetValue({"Prefix12-b-Suffix78", REG_SZ, "b"});
    EXPECT_EQ(key.FindValue("PREFIX12-B-SUFFIX78")->Data, "b");
    EXPECT_EQ(key.FindValue("prefix12-a-suffix78")->Data, "a");
    EXPECT_EQ(key.FindValue("prefix12-c-suffix78"), nullptr);
}

// Values removed from the start, middle and end leave the others found under
// their names, in a key and in its copy.
TEST(TRegistryHive, RemovedValuesLeaveTheOthersFound)
{
    TRegistryKey key;
    for (const char* name : {"Первый", "b", "Третий", "d", "Пятый"})
        key.SetValue({name, REG_SZ, name});
    // Takes out the middle value, then the first, then the last, checking after each step; b and d
    // are left at the end.
    for (const char* gone : {"третий", "ПЕРВЫЙ", "пятый"}) {
        SCOPED_TRACE(gone);
        ASSERT_TRUE(key.RemoveValue(gone));
        EXPECT_FALSE(key.RemoveValue(gone));
        const auto copy = key.Clone("copy");
        for (int caseIndex = 0; const TRegistryKey* k : {&key, copy.get()}) {
            SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
            for (const TRegistryValue& v : k->Values()) {
                ASSERT_NE(k->FindValue(AnsiUpperCase(v.Name)), nullptr) << v.Name;
                EXPECT_EQ(k->FindValue(AnsiUpperCase(v.Name))->Data, v.Name);
            }
        }
    }
    key.SetValue({"ТРЕТИЙ", REG_SZ, "again"});
    EXPECT_EQ(key.FindValue("третий")->Data, "again");
    EXPECT_EQ(key.FindValue("D")->Data, "d");
    EXPECT_EQ(key.Values().size(), 3u);
}

// Keys of few values and of many (which look names up another way) find the
// same values, also after removals that move the values behind them, in a
// copy, and after a value is stored again under another case.
TEST(TRegistryHive, KeysOfAnySizeFindTheirValues)
{
    for (const int count : {5, 16, 17, 40, 300}) {
        SCOPED_TRACE(testing::Message() << count << " values");
        TRegistryKey key;
        const auto name = [](int i) { return "Имя " + std::to_string(i); };
        for (int i = 0; i < count; ++i)
            key.SetValue({name(i), REG_SZ, std::to_string(i)});
        for (int i = 0; i < count; i += 3)
            ASSERT_TRUE(key.RemoveValue(AnsiLowerCase(name(i))));
        // Value 1 was not removed above, as 1 is no multiple of three: its data changes while its
        // spelling stays, as the loop below checks.
        key.SetValue({AnsiUpperCase(name(1)), REG_SZ, "again"});
        key.SetValue({"Последний", REG_SZ, "last"});
        const auto copy = key.Clone("copy");
        for (const TRegistryKey* k : {&key, copy.get()}) {
            // (count + 2) / 3 is the number removed, rounded up, and the 1 is the value added
            // last. With 5 values, 0 and 3 go, which leaves 5 - 2 + 1 = 4.
            EXPECT_EQ(k->Values().size(), std::size_t(count - (count + 2) / 3 + 1));
            for (int i = 0; i < count; ++i) {
                const TRegistryValue* v = k->FindValue(AnsiUpperCase(name(i)));
                if (i % 3 == 0) {
                    EXPECT_EQ(v, nullptr) << name(i);
                    continue;
                }
                ASSERT_NE(v, nullptr) << name(i);
                EXPECT_EQ(v->Name, name(i));
                EXPECT_EQ(v->Data, i == 1 ? "again" : std::to_string(i));
            }
            ASSERT_NE(k->FindValue("последний"), nullptr);
            EXPECT_EQ(k->FindValue("последний")->Data, "last");
        }
    }
}

TEST(TRegistryHive, SubkeysEnumerateAlphabeticallyValuesInCreationOrder)
{
    TRegistryHive hive(kUser);
    TRegistryKey& key = hive.CreateKey({"K"});
    // The same names in the same order go to subkeys and values, so the two lists differ through
    // their ordering rules alone.
    for (const char* name : {"beta", "Alpha", "gamma"}) {
        key.AddChild(name);
        key.SetValue({name, REG_SZ, ""});
    }
    EXPECT_EQ(key.ChildNames(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    std::vector<std::string> values;
    for (const TRegistryValue& v : key.Values())
        values.push_back(v.Name);
    EXPECT_EQ(values, (std::vector<std::string>{"beta", "Alpha", "gamma"}));
}

TEST(TRegistryHive, ReadsWhatTheRegistryEditorWrites)
{
    // BOM, CRLF, comments, wrapped hex data, upper-case digits, the root's own section.
    const std::string text = "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
                             "\r\n"
                             "; exported\r\n"
                             "[HKEY_CURRENT_USER]\r\n"
                             "\"AtRoot\"=dword:FF\r\n"
                             "\r\n"
                             "[hkey_current_user\\A\\B]\r\n"
                             "\"Bin\"=hex:01,02,\\\r\n"
                             "  03,0A\r\n"
                             "\"Text\"=hex(1):41,00,42,00,00,00\r\n";
    const TRegistryHive hive = ParseClean(text);
    EXPECT_EQ(hive.Root().FindValue("AtRoot")->Data, Dword(255));
    const TRegistryKey* b = hive.FindKey({"A", "B"});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->FindValue("Bin")->Data, std::string("\x01\x02\x03\x0a", 4));
    // hex(1) spells a REG_SZ as UTF-16 bytes, low byte first: 41 00 42 00 is AB, and the closing
    // zero unit is not part of the data.
    EXPECT_EQ(b->FindValue("Text")->Type, REG_SZ);
    EXPECT_EQ(b->FindValue("Text")->Data, "AB");
}

// Each section reaches its own key whatever the headers before it were:
// longer and shorter names, other letter case, climbing back and repeating.
TEST(TRegistryHive, SectionsReachTheirKeysInAnyOrder)
{
    // Pairs of key path and value name. A\BC follows A\B\C because the two share text but not the
    // key B, and a\b\D must join the existing A\B instead of making keys of its own.
    const char* headers[][2] = {
        {"A\\B\\C", "abc"}, {"A\\BC", "a-bc"}, {"A\\B", "ab"},      {"a\\b\\D", "abd"},
        {"A", "a"},         {"AB", "ab-root"}, {"A\\B\\C", "abc2"}, {"", "root"},
    };
    std::string text = "Windows Registry Editor Version 5.00\n\n";
    for (const auto& h : headers)
        text += std::string("[HKEY_CURRENT_USER") + (*h[0] ? "\\" : "") + h[0] + "]\n\"" + h[1] +
                "\"=\"1\"\n\n";
    const TRegistryHive hive = ParseClean(text);
    const struct {
        std::vector<std::string> path;
        std::vector<std::string> values;
    } keys[] = {
        {{}, {"root"}},
        {{"A"}, {"a"}},
        {{"AB"}, {"ab-root"}},
        {{"A", "B"}, {"ab"}},
        {{"A", "BC"}, {"a-bc"}},
        {{"A", "B", "C"}, {"abc", "abc2"}},
        {{"A", "B", "D"}, {"abd"}},
    };
    for (int caseIndex = 0; const auto& k : keys) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        const TRegistryKey* key = hive.FindKey(k.path);
        ASSERT_NE(key, nullptr) << JoinRegistryPath(k.path);
        std::vector<std::string> names;
        for (const TRegistryValue& v : key->Values())
            names.push_back(v.Name);
        EXPECT_EQ(names, k.values) << JoinRegistryPath(k.path);
    }
    EXPECT_EQ(hive.Root().ChildNames(), (std::vector<std::string>{"A", "AB"}));
    EXPECT_EQ(hive.FindKey({"A"})->ChildNames(), (std::vector<std::string>{"B", "BC"}));
}

TEST(TRegistryHive, EmptyTextIsAnEmptyHiveAndEmptyKeysPersist)
{
    // Empty text needs no header line, unlike the headerless text in RefusesTextWithoutTheHeader,
    // which is an error at its first line.
    EXPECT_FALSE(ParseClean("").Root().HasChildren());
    TRegistryHive hive(kUser);
    hive.CreateKey({"Empty", "Leaf"});
    EXPECT_NE(ParseClean(hive.Format()).FindKey({"Empty", "Leaf"}), nullptr);
}

// One kind of bad text and the line it must be reported at. The test puts three lines in front of
// body, so its first line counts as 4; the other-hive case starts with a newline and is therefore
// reported at 5.
struct DamagedCase {
    const char* what;
    const char* body; // after the header line
    int line;
};

class RegistryHiveDamagedTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(RegistryHiveDamagedTest, ReportsTheFirstBadLine)
{
    const std::string text =
        std::string("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n") +
        GetParam().body;
    TRegistryParseError error;
    TRegistryHive::Parse(text, kUser, error);
    EXPECT_EQ(error.Line, GetParam().line) << error.Message;
    EXPECT_FALSE(error.Message.empty());
}

// The bodies are C++ literals, so the first one reaches the parser as C:\Temp with single
// backslashes, where \T is not a known escape. The editor's syntax for deleting values and keys is
// reported as damage rather than carried out.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegistryHiveDamagedTest,
    ::testing::Values(DamagedCase{"unknown escape", "\"a\"=\"C:\\Temp\"\n", 4},
                      DamagedCase{"unclosed text", "\"a\"=\"open\n", 4},
                      DamagedCase{"unclosed after escapes", "\"a\"=\"C:\\\\Maps\\\\open\n", 4},
                      DamagedCase{"backslash at the end", "\"a\"=\"abc\\\n", 4},
                      DamagedCase{"unclosed name", "\"a\\\"=x\n", 4},
                      DamagedCase{"text after the quote", "\"a\"=\"x\" y\n", 4},
                      DamagedCase{"no equals sign", "\"a\" \"x\"\n", 4},
                      DamagedCase{"dword too long", "\"a\"=dword:123456789\n", 4},
                      DamagedCase{"dword not hex", "\"a\"=dword:12g4\n", 4},
                      DamagedCase{"hex not bytes", "\"a\"=hex:1,234\n", 4},
                      DamagedCase{"hex trailing comma", "\"a\"=hex:01,\n", 4},
                      DamagedCase{"continuation at the end", "\"a\"=hex:01,\\\n", 4},
                      DamagedCase{"odd UTF-16 text", "\"a\"=hex(1):41\n", 4},
                      DamagedCase{"unknown data", "\"a\"=qword:1\n", 4},
                      DamagedCase{"deletion syntax", "\"a\"=-\n", 4},
                      DamagedCase{"other hive", "\n[HKEY_LOCAL_MACHINE\\K]\n", 5},
                      DamagedCase{"root misspelt at its end", "[HKEY_CURRENT_USEX\\K]\n", 4},
                      DamagedCase{"key deletion", "[-HKEY_CURRENT_USER\\K]\n", 4},
                      DamagedCase{"empty key name", "[HKEY_CURRENT_USER\\A\\\\B]\n", 4},
                      DamagedCase{"unclosed header", "[HKEY_CURRENT_USER\\A\n", 4},
                      DamagedCase{"stray text", "hello\n", 4}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores, so "dword not hex" becomes
        // dword_not_hex. The cast matters because isalnum is undefined for negative char values
        // other than EOF.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(TRegistryHive, RefusesTextWithoutTheHeader)
{
    TRegistryParseError error;
    // Reading does not go on past a missing header, so the key that follows is not created.
    const TRegistryHive hive =
        TRegistryHive::Parse("[HKEY_CURRENT_USER\\K]\n\"a\"=\"b\"\n", kUser, error);
    EXPECT_EQ(error.Line, 1);
    EXPECT_EQ(hive.FindKey({"K"}), nullptr);
}

TEST(TRegistryHive, KeepsWhatItUnderstandsAroundADamagedLine)
{
    TRegistryParseError error;
    const TRegistryHive hive = TRegistryHive::Parse("Windows Registry Editor Version 5.00\n"
                                                    "[HKEY_CURRENT_USER\\Good]\n"
                                                    "\"a\"=\"1\"\n"
                                                    "\"bad\"=\"C:\\x\"\n"
                                                    "\"b\"=\"2\"\n"
                                                    "[HKEY_LOCAL_MACHINE\\Elsewhere]\n"
                                                    "\"c\"=\"must not land in Good\"\n"
                                                    "[HKEY_CURRENT_USER\\Next]\n"
                                                    "\"d\"=\"4\"\n",
                                                    kUser, error);
    // The first bad line is the one kept; the foreign header two lines further on is bad too but
    // does not replace it. Reading goes on after both, which is how a damaged file can still be
    // read while TRegistryHiveFile refuses to write it.
    EXPECT_EQ(error.Line, 4);
    const TRegistryKey* good = hive.FindKey({"Good"});
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->Values().size(), 2u);
    EXPECT_EQ(good->FindValue("c"), nullptr);
    EXPECT_NE(hive.FindKey({"Next"})->FindValue("d"), nullptr);
}

TEST(TRegistryHive, MoveKeyCopiesTheSubtree)
{
    TRegistryHive hive(kUser);
    hive.CreateKey({"A", "Sub"}).SetValue({"v", REG_SZ, "x"});
    hive.FindKey({"A"})->SetValue({"top", REG_DWORD, Dword(1)});

    // With false the source stays, so this is a copy; the missing parent B is made on the way, and
    // the copied key takes the name A2 from the target path.
    ASSERT_TRUE(hive.MoveKey({"A"}, {"B", "A2"}, false));
    EXPECT_NE(hive.FindKey({"A", "Sub"}), nullptr);
    EXPECT_EQ(hive.FindKey({"B", "A2", "Sub"})->FindValue("v")->Data, "x");
    EXPECT_NE(hive.FindKey({"B", "A2"})->FindValue("top"), nullptr);
    EXPECT_EQ(hive.FindKey({"B", "A2"})->Name(), "A2");

    ASSERT_TRUE(hive.MoveKey({"a"}, {"C"}, true));
    EXPECT_EQ(hive.FindKey({"A"}), nullptr);
    EXPECT_NE(hive.FindKey({"C", "Sub"}), nullptr);
}

TEST(TRegistryHive, MoveKeyRefusals)
{
    TRegistryHive hive(kUser);
    hive.CreateKey({"A", "Sub"});
    hive.CreateKey({"B"});
    const std::string before = hive.Format();
    EXPECT_FALSE(hive.MoveKey({"Missing"}, {"X"}, true));
    EXPECT_FALSE(hive.MoveKey({"A"}, {"b"}, true));             // target exists
    EXPECT_FALSE(hive.MoveKey({"A"}, {"a", "Sub", "X"}, true)); // into itself
    EXPECT_FALSE(hive.MoveKey({}, {"X"}, true));                // the root
    EXPECT_FALSE(hive.DeleteKey({}));
    // The text of the whole hive is compared, so a refusal that had already made a target key or
    // taken out a source would show.
    EXPECT_EQ(hive.Format(), before);
}

// A key of many values, its header repeated before each: reading it takes
// time linear in the values (no walk of the values before each insertion, no
// regrowing of the lists for each header). Run in a child limited to seconds
// of CPU: the quadratic reading took minutes here.
TEST(TRegistryHive, ManyValuesOfOneKeyReadInLinearTime)
{
    constexpr int Count = 50000;
    std::string text = "Windows Registry Editor Version 5.00\n\n";
    for (int i = 0; i < Count; ++i)
        text += "[HKEY_CURRENT_USER\\Big]\n\"v" + std::to_string(i) + "\"=dword:00000001\n\n";
    // Once more under another case: replaced, not added.
    text += "[HKEY_CURRENT_USER\\Big]\n\"V7\"=dword:00000002\n";
    // The body reports by throwing, because a failed EXPECT in a child process would not reach the
    // parent's results.
    EXPECT_FALSE(RunInChild([&] {
        const rlimit limit{15, 15};
        ::setrlimit(RLIMIT_CPU, &limit);
        TRegistryParseError error;
        const TRegistryHive hive = TRegistryHive::Parse(text, kUser, error);
        const TRegistryKey* key = hive.FindKey({"Big"});
        // The count stays at 50000 because V7 matches v7 and replaces it, and the data 2 proves
        // that the later line won.
        if (error || !key || key->Values().size() != std::size_t(Count) ||
            key->FindValue("v7")->Data != Dword(2))
            throw std::runtime_error("wrong values");
    }));
}

TEST(RegistryPath, Split)
{
    using Names = std::vector<std::string>;
    // nullopt means a path that cannot be used, an empty list means the root. One backslash at
    // either end is dropped, but an empty name between two backslashes is refused, and so is a
    // line break, which would split a key's header in the file.
    const struct {
        const char* path;
        std::optional<Names> names;
    } cases[] = {
        {"", Names{}},
        {"\\", Names{}},
        {"Software", Names{"Software"}},
        {"\\Software\\Trelvanex\\", Names{"Software", "Trelvanex"}},
        {"A\\\\B", std::nullopt},
        {"\\\\A", std::nullopt},
        {"A\nB", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SplitRegistryPath(c.path), c.names) << c.path;
    }
}

} // namespace
} // namespace ovl::test
