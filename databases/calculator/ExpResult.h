#pragma once
// The typed value of a calculator expression: one of the kinds, or an error
// with its message and position.

#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

/// Which value field of a TExpResult holds the value (stored as one byte).
enum TResultKind : std::uint8_t {
    rkNone,    ///< nothing evaluated
    rkBoolean, ///< ValueBool
    rkString,  ///< ValueStr
    rkInteger, ///< ValueInt
    rkReal,    ///< ValueReal
    rkDate,    ///< ValueDate, a date with a time of day
    rkTime,    ///< ValueTime
    rkError,   ///< ErrorPos and ErrorMsg
    rkReport   ///< ValueStr, the text of an aggregate
};

/// Display names of the kinds, indexed by the kind ("" for rkNone).
extern const char* const ResultKindNames[9];

/// One evaluated value. A plain record: only the field the kind names is
/// meaningful.
struct TExpResult {
    TResultKind Kind = rkNone;
    bool ValueBool = false;
    std::string ValueStr; ///< UTF-8
    std::int32_t ValueInt = 0;
    double ValueReal = 0;
    TDateTime ValueDate = 0;
    TDateTime ValueTime = 0;
    int ErrorPos = 0;     ///< 1-based character (UTF-16 unit) the scanner had reached
    std::string ErrorMsg; ///< UTF-8
};

/// The evaluated arguments of a function call, in call order.
using TArgumentDynArray = std::vector<TExpResult>;

/// Results of each kind.
TExpResult BooleanResult(bool value);
TExpResult StringResult(std::string value);
TExpResult IntegerResult(std::int32_t value);
TExpResult RealResult(double value);
TExpResult DateResult(TDateTime value);
TExpResult TimeResult(TDateTime value);
/// rkError with a message and a position.
TExpResult ErrorResult(std::string message, int position);

/// True for rkInteger and rkReal.
inline bool IsNumber(const TExpResult& r)
{
    return r.Kind == rkInteger || r.Kind == rkReal;
}
/// The number of an rkInteger or rkReal result as a double.
inline double NumberOf(const TExpResult& r)
{
    return r.Kind == rkInteger ? double(r.ValueInt) : r.ValueReal;
}

} // namespace ovl
