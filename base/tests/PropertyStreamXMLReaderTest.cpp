/*
 * Checks a small XML reader against libxml2, using libxml2 as the reference. Plain asks the reader
 * for a tree, Full asks libxml2, and Dump turns both into text so that whole documents can be
 * compared. An empty Plain result means that the reader declined the text, which is asserted for a
 * list of inputs outside its subset. The accepted samples also seed a loop that damages them at
 * random, where declining is fine but a differing tree is not.
 */
#include "base/streams/PropertyStreamXMLReader.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <random>
#include <string>

namespace ovl::test {
namespace {

struct TDocFree {
    void operator()(xmlDoc* Doc) const { xmlFreeDoc(Doc); }
};
using TDoc = std::unique_ptr<xmlDoc, TDocFree>;

TDoc Plain(const std::string& Text)
{
    return TDoc(
        ReadPlainXMLDocument(reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size()));
}

/// The tree as libxml2 itself builds it for property streams.
TDoc Full(const std::string& Text)
{
    return TDoc(xmlReadMemory(Text.data(), static_cast<int>(Text.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR |
                                  XML_PARSE_NOWARNING));
}

// Equal dumps stand for equal trees here. libxml2 allocates the buffer, so it is copied by its
// reported size and then released with xmlFree.
std::string Dump(xmlDoc* Doc)
{
    xmlChar* Text = nullptr;
    int Size = 0;
    xmlDocDumpFormatMemoryEnc(Doc, &Text, &Size, "UTF-8", 1);
    std::string Result(reinterpret_cast<const char*>(Text), static_cast<std::size_t>(Size));
    xmlFree(Text);
    return Result;
}

// Everything here must be accepted by the reader: a byte order mark, either quote, CRLF, blanks
// between tags, entities, character references and non-Latin names.
const char* const kPlain[] = {
    "<R/>",
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone='yes' ?>\r\n<R a='1'/>",
    "<R V=\"1.0\" W='x'>\n  <A1 Value=\"5\"/>\r\n\t<Dir><B "
    "Value=\"&lt;&amp;&gt;&quot;&apos;\"/></Dir>"
    "</R >\n",
    "<R><Имя Value=\"Текст &#1071;&#x42f; &#13;&#10;&#9; a\tb\nc\r\nd\re\"/></R>",
    "<R><x-y.z_1 Value='\"'/></R>",
};

TEST(PropertyStreamXMLReader, BuildsTheTreeLibxml2Builds)
{
    for (const char* Text : kPlain) {
        SCOPED_TRACE(Text);
        TDoc Ours = Plain(Text);
        ASSERT_TRUE(Ours) << Text;
        TDoc Theirs = Full(Text);
        ASSERT_TRUE(Theirs) << Text;
        EXPECT_EQ(Dump(Ours.get()), Dump(Theirs.get())) << Text;
    }
}

TEST(PropertyStreamXMLReader, LeavesEverythingElseToLibxml2)
{
    for (const char* Text : {
             "",
             "<?xml version=\"1.0\" encoding=\"windows-1251\"?><R/>",
             "<?xml version=\"1.1\"?><R/>",
             "<!DOCTYPE R><R/>",
             "<R><!-- note --></R>",
             "<R><?pi x?></R>",
             "<R>text</R>",
             "<R><A>  </A></R>",
             "<R><![CDATA[x]]></R>",
             "<R xmlns=\"urn:x\"/>",
             "<p:R xmlns:p=\"urn:x\"/>",
             "<R a=\"&ent;\"/>",
             "<R a=\"&#0;\"/>",
             "<R a=\"&#xD800;\"/>",
             "<R a=\"<\"/>",
             "<R a=\"1\" a=\"2\"/>",
             "<R a=\"1\"b=\"2\"/>",
             "<R><A></B></R>",
             "<R>",
             "<R/><R/>",
             "<R/>x",
             "<R a=\"\xC0\xAF\"/>",
             "<R a=\"\xEF\xBF\xBE\"/>",
             "<1R/>",
         }) {
        SCOPED_TRACE(Text);
        EXPECT_FALSE(Plain(Text)) << Text;
    }
}

// Damaged documents: whatever this reader accepts, libxml2 accepts too and
// builds the same tree.
TEST(PropertyStreamXMLReader, AcceptsNothingLibxml2Refuses)
{
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 Random(7);
    const std::string Alphabet = "<>/=\"'& \r\n\t;#xAa1:-!?\x80\xD0\xAF";
    for (const char* Source : kPlain) {
        SCOPED_TRACE(Source);
        for (int Round = 0; Round < 2000; ++Round) {
            std::string Text = Source;
            // Rounds 0, 1 and 2 make one, two and three edits, then the cycle repeats. The loop
            // stops on an empty text because the modulo below would divide by zero.
            for (int N = 1 + Round % 3; N > 0 && !Text.empty(); --N) {
                const std::size_t At = Random() % Text.size();
                switch (Random() % 3) {
                case 0:
                    Text[At] = Alphabet[Random() % Alphabet.size()];
                    break;
                case 1:
                    Text.erase(At, 1);
                    break;
                default:
                    Text.insert(At, 1, Alphabet[Random() % Alphabet.size()]);
                }
            }
            TDoc Ours = Plain(Text);
            // Declining a damaged text is no failure, even when libxml2 could read it.
            if (!Ours)
                continue;
            TDoc Theirs = Full(Text);
            ASSERT_TRUE(Theirs) << Text;
            ASSERT_EQ(Dump(Ours.get()), Dump(Theirs.get())) << Text;
        }
    }
}

} // namespace
} // namespace ovl::test
