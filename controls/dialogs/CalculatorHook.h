#pragma once
// The full calculator that the number edits' "Ещё..." opens. It lives above
// this library (it evaluates expressions over datasets), so the library that
// owns it puts it in force at start-up; until then "Ещё..." stays hidden.

#include <functional>
#include <string>

namespace ovl {

class TProgramUnits;

/// The calculator's two entries. Each opens the calculator modally on Value
/// with the expression history kept under RegistryKey (empty: the program's
/// own branch) and answers the value the user accepted; a cancelled
/// calculator raises EAbort. An empty entry means no calculator of its kind.
struct TCalculatorHook {
    std::function<double(double Value, const std::string& RegistryKey)> FloatCalculator;
    std::function<int(int Value, const std::string& RegistryKey)> IntegerCalculator;
};

/// The calculator in force in the running program (both entries empty until
/// one is set, and where no program runs).
const TCalculatorHook& CalculatorHook();

/// Puts Hook in force for the running program; answers the one it replaces.
/// Raises EUnitNotStarted when no program has the unit "CalculatorHook".
TCalculatorHook SetCalculatorHook(TCalculatorHook Hook);

/// Adds the unit "CalculatorHook", which gives the program its (empty)
/// calculator; the library that owns the calculator sets it after.
void AddCalculatorHookUnit(TProgramUnits& Program);

/// Puts a calculator in force for a scope and brings the previous one back.
class TScopedCalculatorHook {
public:
    explicit TScopedCalculatorHook(TCalculatorHook Hook);
    ~TScopedCalculatorHook();
    TScopedCalculatorHook(const TScopedCalculatorHook&) = delete;
    TScopedCalculatorHook& operator=(const TScopedCalculatorHook&) = delete;

private:
    TCalculatorHook FPrevious;
};

} // namespace ovl
