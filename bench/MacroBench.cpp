// Automation calls by name made from a macro, against the same calls by name
// from C++ and against Qt's script engine calling an invokable method of a
// QObject.
//
// Method: one object with a member Add(n) that adds n to a counter and
// answers it. Each benchmark makes 10^5 calls per iteration (one iteration
// is one run of the loop), repeated five times; read the medians and the
// calls per second ("items_per_second"). The macro side runs the procedure
// "function Loop(n) { for (var i = 0; i < n; ++i) Application.Add(1); }" of a
// project of the started engine, the object being the application object:
// the script looks the member up, the bridge converts the argument and the
// result and calls the object through IDispatch. The C++ side calls the same
// object by name (CallByName: the lookup of the name, the Variant argument,
// the result). The peer runs the same loop in the same engine on a QObject
// given to the script engine whose Add is a Q_INVOKABLE. One thread on all
// sides, the same engine for the macro and the peer; run pinned to one core
// (taskset -c N) and read CPU time. The goals: the macro within 10x of C++,
// and within 2x of the invokable.
//
// Two floors of the script engine itself, the same loop in the same engine:
// calling a script function that adds to a counter of its own, and calling
// the invokable Add of the QObject kept in a variable (the cheapest way a
// script reaches native code through Qt's public interface: no look-up of
// the member, only the call). No bridge can call an object faster than the
// second.

#include "bench/BenchApplication.h"
#include "platform/automation/AutoObject.h"
#include "platform/macro/MacroEngine.h"
#include "platform/macro/MacroProject.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QObject>
#include <benchmark/benchmark.h>

namespace ovl::bench::macro_bench {

constexpr int Calls = 100000;
constexpr int Repeats = 5;

class ICounter : public IDispatch {
public:
    static constexpr TGUID IID{0x6D0B3E11, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable()
    {
        static const TDispatchTable table{DispMethod("Add", &ICounter::Add)};
        return table;
    }
    virtual ComResult<std::int32_t> Add(std::int32_t n) = 0;
};

class TCounter final : public TAutoImpl<TAutoObject, ICounter> {
public:
    ComResult<std::int32_t> Add(std::int32_t n) override { return FValue += n; }
    std::int32_t Value() const { return FValue; }

private:
    std::int32_t FValue = 0;
};

/// The same member as an invokable of a QObject.
class TQtCounter : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE int Add(int n) { return FValue += n; }
    int Value() const { return FValue; }

private:
    int FValue = 0;
};

void EnsureApplication()
{
    EnsureBenchApplication<QCoreApplication>();
}

constexpr const char* SLoop =
    "function Loop(n) { for (var i = 0; i < n; ++i) Application.Add(1); }";

void MacroCallsByName(benchmark::State& state)
{
    EnsureApplication();
    auto counter = CreateComObject<TCounter>();
    TMacroEngine engine;
    engine.Start({}, ComPtr<IDispatch>(static_cast<ICounter*>(counter.get())), nullptr);
    TMacroProject& project = engine.AddProject("Bench");
    project.AddModule("Module1");
    project.SetModuleSource("Module1", SLoop);
    for (auto _ : state)
        project.Run("Module1", "Loop", {Variant(Calls)});
    state.SetItemsProcessed(state.iterations() * Calls);
    benchmark::DoNotOptimize(counter->Value());
}

void CppCallsByName(benchmark::State& state)
{
    auto counter = CreateComObject<TCounter>();
    ComPtr<IDispatch> object(static_cast<ICounter*>(counter.get()));
    for (auto _ : state) {
        for (int i = 0; i < Calls; ++i)
            benchmark::DoNotOptimize(CallByName(*object, "Add", {Variant(1)}).Value());
    }
    state.SetItemsProcessed(state.iterations() * Calls);
}

void ScriptCallsInvokable(benchmark::State& state)
{
    EnsureApplication();
    TMacroEngine engine; // the same engine, started the same way
    engine.Start({}, nullptr, nullptr);
    QJSEngine& script = engine.Script();
    auto* counter = new TQtCounter;
    QJSValue wrapped = script.newQObject(counter);
    QJSValue loop = script.evaluate(QStringLiteral(
        "(function (Application, n) { for (var i = 0; i < n; ++i) Application.Add(1); })"));
    for (auto _ : state)
        loop.call({wrapped, Calls});
    state.SetItemsProcessed(state.iterations() * Calls);
    benchmark::DoNotOptimize(counter->Value());
}

void ScriptFloorFunction(benchmark::State& state)
{
    EnsureApplication();
    TMacroEngine engine;
    engine.Start({}, nullptr, nullptr);
    QJSValue loop = engine.Script().evaluate(QStringLiteral(
        "(function () { var value = 0; var add = function (n) { return value += n; };"
        " return function (n) { for (var i = 0; i < n; ++i) add(1); }; })()"));
    for (auto _ : state)
        loop.call({Calls});
    state.SetItemsProcessed(state.iterations() * Calls);
}

void ScriptFloorNative(benchmark::State& state)
{
    EnsureApplication();
    TMacroEngine engine;
    engine.Start({}, nullptr, nullptr);
    QJSEngine& script = engine.Script();
    auto* counter = new TQtCounter;
    QJSValue wrapped = script.newQObject(counter);
    QJSValue loop =
        script.evaluate(QStringLiteral("(function (Application, n) { var add = Application.Add;"
                                       " for (var i = 0; i < n; ++i) add(1); })"));
    for (auto _ : state)
        loop.call({wrapped, Calls});
    state.SetItemsProcessed(state.iterations() * Calls);
    benchmark::DoNotOptimize(counter->Value());
}

BENCHMARK(MacroCallsByName)
    ->Name("MacroCalls/ovl")
    ->Iterations(1)
    ->Repetitions(Repeats)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CppCallsByName)
    ->Name("MacroCalls/cppbyname")
    ->Iterations(1)
    ->Repetitions(Repeats)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptCallsInvokable)
    ->Name("MacroCalls/scriptinvokable")
    ->Iterations(1)
    ->Repetitions(Repeats)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptFloorFunction)
    ->Name("MacroCalls/scriptfunction")
    ->Iterations(1)
    ->Repetitions(Repeats)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptFloorNative)
    ->Name("MacroCalls/scriptnative")
    ->Iterations(1)
    ->Repetitions(Repeats)
    ->Unit(benchmark::kMillisecond);

} // namespace ovl::bench::macro_bench

#include <MacroBench.moc>
