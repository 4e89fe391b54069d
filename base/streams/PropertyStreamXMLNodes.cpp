/*
 * Holds an XML document as flat tables of nodes and attributes that refer to each other by index,
 * and converts it from and to libxml2 trees. Elements are appended one at a time with their texts
 * kept apart in blocks; comments, text and other nodes stay as owned libxml2 copies in the same
 * child lists. A separate index finds a parent's child by local name: it follows lookups made in
 * document order without hashing and fills its hash table only when that order breaks. It stores
 * node indexes, so it must be used with the same nodes and parent throughout.
 */
#include "base/streams/PropertyStreamXMLNodes.h"

#include "base/streams/XMLChars.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <libxml/tree.h>
#include <new>
#include <string>

namespace ovl {

namespace {

/// Texts are kept in blocks of up to this size, longer ones in blocks of
/// their own.
constexpr std::size_t BlockSize = std::size_t{1} << 20;
/// The first block is a page and each next one twice the last, up to
/// BlockSize: a document of a few items does not pay for a large block.
constexpr std::size_t FirstBlockSize = std::size_t{1} << 12;
// 4096 bytes doubled 8 times is 1 MiB, which the assertion checks.
constexpr std::size_t BlockGrowthSteps = 8;
static_assert(FirstBlockSize << BlockGrowthSteps == BlockSize);

std::string_view ViewOf(const xmlChar* Text)
{
    // A null pointer gives an empty view, since building a view from null is undefined.
    return Text ? std::string_view(reinterpret_cast<const char*>(Text)) : std::string_view();
}

/// Appends Ref to the list from First to Last whose link after a member
/// Next gives.
template <class TNext>
void LinkLast(std::uint32_t& First, std::uint32_t& Last, std::uint32_t Ref, TNext Next)
{
    // Last is NoXMLNode only while the list is empty; then First is set too, otherwise the old
    // last member gets the link.
    if (Last == NoXMLNode)
        First = Ref;
    else
        Next(Last) = Ref;
    Last = Ref;
}

std::string QualifiedName(const xmlChar* Prefix, const xmlChar* Name)
{
    // Prefix "p" and name "a" give "p:a"; without a prefix the name stands alone.
    std::string Result;
    if (Prefix) {
        Result = reinterpret_cast<const char*>(Prefix);
        Result += ':';
    }
    Result += ViewOf(Name);
    return Result;
}

} // namespace

TXMLNodes::TXMLNodes()
{
    // The document node is entry 0 and exists from the start, so the first Append has a parent to
    // link to.
    FNodes.emplace_back();
}

TXMLNodes::~TXMLNodes()
{
    FreeOthers();
}

TXMLNodes::TXMLNodes(TXMLNodes&& Other) noexcept
    : FNodes(std::move(Other.FNodes)), FAttributes(std::move(Other.FAttributes)),
      FHeld(std::move(Other.FHeld)), FBlocks(std::move(Other.FBlocks)), FFree(Other.FFree),
      FLeft(Other.FLeft), FStandalone(Other.FStandalone), FOthers(Other.FOthers)
{
    // The source becomes an empty document again. Its write position must go, because the block it
    // points into now belongs to this object, and its count must be 0 because the libxml2 copies
    // moved along with the nodes.
    Other.FNodes.assign(1, TNode{});
    Other.FFree = nullptr;
    Other.FLeft = 0;
    Other.FOthers = 0;
}

TXMLNodes& TXMLNodes::operator=(TXMLNodes&& Other) noexcept
{
    if (this != &Other) {
        // Must come before FNodes is replaced: the nodes hold plain pointers, and their copies
        // would leak.
        FreeOthers();
        FNodes = std::move(Other.FNodes);
        FAttributes = std::move(Other.FAttributes);
        FHeld = std::move(Other.FHeld);
        FBlocks = std::move(Other.FBlocks);
        FFree = Other.FFree;
        FLeft = Other.FLeft;
        FStandalone = Other.FStandalone;
        FOthers = Other.FOthers;
        Other.FNodes.assign(1, TNode{});
        Other.FFree = nullptr;
        Other.FLeft = 0;
        Other.FOthers = 0;
    }
    return *this;
}

void TXMLNodes::FreeOthers()
{
    // Property streams mostly hold none: a million elements are not walked.
    if (FOthers == 0)
        return;
    for (TNode& Node : FNodes)
        if (Node.Other) {
            // Also takes document types: xmlFreeNode passes a DTD node on to xmlFreeDtd.
            xmlFreeNode(Node.Other);
            Node.Other = nullptr;
        }
    FOthers = 0;
}

void TXMLNodes::Clear()
{
    // The copies are reachable only through the nodes, so they are freed before the table is
    // reset.
    FreeOthers();
    FNodes.assign(1, TNode{});
    FAttributes.clear();
    FHeld = {};
    FBlocks.clear();
    FFree = nullptr;
    FLeft = 0;
    // The same value xmlNewDoc gives a new document.
    FStandalone = -1;
}

void TXMLNodes::Reserve(std::size_t Elements)
{
    // One entry more for the document node. Room for one attribute per element is only an
    // estimate; both tables still grow as needed.
    FNodes.reserve(Elements + 1);
    FAttributes.reserve(Elements);
}

const TXMLBytes& TXMLNodes::Hold(TXMLBytes Bytes)
{
    FHeld = std::move(Bytes);
    return FHeld;
}

// Blocks are not resized once made, so a returned view stays valid while more texts are added; it
// ends when the blocks are dropped, as by Clear.
std::string_view TXMLNodes::Copy(std::string_view Text)
{
    char* At = nullptr;
    // The limit is 65536 bytes. It also bounds the waste below: the rest of a block is given up
    // only for a text that does not fit, so less than 64 KiB is lost.
    if (Text.size() > BlockSize / 16) {
        // A long text takes a block of its own; the current one stays open.
        FBlocks.push_back(std::make_unique_for_overwrite<char[]>(Text.size()));
        At = FBlocks.back().get();
    } else {
        if (Text.size() > FLeft) {
            // The size follows the number of blocks, long ones included: with 2 blocks present the
            // next has 4096 << 2 = 16384 bytes, or the text's length if that is more.
            const std::size_t Size = std::max(Text.size(), FBlocks.size() >= BlockGrowthSteps
                                                               ? BlockSize
                                                               : FirstBlockSize << FBlocks.size());
            FBlocks.push_back(std::make_unique_for_overwrite<char[]>(Size));
            FFree = FBlocks.back().get();
            FLeft = Size;
        }
        At = FFree;
        FFree += Text.size();
        FLeft -= Text.size();
    }
    std::memcpy(At, Text.data(), Text.size());
    return {At, Text.size()};
}

TXMLNodeRef TXMLNodes::Append(TXMLNodeRef Parent, TNode Node)
{
    // The index is the size before the push, so nodes are numbered in the order they are appended.
    const auto Ref = static_cast<TXMLNodeRef>(FNodes.size());
    FNodes.push_back(Node);
    // Taken after push_back, which may move the table and would leave an earlier reference
    // dangling.
    TNode& P = FNodes[Parent];
    LinkLast(P.FirstChild, P.LastChild, Ref,
             [this](std::uint32_t R) -> std::uint32_t& { return FNodes[R].Next; });
    return Ref;
}

TXMLNodeRef TXMLNodes::AddElement(TXMLNodeRef Parent, std::string_view Name)
{
    TNode Node;
    Node.Name = Keep(Name);
    const std::size_t Colon = Name.find(':');
    // Where the local name begins: for "p:a" the colon is at 1 and the start is 2; without a colon
    // it is 0.
    Node.LocalStart = Colon == std::string_view::npos ? 0 : static_cast<std::uint32_t>(Colon + 1);
    const TXMLNodeRef Ref = Append(Parent, Node);
    // Counts elements only; nodes added by AddOther are left out.
    ++FNodes[Parent].ChildElements;
    return Ref;
}

void TXMLNodes::AddAttribute(TXMLNodeRef Element, std::string_view Name, std::string_view Value,
                             std::string_view Raw)
{
    // Names are not checked for duplicates; Attribute finds the first one added. An empty Raw
    // means that Value alone tells the text.
    const auto Ref = static_cast<std::uint32_t>(FAttributes.size());
    FAttributes.push_back({Keep(Name), Keep(Value), Keep(Raw), NoXMLNode});
    TNode& E = FNodes[Element];
    LinkLast(E.FirstAttribute, E.LastAttribute, Ref,
             [this](std::uint32_t R) -> std::uint32_t& { return FAttributes[R].Next; });
}

void TXMLNodes::AddOther(TXMLNodeRef Parent, const _xmlNode* Node)
{
    // The copy is deep and belongs to this object, so the caller keeps Node.
    xmlNode* Copy = nullptr;
    if (Node->type == XML_DTD_NODE)
        Copy = reinterpret_cast<xmlNode*>(
            xmlCopyDtd(reinterpret_cast<xmlDtd*>(const_cast<xmlNode*>(Node))));
    else
        Copy = xmlCopyNode(const_cast<xmlNode*>(Node), 1);
    if (!Copy)
        throw std::bad_alloc();
    TNode Other;
    Other.Other = Copy;
    try {
        Append(Parent, Other);
    } catch (...) {
        // Until it is linked into the table the copy has no other owner.
        xmlFreeNode(Copy);
        throw;
    }
    ++FOthers;
}

// Compares the full name, prefix included, and gives nullptr when there is none. The pointer leads
// into FAttributes, so adding an attribute may invalidate it.
const std::string_view* TXMLNodes::Attribute(TXMLNodeRef Element, std::string_view Name) const
{
    for (std::uint32_t A = FNodes[Element].FirstAttribute; A != NoXMLNode; A = FAttributes[A].Next)
        if (FAttributes[A].Name == Name)
            return &FAttributes[A].Value;
    return nullptr;
}

TXMLNodeRef TXMLNodes::FirstChildElement(TXMLNodeRef Node) const
{
    TXMLNodeRef Child = FNodes[Node].FirstChild;
    // Entries with Other set are comments, text and the like, which share the child list with the
    // elements.
    while (Child != NoXMLNode && FNodes[Child].Other)
        Child = FNodes[Child].Next;
    return Child;
}

TXMLNodeRef TXMLNodes::NextElement(TXMLNodeRef Element) const
{
    TXMLNodeRef Next = FNodes[Element].Next;
    while (Next != NoXMLNode && FNodes[Next].Other)
        Next = FNodes[Next].Next;
    return Next;
}

_xmlDoc* TXMLNodes::ToDoc() const
{
    // The caller owns the result and releases it with xmlFreeDoc; nullptr means that libxml2 could
    // not make a part of it.
    xmlDoc* Doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!Doc)
        return nullptr;
    Doc->standalone = FStandalone;
    // Parents of the nodes being copied, the document first.
    std::vector<std::pair<TXMLNodeRef, xmlNode*>> Open{{Document, reinterpret_cast<xmlNode*>(Doc)}};
    std::string Name, Value;
    const auto Fail = [Doc] {
        xmlFreeDoc(Doc);
        return nullptr;
    };
    // Runs parallel to Open: for each open parent, the next child to copy. An explicit stack keeps
    // the walk over nested elements off the call stack.
    std::vector<TXMLNodeRef> Next{FNodes[Document].FirstChild};
    while (!Open.empty()) {
        TXMLNodeRef& Ref = Next.back();
        if (Ref == NoXMLNode) {
            Open.pop_back();
            Next.pop_back();
            continue;
        }
        const TNode& Node = FNodes[Ref];
        // Moved on to the sibling before anything is pushed, because a push to Next may move the
        // vector and invalidate Ref.
        Ref = Node.Next;
        xmlNode* Parent = Open.back().second;
        if (Node.Other) {
            if (Node.Other->type == XML_DTD_NODE) {
                xmlDtd* Dtd = xmlCopyDtd(reinterpret_cast<xmlDtd*>(Node.Other));
                if (!Dtd)
                    return Fail();
                // Linked by hand: xmlAddChild takes no document type.
                auto* Node = reinterpret_cast<xmlNode*>(Dtd);
                // The document refers to its DTD twice, as intSubset and as a member of its child
                // list; the list keeps its place among the other top-level nodes.
                Doc->intSubset = Dtd;
                Dtd->doc = Doc;
                Dtd->parent = Doc;
                Node->prev = Doc->last;
                if (Doc->last)
                    Doc->last->next = Node;
                else
                    Doc->children = Node;
                Doc->last = Node;
            } else {
                // Copied again because the stored node stays owned here while the new one belongs
                // to Doc.
                xmlNode* Copy = xmlDocCopyNode(Node.Other, Doc, 1);
                if (!Copy || !xmlAddChild(Parent, Copy))
                    return Fail();
            }
            continue;
        }
        // A view need not end in a zero byte, which libxml2 expects, so names and values pass
        // through these reused strings. A prefixed name goes in whole, with no namespace object;
        // its declaration is an ordinary attribute, so the written text is the same.
        Name.assign(Node.Name);
        xmlNode* Element = xmlNewDocNode(Doc, nullptr, AsXmlChars(Name), nullptr);
        if (!Element || !xmlAddChild(Parent, Element))
            return Fail();
        for (std::uint32_t A = Node.FirstAttribute; A != NoXMLNode; A = FAttributes[A].Next) {
            const TAttribute& Attribute = FAttributes[A];
            Name.assign(Attribute.Name);
            if (Attribute.Raw.empty()) {
                Value.assign(Attribute.Value);
                // xmlNewProp takes the value literally, so an "&" in it is text, not the start of
                // a reference.
                if (!xmlNewProp(Element, AsXmlChars(Name), AsXmlChars(Value)))
                    return Fail();
                continue;
            }
            // Its entity references become nodes again.
            Value.assign(Attribute.Raw);
            xmlAttr* Prop = xmlNewDocProp(Doc, AsXmlChars(Name), AsXmlChars(Value));
            if (!Prop)
                return Fail();
            // xmlNewDocProp parses references but leaves the attribute unattached, so it is linked
            // by hand at the end of the list, keeping the order.
            Prop->parent = Element;
            if (xmlAttr* Last = Element->properties) {
                while (Last->next)
                    Last = Last->next;
                Last->next = Prop;
                Prop->prev = Last;
            } else {
                Element->properties = Prop;
            }
        }
        // Ref already points to the sibling, so the element's own index comes from its position in
        // the table. An element without children pushes NoXMLNode and is closed in the next round.
        Open.emplace_back(static_cast<TXMLNodeRef>(&Node - FNodes.data()), Element);
        Next.push_back(Node.FirstChild);
    }
    return Doc;
}

