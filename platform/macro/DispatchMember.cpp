/*
 * Turns script calls on one automation member into IDispatch invocations. The public calls pick an
 * invoke kind and pass InvokeWith a callback that fills the argument list; InvokeWith makes the
 * call and converts the answer. Failed results and C++ exceptions alike become script errors, so
 * that no exception unwinds through the script engine.
 */
#include "platform/macro/DispatchMember.h"

#include "platform/macro/ScriptBridge.h"

#include <algorithm>

namespace ovl {

TDispatchMember::TDispatchMember(TScriptBridge& Bridge, ComPtr<IDispatch> Object, TDispID Id)
    : FBridge(Bridge), FObject(std::move(Object)), FId(Id)
{
}

template <class F>
QJSValue TDispatchMember::InvokeWith(TInvokeKind Kind, std::size_t Count, F&& Fill)
{
    // Calls keep reusing the member's own list of arguments, and so allocate
    // nothing for it; a call made while another is under way (the object
    // calling back into a script that calls the member again) takes a list
    // of its own.
    TDispArgs own;
    const bool reuse = !FArgsInUse;
    TDispArgs& args = reuse ? FArgs : own;
    FArgsInUse = true;
    QJSValue answer;
    try {
        args.reserve(Count);
        // Filling converts script values and can throw, so it stands inside the try; on a throw
        // the member is not invoked and `answer` stays undefined.
        Fill(args);
        ComResult<Variant> result = FObject->Invoke(FId, Kind, args);
        if (result.Failed())
            FBridge.Throw({result.Code(), result.Message()});
        else
            answer = FBridge.ToScript(result.Value());
    } catch (...) {
        FBridge.Throw(CurrentExceptionError());
    }
    // The object keeps no argument alive past the call.
    args.clear();
    // A nested call leaves the flag set, since the outer call still holds FArgs.
    if (reuse)
        FArgsInUse = false;
    return answer;
}

QJSValue TDispatchMember::Read()
{
    return InvokeWith(DISPATCH_PROPERTYGET, 0, [](TDispArgs&) {});
}

void TDispatchMember::Write(const QJSValue& Value)
{
    // The value is converted before InvokeWith because its type decides the invoke kind: an object
    // is assigned by reference, anything else by value.
    Variant value;
    try {
        value = FBridge.ToVariant(Value);
    } catch (...) {
        FBridge.Throw(CurrentExceptionError());
        return;
    }
    const bool object = value.VarType() == varDispatch || value.VarType() == varUnknown;
    (void)InvokeWith(object ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, 1,
                     [&](TDispArgs& args) { args.push_back(std::move(value)); });
}

namespace {

// In a script, `x.Item(3)` looks the same for a method and for a property with arguments, so both
// flags are passed and the object picks.
constexpr auto CallKind = TInvokeKind(DISPATCH_METHOD | DISPATCH_PROPERTYGET);

} // namespace

QJSValue TDispatchMember::Call0()
{
    return InvokeWith(CallKind, 0, [](TDispArgs&) {});
}

QJSValue TDispatchMember::Call1(const QJSValue& A)
{
    return InvokeWith(CallKind, 1, [&](TDispArgs& args) { args.push_back(FBridge.ToVariant(A)); });
}

QJSValue TDispatchMember::Call2(const QJSValue& A, const QJSValue& B)
{
    return InvokeWith(CallKind, 2, [&](TDispArgs& args) {
        args.push_back(FBridge.ToVariant(A));
        args.push_back(FBridge.ToVariant(B));
    });
}

QJSValue TDispatchMember::Call3(const QJSValue& A, const QJSValue& B, const QJSValue& C)
{
    return InvokeWith(CallKind, 3, [&](TDispArgs& args) {
        args.push_back(FBridge.ToVariant(A));
        args.push_back(FBridge.ToVariant(B));
        args.push_back(FBridge.ToVariant(C));
    });
}

QJSValue TDispatchMember::CallArray(const QJSValue& Args)
{
    // A missing or negative length counts as 0, and the limit is checked before InvokeWith
    // reserves room for that many arguments.
    const int count = std::max(0, Args.property(QStringLiteral("length")).toInt());
    if (count > MaxScriptArguments) {
        FBridge.Throw({DISP_E_BADPARAMCOUNT, SScriptTooManyArguments});
        return {};
    }
    return InvokeWith(CallKind, static_cast<std::size_t>(count), [&](TDispArgs& args) {
        for (int i = 0; i < count; ++i)
            args.push_back(FBridge.ToVariant(Args.property(static_cast<quint32>(i))));
    });
}

} // namespace ovl
