/*
 * Lets one sink at a time connect to each event interface of an object and tells the object's
 * handler when a sink comes or goes. The container makes the points and keeps a reference to each,
 * while clients may hold further ones, so a point can outlive its container. The container's
 * destructor therefore detaches every point, which drops its sink and handler and makes later
 * connections fail.
 */
#include "platform/automation/ConnectionPoints.h"

#include <utility>

namespace ovl {

namespace {

class TConnectionPoint final : public IConnectionPoint {
public:
    TConnectionPoint(const TGUID& iid, TConnectEvent onConnect)
        : FIID(iid), FOnConnect(std::move(onConnect))
    {
    }

    HRESULT QueryInterface(const TGUID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid != IUnknown::IID && iid != IConnectionPoint::IID)
            return E_NOINTERFACE;
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++FRefCount; }
    std::uint32_t Release() override
    {
        const std::uint32_t count = --FRefCount;
        if (count == 0)
            delete this;
        return count;
    }

    ComResult<TGUID> GetConnectionInterface() override { return FIID; }

    ComResult<std::uint32_t> Advise(const ComPtr<IUnknown>& sink) override
    {
        return SafeCall([&]() -> std::uint32_t {
            // The limit is tested first, so even a null sink gets CONNECT_E_ADVISELIMIT while
            // another is connected.
            if (FSink)
                throw EOleException(SAdviseLimit, CONNECT_E_ADVISELIMIT);
            if (FDetached || !sink)
                throw EOleException(SCannotConnect, CONNECT_E_CANNOTCONNECT);
            void* events = nullptr;
            // The query only proves that the sink answers FIID; the pointer is not kept, since
            // FSink holds the reference that matters.
            if (sink->QueryInterface(FIID, &events) < 0)
                throw EOleException(SCannotConnect, CONNECT_E_CANNOTCONNECT);
            static_cast<IUnknown*>(sink.get())->Release(); // the reference QueryInterface took
            FSink = sink;
            if (FOnConnect)
                FOnConnect(FSink, true);
            return FCookie;
        });
    }

    ComResult<void> Unadvise(std::uint32_t cookie) override
    {
        return SafeCall([&] {
            if (!FSink || cookie != FCookie)
                throw EOleException(SNoConnection, CONNECT_E_NOCONNECTION);
            // The point is emptied before the handler runs, so the handler may already connect a
            // new sink; the local reference keeps the old one alive through the call.
            ComPtr<IUnknown> sink = std::move(FSink);
            FSink.reset();
            if (FOnConnect)
                FOnConnect(sink, false);
        });
    }

    void Detach()
    {
        FDetached = true;
        FOnConnect = nullptr;
        FSink.reset();
    }

private:
    static constexpr std::uint32_t FCookie = 1;
    std::uint32_t FRefCount = 0;
    TGUID FIID;
    TConnectEvent FOnConnect;
    ComPtr<IUnknown> FSink;
    bool FDetached = false;
};

} // namespace

TConnectionPoints::~TConnectionPoints()
{
    // The downcast holds because only CreateConnectionPoint fills FPoints, and it adds nothing but
    // TConnectionPoint objects.
    for (const ComPtr<IConnectionPoint>& p : FPoints)
        static_cast<TConnectionPoint*>(p.get())->Detach();
}

ComPtr<IConnectionPoint> TConnectionPoints::CreateConnectionPoint(const TGUID& iid,
                                                                  TConnectionKind kind,
                                                                  TConnectEvent onConnect)
{
    (void)kind; // single connection is the only kind
    ComPtr<IConnectionPoint> point(new TConnectionPoint(iid, std::move(onConnect)));
    FPoints.push_back(point);
    return point;
}

ComPtr<IConnectionPoint> TConnectionPoints::Find(const TGUID& iid) const
{
    for (const ComPtr<IConnectionPoint>& p : FPoints) {
        if (p->GetConnectionInterface().Value() == iid)
            return p;
    }
    return nullptr;
}

} // namespace ovl