TXMLNodes TXMLNodes::FromDoc(const _xmlDoc* Doc)
{
    TXMLNodes Nodes;
    Nodes.FStandalone = Doc->standalone;
    // Each entry is the next sibling to read and the parent it goes under.
    std::vector<std::pair<const xmlNode*, TXMLNodeRef>> Open{{Doc->children, Document}};
    while (!Open.empty()) {
        auto& [Node, Parent] = Open.back();
        if (!Node) {
            Open.pop_back();
            continue;
        }
        // Both are copied and the entry advanced first, since the emplace_back at the end may move
        // the stack and invalidate the references.
        const xmlNode* Current = Node;
        const TXMLNodeRef Into = Parent;
        Node = Node->next;
        if (Current->type != XML_ELEMENT_NODE) {
            // Copied with everything below it, so its children are not visited.
            Nodes.AddOther(Into, Current);
            continue;
        }
        const TXMLNodeRef Element = Nodes.AddElement(
            Into, QualifiedName(Current->ns ? Current->ns->prefix : nullptr, Current->name));
        // libxml2 keeps namespace declarations apart from attributes. Here they become attributes
        // named "xmlns" or "xmlns:p", placed before the others.
        for (const xmlNs* Ns = Current->nsDef; Ns; Ns = Ns->next)
            Nodes.AddAttribute(
                Element, Ns->prefix ? QualifiedName(AsXmlChars("xmlns"), Ns->prefix) : "xmlns",
                ViewOf(Ns->href));
        for (const xmlAttr* A = Current->properties; A; A = A->next) {
            const auto TextOf = [&](int InLine) {
                // With InLine 1 entity references are replaced by their content, with 0 they stay
                // as "&name;". An attribute without children gives null, read as an empty text.
                xmlChar* Value = xmlNodeListGetString(Current->doc, A->children, InLine);
                std::string Text = Value ? reinterpret_cast<const char*>(Value) : "";
                xmlFree(Value);
                return Text;
            };
            // Values with entity references keep them for saving.
            bool Plain = true;
            // An attribute without children counts as plain too.
            for (const xmlNode* C = A->children; C; C = C->next)
                Plain = Plain && C->type == XML_TEXT_NODE;
            Nodes.AddAttribute(Element, QualifiedName(A->ns ? A->ns->prefix : nullptr, A->name),
                               TextOf(1), Plain ? std::string() : TextOf(0));
        }
        Open.emplace_back(Current->children, Element);
    }
    return Nodes;
}

