/*
 * Implements late-bound calls by name and the passage of interfaces through Variants. CallByName
 * and PutByName both go through InvokeByName, which looks up the identifier first and returns a
 * failed lookup without invoking anything.
 */
#include "platform/automation/Unknown.h"

#include <memory>

namespace ovl {

ComResult<Variant> InvokeByName(IDispatch& object, std::string_view name, TInvokeKind kind,
                                TDispArgs& args)
{
    const ComResult<TDispID> id = object.GetIDOfName(name);
    if (id.Failed())
        return TComError{id.Code(), id.Message()};
    return object.Invoke(id.Value(), kind, args);
}

ComResult<Variant> CallByName(IDispatch& object, std::string_view name, TDispArgs args)
{
    // Here args is this call's own copy, so values written back to out parameters do not reach the
    // caller; InvokeByName takes a reference instead.
    return InvokeByName(object, name, TInvokeKind(DISPATCH_METHOD | DISPATCH_PROPERTYGET), args);
}

ComResult<void> PutByName(IDispatch& object, std::string_view name, TDispArgs args)
{
    const ComResult<Variant> r = InvokeByName(object, name, DISPATCH_PROPERTYPUT, args);
    if (r.Failed())
        return TComError{r.Code(), r.Message()};
    return {};
}

Variant VariantFromInterface(IUnknown* intf)
{
    if (!intf)
        return Variant::FromDispatch(nullptr);
    // The canonical IUnknown, so that Variants of one object compare equal.
    void* p = nullptr;
    if (intf->QueryInterface(IUnknown::IID, &p) < 0 || !p)
        throw EOleException(SInterfaceNotSupported, E_NOINTERFACE);
    auto* unknown = static_cast<IUnknown*>(p);
    // Takes over the reference QueryInterface added; the deleter calls Release instead of delete.
    std::shared_ptr<IUnknown> held(unknown, [](IUnknown* u) { u->Release(); });
    void* disp = nullptr;
    if (unknown->QueryInterface(IDispatch::IID, &disp) >= 0) {
        // This query only tests for IDispatch, so its reference is dropped at once; held keeps the
        // object alive.
        static_cast<IDispatch*>(disp)->Release();
        return Variant::FromDispatch(std::move(held));
    }
    return Variant::FromUnknown(std::move(held));
}

ComPtr<IUnknown> UnknownFromVariant(const Variant& v)
{
    if (v.IsEmpty() || v.IsNull())
        return nullptr;
    try {
        return ComPtr<IUnknown>(v.AsInterface().get());
    } catch (const EVariantError& e) {
        throw EOleException(e.Message(), DISP_E_TYPEMISMATCH);
    }
}

} // namespace ovl
