#pragma once
// A reader of the plain XML documents that property streams are: elements
// with attributes and blanks between them, in UTF-8. It builds the nodes
// without the parser's name dictionary, whose cost grows faster than the
// number of distinct element names (every item is an element named after
// it), and without libxml2's tree, which costs several allocations a node.

#include <cstddef>
#include <cstdint>

struct _xmlDoc;

namespace ovl {

class TXMLNodes;

/// Reads Data into Nodes (empty on entry) as libxml2 would read it with
/// blanks dropped; false when the data hold anything this reader leaves to
/// libxml2 (see ReadPlainXMLDocument), and Nodes are then to be dropped.
bool ReadPlainXMLNodes(const std::uint8_t* Data, std::size_t Size, TXMLNodes& Nodes);

/// The document in Data as libxml2 would build it with blanks dropped, or
/// nullptr when the data hold anything this reader leaves to libxml2: another
/// encoding, a document type, comments, processing instructions, character
/// data, namespaces, entities other than the predefined and numeric ones, or
/// anything not well-formed. The caller owns the result (xmlFreeDoc).
_xmlDoc* ReadPlainXMLDocument(const std::uint8_t* Data, std::size_t Size);

} // namespace ovl
