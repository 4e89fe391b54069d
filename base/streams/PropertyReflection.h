#pragma once
// Reflection of published properties: what forms store of their components.
// A class description lists named properties with their type and accessors;
// a reflected object is an address together with its class description.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace ovl {

/// Kinds of property types.
enum TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkInterface,
    tkInt64,
    tkUString,
};
/// A set of kinds, one bit per TTypeKind.
using TTypeKinds = std::uint32_t;
constexpr TTypeKinds TypeKindBit(TTypeKind kind)
{
    return TTypeKinds(1) << kind;
}
/// Every kind but the undefined one and methods (events).
inline constexpr TTypeKinds tkStoredKinds =
    ~(TypeKindBit(tkUnknown) | TypeKindBit(tkMethod)) & ((TTypeKinds(1) << (tkUString + 1)) - 1);
/// True for the string kinds.
bool IsStringKind(TTypeKind kind);

/// Precision classes of floating properties.
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

class TClassInfo;

/// Type of a property. Immutable once made.
struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    std::string Name;
    /// tkFloat: precision class.
    TFloatType FloatType = ftDouble;
    /// tkEnumeration: value names by ordinal, from ordinal 0.
    std::vector<std::string> Names;
    /// tkSet: the member enumeration (at most 32 members; ordinal n is bit n).
    const TTypeInfo* CompType = nullptr;
    /// tkClass: the class of the objects.
    const TClassInfo* ClassType = nullptr;
};

/// The built-in types.
const TTypeInfo* TypeInfoInteger();
const TTypeInfo* TypeInfoChar();    ///< a character, as its code point
const TTypeInfo* TypeInfoBoolean(); ///< enumeration "False", "True"
const TTypeInfo* TypeInfoSingle();
const TTypeInfo* TypeInfoDouble();
const TTypeInfo* TypeInfoExtended();
const TTypeInfo* TypeInfoString();
const TTypeInfo* TypeInfoInt64();

/// An object seen through its class; empty when Object is null.
struct TReflected {
    void* Object = nullptr;
    const TClassInfo* Class = nullptr;
    explicit operator bool() const { return Object && Class; }
};

/// One property: name, type and accessors. Ordinal kinds (integer, char,
/// enumeration, set) use GetOrd/SetOrd, floats GetFloat/SetFloat, strings
/// GetStr/SetStr, classes GetObject. A missing setter makes it read-only.
struct TPropInfo {
    std::string Name;
    const TTypeInfo* Type = nullptr;
    std::function<std::int64_t(void*)> GetOrd;
    std::function<void(void*, std::int64_t)> SetOrd;
    std::function<long double(void*)> GetFloat;
    std::function<void(void*, long double)> SetFloat;
    std::function<std::string(void*)> GetStr;
    std::function<void(void*, const std::string&)> SetStr;
    std::function<TReflected(void*)> GetObject;

    TTypeKind Kind() const { return Type ? Type->Kind : tkUnknown; }
};

/// An object that describes its own published properties (classes that
/// have no meta-object of their own).
class IPublished {
public:
    virtual ~IPublished() = default;
    /// This object seen through its class description.
    virtual TReflected Published() = 0;
};

/// The published properties of a class, with those of its parent.
class TClassInfo {
public:
    /// A class named `name` deriving from `parent` (not owned, may be null).
    explicit TClassInfo(std::string name, const TClassInfo* parent = nullptr);

    const std::string& Name() const { return FName; }
    const TClassInfo* Parent() const { return FParent; }
    /// The parent's properties first, then this class's own.
    std::vector<const TPropInfo*> Properties() const;

    /// Adds a property described by hand.
    TPropInfo& Add(TPropInfo prop);

    /// Integer, char, enumeration or set property of T through member functions.
    template <class T, class V, class S>
    TPropInfo& AddOrdinal(std::string name, const TTypeInfo* type, V (T::*get)() const,
                          void (T::*set)(S))
    {
        TPropInfo p = Described(std::move(name), type);
        p.GetOrd = [get](void* o) {
            return static_cast<std::int64_t>((static_cast<T*>(o)->*get)());
        };
        if (set)
            p.SetOrd = [set](void* o, std::int64_t v) {
                (static_cast<T*>(o)->*set)(static_cast<std::decay_t<S>>(v));
            };
        return Add(std::move(p));
    }
    /// Floating property of T.
    template <class T, class V, class S>
    TPropInfo& AddFloat(std::string name, const TTypeInfo* type, V (T::*get)() const,
                        void (T::*set)(S))
    {
        TPropInfo p = Described(std::move(name), type);
        p.GetFloat = [get](void* o) {
            return static_cast<long double>((static_cast<T*>(o)->*get)());
        };
        if (set)
            p.SetFloat = [set](void* o, long double v) {
                (static_cast<T*>(o)->*set)(static_cast<std::decay_t<S>>(v));
            };
        return Add(std::move(p));
    }
    /// String property of T.
    template <class T, class V, class S>
    TPropInfo& AddString(std::string name, V (T::*get)() const, void (T::*set)(S))
    {
        TPropInfo p = Described(std::move(name), TypeInfoString());
        p.GetStr = [get](void* o) { return std::string((static_cast<T*>(o)->*get)()); };
        if (set)
            p.SetStr = [set](void* o, const std::string& v) { (static_cast<T*>(o)->*set)(v); };
        return Add(std::move(p));
    }
    /// Class-type property of T: the sub-object of class `type->ClassType`.
    template <class T, class U>
    TPropInfo& AddObject(std::string name, const TTypeInfo* type, U* (T::*get)() const)
    {
        TPropInfo p = Described(std::move(name), type);
        const TClassInfo* cls = type->ClassType;
        p.GetObject = [get, cls](void* o) {
            return TReflected{static_cast<void*>((static_cast<T*>(o)->*get)()), cls};
        };
        return Add(std::move(p));
    }

private:
    /// A property named `name` of type `type`, without accessors yet.
    static TPropInfo Described(std::string name, const TTypeInfo* type)
    {
        TPropInfo p;
        p.Name = std::move(name);
        p.Type = type;
        return p;
    }

    std::string FName;
    const TClassInfo* FParent;
    std::vector<std::unique_ptr<TPropInfo>> FProps; // stable addresses
};

/// The properties of one object whose kinds are in a filter, sorted by name.
class TPropInfoList {
public:
    TPropInfoList(const TReflected& object, TTypeKinds filter);

    int Count() const { return static_cast<int>(FList.size()); }
    const TPropInfo* Items(int index) const { return FList.at(index); }
    /// True when a property of the same type and name (exact) is listed.
    bool Contains(const TPropInfo* prop) const;
    /// The first property named exactly `name`, or nullptr.
    const TPropInfo* Find(const std::string& name) const;
    /// Removes one entry, keeping the order.
    void Delete(int index);
    /// Keeps only the properties that `list` contains.
    void Intersect(const TPropInfoList& list);

private:
    std::vector<const TPropInfo*> FList;
};

} // namespace ovl
