/*
 * Adapts calls made in terms of directions to the parameter store: an item is found or appended
 * there, then handed back in a non-owning TParameter, so later writes through it land in the
 * store.
 */
#include "platform/dataset/Parameters.h"

namespace ovl {

std::optional<TParameter> TParameters::FindParam(std::string_view name) const
{
    if (TParam* param = FStore->FindParam(name))
        return TParameter(*param);
    return std::nullopt;
}

TParameter TParameters::CreateParameter(const std::string& name, TFieldType dataType,
                                        TParameterDirection direction, int size,
                                        const Variant& value)
{
    // The cast relies on both enums sharing their ordinals: pdInputOutput and ptInputOutput are
    // both 3.
    TParam& param = FStore->CreateParam(dataType, name, TParamType(direction));
    param.SetSize(size);
    param.SetValue(value);
    return TParameter(param);
}

TParameter TParameters::AddParameter()
{
    return TParameter(FStore->CreateParam(ftUnknown, {}, ptInput));
}

} // namespace ovl
