#pragma once
// Integer handles of device contexts, windows and saved clip regions, for the
// automation members that take or answer such handles. A handle lives while
// its object does and is never an address; 0 always stands for "none".

#include "platform/gdi/Region.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

namespace ovl {

class TDeviceContext;

/// The handles of one process. GUI thread only.
class TGdiHandleTable {
public:
    TGdiHandleTable() = default;
    TGdiHandleTable(const TGdiHandleTable&) = delete;
    TGdiHandleTable& operator=(const TGdiHandleTable&) = delete;

    /// The handle of dc: the one it got before while it lives, else a new one.
    std::int32_t HandleOf(TDeviceContext& dc);
    /// The handle of a window, kept while the window lives.
    std::int32_t HandleOf(QWidget& window);
    /// A new handle for a saved clip region (none: no clipping); it lives
    /// until TakeSavedClip takes the region back.
    std::int32_t SaveClip(std::optional<TRegion> clip);

    /// The object of a handle; EGdiError naming the handle for 0, for an
    /// unknown or dead handle and for a handle of another kind.
    TDeviceContext& DeviceContextOf(std::int32_t handle);
    QWidget& WindowOf(std::int32_t handle);
    /// The saved region of a handle, which is dropped (errors as above).
    std::optional<TRegion> TakeSavedClip(std::int32_t handle);

    /// Drops the handle of a device context that dies (none: nothing).
    void Drop(const TDeviceContext* dc);
    /// Whether handle stands for a live object.
    bool IsLive(std::int32_t handle);
    /// Number of handles given out and not dropped (dead windows included
    /// until they are looked up).
    int Count() const { return int(FEntries.size()); }

private:
    struct TEntry {
        TDeviceContext* DeviceContext = nullptr;
        QPointer<QWidget> Window;
        bool IsWindow = false;
        std::optional<std::optional<TRegion>> SavedClip;
    };

    std::int32_t NewHandle();
    /// The live entry of handle; EGdiError otherwise.
    TEntry& Live(std::int32_t handle);

    std::map<std::int32_t, TEntry> FEntries;
    std::unordered_map<const void*, std::int32_t> FByObject;
    std::int32_t FLastHandle = 0;
};

/// The process's table (made on first use, kept to the process's end so that
/// device contexts that die late still find it).
TGdiHandleTable& GdiHandles();

} // namespace ovl
