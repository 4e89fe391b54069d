#pragma once
// The automation object: one reference count for all interfaces of an
// object, QueryInterface by identifier along each interface's parents, and
// IDispatch through the member table of the object's first (default)
// interface. A twin is written as
//
//   class TCFoo final : public TAutoImpl<TComAutoObject, IFoo> { ... };
//
// and made with CreateComObject<TCFoo>(...), which also runs Initialize.

#include "platform/automation/DispatchTable.h"
#include "platform/automation/TwinSlot.h"
#include "platform/automation/Unknown.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace ovl {

template <class T, class... A> ComPtr<T> CreateComObject(A&&... args);

/// State shared by every automation object: the reference count and the
/// event sink connected to it. Freed when the last reference goes.
class TAutoObject {
public:
    TAutoObject() = default;
    TAutoObject(const TAutoObject&) = delete;
    TAutoObject& operator=(const TAutoObject&) = delete;
    virtual ~TAutoObject();

    /// Runs once after construction (CreateComObject calls it).
    virtual void Initialize() {}
    /// The identifier of the object's event interface; GUID_NULL for none.
    virtual TGUID EventIID() const { return GUID_NULL; }
    /// The object's IUnknown (its identity), without a new reference.
    virtual IUnknown* Unknown() = 0;

    /// The bytes of the object as CreateComObject made it; 0 for an object
    /// made otherwise.
    std::size_t InstanceSize() const { return FInstanceSize; }
    /// The connected event sink, or null.
    const ComPtr<IUnknown>& EventSink() const { return FEventSink; }
    /// The connect handler of the event point: keeps the sink while it is
    /// connected.
    void EventConnect(const ComPtr<IUnknown>& sink, bool connecting);

protected:
    std::uint32_t DoAddRef() noexcept { return ++FRefCount; }
    std::uint32_t DoRelease() noexcept;
    /// Interfaces a base class adds beyond those of TAutoImpl; stores the
    /// pointer without taking a reference.
    virtual HRESULT QueryExtraInterface(const TGUID& iid, void** object);

private:
    template <class T, class... A> friend ComPtr<T> CreateComObject(A&&... args);

    std::uint32_t FRefCount = 0;
    // Beside the count, in what would be padding.
    std::uint32_t FInstanceSize = 0;
    ComPtr<IUnknown> FEventSink;
};

namespace auto_detail {

/// Finds `iid` among I and its parents.
template <class I, class Self> bool FindInterface(Self* self, const TGUID& iid, void** object)
{
    if (iid == I::IID) {
        *object = static_cast<I*>(self);
        return true;
    }
    if constexpr (requires { typename I::TParent; }) {
        if constexpr (!std::same_as<typename I::TParent, IUnknown>)
            return FindInterface<typename I::TParent>(static_cast<I*>(self), iid, object);
    }
    return false;
}

} // namespace auto_detail

/// Implements IUnknown and IDispatch for an object of `Base` (a TAutoObject)
/// with the interfaces I1, Is... ; I1 is the default interface whose members
/// IDispatch reaches.
template <class Base, class I1, class... Is>
class TAutoImpl : public Base, public I1, public Is... {
    static_assert(std::derived_from<Base, TAutoObject>);
    static_assert(std::derived_from<I1, IDispatch>, "the default interface must be dual");

public:
    using Base::Base;

    HRESULT QueryInterface(const TGUID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IUnknown::IID)
            *object = Unknown();
        else if (!auto_detail::FindInterface<I1>(this, iid, object) &&
                 !(auto_detail::FindInterface<Is>(this, iid, object) || ...) &&
                 this->QueryExtraInterface(iid, object) < 0)
            return E_NOINTERFACE;
        this->DoAddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return this->DoAddRef(); }
    std::uint32_t Release() override { return this->DoRelease(); }

    ComResult<TDispID> GetIDOfName(std::string_view name) override
    {
        return I1::DispatchTable().IDOfName(name);
    }
    ComResult<Variant> Invoke(TDispID id, TInvokeKind kind, TDispArgs& args) override
    {
        return SafeCall(
            [&] { return I1::DispatchTable().Invoke(static_cast<I1&>(*this), id, kind, args); });
    }

    IUnknown* Unknown() override { return static_cast<I1*>(this); }
};

