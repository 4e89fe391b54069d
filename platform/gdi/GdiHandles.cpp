#include "platform/gdi/GdiHandles.h"

#include "platform/gdi/GdiError.h"
#include "platform/rtl/Format.h"

#include <limits>

namespace ovl {

namespace {

constexpr const char* SUnknownHandle = "Дескриптор %d не существует или уже закрыт";
constexpr const char* SWrongHandleKind = "Дескриптор %d обозначает объект другого вида";

} // namespace

std::int32_t TGdiHandleTable::NewHandle()
{
    // Handles are not reused soon: a client holding a dead one must not
    // reach a newer object through it.
    do {
        FLastHandle = FLastHandle == std::numeric_limits<std::int32_t>::max() ? 1 : FLastHandle + 1;
    } while (FEntries.count(FLastHandle) != 0);
    return FLastHandle;
}

std::int32_t TGdiHandleTable::HandleOf(TDeviceContext& dc)
{
    if (auto found = FByObject.find(&dc); found != FByObject.end())
        return found->second;
    const std::int32_t handle = NewHandle();
    FEntries[handle].DeviceContext = &dc;
    FByObject[&dc] = handle;
    return handle;
}

std::int32_t TGdiHandleTable::HandleOf(QWidget& window)
{
    if (auto found = FByObject.find(&window); found != FByObject.end()) {
        if (IsLive(found->second))
            return found->second;
    }
    const std::int32_t handle = NewHandle();
    TEntry& entry = FEntries[handle];
    entry.Window = &window;
    entry.IsWindow = true;
    FByObject[&window] = handle;
    return handle;
}

std::int32_t TGdiHandleTable::SaveClip(std::optional<TRegion> clip)
{
    const std::int32_t handle = NewHandle();
    FEntries[handle].SavedClip.emplace(std::move(clip));
    return handle;
}

bool TGdiHandleTable::IsLive(std::int32_t handle)
{
    auto found = FEntries.find(handle);
    if (found == FEntries.end())
        return false;
    if (found->second.IsWindow && !found->second.Window) {
        // A window that died: its handle goes now.
        for (auto it = FByObject.begin(); it != FByObject.end(); ++it)
            if (it->second == handle) {
                FByObject.erase(it);
                break;
            }
        FEntries.erase(found);
        return false;
    }
    return true;
}

TGdiHandleTable::TEntry& TGdiHandleTable::Live(std::int32_t handle)
{
    if (!IsLive(handle))
        throw EGdiError(Format(SUnknownHandle, handle));
    return FEntries.at(handle);
}

TDeviceContext& TGdiHandleTable::DeviceContextOf(std::int32_t handle)
{
    TEntry& entry = Live(handle);
    if (!entry.DeviceContext)
        throw EGdiError(Format(SWrongHandleKind, handle));
    return *entry.DeviceContext;
}

QWidget& TGdiHandleTable::WindowOf(std::int32_t handle)
{
    TEntry& entry = Live(handle);
    if (!entry.IsWindow)
        throw EGdiError(Format(SWrongHandleKind, handle));
    return *entry.Window;
}

std::optional<TRegion> TGdiHandleTable::TakeSavedClip(std::int32_t handle)
{
    TEntry& entry = Live(handle);
    if (!entry.SavedClip)
        throw EGdiError(Format(SWrongHandleKind, handle));
    std::optional<TRegion> clip = std::move(*entry.SavedClip);
    FEntries.erase(handle);
    return clip;
}

void TGdiHandleTable::Drop(const TDeviceContext* dc)
{
    auto found = FByObject.find(dc);
    if (found == FByObject.end())
        return;
    FEntries.erase(found->second);
    FByObject.erase(found);
}

TGdiHandleTable& GdiHandles()
{
    // The process's, not a program's: it counts the handles the process
    // holds, made and freed by any code whether a program runs or not. Never
    // freed: device contexts of static objects die after every static table
    // would.
    static auto* table = new TGdiHandleTable;
    return *table;
}

} // namespace ovl
