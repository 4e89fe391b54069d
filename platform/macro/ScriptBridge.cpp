/*
 * Carries values, objects and errors between a QJSEngine and automation Variants. The constructor
 * evaluates a support script and keeps the functions it returns; wrapping an object puts a
 * TDispatchHost under a hidden name in a script object whose prototype is shared by its C++ class.
 * The first use of a member falls through to a proxy, which asks the host about it and defines it
 * on that prototype; later uses settle on the object itself. The two conversions mirror each
 * other, call themselves for array elements, and turn a wrapped object back into its interface.
 * Errors cross with their code in a "number" property.
 */
#include "platform/macro/ScriptBridge.h"

#include "platform/macro/DispatchHost.h"
#include "platform/qt/QtString.h"

#include <QDateTime>
#include <QJSEngine>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace ovl {

namespace {

/// The script side of the bridge. A wrapped object keeps its host under a
/// hidden name; its prototype is the prototype of its class, where each
/// member is defined once the first object of the class was asked for it;
/// below that a proxy learns members on first use. The class's definition
/// puts the member on each object at its first use there, holding the
/// member's own methods: a call then looks nothing up by name, neither in
/// the script nor on the C++ side.
constexpr const char* SBridgeSupport = R"(
(function () {
    'use strict';
    var HOST = '__ovlHost';
    var MEMBERS = '__ovlMembers';
    // The handle on a member of an object, made on its first use there.
    var member = function (self, id) {
        var made = self[HOST].Member(id);
        self[MEMBERS][id] = made;
        return made;
    };
    // Arguments arrive as named parameters, never as a rest or the
    // arguments object: the engine runs a function that uses either about a
    // hundred times slower, and makes a new array at every call. A call
    // passes at most sixteen arguments; the parameters after the sixteenth
    // catch a call with more, which the member refuses. Thirty-two of them
    // see every call of up to thirty-two arguments whole, so that an
    // undefined seventeenth hides no argument after it (one beyond the
    // thirty-second after sixteen undefined ones goes unseen), at a cost of
    // a few comparisons per call. Undefined arguments at the end count as
    // not given. Up to three travel as themselves, more as an array made for
    // that call only. "void 0" is undefined without a look-up of the global
    // name. The call goes through the handle's own Call0..Call3 and
    // CallArray, taken once: reading a method of a QObject by name makes a
    // new function object at every read, and each parameter of an invokable
    // costs about a third of the call.
    var caller = function (m) {
        var call0 = m.Call0, call1 = m.Call1, call2 = m.Call2, call3 = m.Call3;
        var callArray = m.CallArray;
        return function (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15,
                         a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29,
                         a30, a31) {
            if (a3 === void 0 && a4 === void 0 && a5 === void 0 && a6 === void 0 &&
                a7 === void 0 && a8 === void 0 && a9 === void 0 && a10 === void 0 &&
                a11 === void 0 && a12 === void 0 && a13 === void 0 && a14 === void 0 &&
                a15 === void 0 && a16 === void 0 && a17 === void 0 && a18 === void 0 &&
                a19 === void 0 && a20 === void 0 && a21 === void 0 && a22 === void 0 &&
                a23 === void 0 && a24 === void 0 && a25 === void 0 && a26 === void 0 &&
                a27 === void 0 && a28 === void 0 && a29 === void 0 && a30 === void 0 &&
                a31 === void 0) {
                if (a2 !== void 0) return call3(a0, a1, a2);
                if (a1 !== void 0) return call2(a0, a1);
                if (a0 !== void 0) return call1(a0);
                return call0();
            }
            var args = [a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15,
                        a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29,
                        a30, a31];
            while (args[args.length - 1] === void 0)
                args.pop();
            return callArray(args);
        };
    };
    var ownCall = function (self, name, id) {
        var call = caller(self[MEMBERS][id] || member(self, id));
        Object.defineProperty(self, name, { value: call, writable: true, configurable: true });
        return call;
    };
    // The member's Read and Write serve as the object's getter and setter.
    var ownAccess = function (self, name, id) {
        var m = self[MEMBERS][id] || member(self, id);
        Object.defineProperty(self, name, { get: m.Read, set: m.Write, configurable: true });
        return m;
    };
    // A script may replace a call member of an object with a value of its own.
    var ownValue = function (self, name, value) {
        Object.defineProperty(self, name,
                              { value: value, writable: true, enumerable: true, configurable: true });
    };
    var defineCall = function (proto, name, id) {
        Object.defineProperty(proto, name, {
            get: function () { return this[HOST] ? ownCall(this, name, id) : undefined; },
            set: function (v) { ownValue(this, name, v); },
            configurable: true
        });
    };
    var defineAccess = function (proto, name, id) {
        Object.defineProperty(proto, name, {
            get: function () { return ownAccess(this, name, id).Read(); },
            set: function (v) { ownAccess(this, name, id).Write(v); },
            configurable: true
        });
    };
    var discovery = new Proxy({}, {
        get: function (target, name, receiver) {
            if (typeof name !== 'string' || name === HOST || name === MEMBERS)
                return undefined;
            var host = receiver[HOST];
            if (!host)
                return undefined;
            var info = host.Probe(name);
            if (info === null)
                return Object.prototype[name];
            var proto = Object.getPrototypeOf(receiver);
            if (info.Kind === 1) {
                defineCall(proto, name, info.Id);
                return info.Ran ? function () { return undefined; } : ownCall(receiver, name, info.Id);
            }
            defineAccess(proto, name, info.Id);
            return info.Value;
        },
        set: function (target, name, value, receiver) {
            if (typeof name !== 'string')
                return false;
            var host = receiver[HOST];
            if (!host)
                return false;
            var id = host.Lookup(name);
            defineAccess(Object.getPrototypeOf(receiver), name, id);
            ownAccess(receiver, name, id).Write(value);
            return true;
        }
    });
    return {
        makeClass: function () { return Object.create(discovery); },
        wrap: function (proto, host) {
            var object = Object.create(proto);
            Object.defineProperty(object, HOST, { value: host });
            Object.defineProperty(object, MEMBERS, { value: [] });
            return object;
        }
    };
})()
)";

