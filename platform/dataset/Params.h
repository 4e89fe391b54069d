#pragma once
// The parameter list of the table engines' queries and procedures; the store
// that TParameters shows to the command engines.

#include "platform/dataset/Param.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// An ordered list of parameters, found by name without regard to case.
/// Owns its items; references to them stay valid until they are deleted.
class TParams {
public:
    TParams() = default;
    TParams(const TParams& source) { Assign(source); }
    TParams& operator=(const TParams& source)
    {
        Assign(source);
        return *this;
    }

    int Count() const { return int(FItems.size()); }
    /// Raises EDatabaseError naming the index when it is outside 0..Count-1.
    TParam& Items(int index) const;
    /// The parameter of a name; nullptr when absent.
    TParam* FindParam(std::string_view name) const;
    /// Raises EDatabaseError "Параметр «X» не найден".
    TParam& ParamByName(std::string_view name) const;
    /// Appends a parameter.
    TParam& CreateParam(TFieldType dataType, const std::string& name, TParamType paramType);
    /// Removes parameter `index` (raises outside the list).
    void Delete(int index);
    void Clear() { FItems.clear(); }
    /// Makes this list a copy of `source`.
    void Assign(const TParams& source);
    /// Gives each parameter the value (and type) of the parameter of the same
    /// name in `source`; the others keep theirs.
    void AssignValues(const TParams& source);

    /// The ":name" parameters of an SQL text, in order of first use; quoted
    /// strings, quoted names, dollar-quoted bodies, comments and "::" casts
    /// hold none. With
    /// `doCreate` each name not yet in the list is appended (input, unknown
    /// type). Answers the text with "?" in place of each parameter.
    std::string ParseSQL(std::string_view sql, bool doCreate);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};

} // namespace ovl
