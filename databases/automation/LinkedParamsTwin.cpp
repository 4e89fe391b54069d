/*
 * Answers automation calls for parameter values by position or by name. The value methods hand
 * FLinkedParams a lambda that first asks Store for the TParams to work on, while Count asks the
 * parameter object itself. Com gets the twin through TwinOf.
 */
#include "databases/automation/LinkedParamsTwin.h"

#include "databases/linked/LinkedParams.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Param.h"
#include "platform/dataset/Parameters.h"
#include "platform/dataset/Params.h"

namespace ovl {

namespace {

/// The store behind the parameters; raises for an object without a list.
TParams& Store(const TLinkedParams& Params)
{
    if (TParams* list = Params.Params())
        return *list;
    // Asked only when there is no direct list, so the list wins if an object has both.
    if (TParameters* parameters = Params.Parameters())
        return parameters->Store();
    // Count does not pass through Store, so this error comes only from the methods that read or
    // write values.
    throw EDatabaseError(SNoParamList);
}

} // namespace

TCLinkedParams::TCLinkedParams(TLinkedParams* AParams)
{
    // The model keeps ownership, so LinkedParams() can become null while clients still hold the
    // twin.
    FLinkedParams.Attach(AParams, false);
}

ComPtr<ILinkedParams> Com(TLinkedParams& Params)
{
    return TwinOf<TCLinkedParams, ILinkedParams>(Params);
}

ComResult<std::int32_t> TCLinkedParams::Count()
{
    return FLinkedParams.Call(0, [](auto& p) { return p.Count(); });
}

ComResult<Variant> TCLinkedParams::Values(std::int32_t Index)
{
    return FLinkedParams.Call(Variant(), [&](auto& p) { return Store(p).Items(Index).Value(); });
}

ComResult<void> TCLinkedParams::SetValues(std::int32_t Index, const Variant& Value)
{
    return FLinkedParams.Do([&](auto& p) { Store(p).Items(Index).SetValue(Value); });
}

ComResult<Variant> TCLinkedParams::ValuesByName(const std::string& Name)
{
    return FLinkedParams.Call(Variant(),
                              [&](auto& p) { return Store(p).ParamByName(Name).Value(); });
}

ComResult<void> TCLinkedParams::SetValuesByName(const std::string& Name, const Variant& Value)
{
    return FLinkedParams.Do([&](auto& p) { Store(p).ParamByName(Name).SetValue(Value); });
}

} // namespace ovl