namespace {

std::uint32_t HashOf(std::string_view Name)
{
    // Eight bytes at a time, each word mixed in by a multiplication.
    constexpr std::uint64_t Mix = 0x9E3779B97F4A7C15ull;
    // Starting from the length tells a short name from the same name followed by zero bytes, which
    // pad the last word: 11 bytes are one full word, then 3 bytes and 5 zeros.
    std::uint64_t H = Name.size() * Mix;
    std::size_t I = 0;
    for (; I + 8 <= Name.size(); I += 8) {
        std::uint64_t W;
        std::memcpy(&W, Name.data() + I, 8);
        H = (H ^ W) * Mix;
        H ^= H >> 29;
    }
    if (I < Name.size()) {
        std::uint64_t W = 0;
        std::memcpy(&W, Name.data() + I, Name.size() - I);
        H = (H ^ W) * Mix;
        H ^= H >> 29;
    }
    // Slots are chosen by the low bits, so the high half, where multiplication mixes best, is
    // folded into them.
    return static_cast<std::uint32_t>(H ^ (H >> 32));
}

} // namespace

// Gives the slot holding Name, or the empty one where it belongs. The table must not be empty, its
// size must be a power of two for the mask, and a free slot must exist to end the search; Insert
// keeps it at most half full. Hashes are compared first, so names are read only on a match.
std::size_t TXMLNameIndex::SlotOf(const TXMLNodes& Nodes, std::string_view Name,
                                  std::uint32_t Hash) const
{
    const std::size_t Mask = FSlots.size() - 1;
    std::size_t Slot = Hash & Mask;
    while (FSlots[Slot].Node != NoXMLNode &&
           (FSlots[Slot].Hash != Hash || Nodes.LocalName(FSlots[Slot].Node) != Name))
        Slot = (Slot + 1) & Mask;
    return Slot;
}

