// The layer dataset of a vector layer of 10^5 point figures against SQLite
// over an in-memory table of the same values, side by side in one run.
//
// Method. Both sides hold the same 10^5 records: figure i is a point at
// (x, y) = ((i * 7919) % 1000, (i * 104729) % 1000), every third one
// selected; the table has one row per figure with the built-in values
// (id, defid, visible, selected, centre and box). Each pair does the same
// work in the same order on one thread, the peer called as its users call it
// (a prepared statement stepped to the end, default build of libsqlite3):
//   Open    - ours: open the dataset (fields, browser items, the layer's
//             figure list - read in place until the records change - and
//             the first record);
//             SQLite: prepare "SELECT * FROM Figures" and step its first row.
//             OpenFieldsOnly (ours alone) opens without records: the part
//             that does not grow with them.
//   Walk    - every record from the first, reading the centre's X.
//   Filter2 - the records with CenterX > 500 and CenterY < 300 counted;
//             SQLite: the same WHERE.
//   Sort    - the records ordered by CenterY descending, then CenterX, and
//             walked; SQLite: ORDER BY the same keys.
// Run pinned to one core (taskset -c N) and read the CPU times; the machine
// is shared, so take the medians of three or more repetitions
// (--benchmark_repetitions=3). Bytes per record: the peak heap bytes of
// opening ours (HeapCounter), and sqlite3_memory_highwater of building the
// table, each divided by the records.

#include "bench/HeapCounter.h"
#include "documents/data/LayerDataset.h"
#include "documents/layers/VectorLayer.h"
#include "platform/dataset/Field.h"
#include "shapes/figures/ShapePoint.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace ovl::bench::layer_dataset_bench {

namespace {

constexpr int Records = 100000;
const char* const FilterText = "_CenterX > 500 and _CenterY < 300";

struct PointValues {
    double X;
    double Y;
    bool Selected;
};

PointValues ValuesOf(int i)
{
    return {double((std::int64_t{i} * 7919) % 1000), double((std::int64_t{i} * 104729) % 1000),
            i % 3 == 0};
}

/// A vector layer of point figures, all of one definition id, as a data
/// client's layer would hand them out.
class PointLayer : public TVectorLayer {
public:
    PointLayer() : TVectorLayer(nullptr, nullptr)
    {
        FFigures.reserve(Records);
        FOwned.reserve(Records);
        for (int i = 0; i < Records; ++i) {
            const PointValues values = ValuesOf(i);
            auto point = std::make_unique<TShapePoint>(nullptr);
            point->SetPosition({values.X, values.Y});
            point->SetSelected(values.Selected);
            FFigures.push_back(point.get());
            FOwned.push_back(std::move(point));
        }
    }
    TLayerFigureList GetAllFigures() override { return TLayerFigureList::Borrow(FFigures); }
    TLayerFigureList GetDefIDFigures(int /*DefID*/, bool WantCopy) override
    {
        return WantCopy ? TLayerFigureList::Own(FFigures) : TLayerFigureList::Borrow(FFigures);
    }
    int GetFigureDefId(TFigure* /*Figure*/) override { return 1; }

private:
    std::vector<std::unique_ptr<TShapePoint>> FOwned;
    TLayerFigures FFigures;
};

PointLayer& Layer()
{
    static PointLayer layer;
    return layer;
}

std::int64_t SqliteTableBytes = 0;

sqlite3* Table()
{
    static sqlite3* db = nullptr;
    if (db != nullptr)
        return db;
    sqlite3_open(":memory:", &db);
    const std::int64_t before = sqlite3_memory_used();
    sqlite3_exec(db,
                 "CREATE TABLE Figures (id integer, defid integer, visible integer, selected "
                 "integer, centerx real, centery real, boxleft real, boxtop real, boxright real, "
                 "boxbottom real)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Figures VALUES (?, 1, 1, ?, ?, ?, ?, ?, ?, ?)", -1, &insert,
                       nullptr);
    for (int i = 0; i < Records; ++i) {
        const PointValues v = ValuesOf(i);
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_int(insert, 2, v.Selected ? 1 : 0);
        for (const int column : {3, 5, 7})
            sqlite3_bind_double(insert, column, v.X);
        for (const int column : {4, 6, 8})
            sqlite3_bind_double(insert, column, v.Y);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    SqliteTableBytes = sqlite3_memory_used() - before;
    return db;
}

int ExpectedFiltered()
{
    int count = 0;
    for (int i = 0; i < Records; ++i) {
        const PointValues v = ValuesOf(i);
        count += v.X > 500 && v.Y < 300;
    }
    return count;
}

/// Steps a statement to its end; answers the rows and the sum of column 0.
std::pair<int, double> StepAll(sqlite3_stmt* statement)
{
    int rows = 0;
    double sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        sum += sqlite3_column_double(statement, 0);
    }
    sqlite3_reset(statement);
    return {rows, sum};
}

sqlite3_stmt* Prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(Table(), sql, -1, &statement, nullptr);
    return statement;
}

