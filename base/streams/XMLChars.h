#pragma once
// The view libxml2 takes of our UTF-8 text: the same bytes as its own
// character type, so no copy is made.

#include <libxml/xmlstring.h>
#include <string>

namespace ovl {

/// `Text` as libxml2's characters; valid as long as `Text` is.
inline const xmlChar* AsXmlChars(const char* Text)
{
    return reinterpret_cast<const xmlChar*>(Text);
}

/// `Text` as libxml2's characters; valid until `Text` changes or ends.
inline const xmlChar* AsXmlChars(const std::string& Text)
{
    return AsXmlChars(Text.c_str());
}

} // namespace ovl
