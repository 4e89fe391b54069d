#pragma once
// The bridge between script values and automation Variants: automation
// objects become script objects whose member reads, writes and calls go to
// the object by name; arrays become safe arrays and back; a failing member
// becomes a script exception carrying its message and code.

#include "platform/automation/ComResult.h"
#include "platform/automation/Unknown.h"

#include <QJSValue>

#include <map>
#include <string>
#include <typeindex>

class QJSEngine;

namespace ovl {

/// Message of a script value that no Variant can hold.
inline constexpr const char* SScriptValueNotAutomation =
    "Значение сценария нельзя передать объекту автоматизации";

/// Message of a call from a script with more arguments than a member takes
/// from scripts (MaxScriptArguments).
inline constexpr const char* SScriptTooManyArguments =
    "Из сценария члену объекта автоматизации передаётся не более 16 аргументов";
/// The most arguments a script passes in one call of a member.
inline constexpr int MaxScriptArguments = 16;

/// Converts between one script engine's values and Variants. Members read
/// without arguments are read when the script reads them (a member without
/// arguments that gives nothing runs when read, and may also be called);
/// members with arguments are called with the arguments given, those left
/// undefined at the end not given; a call with more than MaxScriptArguments
/// raises DISP_E_BADPARAMCOUNT (seen in every call of up to 32 arguments,
/// and beyond that when one of the 17th to 32nd is given). A call makes no
/// script object on its way to
/// the member unless it passes more than three arguments.
class TScriptBridge {
public:
    /// Works in `Engine` (not owned; it must outlive the bridge).
    explicit TScriptBridge(QJSEngine& Engine);
    ~TScriptBridge();
    TScriptBridge(const TScriptBridge&) = delete;
    TScriptBridge& operator=(const TScriptBridge&) = delete;

    /// The engine.
    QJSEngine& Engine() const { return FEngine; }
    /// The script value of `Value`: numbers, texts, Booleans, dates, arrays
    /// of any of them, objects for interfaces, undefined for unassigned and
    /// null for Null and null interfaces.
    QJSValue ToScript(const Variant& Value);
    /// The Variant of a script value; raises EOleException
    /// DISP_E_TYPEMISMATCH for a function or a plain script object.
    Variant ToVariant(const QJSValue& Value);
    /// The Variant of a script number: an Integer when it is whole and fits
    /// 32 bits, else a Double.
    static Variant NumberToVariant(double Number);
    /// A script object standing for `Object` (null for a null object).
    QJSValue Wrap(const ComPtr<IDispatch>& Object);
    /// Raises `Error` in the running script: an Error object whose message
    /// is the failure's and whose "number" is its code.
    void Throw(const TComError& Error);
    /// The error of a failed script call: the message of an Error raised by
    /// an automation member as it was, with its code; of any other error its
    /// text ("TypeError: ..."), with DISP_E_EXCEPTION.
    TComError ErrorOf(const QJSValue& Error) const;

private:
    QJSValue ClassPrototype(const IDispatch& Object);

    QJSEngine& FEngine;
    /// The bridge's own script functions (makeClass, wrap).
    QJSValue FSupport;
    /// One prototype per class of automation object: the members learnt.
    std::map<std::type_index, QJSValue> FPrototypes;
};

/// The code of a script exception that no automation member raised.
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);

} // namespace ovl
