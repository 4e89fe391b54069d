#include "platform/macro/DispatchHost.h"

#include "platform/macro/ScriptBridge.h"
#include "platform/qt/QtString.h"

#include <QJSEngine>

namespace ovl {

TDispatchHost::TDispatchHost(TScriptBridge& Bridge, ComPtr<IDispatch> Object)
    : FBridge(Bridge), FObject(std::move(Object))
{
}

QJSValue TDispatchHost::Probe(const QString& Name)
{
    const ComResult<TDispID> id = FObject->GetIDOfName(FromQString(Name));
    if (id.Failed())
        return QJSValue(QJSValue::NullValue);
    QJSValue info = FBridge.Engine().newObject();
    info.setProperty(QStringLiteral("Id"), id.Value());
    // A member that takes arguments refuses to be read without them before
    // it runs; only members without arguments run here.
    TDispArgs none;
    ComResult<Variant> read = FObject->Invoke(id.Value(), DISPATCH_PROPERTYGET, none);
    if (read.Code() == DISP_E_BADPARAMCOUNT) {
        info.setProperty(QStringLiteral("Kind"), 1);
        return info;
    }
    if (read.Failed()) {
        FBridge.Throw({read.Code(), read.Message()});
        return {};
    }
    TDispArgs putNone;
    const bool writable =
        FObject->Invoke(id.Value(), DISPATCH_PROPERTYPUT, putNone).Code() == DISP_E_BADPARAMCOUNT;
    if (!writable && read.Value().IsEmpty()) {
        info.setProperty(QStringLiteral("Kind"), 1);
        info.setProperty(QStringLiteral("Ran"), true);
        return info;
    }
    info.setProperty(QStringLiteral("Kind"), 2);
    info.setProperty(QStringLiteral("Value"), FBridge.ToScript(read.Value()));
    return info;
}

int TDispatchHost::Lookup(const QString& Name)
{
    const ComResult<TDispID> id = FObject->GetIDOfName(FromQString(Name));
    if (id.Failed()) {
        FBridge.Throw({id.Code(), id.Message()});
        return 0;
    }
    return id.Value();
}

QJSValue TDispatchHost::Read(int Id)
{
    TDispArgs none;
    ComResult<Variant> result = FObject->Invoke(Id, DISPATCH_PROPERTYGET, none);
    if (result.Failed()) {
        FBridge.Throw({result.Code(), result.Message()});
        return {};
    }
    return FBridge.ToScript(result.Value());
}

void TDispatchHost::Write(int Id, const QJSValue& Value)
{
    try {
        TDispArgs args{FBridge.ToVariant(Value)};
        const auto kind = args[0].VarType() == varDispatch || args[0].VarType() == varUnknown
                              ? DISPATCH_PROPERTYPUTREF
                              : DISPATCH_PROPERTYPUT;
        const ComResult<Variant> result = FObject->Invoke(Id, kind, args);
        if (result.Failed())
            FBridge.Throw({result.Code(), result.Message()});
    } catch (...) {
        FBridge.Throw(CurrentExceptionError());
    }
}

QJSValue TDispatchHost::Call(int Id, const QJSValue& Args)
{
    try {
        const int count = Args.property(QStringLiteral("length")).toInt();
        TDispArgs args;
        args.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            args.push_back(FBridge.ToVariant(Args.property(static_cast<quint32>(i))));
        ComResult<Variant> result =
            FObject->Invoke(Id, TInvokeKind(DISPATCH_METHOD | DISPATCH_PROPERTYGET), args);
        if (result.Failed()) {
            FBridge.Throw({result.Code(), result.Message()});
            return {};
        }
        return FBridge.ToScript(result.Value());
    } catch (...) {
        FBridge.Throw(CurrentExceptionError());
        return {};
    }
}

} // namespace ovl
