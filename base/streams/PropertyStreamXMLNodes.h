#pragma once
// The nodes of an XML property stream document, held compactly: elements
// and their attributes in arrays, their texts in large blocks, so that a
// document of a million items costs a few allocations rather than several
// per item. Nodes of other kinds (comments, processing instructions, text,
// a document type) that a document read from elsewhere may hold are kept as
// libxml2 copies, so that nothing is lost when it is saved again.

#include "platform/rtl/LargeAllocator.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace ovl {

/// The bytes of a document as read.
using TXMLBytes = std::vector<std::uint8_t, TLargeBufferAllocator<std::uint8_t>>;

/// A node of TXMLNodes, by number; NoXMLNode for none.
using TXMLNodeRef = std::uint32_t;
inline constexpr TXMLNodeRef NoXMLNode = 0xFFFFFFFFu;

/// The nodes of one document. Node 0 is the document itself; elements are
/// appended under it or under other elements, in document order.
class TXMLNodes {
public:
    /// The document node.
    static constexpr TXMLNodeRef Document = 0;

    /// An empty document.
    TXMLNodes();
    ~TXMLNodes();
    TXMLNodes(TXMLNodes&&) noexcept;
    TXMLNodes& operator=(TXMLNodes&&) noexcept;

    /// Drops every node but the document.
    void Clear();
    /// Makes room for Elements elements and as many attributes.
    void Reserve(std::size_t Elements);
    /// Keeps Bytes (the document's text) as long as the nodes: names and
    /// values that stand in them as they are need no copy.
    const TXMLBytes& Hold(TXMLBytes Bytes);
    /// Appends an element named Name (as written, prefix included) under
    /// Parent.
    TXMLNodeRef AddElement(TXMLNodeRef Parent, std::string_view Name);
    /// Appends an attribute to Element; the caller sees that its name is
    /// not there yet. Raw, when given, is the value as written with its
    /// entity references, and is what is saved.
    void AddAttribute(TXMLNodeRef Element, std::string_view Name, std::string_view Value,
                      std::string_view Raw = {});
    /// Appends a copy of a node of another kind under Parent (owned).
    void AddOther(TXMLNodeRef Parent, const _xmlNode* Node);

    /// The element's name as written.
    std::string_view Name(TXMLNodeRef Element) const { return FNodes[Element].Name; }
    /// The element's name without its prefix.
    std::string_view LocalName(TXMLNodeRef Element) const
    {
        return FNodes[Element].Name.substr(FNodes[Element].LocalStart);
    }
    /// The value of the element's attribute Name (references resolved), or
    /// nullptr when it has none.
    const std::string_view* Attribute(TXMLNodeRef Element, std::string_view Name) const;
    /// True when the element has attributes.
    bool HasAttributes(TXMLNodeRef Element) const
    {
        return FNodes[Element].FirstAttribute != NoXMLNode;
    }
    /// True when the node has children of any kind.
    bool HasChildren(TXMLNodeRef Node) const { return FNodes[Node].FirstChild != NoXMLNode; }
    /// The first child element of Node, or NoXMLNode.
    TXMLNodeRef FirstChildElement(TXMLNodeRef Node) const;
    /// The next sibling element of Element, or NoXMLNode.
    TXMLNodeRef NextElement(TXMLNodeRef Element) const;
    /// Number of child elements of Node.
    int ChildElementCount(TXMLNodeRef Node) const { return FNodes[Node].ChildElements; }
    /// The root element, or NoXMLNode.
    TXMLNodeRef Root() const { return FirstChildElement(Document); }

    /// The declaration's standalone value: 1 yes, 0 no, -1 not given.
    int Standalone() const { return FStandalone; }
    void SetStandalone(int Value) { FStandalone = Value; }

