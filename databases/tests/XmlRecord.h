#pragma once
// A record written into and read from the XML property-stream form, for
// tests that pin stored records as text.

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamXML.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"

#include <functional>
#include <string>

namespace ovl::test {

/// The XML text of what Write puts into a fresh stream without a type (its
/// root element is "PropertyStream").
inline std::string XmlOf(const std::function<void(TPropertyStream&)>& Write)
{
    TBytesStream S;
    {
        auto P = TPropertyStreamXML::Class().Create(BorrowStream(S), "");
        Write(*P);
        P->CloseAll();
    }
    return std::string(S.Bytes().begin(), S.Bytes().end());
}

/// Lets Read read the XML text Text at its root.
inline void ReadXml(const std::string& Text, const std::function<void(TPropertyStream&)>& Read)
{
    TBytesStream S(std::vector<std::uint8_t>(Text.begin(), Text.end()));
    auto P = TPropertyStreamXML::Class().Create(BorrowStream(S), "");
    Read(*P);
}

} // namespace ovl::test