namespace {

/// True when A comes after B in the order of length, then bytes.
bool After(std::string_view A, std::string_view B)
{
    return A.size() != B.size() ? A.size() > B.size() : A > B;
}

} // namespace

// Adds Element unless its local name is present, and returns the first element of that name, which
// may be an earlier one.
TXMLNodeRef TXMLNameIndex::Insert(const TXMLNodes& Nodes, TXMLNodeRef Element)
{
    FLastIndexed = FLastInserted = Element;
    // 16 slots take 8 names; for the ninth, 9 * 2 = 18 exceeds 16 and the table doubles to 32. An
    // empty table starts with 16.
    if ((FCount + 1) * 2 > FSlots.size()) {
        std::vector<TSlot> Old(std::max<std::size_t>(16, FSlots.size() * 2));
        Old.swap(FSlots);
        const std::size_t Mask = FSlots.size() - 1;
        for (const TSlot& S : Old)
            if (S.Node != NoXMLNode) {
                // The stored names all differ, so the stored hash and a free slot are enough.
                std::size_t Slot = S.Hash & Mask;
                while (FSlots[Slot].Node != NoXMLNode)
                    Slot = (Slot + 1) & Mask;
                FSlots[Slot] = S;
            }
    }
    const std::string_view Name = Nodes.LocalName(Element);
    if (After(Name, FGreatest))
        FGreatest = Name;
    const std::uint32_t Hash = HashOf(Name);
    TSlot& Slot = FSlots[SlotOf(Nodes, Name, Hash)];
    if (Slot.Node == NoXMLNode) {
        Slot = {Hash, Element};
        ++FCount;
    }
    return Slot.Node;
}