    /// A libxml2 document of the same nodes; the caller frees it
    /// (xmlFreeDoc). nullptr when memory runs out.
    _xmlDoc* ToDoc() const;
    /// The nodes of a libxml2 document: prefixes stay in the names and
    /// namespace declarations become attributes, as they are written.
    static TXMLNodes FromDoc(const _xmlDoc* Doc);

private:
    struct TNode {
        std::string_view Name;
        /// Where the name goes on after its prefix.
        std::uint32_t LocalStart = 0;
        TXMLNodeRef FirstChild = NoXMLNode;
        TXMLNodeRef LastChild = NoXMLNode;
        TXMLNodeRef Next = NoXMLNode;
        std::uint32_t FirstAttribute = NoXMLNode;
        std::uint32_t LastAttribute = NoXMLNode;
        int ChildElements = 0;
        /// A node of another kind: its copy (owned); nullptr for elements.
        _xmlNode* Other = nullptr;
    };
    struct TAttribute {
        std::string_view Name;
        std::string_view Value;
        std::string_view Raw;
        std::uint32_t Next = NoXMLNode;
    };

    /// Appends a node under Parent.
    TXMLNodeRef Append(TXMLNodeRef Parent, TNode Node);
    /// Text itself when it stands in the held document, else a lasting
    /// copy.
    std::string_view Keep(std::string_view Text)
    {
        if (Text.empty())
            return {};
        const auto* Held = reinterpret_cast<const char*>(FHeld.data());
        if (Text.data() >= Held && Text.data() + Text.size() <= Held + FHeld.size())
            return Text;
        return Copy(Text);
    }
    /// A lasting copy of Text.
    std::string_view Copy(std::string_view Text);
    /// Frees the copies of other nodes.
    void FreeOthers();

    std::vector<TNode, TLargeAllocator<TNode>> FNodes;
    std::vector<TAttribute, TLargeAllocator<TAttribute>> FAttributes;
    /// The document's text, when held.
    TXMLBytes FHeld;
    /// Blocks the texts live in; FFree and FLeft describe the last one.
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FFree = nullptr;
    std::size_t FLeft = 0;
    int FStandalone = -1;
    /// Nodes of other kinds held.
    std::size_t FOthers = 0;
};

/// An element of a TXMLNodes (not owned); false for none.
struct TXMLElement {
    TXMLNodes* Nodes = nullptr;
    TXMLNodeRef Ref = NoXMLNode;
    explicit operator bool() const { return Ref != NoXMLNode; }
};

/// The child elements of one element by name (without prefix): the first
/// of each name. Children are indexed as they are first needed, in document
/// order: a reader that asks for them in that order is answered from the
/// child after the one found last, and costs one insertion each, or none
/// while the names come in the order of length, then bytes (counted names),
/// for such a name cannot repeat one before it.
class TXMLNameIndex {
public:
    /// The first child element of Parent named Name, or NoXMLNode. Parent
    /// stays the same for every call; children may be appended between
    /// calls.
    TXMLNodeRef Find(const TXMLNodes& Nodes, TXMLNodeRef Parent, std::string_view Name);

private:
    struct TSlot {
        std::uint32_t Hash = 0;
        TXMLNodeRef Node = NoXMLNode;
    };
    /// The slot of Name, or the free slot where it would go.
    std::size_t SlotOf(const TXMLNodes& Nodes, std::string_view Name, std::uint32_t Hash) const;
    /// Indexes Element, the next child not indexed; the first child of its
    /// name (Element itself when it is the first).
    TXMLNodeRef Insert(const TXMLNodes& Nodes, TXMLNodeRef Element);
    /// The first child not indexed yet, or NoXMLNode.
    TXMLNodeRef Frontier(const TXMLNodes& Nodes, TXMLNodeRef Parent) const;
    /// Fetches the slot the name of Element would take into the cache.
    void Prefetch(const TXMLNodes& Nodes, TXMLNodeRef Element) const;
    /// Puts the children passed in order without insertion into the table.
    void InsertPassed(const TXMLNodes& Nodes, TXMLNodeRef Parent);

    /// Open addressing, at most half full; made at the first insertion.
    std::vector<TSlot> FSlots;
    std::size_t FCount = 0;
    /// The last child indexed, and the one found last.
    TXMLNodeRef FLastIndexed = NoXMLNode;
    TXMLNodeRef FLastFound = NoXMLNode;
    /// The last child in the table; those after it up to FLastIndexed were
    /// passed in order and are not.
    TXMLNodeRef FLastInserted = NoXMLNode;
    /// The last name indexed in the order of length, then bytes.
    std::string_view FGreatest;
};

} // namespace ovl
