#pragma once
// A reader of the plain XML documents that property streams are: elements
// with attributes and blanks between them, in UTF-8. It builds the libxml2
// tree directly, without the parser's name dictionary, whose cost grows
// faster than the number of distinct element names (every item is an
// element named after it).

#include <cstddef>
#include <cstdint>

struct _xmlDoc;

namespace ovl {

/// The document in Data as libxml2 would build it with blanks dropped, or
/// nullptr when the data hold anything this reader leaves to libxml2: another
/// encoding, a document type, comments, processing instructions, character
/// data, namespaces, entities other than the predefined and numeric ones, or
/// anything not well-formed. The caller owns the result (xmlFreeDoc).
_xmlDoc* ReadPlainXMLDocument(const std::uint8_t* Data, std::size_t Size);

} // namespace ovl