// Enters the children that Find passed without hashing, those after FLastInserted up to
// FLastIndexed, and makes the table on first use. For 100 children that is 216 rounded up to 256
// slots, enough to hold them without growing.
void TXMLNameIndex::InsertPassed(const TXMLNodes& Nodes, TXMLNodeRef Parent)
{
    if (FSlots.empty())
        FSlots.resize(
            std::bit_ceil(static_cast<std::size_t>(Nodes.ChildElementCount(Parent)) * 2 + 16));
    // Remembered first, because each Insert sets FLastIndexed back to the element it adds.
    const TXMLNodeRef Last = FLastIndexed;
    if (Last == FLastInserted)
        return;
    TXMLNodeRef E = FLastInserted == NoXMLNode ? Nodes.FirstChildElement(Parent)
                                               : Nodes.NextElement(FLastInserted);
    for (;; E = Nodes.NextElement(E)) {
        Insert(Nodes, E);
        if (E == Last)
            break;
    }
}

// The first child neither inserted nor passed yet, or NoXMLNode when all are covered.
TXMLNodeRef TXMLNameIndex::Frontier(const TXMLNodes& Nodes, TXMLNodeRef Parent) const
{
    return FLastIndexed == NoXMLNode ? Nodes.FirstChildElement(Parent)
                                     : Nodes.NextElement(FLastIndexed);
}