std::unique_ptr<TLayerDataset> OpenDataset(TLayerDatasetMode mode = ldmLayerFigures)
{
    auto dataset = std::make_unique<TLayerDataset>();
    dataset->SetLayer(&Layer());
    dataset->SetMode(mode);
    dataset->Open();
    return dataset;
}

void Open_ovl(benchmark::State& state)
{
    Layer();
    double bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<TLayerDataset> dataset;
        bytes = PeakPerItem(Records, [&] { dataset = OpenDataset(); });
        benchmark::DoNotOptimize(dataset->Figure());
    }
    state.counters["bytes_per_record"] = bytes;
    state.SetItemsProcessed(state.iterations() * Records);
}

/// The part of opening that does not depend on the records: the fields and
/// the browser items, without a figure list.
void OpenFieldsOnly_ovl(benchmark::State& state)
{
    Layer();
    for (auto _ : state) {
        std::unique_ptr<TLayerDataset> dataset = OpenDataset(ldmStructure);
        benchmark::DoNotOptimize(dataset->FieldCount());
    }
}

void Open_sqlite(benchmark::State& state)
{
    Table();
    for (auto _ : state) {
        sqlite3_stmt* select = Prepare("SELECT * FROM Figures");
        benchmark::DoNotOptimize(sqlite3_step(select));
        sqlite3_finalize(select);
    }
    state.counters["bytes_per_record"] = double(SqliteTableBytes) / Records;
    state.SetItemsProcessed(state.iterations() * Records);
}

void Walk_ovl(benchmark::State& state)
{
    auto dataset = OpenDataset();
    TField& x = dataset->FieldByName("_CenterX");
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        double sum = 0;
        for (dataset->First(); !dataset->Eof(); dataset->Next()) {
            sum += x.AsFloat();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
    }
    if (rows != Records)
        state.SkipWithError("the walk missed records");
    state.SetItemsProcessed(state.iterations() * Records);
}

void Walk_sqlite(benchmark::State& state)
{
    sqlite3_stmt* select = Prepare("SELECT centerx FROM Figures");
    int rows = 0;
    for (auto _ : state) {
        const auto [count, sum] = StepAll(select);
        rows = count;
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(select);
    if (rows != Records)
        state.SkipWithError("the walk missed rows");
    state.SetItemsProcessed(state.iterations() * Records);
}

void Filter2_ovl(benchmark::State& state)
{
    auto dataset = OpenDataset();
    dataset->SetFilter(FilterText);
    dataset->SetFiltered(true);
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (dataset->First(); !dataset->Eof(); dataset->Next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
    if (rows != ExpectedFiltered())
        state.SkipWithError("the filter chose other records than the peer");
    state.SetItemsProcessed(state.iterations() * Records);
}

void Filter2_sqlite(benchmark::State& state)
{
    sqlite3_stmt* select =
        Prepare("SELECT centerx FROM Figures WHERE centerx > 500 AND centery < 300");
    int rows = 0;
    for (auto _ : state) {
        rows = StepAll(select).first;
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(select);
    if (rows != ExpectedFiltered())
        state.SkipWithError("SQLite chose other rows than expected");
    state.SetItemsProcessed(state.iterations() * Records);
}

void Sort_ovl(benchmark::State& state)
{
    auto dataset = OpenDataset();
    TField& y = dataset->FieldByName("_CenterY");
    double first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dataset->Close();
        dataset->Open();
        state.ResumeTiming();
        dataset->SortRecords("_CenterY", "_CenterX", "", false, true, true);
        double sum = 0;
        for (dataset->First(); !dataset->Eof(); dataset->Next())
            sum += y.AsFloat();
        dataset->First();
        first = y.AsFloat();
        benchmark::DoNotOptimize(sum);
    }
    if (first != 999)
        state.SkipWithError("the sort put another record first");
    state.SetItemsProcessed(state.iterations() * Records);
}

void Sort_sqlite(benchmark::State& state)
{
    sqlite3_stmt* select = Prepare("SELECT centery FROM Figures ORDER BY centery DESC, centerx");
    double first = 0;
    for (auto _ : state) {
        if (sqlite3_step(select) == SQLITE_ROW)
            first = sqlite3_column_double(select, 0);
        benchmark::DoNotOptimize(StepAll(select).second);
    }
    sqlite3_finalize(select);
    if (first != 999)
        state.SkipWithError("SQLite put another row first");
    state.SetItemsProcessed(state.iterations() * Records);
}

BENCHMARK(Open_ovl)->Name("LayerDatasetOpen/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFieldsOnly_ovl)
    ->Name("LayerDatasetOpenFieldsOnly/ovl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Open_sqlite)->Name("LayerDatasetOpen/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(Walk_ovl)->Name("LayerDatasetWalk/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(Walk_sqlite)->Name("LayerDatasetWalk/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(Filter2_ovl)->Name("LayerDatasetFilter2/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(Filter2_sqlite)->Name("LayerDatasetFilter2/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_ovl)->Name("LayerDatasetSort/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_sqlite)->Name("LayerDatasetSort/sqlite")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::layer_dataset_bench
