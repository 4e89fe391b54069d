#pragma once
// Small fixtures shared by the undo tests.

#include "figures/UndoManager.h"
#include "platform/rtl/Object.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ovl::test {

/// An integer with an undoable setter; every call of the setter is logged.
class TUndoableValue {
public:
    explicit TUndoableValue(TUndoManager& AManager) : Manager(AManager) {}

    void Set(std::int32_t NewValue)
    {
        Calls.push_back(NewValue);
        if (FailOnRestore && Manager.IsRestoring())
            throw std::runtime_error("setter failed");
        Manager.RememberInteger(
            Value, [this](std::int32_t Old) { Set(Old); }, "Значение");
        Value = NewValue;
    }

    TUndoManager& Manager;
    std::int32_t Value = 0;
    std::vector<std::int32_t> Calls;
    bool FailOnRestore = false;
};

/// An object that counts the live instances of its kind.
class TCountedObject : public TObject {
public:
    explicit TCountedObject(int& ALive, int ATag = 0) : Live(ALive), Tag(ATag) { ++Live; }
    ~TCountedObject() override { --Live; }

    int& Live;
    int Tag;
};

/// A tick source the test moves by hand.
struct TManualClock {
    std::uint64_t Now = 1000;
    TUndoTickSource Source()
    {
        return [this] { return Now; };
    }
};

} // namespace ovl::test
