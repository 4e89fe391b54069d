/*
 * Builds a TExpResult for one kind at a time: each function starts from a default record, sets
 * Kind and fills just the fields that go with it, leaving the rest at their defaults.
 */
#include "databases/calculator/ExpResult.h"

#include <utility>

namespace ovl {

// The order has to follow TResultKind, since the kind is the index: rkError is 7 and finds
// "Ошибка".
const char* const ResultKindNames[9] = {
    "", "Логический", "Строковый", "Целый", "Вещественный", "Дата", "Время", "Ошибка", "Отчёт",
};

TExpResult BooleanResult(bool value)
{
    TExpResult r;
    r.Kind = rkBoolean;
    r.ValueBool = value;
    return r;
}

TExpResult StringResult(std::string value)
{
    TExpResult r;
    r.Kind = rkString;
    // Moved because the parameter is already the function's own copy.
    r.ValueStr = std::move(value);
    return r;
}

TExpResult IntegerResult(std::int32_t value)
{
    TExpResult r;
    r.Kind = rkInteger;
    r.ValueInt = value;
    return r;
}

TExpResult RealResult(double value)
{
    TExpResult r;
    r.Kind = rkReal;
    r.ValueReal = value;
    return r;
}

TExpResult DateResult(TDateTime value)
{
    TExpResult r;
    r.Kind = rkDate;
    r.ValueDate = value;
    return r;
}

TExpResult TimeResult(TDateTime value)
{
    TExpResult r;
    r.Kind = rkTime;
    r.ValueTime = value;
    return r;
}

TExpResult ErrorResult(std::string message, int position)
{
    TExpResult r;
    r.Kind = rkError;
    r.ErrorMsg = std::move(message);
    r.ErrorPos = position;
    return r;
}

} // namespace ovl
