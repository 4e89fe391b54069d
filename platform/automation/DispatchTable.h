#pragma once
// The member table behind IDispatch. Each dispatch interface lists its
// members once, in its own order, as pointers to its member functions; the
// table converts Variant arguments to the parameter types, calls through the
// interface and converts the answer back:
//
//   const TDispatchTable& IPoint::DispatchTable()
//   {
//       static const TDispatchTable table{
//           DispProp("X", &IPoint::X, &IPoint::SetX),
//           DispMethod("Distance", &IPoint::Distance),
//       };
//       return table;
//   }
//
// Parameters may be int32_t, uint32_t, double, bool, std::string, Variant
// (safe arrays) and ComPtr<I>; a non-const reference parameter is an out
// parameter whose value is written back into the caller's argument.

#include "platform/automation/Unknown.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace ovl {

/// Converts between Variants and the parameter types of dispatch members.
template <class T> struct TDispValue;

template <> struct TDispValue<std::int32_t> {
    static std::int32_t From(const Variant& v) { return v.AsInteger(); }
    static Variant To(std::int32_t v) { return Variant(v); }
};
template <> struct TDispValue<std::int64_t> {
    static std::int64_t From(const Variant& v) { return v.AsInt64(); }
    static Variant To(std::int64_t v) { return Variant(v); }
};
template <> struct TDispValue<std::uint32_t> {
    static std::uint32_t From(const Variant& v);
    static Variant To(std::uint32_t v) { return Variant::FromLongWord(v); }
};
template <> struct TDispValue<double> {
    static double From(const Variant& v) { return v.AsDouble(); }
    static Variant To(double v) { return Variant(v); }
};
template <> struct TDispValue<bool> {
    static bool From(const Variant& v) { return v.AsBoolean(); }
    static Variant To(bool v) { return Variant(v); }
};
template <> struct TDispValue<std::string> {
    static std::string From(const Variant& v) { return VarToStr(v); }
    static Variant To(std::string v) { return Variant::FromOleStr(std::move(v)); }
};
template <> struct TDispValue<Variant> {
    static Variant From(const Variant& v) { return v; }
    static Variant To(Variant v) { return v; }
};
template <class I> struct TDispValue<ComPtr<I>> {
    static ComPtr<I> From(const Variant& v) { return InterfaceFromVariant<I>(v); }
    static Variant To(const ComPtr<I>& v) { return VariantFromInterface(v); }
};

/// Calls one kind of access to a member on an object of its interface.
using TDispInvoker = std::function<Variant(IDispatch& self, TDispArgs& args)>;

/// One member: its name and how it is read or called, written, and written
/// by reference (absent kinds are empty).
struct TDispMember {
    std::string Name;
    TDispInvoker Get;
    TDispInvoker Put;
    TDispInvoker PutRef;
};

namespace dispatch_detail {

/// Holds one argument converted for the call; writes out parameters back.
template <class A> class TArg {
public:
    using T = std::remove_cvref_t<A>;
    static constexpr bool Out =
        std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

    explicit TArg(const Variant& v) : FValue(Out && v.IsEmpty() ? T{} : TDispValue<T>::From(v)) {}
    T& Get() { return FValue; }
    void WriteBack(Variant& v) const
    {
        if constexpr (Out)
            v = TDispValue<T>::To(FValue);
    }

private:
    T FValue;
};

/// The object seen as I; raises E_NOINTERFACE when it is not one.
template <class I> I& Cast(IDispatch& self)
{
    auto* p = dynamic_cast<I*>(&self);
    if (!p)
        throw EOleException(SInterfaceNotSupported, E_NOINTERFACE);
    return *p;
}

template <class I, class R, class... A, std::size_t... N>
Variant Call(I& self, ComResult<R> (I::*member)(A...), TDispArgs& args, std::index_sequence<N...>)
{
    std::tuple<TArg<A>...> values{TArg<A>(args[N])...};
    ComResult<R> result = (self.*member)(std::get<N>(values).Get()...);
    result.Check();
    (std::get<N>(values).WriteBack(args[N]), ...);
    if constexpr (std::is_void_v<R>)
        return Variant();
    else
        return TDispValue<R>::To(std::move(result).Value());
}

} // namespace dispatch_detail

/// The invoker of a member function of interface I.
template <class I, class R, class... A> TDispInvoker DispInvoker(ComResult<R> (I::*member)(A...))
{
    if (!member)
        return {};
    return [member](IDispatch& self, TDispArgs& args) -> Variant {
        if (args.size() != sizeof...(A))
            throw EOleException(SBadParamCount, DISP_E_BADPARAMCOUNT);
        return dispatch_detail::Call(dispatch_detail::Cast<I>(self), member, args,
                                     std::index_sequence_for<A...>{});
    };
}

/// A method (also callable as a property read).
template <class M> TDispMember DispMethod(std::string name, M method)
{
    return {std::move(name), DispInvoker(method), {}, {}};
}

/// A property: its read and, when given, its write and write by reference.
template <class G, class P = std::nullptr_t, class PR = std::nullptr_t>
TDispMember DispProp(std::string name, G get, P put = nullptr, PR putRef = nullptr)
{
    TDispMember m{std::move(name), DispInvoker(get), {}, {}};
    if constexpr (!std::is_null_pointer_v<P>)
        m.Put = DispInvoker(put);
    if constexpr (!std::is_null_pointer_v<PR>)
        m.PutRef = DispInvoker(putRef);
    return m;
}

/// The members of one dispatch interface in its order; identifiers are the
/// positions from 1. Immutable once made.
class TDispatchTable {
public:
    TDispatchTable(std::initializer_list<TDispMember> members);
    /// The members of a base interface, then further ones.
    TDispatchTable(const TDispatchTable& base, std::initializer_list<TDispMember> members);

    int Count() const { return static_cast<int>(FMembers.size()); }
    const TDispMember& Member(TDispID id) const { return FMembers.at(id - 1); }
    /// The identifier of a name compared without regard to ASCII letter case.
    ComResult<TDispID> IDOfName(std::string_view name) const;
    /// Calls member `id` on `self` (an object of the table's interface).
    /// Raises EOleException for an unknown member, a missing kind, wrong
    /// arguments or a failed call.
    Variant Invoke(IDispatch& self, TDispID id, TInvokeKind kind, TDispArgs& args) const;

private:
    std::vector<TDispMember> FMembers;
};

} // namespace ovl