// Must stay equal to HOST in the support script. ToVariant finds the host by this name; with a
// different one it would refuse wrapped objects as plain script objects.
constexpr const char* SHostProperty = "__ovlHost";

/// Days from the automation epoch (30 December 1899) to the Unix epoch.
constexpr double UnixEpochDays = 25569.0;
// 24 * 60 * 60 * 1000: Variant dates count days, script dates count milliseconds.
constexpr double MsPerDay = 86400000.0;

} // namespace

TScriptBridge::TScriptBridge(QJSEngine& Engine) : FEngine(Engine)
{
    // The script is a function called on the spot, so the result is the object holding makeClass
    // and wrap. evaluate reports a script failure through its return value and does not throw,
    // hence the test that follows.
    FSupport = FEngine.evaluate(QString::fromUtf8(SBridgeSupport), QStringLiteral("bridge"));
    if (FSupport.isError())
        throw EOleException(FromQString(FSupport.toString()), E_FAIL);
}

TScriptBridge::~TScriptBridge() = default;

// Gives the prototype shared by the objects of one C++ class, made at the first request. Members
// learnt through one object are defined there with their ids and then serve the others, so objects
// of the same class must agree on what each id means.
QJSValue TScriptBridge::ClassPrototype(const IDispatch& Object)
{
    // typeid on a reference to a polymorphic object gives its actual class, not IDispatch, which
    // keeps the members of different classes apart.
    const std::type_index type(typeid(Object));
    auto it = FPrototypes.find(type);
    if (it == FPrototypes.end())
        it = FPrototypes.emplace(type, FSupport.property(QStringLiteral("makeClass")).call()).first;
    return it->second;
}

// Each call makes a new host and a new script object, so wrapping one automation object twice
// gives two script values that are not "===" to each other, though they share a prototype. The
// null test comes first because ClassPrototype needs a real object.
QJSValue TScriptBridge::Wrap(const ComPtr<IDispatch>& Object)
{
    if (!Object)
        return QJSValue(QJSValue::NullValue);
    // newQObject leaves a QObject without a parent to the engine's garbage collector. The wrap
    // function stores the host in the script object, which keeps it reachable as long as that
    // object is.
    QJSValue host = FEngine.newQObject(new TDispatchHost(*this, Object));
    return FSupport.property(QStringLiteral("wrap")).call({ClassPrototype(*Object), host});
}

QJSValue TScriptBridge::ToScript(const Variant& Value)
{
    // Arrays are handled ahead of the switch, which tells single values apart by their type.
    if (Value.IsArray()) {
        const int low = VarArrayLowBound(Value);
        const int high = VarArrayHighBound(Value);
        // A script array starts at 0 whatever the lower bound: bounds 1 to 3 give length 3, with
        // element 1 at index 0. Bounds 0 to -1 give length 0, and the loop does not run.
        QJSValue array = FEngine.newArray(static_cast<uint>(std::max(0, high - low + 1)));
        for (int i = low; i <= high; ++i)
            array.setProperty(static_cast<quint32>(i - low), ToScript(VarArrayGet(Value, i)));
        return array;
    }
    switch (Value.VarType()) {
    case varEmpty:
        return QJSValue(QJSValue::UndefinedValue);
    case varNull:
        return QJSValue(QJSValue::NullValue);
    case varBoolean:
        return QJSValue(Value.AsBoolean());
    // These kinds fit an int without loss.
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
        return QJSValue(Value.AsInteger());
    case varOleStr:
    case varString:
        return QJSValue(ToQString(Value.AsString()));
    case varDate: {
        // 25570.5 is 1.5 days after the Unix epoch, so it gives 129600000 ms, noon on 2 January
        // 1970 UTC. Rounding is needed because most fractions of a day are inexact in binary, and
        // cutting off could lose a millisecond.
        const double ms = (Value.AsDouble() - UnixEpochDays) * MsPerDay;
        return FEngine.toScriptValue(QDateTime::fromMSecsSinceEpoch(
            static_cast<qint64>(std::llround(ms)), QTimeZone::utc()));
    }
    // Both kinds take the same path: a null interface becomes null, and any other is asked for
    // IDispatch, since a wrapped object reaches its members through it. An object without
    // IDispatch raises E_NOINTERFACE.
    case varDispatch:
    case varUnknown: {
        const ComPtr<IUnknown> unknown = UnknownFromVariant(Value);
        if (!unknown)
            return QJSValue(QJSValue::NullValue);
        ComPtr<IDispatch> dispatch = unknown.As<IDispatch>();
        if (!dispatch)
            throw EOleException(SInterfaceNotSupported, E_NOINTERFACE);
        return Wrap(dispatch);
    }
    // An error value arrives in the script as its plain number; nothing is thrown for it.
    case varError:
        return QJSValue(Value.AsInteger());
    // Kinds with no case above go through AsDouble, as a script number is a double anyway. Whole
    // numbers are exact there up to 2^53.
    default:
        return QJSValue(Value.AsDouble());
    }
}

