// Field values read through the field's twin against the direct call, and
// by name against Qt's own late binding.
//
// Method: a dataset in memory (the tests' TMemoryDataSet) of four fields and
// 1000 records, the cursor on the first; the measured field is a float.
// Each benchmark reads 10^5 values (fixed iterations), repeated five times;
// read the medians. Through the interface: IField::GetAsFloat on the field's
// twin (the virtual call, the check that the field still lives, the result
// object). Direct: TField::AsFloat on the same field. By name: CallByName
// with "GetAsFloat" on the twin's IDispatch (the lookup of the name, the
// invoke through the member table, the Variant result). The peer: a QObject
// whose Q_INVOKABLE AsFloat reads the same field, called with
// QMetaObject::invokeMethod by name (Qt::DirectConnection, Q_RETURN_ARG).
// A second pair writes the value (SetAsFloat) while the record is in edit,
// so that the member does more than read a buffer. One thread on both
// sides; run pinned to one core (taskset -c N) and read CPU time. The
// goals: through the interface within 1.5x of the direct call, by name
// within 3x of Qt's.

#include "databases/automation/FieldTwin.h"
#include "platform/dataset/Field.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <QObject>
#include <benchmark/benchmark.h>

#include <memory>

namespace ovl::bench::dataset_twin_bench {

constexpr int Calls = 100000;
constexpr int Repeats = 5;

/// The field's reader and writer as slots that Qt calls by name.
class TFieldSlots : public QObject {
    Q_OBJECT
public:
    explicit TFieldSlots(TField& field) : FField(field) {}

    Q_INVOKABLE double AsFloat() { return FField.AsFloat(); }
    Q_INVOKABLE void SetAsFloat(double value) { FField.SetAsFloat(value); }

private:
    TField& FField;
};

/// A dataset of 1000 records; its twins go to the program's registry, which
/// the entry started.
struct TRecords {
    test::TMemoryDataSet Data;
    TField* Amount = nullptr;

    TRecords()
    {
        Data.FieldDefs().Add("ID", ftInteger, 0, true);
        Data.FieldDefs().Add("Name", ftString, 20);
        Data.FieldDefs().Add("Amount", ftFloat);
        Data.FieldDefs().Add("Born", ftDateTime);
        Data.Open();
        for (int i = 0; i < 1000; ++i) {
            Data.Append();
            Data.FieldByName("ID").SetAsInteger(i);
            Data.FieldByName("Name").SetAsString("Запись");
            Data.FieldByName("Amount").SetAsFloat(i * 0.5);
            Data.FieldByName("Born").SetAsDateTime(40000 + i);
            Data.Post();
        }
        Data.First();
        Amount = &Data.FieldByName("Amount");
    }
};

void ReadThroughTheInterface(benchmark::State& state)
{
    TRecords r;
    ComPtr<IField> twin = GetFieldTwin(r.Amount, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(twin->GetAsFloat().Value());
}

void ReadDirect(benchmark::State& state)
{
    TRecords r;
    TField* field = r.Amount;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field);
        benchmark::DoNotOptimize(field->AsFloat());
    }
}

void ReadByName(benchmark::State& state)
{
    TRecords r;
    ComPtr<IDispatch> twin = GetFieldTwin(r.Amount, false).As<IDispatch>();
    for (auto _ : state)
        benchmark::DoNotOptimize(CallByName(*twin, "GetAsFloat").Value());
}

void ReadInvokeMethod(benchmark::State& state)
{
    TRecords r;
    TFieldSlots peer(*r.Amount);
    for (auto _ : state) {
        double v = 0;
        QMetaObject::invokeMethod(&peer, "AsFloat", Qt::DirectConnection, Q_RETURN_ARG(double, v));
        benchmark::DoNotOptimize(v);
    }
}

void WriteThroughTheInterface(benchmark::State& state)
{
    TRecords r;
    r.Data.Edit();
    ComPtr<IField> twin = GetFieldTwin(r.Amount, false);
    double v = 0;
    for (auto _ : state)
        twin->SetAsFloat(v += 0.25).Check();
    r.Data.Cancel();
}

void WriteDirect(benchmark::State& state)
{
    TRecords r;
    r.Data.Edit();
    double v = 0;
    for (auto _ : state)
        r.Amount->SetAsFloat(v += 0.25);
    r.Data.Cancel();
}

void WriteByName(benchmark::State& state)
{
    TRecords r;
    r.Data.Edit();
    ComPtr<IDispatch> twin = GetFieldTwin(r.Amount, false).As<IDispatch>();
    double v = 0;
    for (auto _ : state)
        CallByName(*twin, "SetAsFloat", {Variant(v += 0.25)}).Check();
    r.Data.Cancel();
}

void WriteInvokeMethod(benchmark::State& state)
{
    TRecords r;
    r.Data.Edit();
    TFieldSlots peer(*r.Amount);
    double v = 0;
    for (auto _ : state)
        QMetaObject::invokeMethod(&peer, "SetAsFloat", Qt::DirectConnection,
                                  Q_ARG(double, v += 0.25));
    r.Data.Cancel();
}

BENCHMARK(ReadThroughTheInterface)
    ->Name("ReadInterface/ovl")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(ReadDirect)->Name("ReadInterface/direct")->Iterations(Calls)->Repetitions(Repeats);
BENCHMARK(ReadByName)->Name("ReadByName/ovl")->Iterations(Calls)->Repetitions(Repeats);
BENCHMARK(ReadInvokeMethod)
    ->Name("ReadByName/qtinvokemethod")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(WriteThroughTheInterface)
    ->Name("WriteInterface/ovl")
    ->Iterations(Calls)
    ->Repetitions(Repeats);
BENCHMARK(WriteDirect)->Name("WriteInterface/direct")->Iterations(Calls)->Repetitions(Repeats);
BENCHMARK(WriteByName)->Name("WriteByName/ovl")->Iterations(Calls)->Repetitions(Repeats);
BENCHMARK(WriteInvokeMethod)
    ->Name("WriteByName/qtinvokemethod")
    ->Iterations(Calls)
    ->Repetitions(Repeats);

} // namespace ovl::bench::dataset_twin_bench

#include <DatasetTwinBench.moc>
