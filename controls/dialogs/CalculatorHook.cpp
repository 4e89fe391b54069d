#include "controls/dialogs/CalculatorHook.h"

#include <utility>

namespace ovl {

namespace {

// The one calculator of the process: the edits that open it are made
// anywhere, long after start-up, and cannot be handed it.
TCalculatorHook& CalculatorInForce()
{
    static TCalculatorHook hook;
    return hook;
}

} // namespace

const TCalculatorHook& CalculatorHook()
{
    return CalculatorInForce();
}

TCalculatorHook SetCalculatorHook(TCalculatorHook Hook)
{
    return std::exchange(CalculatorInForce(), std::move(Hook));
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
