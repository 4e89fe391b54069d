#pragma once
// The automation carrier of a node of the XML node layer, so that clients
// can hand a node to members that write under it.

#include "base/streams/XMLDocument.h"
#include "platform/automation/Unknown.h"

namespace ovl {

/// A node of a TXMLDocument passed through automation; the node is valid
/// while its document lives. Not a dispatch interface.
class IXMLNodeIntf : public IUnknown {
public:
    static constexpr TGUID IID{
        0x6013F001, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;

    /// The node.
    virtual IXMLNode Node() = 0;
};

/// A new carrier of Node.
ComPtr<IXMLNodeIntf> MakeXMLNodeIntf(IXMLNode Node);

} // namespace ovl
