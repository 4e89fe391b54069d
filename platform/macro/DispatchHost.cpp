/*
 * Lets a script find out about an automation object's members by name and then use them by
 * identifier. Probe classifies a member by trial calls, Lookup only resolves a name, and Member
 * wraps an identifier in a TDispatchMember that carries out the later calls. Throw raises an error
 * in the script but returns here, so the methods still have to return a dummy value after it.
 */
#include "platform/macro/DispatchHost.h"

#include "platform/macro/DispatchMember.h"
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
    // A put without its value is refused before anything is written, so DISP_E_BADPARAMCOUNT marks
    // a writable property. A member that read as nothing and cannot be written is taken for a
    // method that has just run, and Ran tells the script side not to run it a second time.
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

QJSValue TDispatchHost::Member(int Id)
{
    return FBridge.Engine().newQObject(new TDispatchMember(FBridge, FObject, Id));
}

} // namespace ovl
