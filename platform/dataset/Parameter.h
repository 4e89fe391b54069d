#pragma once
// One parameter as the command engines see it: a view of an item of TParams.

#include "platform/dataset/Param.h"

#include <string>

namespace ovl {

/// A handle on a TParam (not owned; valid while the item lives) showing it
/// with a direction instead of a parameter type.
class TParameter {
public:
    explicit TParameter(TParam& param) : FParam(&param) {}

    const std::string& Name() const { return FParam->Name(); }
    void SetName(std::string value) { FParam->SetName(std::move(value)); }
    TFieldType DataType() const { return FParam->DataType(); }
    void SetDataType(TFieldType value) { FParam->SetDataType(value); }
    TParameterDirection Direction() const { return FParam->Direction(); }
    void SetDirection(TParameterDirection value) { FParam->SetDirection(value); }
    /// Bytes reserved for texts and binary values; 0 for none.
    int Size() const { return FParam->Size(); }
    void SetSize(int value) { FParam->SetSize(value); }
    Variant Value() const { return FParam->Value(); }
    void SetValue(const Variant& value) { FParam->SetValue(value); }
    /// The item behind the view.
    TParam& Param() const { return *FParam; }

private:
    TParam* FParam;
};

} // namespace ovl
