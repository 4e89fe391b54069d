#pragma once
// Connection points: how an automation client connects a sink of an event
// interface to an object. Only single connection is offered: one sink per
// point at a time.

#include "platform/automation/Unknown.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ovl {

/// Messages of the connection points.
inline constexpr const char* SAdviseLimit = "Connection point already has a sink";
inline constexpr const char* SCannotConnect = "Sink does not support the event interface";
inline constexpr const char* SNoConnection = "No such connection";

/// One event interface of an object, to which a sink connects.
class IConnectionPoint : public IUnknown {
public:
    static constexpr TGUID IID{
        0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    using TParent = IUnknown;

    /// The identifier of the event interface.
    virtual ComResult<TGUID> GetConnectionInterface() = 0;
    /// Connects a sink, which must answer the event interface; answers the
    /// cookie that Unadvise takes. CONNECT_E_ADVISELIMIT while another sink
    /// is connected, CONNECT_E_CANNOTCONNECT for a sink without the interface
    /// or a point whose object is gone.
    virtual ComResult<std::uint32_t> Advise(const ComPtr<IUnknown>& sink) = 0;
    /// Disconnects; CONNECT_E_NOCONNECTION for a cookie that is not connected.
    virtual ComResult<void> Unadvise(std::uint32_t cookie) = 0;
};

/// An object with connection points.
class IConnectionPointContainer : public IUnknown {
public:
    static constexpr TGUID IID{
        0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    using TParent = IUnknown;

    /// All points, in the order they were made.
    virtual ComResult<std::vector<ComPtr<IConnectionPoint>>> EnumConnectionPoints() = 0;
    /// The point of an event interface; E_NOINTERFACE when there is none.
    virtual ComResult<ComPtr<IConnectionPoint>> FindConnectionPoint(const TGUID& iid) = 0;
};

/// How many sinks a point takes.
enum TConnectionKind {
    ckSingle, ///< one sink at a time
};

/// Told when a sink connects (true) or disconnects (false).
using TConnectEvent = std::function<void(const ComPtr<IUnknown>& sink, bool connecting)>;

/// The connection points of one object, owned by it. Points handed to
/// clients may outlive the container: they then refuse every connection.
class TConnectionPoints {
public:
    TConnectionPoints() = default;
    TConnectionPoints(const TConnectionPoints&) = delete;
    TConnectionPoints& operator=(const TConnectionPoints&) = delete;
    /// Disconnects every sink (without calling the handlers) and detaches
    /// the points.
    ~TConnectionPoints();

    /// A new point for the event interface `iid`.
    ComPtr<IConnectionPoint> CreateConnectionPoint(const TGUID& iid, TConnectionKind kind,
                                                   TConnectEvent onConnect);
    const std::vector<ComPtr<IConnectionPoint>>& Points() const { return FPoints; }
    /// The point of `iid`, or null.
    ComPtr<IConnectionPoint> Find(const TGUID& iid) const;

private:
    std::vector<ComPtr<IConnectionPoint>> FPoints;
};

} // namespace ovl
