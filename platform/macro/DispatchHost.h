#pragma once
// The script side's handle on one automation object: scripts learn its
// members by name through it, and take a handle on each member they use.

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
    /// A TDispatchMember for member `Id` of the object.
    Q_INVOKABLE QJSValue Member(int Id);

private:
    TScriptBridge& FBridge;
    ComPtr<IDispatch> FObject;
};

} // namespace ovl
