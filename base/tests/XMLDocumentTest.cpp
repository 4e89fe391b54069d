/*
 * Builds small documents through the node interface and compares the serialised text byte for
 * byte, in memory and on disk. Nodes are handles into the document, so changes made through Root
 * show up in what Doc writes.
 */
#include "base/streams/XMLDocument.h"

#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(XMLDocument, AttributesKeepTheirOrderAndTextIsEscaped)
{
    for (bool Indent : {false, true}) {
        SCOPED_TRACE(Indent);
        auto Doc = CreateXMLDocument(Indent);
        EXPECT_TRUE(Doc->DocumentElement().IsNull());
        IXMLNode Root = Doc->Node().AddChild("Root");
        Root.SetAttribute("Z", "1");
        Root.SetAttribute("A", "x<\"&");
        Root.SetAttribute("M", "3");
        Root.SetAttribute("A", "2"); // keeps its place
        Root.AddChild("Text").SetText("a < b & «в»");
        Root.AddChild("Empty");
        EXPECT_EQ(Doc->DocumentElement().NodeName(), "Root");
        EXPECT_EQ(Root.AttributeNames(), (std::vector<std::string>{"Z", "A", "M"}));
        EXPECT_EQ(Root.ChildNode("Text").Text(), "a < b & «в»");
        EXPECT_TRUE(Root.ChildNode("None").IsNull());
        EXPECT_EQ(Root.ChildNodes().size(), 2u);
        // Both forms end with a line break after the root. Only the indented one breaks lines
        // inside it, and an element without content is written as a single self-closing tag.
        const std::string Expected =
            Indent ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root Z=\"1\" A=\"2\" M=\"3\">\n"
                     "  <Text>a &lt; b &amp; «в»</Text>\n  <Empty/>\n</Root>\n"
                   : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root Z=\"1\" A=\"2\" M=\"3\">"
                     "<Text>a &lt; b &amp; «в»</Text><Empty/></Root>\n";
        EXPECT_EQ(Doc->XML(), Expected);
    }
}

TEST(XMLDocument, BadNamesAndTheFile)
{
    auto Doc = CreateXMLDocument(true);
    IXMLNode Root = Doc->Node().AddChild("R");
    // A space inside a name and a leading digit are both refused. The file compared below holds
    // only C, so the failed calls must leave nothing behind in Root.
    EXPECT_THROW(Root.AddChild("a b"), EXMLDocumentError);
    EXPECT_THROW(Root.SetAttribute("1x", ""), EXMLDocumentError);
    Root.AddChild("C");
    TestFolder Dir;
    SaveXMLDocumentToFile(*Doc, Dir / "d.xml");
    // The file has CRLF line ends, where XML() gives plain LF.
    EXPECT_EQ(ReadText(Dir / "d.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<R>\r\n  <C/>\r\n</R>\r\n");
}

} // namespace
} // namespace ovl::test
