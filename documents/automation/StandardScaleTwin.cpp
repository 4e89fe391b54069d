/*
 * Forwards a standard scale's members to automation clients through FStandardScale, which the
 * constructor links and each member goes through. Com gives out the scale's twin.
 */
#include "documents/automation/StandardScaleTwin.h"

#include "documents/states/StandardScale.h"

namespace ovl {

TCStandardScale::TCStandardScale(TStandardScale* AStandardScale)
{
    FStandardScale.Attach(AStandardScale, false);
}

ComPtr<IStandardScale> Com(TStandardScale& scale)
{
    return TwinOf<TCStandardScale, IStandardScale>(scale);
}

ComResult<double> TCStandardScale::Scale()
{
    // The neutral scale is 1.0, not 0, so a client can still divide by it.
    return FStandardScale.Call(1.0, [](auto& s) { return s.Scale(); });
}

ComResult<void> TCStandardScale::SetScale(double Value)
{
    return FStandardScale.Do([&](auto& s) { s.SetScale(Value); });
}

ComResult<std::int32_t> TCStandardScale::KeyIndex()
{
    // The braces compile only while KeyIndex() converts without narrowing; Key() below needs a
    // cast.
    return FStandardScale.Call(std::int32_t{0}, [](auto& s) { return std::int32_t{s.KeyIndex()}; });
}

ComResult<void> TCStandardScale::SetKeyIndex(std::int32_t Value)
{
    return FStandardScale.Do([&](auto& s) { s.SetKeyIndex(Value); });
}

ComResult<std::int32_t> TCStandardScale::Key()
{
    return FStandardScale.Call(std::int32_t{0}, [](auto& s) { return std::int32_t(s.Key()); });
}

ComResult<std::string> TCStandardScale::Description()
{
    return FStandardScale.Call(std::string(), [](auto& s) { return s.Description(); });
}

} // namespace ovl