// Tries the kinds from the simplest on. Dates and arrays are script objects too, so they must be
// tested before the general object branch, which accepts nothing but wrapped automation objects.
Variant TScriptBridge::ToVariant(const QJSValue& Value)
{
    if (Value.isUndefined())
        return Variant();
    if (Value.isNull())
        return Variant::Null();
    if (Value.isBool())
        return Variant(Value.toBool());
    if (Value.isNumber())
        return NumberToVariant(Value.toNumber());
    if (Value.isString())
        return Variant::FromOleStr(FromQString(Value.toString()));
    if (Value.isDate()) {
        // The reverse of the step in ToScript: 129600000 ms / 86400000 + 25569 gives 25570.5
        // again. Both directions count in UTC, so the local time zone does not shift a date that
        // goes there and back.
        const double ms = static_cast<double>(Value.toDateTime().toMSecsSinceEpoch());
        return Variant::FromDate(ms / MsPerDay + UnixEpochDays);
    }
    if (Value.isArray()) {
        // An empty array gives the bounds 0 to -1. Elements are converted one by one into
        // Variants, so mixed kinds and nested arrays are possible, a hole reads as undefined and
        // becomes unassigned, and a single element that cannot be converted fails the whole array.
        const int count = Value.property(QStringLiteral("length")).toInt();
        Variant array = VarArrayCreate(0, count - 1, varVariant);
        for (int i = 0; i < count; ++i)
            VarArrayPut(array, ToVariant(Value.property(static_cast<quint32>(i))), i);
        return array;
    }
    // A plain object has no hidden host, so the cast gives null and control drops to the exception
    // below. For a wrapped one the interface it was made from is returned, so the automation side
    // gets its own object back and not a wrapper.
    if (Value.isObject() && !Value.isCallable()) {
        if (auto* host = qobject_cast<TDispatchHost*>(
                Value.property(QString::fromLatin1(SHostProperty)).toQObject()))
            return VariantFromInterface(host->Object());
    }
    throw EOleException(SScriptValueNotAutomation, DISP_E_TYPEMISMATCH);
}

// 3.0 becomes the Integer 3, while 0.5 and 2147483648 stay Doubles. NaN fails the first comparison
// because it equals nothing, and the infinities fail the range test. The range must be checked
// before the cast, which is undefined for a double that does not fit.
Variant TScriptBridge::NumberToVariant(double Number)
{
    if (std::trunc(Number) == Number && Number >= std::numeric_limits<std::int32_t>::min() &&
        Number <= std::numeric_limits<std::int32_t>::max())
        return Variant(static_cast<int>(Number));
    return Variant(Number);
}

// throwError only records the exception in the engine, and the script sees it once the C++ method
// it called has returned. This function itself returns normally, so a caller has to leave on its
// own afterwards.
void TScriptBridge::Throw(const TComError& Error)
{
    QJSValue error = FEngine.newErrorObject(QJSValue::GenericError, ToQString(Error.Message));
    // A 32-bit code fits a double exactly. It keeps its sign, so DISP_E_EXCEPTION reads as
    // -2147352567 in the script.
    error.setProperty(QStringLiteral("number"), static_cast<double>(Error.Code));
    FEngine.throwError(error);
}

// Undoes Throw. The message property is read directly because toString would put "Error: " in
// front of it. An Error to which a script gave a numeric "number" itself takes the same path; a
// thrown text such as "x" is no Error object, so it comes back as that text with the general code.
TComError TScriptBridge::ErrorOf(const QJSValue& Error) const
{
    const QJSValue number = Error.property(QStringLiteral("number"));
    if (Error.isError() && number.isNumber())
        return {static_cast<HRESULT>(number.toNumber()),
                FromQString(Error.property(QStringLiteral("message")).toString())};
    return {DISP_E_EXCEPTION, FromQString(Error.toString())};
}

} // namespace ovl
