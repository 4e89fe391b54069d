/*
 * Wraps an IXMLNode in a reference-counted automation object that hands the same node back, so it
 * can be passed where an interface is expected.
 */
#include "triangulation/automation/XmlNodeIntf.h"

#include "platform/automation/RefCounted.h"

namespace ovl {

namespace {

class TXMLNodeIntf final : public TRefCounted<IXMLNodeIntf> {
public:
    explicit TXMLNodeIntf(IXMLNode ANode) : FNode(ANode) {}

    IXMLNode Node() override { return FNode; }

private:
    IXMLNode FNode;
};

} // namespace

ComPtr<IXMLNodeIntf> MakeXMLNodeIntf(IXMLNode Node)
{
    return ComPtr<IXMLNodeIntf>(new TXMLNodeIntf(Node));
}

} // namespace ovl
