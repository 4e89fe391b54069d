// The expression calculator against muParser, and the dataset calculator's
// #SUM against a plain loop reading the field.
//
// Method. Expression: one 20-token expression (reals, integers, brackets, a
// function call) is evaluated from its text 10^6 times per run, on one
// thread: ours through TCalculator::Evaluate, muParser through SetExpr and
// Eval, so that each is given the text anew and parses it every time (muParser
// then runs its byte code; ours computes while reading). Both values are
// checked against each other. Aggregate: 10^6 records of an in-memory dataset
// (the tests' TMemoryDataSet) with a float field; ours runs "#SUM(AREA)"
// through TDatasetCalculator::Calculate (progress, record filter, null test,
// record restored), the peer is the loop a caller would write: First, then
// AsFloat and Next to the end. Both sums are checked against each other.

#include "databases/calculator/DatasetCalculator.h"
#include "platform/dataset/Field.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <muParser.h>
// muParser defines _T(x) for its own headers; the benchmarks compiled in one
// unit after this one must not meet it.
#undef _T
#include <string>

namespace ovl::bench::calculator_bench {

namespace {

const char* const OurText = "1.5 + 2 * 3 - 4 / (5 + 6) + 7 * 8 - SQRT(9)";
const char* const PeerText = "1.5 + 2 * 3 - 4 / (5 + 6) + 7 * 8 - sqrt(9)";
const double Expected = 1.5 + 2 * 3 - 4.0 / (5 + 6) + 7 * 8 - 3;
constexpr int Evaluations = 1000000;

void Expression_ovl(benchmark::State& state)
{
    TCalculator calc;
    const std::string text = OurText;
    TExpResult r;
    for (auto _ : state) {
        for (int i = 0; i < Evaluations; ++i) {
            calc.Evaluate(text, r);
            // Not DoNotOptimize(r.ValueReal): GCC 12 miscompiles its "+m,r"
            // operand on a member of a struct and leaves a wrong value behind.
            benchmark::ClobberMemory();
        }
    }
    if (r.Kind != rkReal || std::fabs(r.ValueReal - Expected) > 1e-12)
        state.SkipWithError("the calculator computed another value");
    state.SetItemsProcessed(state.iterations() * Evaluations);
}

void Expression_muparser(benchmark::State& state)
{
    mu::Parser parser;
    const std::string text = PeerText;
    double value = 0;
    for (auto _ : state) {
        for (int i = 0; i < Evaluations; ++i) {
            parser.SetExpr(text);
            value = parser.Eval();
            benchmark::DoNotOptimize(value);
        }
    }
    if (std::fabs(value - Expected) > 1e-12)
        state.SkipWithError("muParser computed another value");
    state.SetItemsProcessed(state.iterations() * Evaluations);
}

BENCHMARK(Expression_ovl)->Name("Expression20/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(Expression_muparser)->Name("Expression20/muparser")->Unit(benchmark::kMillisecond);

constexpr int Records = 1000000;

/// 10^6 records with AREA = i % 1000 / 4, made once.
test::TMemoryDataSet& Parcels()
{
    static std::unique_ptr<test::TMemoryDataSet> data;
    if (!data) {
        data = std::make_unique<test::TMemoryDataSet>();
        data->FieldDefs().Add("AREA", ftFloat);
        data->Open();
        TField& area = data->FieldByName("AREA");
        for (int i = 0; i < Records; ++i) {
            data->Append();
            area.SetAsFloat((i % 1000) / 4.0);
            data->Post();
        }
        data->First();
    }
    return *data;
}

double ExpectedSum()
{
    double sum = 0;
    for (int i = 0; i < Records; ++i)
        sum += (i % 1000) / 4.0;
    return sum;
}

void Sum_ovl(benchmark::State& state)
{
    test::TMemoryDataSet& data = Parcels();
    TDatasetCalculator calc;
    calc.SetDataset(&data);
    calc.SetFormatSettings(FormatSettingsInvariant());
    calc.SetExpression("#SUM(AREA)%.0f");
    for (auto _ : state) {
        calc.Calculate();
        benchmark::DoNotOptimize(calc.StringValue());
    }
    if (calc.StringValue() != std::to_string(std::llround(ExpectedSum())))
        state.SkipWithError("the aggregate computed another sum");
    state.SetItemsProcessed(state.iterations() * Records);
}

void Sum_loop(benchmark::State& state)
{
    test::TMemoryDataSet& data = Parcels();
    TField& area = data.FieldByName("AREA");
    double sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (data.First(); !data.Eof(); data.Next())
            sum += area.AsFloat();
        benchmark::DoNotOptimize(sum);
    }
    if (sum != ExpectedSum())
        state.SkipWithError("the loop computed another sum");
    state.SetItemsProcessed(state.iterations() * Records);
}

BENCHMARK(Sum_ovl)->Name("Sum1e6/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(Sum_loop)->Name("Sum1e6/loop")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::calculator_bench
