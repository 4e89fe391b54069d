#pragma once
// The automation object model without COM: reference-counted interfaces
// derived from IUnknown and found by identifier through QueryInterface, the
// ComPtr that holds one reference, and IDispatch, through which scripts call
// members by name with Variant arguments and results.
//
// Every interface declares `static constexpr TGUID IID` and, unless it is
// IUnknown, `using TParent = <its base interface>`.

#include "platform/automation/ComResult.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Variant.h"

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace ovl {

/// Messages of the late binding.
inline constexpr const char* SInterfaceNotSupported = "Interface not supported";
inline constexpr const char* SUnknownName = "Unknown name";
inline constexpr const char* SMemberNotFound = "Member not found";
inline constexpr const char* SBadParamCount = "Invalid number of parameters";

/// Root of every automation interface. An object lives while references to
/// it exist: AddRef takes one, Release drops one and frees the object at
/// zero.
class IUnknown {
public:
    static constexpr TGUID IID{
        0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    /// Stores in `object` the object's interface `iid` with one reference
    /// taken (S_OK), or nullptr (E_NOINTERFACE). Asking for IUnknown always
    /// gives the same pointer for one object.
    virtual HRESULT QueryInterface(const TGUID& iid, void** object) = 0;
    /// Takes a reference; answers the new count (for diagnostics only).
    virtual std::uint32_t AddRef() = 0;
    /// Drops a reference; the object is freed when none is left.
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

/// Holds one reference to an interface; null or one object.
template <class T> class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    /// Takes a new reference to `p` (may be null).
    explicit ComPtr(T* p) noexcept : FPtr(p)
    {
        if (FPtr)
            FPtr->AddRef();
    }
    ComPtr(const ComPtr& other) noexcept : ComPtr(other.FPtr) {}
    ComPtr(ComPtr&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    /// The same object seen through a base interface or class.
    template <class U>
    requires std::convertible_to<U*, T*> ComPtr(const ComPtr<U>& other)
    noexcept : ComPtr(static_cast<T*>(other.get())) {}
    template <class U>
    requires std::convertible_to<U*, T*> ComPtr(ComPtr<U>&& other)
    noexcept : FPtr(other.Detach()) {}
    ~ComPtr()
    {
        if (FPtr)
            FPtr->Release();
    }
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(FPtr, other.FPtr);
        return *this;
    }

    /// Takes over a reference the caller already holds.
    static ComPtr Attach(T* p) noexcept
    {
        ComPtr r;
        r.FPtr = p;
        return r;
    }
    /// Gives up the reference without releasing it; the caller now holds it.
    T* Detach() noexcept { return std::exchange(FPtr, nullptr); }
    void reset() noexcept { ComPtr().swap(*this); }
    void swap(ComPtr& other) noexcept { std::swap(FPtr, other.FPtr); }

    T* get() const noexcept { return FPtr; }
    T* operator->() const noexcept { return FPtr; }
    T& operator*() const noexcept { return *FPtr; }
    explicit operator bool() const noexcept { return FPtr != nullptr; }

    /// The object's interface U, or null when it has none (or this is null).
    template <class U> ComPtr<U> As() const
    {
        void* p = nullptr;
        if (!FPtr || FPtr->QueryInterface(U::IID, &p) < 0)
            return nullptr;
        return ComPtr<U>::Attach(static_cast<U*>(p));
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.FPtr == b.FPtr; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return !a.FPtr; }

private:
    T* FPtr = nullptr;
};

/// How a member is invoked through IDispatch (bits may be combined).
enum TInvokeKind : std::uint16_t {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
    DISPATCH_PROPERTYPUTREF = 8,
};

/// Identifier of a member of a dispatch interface.
using TDispID = std::int32_t;
/// Arguments of a late-bound call, in the member's order; a property put
/// takes the new value last. By-reference (out) parameters are written back
/// into their places.
using TDispArgs = std::vector<Variant>;

/// Late binding: members by name, arguments and results as Variants.
class IDispatch : public IUnknown {
public:
    static constexpr TGUID IID{
        0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    using TParent = IUnknown;

    /// The identifier of a member name, in any letter case;
    /// DISP_E_UNKNOWNNAME when there is none.
    virtual ComResult<TDispID> GetIDOfName(std::string_view name) = 0;
    /// Calls the member. DISP_E_MEMBERNOTFOUND for an unknown identifier or
    /// a kind the member lacks, DISP_E_BADPARAMCOUNT and DISP_E_TYPEMISMATCH
    /// for arguments that do not fit; otherwise the member's own answer.
    virtual ComResult<Variant> Invoke(TDispID id, TInvokeKind kind, TDispArgs& args) = 0;
};

/// GetIDOfName, then Invoke.
ComResult<Variant> InvokeByName(IDispatch& object, std::string_view name, TInvokeKind kind,
                                TDispArgs& args);
/// Calls a method or reads a property by name.
ComResult<Variant> CallByName(IDispatch& object, std::string_view name, TDispArgs args = {});
/// Writes a property by name (the value after any index arguments).
ComResult<void> PutByName(IDispatch& object, std::string_view name, TDispArgs args);

/// A Variant holding a reference to the object of `intf` (its canonical
/// IUnknown, so Variants of one object compare equal): varDispatch when
/// the object answers IDispatch, otherwise varUnknown; a null interface gives
/// an empty varDispatch. The Variant keeps the object alive. Raises
/// EOleException E_NOINTERFACE for an object that does not answer IUnknown.
Variant VariantFromInterface(IUnknown* intf);
template <class T> Variant VariantFromInterface(const ComPtr<T>& intf)
{
    return VariantFromInterface(static_cast<IUnknown*>(intf.get()));
}

/// The object behind a Variant of an interface type (null for unassigned,
/// Null or a null interface).
ComPtr<IUnknown> UnknownFromVariant(const Variant& v);
/// Its interface T; raises EOleException DISP_E_TYPEMISMATCH when the value
/// is no interface or the object lacks T.
template <class T> ComPtr<T> InterfaceFromVariant(const Variant& v)
{
    const ComPtr<IUnknown> unknown = UnknownFromVariant(v);
    if (!unknown)
        return nullptr;
    ComPtr<T> result = unknown.template As<T>();
    if (!result)
        throw EOleException(SInterfaceNotSupported, DISP_E_TYPEMISMATCH);
    return result;
}

} // namespace ovl