/// A new automation object of class T, initialised, with one reference held
/// by the result.
template <class T, class... A> ComPtr<T> CreateComObject(A&&... args)
{
    ComPtr<T> object(new T(std::forward<A>(args)...));
    static_cast<TAutoObject&>(*object).FInstanceSize = sizeof(T);
    object->Initialize();
    return object;
}

/// A twin's reference to its model object: cleared when the object is
/// destroyed; when the twin owns the object, freed with the twin. Forwarding
/// members read as one line each:
///
///   return FStream.Call(DefaultValue, [&](auto& s) { return s.ReadInteger(Name, DefaultValue); });
template <class TObject> class TTwinRef final : public TTwinLink {
public:
    /// `twin` is the object this reference is a member of.
    explicit TTwinRef(TAutoObject& twin) : FTwin(twin) {}
    ~TTwinRef() { Reset(); }

    /// Links to `object` (may be null) through its ComSlot(); owns it when
    /// `owns`. Drops any previous object first.
    void Attach(TObject* object, bool owns)
    {
        Reset();
        FObject = object;
        FOwns = owns && object;
        if (object)
            object->ComSlot().Add(this);
    }
    /// Unlinks, and frees the object when it is owned.
    void Reset()
    {
        if (!FObject)
            return;
        FObject->ComSlot().Remove(this);
        TObject* object = std::exchange(FObject, nullptr);
        if (std::exchange(FOwns, false))
            delete object;
    }

    /// The live object, or nullptr.
    TObject* get() const noexcept { return FObject; }
    bool Owns() const noexcept { return FOwns; }

    /// fn(object) as an automation result; `neutral` without an object.
    template <class R, class F> ComResult<R> Call(R neutral, F&& fn) const noexcept
    {
        return SafeCall([&]() -> R { return FObject ? R(fn(*FObject)) : std::move(neutral); });
    }
    /// fn(object) as an automation result; nothing without an object.
    template <class F> ComResult<void> Do(F&& fn) const noexcept
    {
        return SafeCall([&] {
            if (FObject)
                fn(*FObject);
        });
    }
    /// fn(object as T, a class derived from TObject) as an automation result;
    /// `neutral` without an object. An object of another class fails the call
    /// (std::bad_cast) instead of reaching fn.
    template <class T, class R, class F> ComResult<R> CallAs(R neutral, F&& fn) const noexcept
    {
        return Call(std::move(neutral), [&](TObject& object) { return R(fn(As<T>(object))); });
    }
    /// fn(object as T, a class derived from TObject); nothing without an
    /// object. An object of another class fails the call (std::bad_cast).
    template <class T, class F> ComResult<void> DoAs(F&& fn) const noexcept
    {
        return Do([&](TObject& object) { fn(As<T>(object)); });
    }

    IUnknown* Twin() override { return FTwin.Unknown(); }
    std::size_t TwinInstanceSize() override { return FTwin.InstanceSize(); }
    void ObjectGone() noexcept override
    {
        FObject = nullptr;
        FOwns = false;
    }

private:
    template <class T> static T& As(TObject& object)
    {
        static_assert(std::derived_from<T, TObject>, "a twin reaches its object's own classes");
        if constexpr (std::same_as<T, TObject>)
            return object;
        else
            return dynamic_cast<T&>(object);
    }

    TAutoObject& FTwin;
    TObject* FObject = nullptr;
    bool FOwns = false;
};

/// The twin of `object` seen as TIntf: the object's own twin when it has
/// one, else a new TTwin made with `&object` (which links itself).
template <class TTwin, class TIntf, class TObject> ComPtr<TIntf> TwinOf(TObject& object)
{
    if (TTwinLink* link = object.ComSlot().First()) {
        if (ComPtr<TIntf> twin = ComPtr<IUnknown>(link->Twin()).template As<TIntf>())
            return twin;
    }
    return ComPtr<TIntf>(CreateComObject<TTwin>(&object));
}

} // namespace ovl
