#pragma once
// The full calculator that the number edits' "Ещё..." opens. It lives above
// this library (it evaluates expressions over datasets), so the library that
// owns it puts it in force at start-up; until then "Ещё..." stays hidden.

#include <functional>
#include <string>

namespace ovl {

/// The calculator's two entries. Each opens the calculator modally on Value
/// with the expression history kept under RegistryKey (empty: the program's
/// own branch) and answers the value the user accepted; a cancelled
/// calculator raises EAbort. An empty entry means no calculator of its kind.
struct TCalculatorHook {
    std::function<double(double Value, const std::string& RegistryKey)> FloatCalculator;
    std::function<int(int Value, const std::string& RegistryKey)> IntegerCalculator;
};

/// The calculator in force (both entries empty until one is set).
const TCalculatorHook& CalculatorHook();

/// Puts Hook in force for the whole process; answers the one it replaces.
TCalculatorHook SetCalculatorHook(TCalculatorHook Hook);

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
