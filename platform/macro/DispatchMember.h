#pragma once
// One member of one automation object as the script side calls it: made on
// the member's first use from an object, so that every later call carries
// only its own arguments across to C++.

#include "platform/automation/Unknown.h"

#include <QJSValue>
#include <QObject>

namespace ovl {

class TScriptBridge;

/// Member `Id` of an automation object. Made by TDispatchHost, owned by the
/// script engine (freed by its garbage collector or with the engine).
class TDispatchMember : public QObject {
    Q_OBJECT
public:
    /// `Bridge` must outlive every call made on the member.
    TDispatchMember(TScriptBridge& Bridge, ComPtr<IDispatch> Object, TDispID Id);

    /// Reads the member without arguments.
    Q_INVOKABLE QJSValue Read();
    /// Writes the member (by reference for an object).
    Q_INVOKABLE void Write(const QJSValue& Value);
    /// Calls the member with no, one, two or three arguments.
    Q_INVOKABLE QJSValue Call0();
    Q_INVOKABLE QJSValue Call1(const QJSValue& A);
    Q_INVOKABLE QJSValue Call2(const QJSValue& A, const QJSValue& B);
    Q_INVOKABLE QJSValue Call3(const QJSValue& A, const QJSValue& B, const QJSValue& C);
    /// Calls the member with the elements of the array `Args`; more than
    /// MaxScriptArguments raise DISP_E_BADPARAMCOUNT in the script.
    Q_INVOKABLE QJSValue CallArray(const QJSValue& Args);

private:
    /// Invokes the member as `Kind` with `Args` made from script values by
    /// `Fill`; a failure raises its error in the script.
    template <class F> QJSValue InvokeWith(TInvokeKind Kind, std::size_t Count, F&& Fill);

    TScriptBridge& FBridge;
    ComPtr<IDispatch> FObject;
    TDispID FId;
    /// The arguments of the call under way; empty between calls.
    TDispArgs FArgs;
    /// True while a call uses FArgs.
    bool FArgsInUse = false;
};

} // namespace ovl
