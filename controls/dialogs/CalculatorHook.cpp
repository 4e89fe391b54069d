#include "controls/dialogs/CalculatorHook.h"

#include "platform/rtl/ProgramUnits.h"

#include <utility>

namespace ovl {

namespace {

constexpr const char* SCalculatorHookUnit = "CalculatorHook";

} // namespace

// The edits that open the calculator are made anywhere, long after start-up,
// and cannot be handed it: they find it through the running program.
const TCalculatorHook& CalculatorHook()
{
    static const TCalculatorHook none;
    const TCalculatorHook* hook = TProgramUnits::FindRunning<TCalculatorHook>();
    return hook ? *hook : none;
}

TCalculatorHook SetCalculatorHook(TCalculatorHook Hook)
{
    return std::exchange(TProgramUnits::Running<TCalculatorHook>(SCalculatorHookUnit),
                         std::move(Hook));
}

void AddCalculatorHookUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(SCalculatorHookUnit, [&Program] { Program.Object<TCalculatorHook>(); });
}

TScopedCalculatorHook::TScopedCalculatorHook(TCalculatorHook Hook)
    : FPrevious(SetCalculatorHook(std::move(Hook)))
{
}

TScopedCalculatorHook::~TScopedCalculatorHook()
{
    SetCalculatorHook(std::move(FPrevious));
}

} // namespace ovl
