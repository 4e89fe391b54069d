/*
 * Builds XML trees with libxml2 and turns them into text or files. A TXMLDocument owns the whole
 * tree, while IXMLNode handles are bare pointers into it, so a handle must not be used once its
 * document is destroyed or its element replaced. Apart from NodeName, the node methods do not test
 * the pointer themselves, so check IsNull on what ChildNode and DocumentElement return.
 */
#include "base/streams/XMLDocument.h"

#include "base/streams/XMLChars.h"
#include "platform/io/FileUtils.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Format.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace ovl {

namespace {

// Takes over a string that libxml2 allocated, copies it and releases it with xmlFree. Null, which
// xmlGetProp returns for an absent attribute, becomes an empty string.
std::string OwnedText(xmlChar* Owned)
{
    if (!Owned)
        return {};
    std::string Result(reinterpret_cast<const char*>(Owned));
    xmlFree(Owned);
    return Result;
}

void CheckName(const std::string& Name)
{
    // The result 0 means a valid name. The 0 passed in allows no blanks around it, so an empty
    // name, one with a space inside and one with a leading space are all refused.
    if (xmlValidateName(AsXmlChars(Name), 0) != 0)
        throw EXMLDocumentError(Format(SXMLBadName, Name));
}

} // namespace

std::string IXMLNode::NodeName() const
{
    if (!FNode || FNode->type != XML_ELEMENT_NODE)
        return {};
    return reinterpret_cast<const char*>(FNode->name);
}

IXMLNode IXMLNode::AddChild(const std::string& Name)
{
    CheckName(Name);
    if (FNode->type == XML_DOCUMENT_NODE) {
        // libxml2 gives xmlDoc and xmlNode the same leading fields, so the type tested above tells
        // that this pointer really is a document.
        auto* Doc = reinterpret_cast<xmlDoc*>(FNode);
        xmlNode* Root = xmlNewDocNode(Doc, nullptr, AsXmlChars(Name), nullptr);
        // xmlDocSetRootElement unlinks the old root without freeing it. Freeing it here ends the
        // life of all handles into the old tree.
        if (xmlNode* Old = xmlDocSetRootElement(Doc, Root))
            xmlFreeNode(Old);
        return IXMLNode(Root);
    }
    return IXMLNode(xmlNewChild(FNode, nullptr, AsXmlChars(Name), nullptr));
}

void IXMLNode::SetAttribute(const std::string& Name, const std::string& Value)
{
    CheckName(Name);
    xmlSetProp(FNode, AsXmlChars(Name), AsXmlChars(Value));
}

std::string IXMLNode::GetAttribute(const std::string& Name) const
{
    return OwnedText(xmlGetProp(FNode, AsXmlChars(Name)));
}

bool IXMLNode::HasAttribute(const std::string& Name) const
{
    return xmlHasProp(FNode, AsXmlChars(Name)) != nullptr;
}

std::vector<std::string> IXMLNode::AttributeNames() const
{
    std::vector<std::string> Names;
    if (FNode->type == XML_ELEMENT_NODE)
        for (const xmlAttr* A = FNode->properties; A; A = A->next)
            Names.emplace_back(reinterpret_cast<const char*>(A->name));
    return Names;
}

void IXMLNode::SetText(const std::string& Text)
{
    // xmlNodeSetContent reads entity references in its argument, so a bare ampersand in Text has
    // to be escaped first to come back unchanged from Text(). The former children are freed, and
    // handles to them become invalid.
    xmlChar* Escaped = xmlEncodeSpecialChars(FNode->doc, AsXmlChars(Text));
    xmlNodeSetContent(FNode, Escaped);
    xmlFree(Escaped);
}

std::string IXMLNode::Text() const
{
    return OwnedText(xmlNodeGetContent(FNode));
}

std::vector<IXMLNode> IXMLNode::ChildNodes() const
{
    std::vector<IXMLNode> Children;
    for (xmlNode* C = FNode->children; C; C = C->next)
        if (C->type == XML_ELEMENT_NODE)
            Children.emplace_back(C);
    return Children;
}

IXMLNode IXMLNode::ChildNode(const std::string& Name) const
{
    for (xmlNode* C = FNode->children; C; C = C->next)
        if (C->type == XML_ELEMENT_NODE && Name == reinterpret_cast<const char*>(C->name))
            return IXMLNode(C);
    return {};
}

void TXMLDocument::TDocDeleter::operator()(_xmlDoc* Doc) const
{
    xmlFreeDoc(Doc);
}

TXMLDocument::TXMLDocument(bool Indent)
    : FDoc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"))), FIndent(Indent)
{
    if (!FDoc)
        throw std::bad_alloc();
}

TXMLDocument::~TXMLDocument() = default;

IXMLNode TXMLDocument::Node() const
{
    return IXMLNode(reinterpret_cast<xmlNode*>(FDoc.get()));
}

IXMLNode TXMLDocument::DocumentElement() const
{
    return IXMLNode(xmlDocGetRootElement(FDoc.get()));
}

std::string TXMLDocument::XML() const
{
    xmlChar* Bytes = nullptr;
    int Size = 0;
    xmlDocDumpFormatMemoryEnc(FDoc.get(), &Bytes, &Size, "UTF-8", FIndent ? 1 : 0);
    // The dump function returns no status; a pointer that is still null is the sign of failure.
    if (!Bytes)
        throw std::bad_alloc();
    std::string Result(reinterpret_cast<const char*>(Bytes), static_cast<std::size_t>(Size));
    xmlFree(Bytes);
    return Result;
}

std::unique_ptr<TXMLDocument> CreateXMLDocument(bool Indent)
{
    return std::make_unique<TXMLDocument>(Indent);
}

void SaveXMLTextToFile(const std::string& Text, const std::string& FileName)
{
    std::string Lines;
    Lines.reserve(Text.size() + Text.size() / 16);
    for (char C : Text) {
        // Every LF gets a CR in front, so a, LF, b grows from 3 bytes to 4. A CR already present
        // is not noticed, so Text must come with bare LF line ends, as XML() gives it.
        if (C == '\n')
            Lines += '\r';
        Lines += C;
    }
    SafeReplaceFile(
        FileName,
        [&Lines](TStream& File) {
            File.WriteBuffer(Lines.data(), static_cast<std::int64_t>(Lines.size()));
        },
        false);
}

void SaveXMLDocumentToFile(const TXMLDocument& Document, const std::string& FileName)
{
    SaveXMLTextToFile(Document.XML(), FileName);
}

} // namespace ovl
