#pragma once
// The script side's handle on one automation object: scripts reach its
// members through these invokables, by name first and by identifier once
// the bridge has learnt the member.

#include "platform/automation/Unknown.h"

#include <QJSValue>
#include <QObject>
#include <QString>

namespace ovl {

class TScriptBridge;

/// Holds one reference to an automation object while a script can reach it.
/// Made by TScriptBridge, owned by the script engine (freed by its garbage
/// collector or with the engine).
class TDispatchHost : public QObject {
    Q_OBJECT
public:
    /// `Bridge` must outlive every call made on the host.
    TDispatchHost(TScriptBridge& Bridge, ComPtr<IDispatch> Object);

    /// The object.
    IDispatch* Object() const { return FObject.get(); }

    /// What the script engine needs to learn member `Name`: null for an
    /// unknown name; else {Id, Kind, Value, Ran}. Kind 1 is a member called
    /// with arguments (Ran: it took none and has already run once, giving
    /// nothing); kind 2 a value read without arguments (Value: the value
    /// read now). A failing read raises its error in the script.
    Q_INVOKABLE QJSValue Probe(const QString& Name);
    /// The identifier of member `Name`; raises "Unknown name" in the script.
    Q_INVOKABLE int Lookup(const QString& Name);
    /// Reads member `Id` without arguments.
    Q_INVOKABLE QJSValue Read(int Id);
    /// Writes member `Id`.
    Q_INVOKABLE void Write(int Id, const QJSValue& Value);
    /// Calls member `Id` with the elements of the array-like `Args`.
    Q_INVOKABLE QJSValue Call(int Id, const QJSValue& Args);

private:
    TScriptBridge& FBridge;
    ComPtr<IDispatch> FObject;
};

} // namespace ovl
