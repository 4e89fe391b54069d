#pragma once
// The parameter collection of the command engines: a view of a TParams, so
// that one store serves both kinds of engine.

#include "platform/dataset/Parameter.h"
#include "platform/dataset/Params.h"

#include <optional>
#include <string>
#include <string_view>

namespace ovl {

/// A view of a TParams (not owned; it must outlive the view).
class TParameters {
public:
    explicit TParameters(TParams& store) : FStore(&store) {}

    int Count() const { return FStore->Count(); }
    /// Raises EDatabaseError naming the index outside 0..Count-1.
    TParameter Items(int index) const { return TParameter(FStore->Items(index)); }
    std::optional<TParameter> FindParam(std::string_view name) const;
    /// Raises EDatabaseError "Параметр «X» не найден".
    TParameter ParamByName(std::string_view name) const
    {
        return TParameter(FStore->ParamByName(name));
    }
    /// Appends a parameter with its name, type, direction, size and value.
    TParameter CreateParameter(const std::string& name, TFieldType dataType,
                               TParameterDirection direction, int size, const Variant& value);
    /// Appends an unnamed input parameter of unknown type.
    TParameter AddParameter();
    void Clear() { FStore->Clear(); }
    /// Makes the whole collection a copy of `source`.
    void Assign(const TParameters& source) { FStore->Assign(*source.FStore); }
    /// As TParams::ParseSQL.
    std::string ParseSQL(std::string_view sql, bool doCreate)
    {
        return FStore->ParseSQL(sql, doCreate);
    }
    /// The store behind the view.
    TParams& Store() const { return *FStore; }

private:
    TParams* FStore;
};

} // namespace ovl
