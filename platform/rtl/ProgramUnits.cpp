#include "platform/rtl/ProgramUnits.h"

#include "platform/rtl/Format.h"

namespace ovl {

namespace {

constexpr const char* SUnitNotStarted = "Модуль %s не запущен";

} // namespace

TProgramUnits* TProgramUnits::FInnermost = nullptr;

TProgramUnits::~TProgramUnits()
{
    try {
        if (FList.Initialized())
            FList.Finalize();
    } catch (...) {
        // Swallowed: a destructor cannot report; Finalize has run every step anyway.
    }
    // Each object leaves the list before it goes: one freed later may still
    // find those made before it, never one half destroyed.
    while (!FObjects.empty()) {
        std::shared_ptr<void> object = std::move(FObjects.back().Object);
        FPlaces.Set(FObjects.back().Type, nullptr);
        FObjects.pop_back();
        object.reset();
    }
    StopRunning();
}

void TProgramUnits::Initialize()
{
    if (!FRunning) {
        FOuter = FInnermost;
        FInnermost = this;
        FRunning = true;
    }
    FList.Initialize();
}

std::string TProgramUnits::NotStartedMessage(std::string_view unit)
{
    return Format(SUnitNotStarted, std::string(unit));
}

void TProgramUnits::StopRunning() noexcept
{
    if (!FRunning)
        return;
    for (TProgramUnits** link = &FInnermost; *link; link = &(*link)->FOuter) {
        if (*link == this) {
            *link = FOuter;
            break;
        }
    }
    FOuter = nullptr;
    FRunning = false;
}

} // namespace ovl
