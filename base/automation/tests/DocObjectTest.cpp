/*
 * Checks how a TDocObject offers its connection point for events. The probe chooses at
 * construction whether it names an event interface, and its Sinks member reports whether a sink is
 * connected. One test connects and disconnects a sink, the other shows the container without any
 * point.
 */
#include "base/automation/AutomationBase.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

class IProbe : public IDispatch {
public:
    // Differs from the IID of IProbeEvents in the last byte alone, 10 against 11, which is enough
    // to keep the two apart in interface queries.
    static constexpr TGUID IID{0x0BADF00D, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable()
    {
        static const TDispatchTable table{DispProp("Sinks", &IProbe::Sinks)};
        return table;
    }
    virtual ComResult<bool> Sinks() = 0;
};

class IProbeEvents : public IUnknown {
public:
    static constexpr TGUID IID{0x0BADF00D, 1, 2, {3, 4, 5, 6, 7, 8, 9, 11}};
    using TParent = IUnknown;
};

class TProbe final : public TAutoImpl<TDocObject, IProbe> {
public:
    explicit TProbe(bool events) : FEvents(events) {}
    // GUID_NULL tells the base class that there are no events, and then no connection point is
    // offered.
    TGUID EventIID() const override { return FEvents ? IProbeEvents::IID : GUID_NULL; }
    ComResult<bool> Sinks() override { return bool(EventSink()); }

private:
    bool FEvents;
};

// Answers the event interface, which makes it acceptable to Advise. Sinks is defined because
// IProbe leaves it pure, and its result plays no part in the tests.
class TProbeSink final : public TAutoImpl<TComAutoObject, IProbe, IProbeEvents> {
public:
    ComResult<bool> Sinks() override { return false; }
};

TEST(DocObject, TakesOneSinkOfItsEventInterface)
{
    ComPtr<IProbe> probe = CreateComObject<TProbe>(true);
    ComPtr<IConnectionPointContainer> container = probe.As<IConnectionPointContainer>();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->EnumConnectionPoints().Value().size(), 1u);
    ComPtr<IConnectionPoint> point = container->FindConnectionPoint(IProbeEvents::IID).Value();

    ComPtr<IUnknown> sink = CreateComObject<TProbeSink>().As<IUnknown>();
    // The cookie identifies this connection and is needed to end it.
    const std::uint32_t cookie = point->Advise(sink).Value();
    EXPECT_TRUE(probe->Sinks().Value());
    // A second sink is refused while the first is connected, so there is at most one at a time.
    EXPECT_EQ(point->Advise(CreateComObject<TProbeSink>().As<IUnknown>()).Code(),
              CONNECT_E_ADVISELIMIT);
    point->Unadvise(cookie).Check();
    EXPECT_FALSE(probe->Sinks().Value());
}

TEST(DocObject, WithoutAnEventInterfaceHasNoPoint)
{
    ComPtr<IProbe> probe = CreateComObject<TProbe>(false);
    ComPtr<IConnectionPointContainer> container = probe.As<IConnectionPointContainer>();
    // The container interface is still answered; it is the list of points that is empty, and a
    // search fails with E_NOINTERFACE.
    ASSERT_TRUE(container);
    EXPECT_TRUE(container->EnumConnectionPoints().Value().empty());
    EXPECT_EQ(container->FindConnectionPoint(IProbeEvents::IID).Code(), E_NOINTERFACE);
}

} // namespace
} // namespace ovl::test