void TXMLNameIndex::Prefetch(const TXMLNodes& Nodes, TXMLNodeRef Element) const
{
    // Only a hint to the processor for the likely next lookup; results do not depend on it.
    if (Element != NoXMLNode && !FSlots.empty())
        __builtin_prefetch(&FSlots[HashOf(Nodes.LocalName(Element)) & (FSlots.size() - 1)]);
}

// Returns the first child with this local name, or NoXMLNode. The short way needs the child after
// the last one found to have the name and to be the first one not yet covered.
TXMLNodeRef TXMLNameIndex::Find(const TXMLNodes& Nodes, TXMLNodeRef Parent, std::string_view Name)
{
    // Children are numbered in document order: those up to the last
    // indexed one are in the index, or were passed in order.
    const TXMLNodeRef Next =
        FLastFound == NoXMLNode ? Nodes.FirstChildElement(Parent) : Nodes.NextElement(FLastFound);
    TXMLNodeRef Found = NoXMLNode;
    if (Next != NoXMLNode && Nodes.LocalName(Next) == Name && (Next == Frontier(Nodes, Parent))) {
        // With "A9" passed, "A10" is longer and so comes after every earlier name: it cannot be a
        // repeat and needs no hashing. Numbered items read in order thus leave the table unmade.
        if (FLastIndexed == NoXMLNode || After(Name, FGreatest)) {
            // The first of its name: no child before it has a name this far on.
            FLastIndexed = Found = Next;
            FGreatest = Nodes.LocalName(Next); // lasts as long as the nodes
        } else {
            // The name may repeat an earlier one, so the passed children must be in the table
            // before Insert can tell which came first.
            InsertPassed(Nodes, Parent);
            Found = Insert(Nodes, Next);
            Prefetch(Nodes, Nodes.NextElement(Next));
        }
    } else {
        // Also makes the table, which SlotOf needs. The loop then covers the remaining children,
        // so a later miss costs one search, and children appended afterwards are picked up from
        // the frontier.
        InsertPassed(Nodes, Parent);
        for (TXMLNodeRef E = Frontier(Nodes, Parent); E != NoXMLNode; E = Nodes.NextElement(E))
            Insert(Nodes, E);
        const TSlot& Slot = FSlots[SlotOf(Nodes, Name, HashOf(Name))];
        Found = Slot.Node;
    }
    // A miss leaves the position alone, so asking for an absent item does not break a walk in
    // order.
    if (Found != NoXMLNode)
        FLastFound = Found;
    return Found;
}

} // namespace ovl
