#pragma once
// Plain XML documents built node by node, for exports that other programs
// read: elements, attributes kept in the order they were set, element text,
// and the file form with optional indentation.

#include "platform/rtl/Exception.h"

#include <memory>
#include <string>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace ovl {

/// Message for a name that XML does not allow.
inline constexpr const char* SXMLBadName = "Недопустимое имя XML: \"%s\"";

/// Raised for XML that cannot be built.
class EXMLDocumentError : public Exception {
public:
    using Exception::Exception;
};

/// A handle on a node of a TXMLDocument: the document node itself or one of
/// its elements. It owns nothing and is valid while its document lives; a
/// default handle is null.
class IXMLNode {
public:
    IXMLNode() = default;
    explicit IXMLNode(_xmlNode* Node) : FNode(Node) {}

    /// True for the default handle.
    bool IsNull() const { return FNode == nullptr; }
    /// The element's name ("" for the document node).
    std::string NodeName() const;
    /// Appends a new child element Name and returns it; under the document
    /// node it becomes the document element, replacing one there was.
    /// Raises EXMLDocumentError for a name that is no XML name.
    IXMLNode AddChild(const std::string& Name);
    /// Sets attribute Name: a new one goes after the others, an existing one
    /// keeps its place.
    void SetAttribute(const std::string& Name, const std::string& Value);
    /// The value of attribute Name; "" when absent.
    std::string GetAttribute(const std::string& Name) const;
    bool HasAttribute(const std::string& Name) const;
    /// Names of the attributes in document order.
    std::vector<std::string> AttributeNames() const;
    /// Replaces the element's content with Text.
    void SetText(const std::string& Text);
    /// The text of the element and its descendants.
    std::string Text() const;
    /// The child elements in order.
    std::vector<IXMLNode> ChildNodes() const;
    /// The first child element Name; null when there is none.
    IXMLNode ChildNode(const std::string& Name) const;
    /// The libxml2 node.
    _xmlNode* Handle() const { return FNode; }

private:
    _xmlNode* FNode = nullptr;
};

/// A document of XML version "1.0"; owns its nodes.
class TXMLDocument {
public:
    /// With Indent, the text puts every element on its own line, indented
    /// by its depth.
    explicit TXMLDocument(bool Indent);
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    /// The document node, under which AddChild sets the document element.
    IXMLNode Node() const;
    /// The document element; null while there is none.
    IXMLNode DocumentElement() const;
    /// The whole text with its declaration, UTF-8, lines ending in LF.
    std::string XML() const;
    /// Whether the text is indented.
    bool Indent() const { return FIndent; }

private:
    struct TDocDeleter {
        void operator()(_xmlDoc* Doc) const;
    };
    std::unique_ptr<_xmlDoc, TDocDeleter> FDoc;
    bool FIndent;
};

/// A new empty document of version "1.0", indented when Indent.
std::unique_ptr<TXMLDocument> CreateXMLDocument(bool Indent);
/// Writes Document's text to FileName, created or replaced (the old file is
/// kept until the new one is complete): UTF-8, lines ending in CR LF. Raises
/// what the file system raises.
void SaveXMLDocumentToFile(const TXMLDocument& Document, const std::string& FileName);
/// Writes Text with its LF line ends turned into CR LF to FileName, as
/// SaveXMLDocumentToFile does.
void SaveXMLTextToFile(const std::string& Text, const std::string& FileName);

} // namespace ovl
