// The extended database grid against a QTableView over a QSqlQueryModel, on
// the same SQLite table of 100,000 rows and ten columns (integers and reals:
// the data access here reads SQLite's text columns as memo fields, which the
// grid draws as glyphs, so texts would spare ours the text drawing).
// Method: each iteration opens the table (ours: a table dataset of an alias,
// through a data source into the grid; the peer: the model's query, fetching
// as the view asks), then pages through every row the way Page Down does:
// the current row moves one screen of rows on and the grid paints into an
// image of the same size for both (600 × 400, offscreen platform). Both run
// in one process on the same thread. Memory per row is the heap a side holds
// once every row has been paged through (malloc's bytes in use: Qt's
// containers allocate with malloc, not operator new).

#include "bench/BenchApplication.h"
#include "databases/gui/grid/DBXGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/db/BdeDatabase.h"
#include "platform/db/BdeSession.h"
#include "platform/db/BdeTable.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace ovl::bench::db_grid_bench {

namespace {

constexpr int Rows = 100000;
constexpr int Width = 600;
constexpr int Height = 400;

void EnsureApplication()
{
    EnsureBenchApplication<QApplication>();
}

/// The file of the table, made once per process.
const std::string& TableFile()
{
    static const std::string file = [] {
        const std::string name = QDir::tempPath().toStdString() + "/ovl-dbgrid-bench-" +
                                 std::to_string(getpid()) + ".sqlite";
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
        db.setDatabaseName(QString::fromStdString(name));
        db.open();
        QSqlQuery q(db);
        q.exec("CREATE TABLE rows (id integer primary key, a integer, b integer, c integer, "
               "d integer, e real, f real, g real, h real, i real)");
        db.transaction();
        q.prepare("INSERT INTO rows VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int r = 1; r <= Rows; ++r) {
            q.addBindValue(r);
            for (int c = 0; c < 4; ++c)
                q.addBindValue(r * 7 + c);
            for (int c = 0; c < 5; ++c)
                q.addBindValue(r * 0.25 + c);
            q.exec();
        }
        db.commit();
        db.close();
        return name;
    }();
    return file;
}

/// Heap bytes in use.
double HeapInUse()
{
    return double(mallinfo2().uordblks);
}

/// Moves the current row a screen on and paints, until the last row.
template <class View> int PageThrough(View& view, QImage& image)
{
    const int page = std::max(view.height() / view.verticalHeader()->defaultSectionSize() - 2, 1);
    int pages = 0;
    for (int row = 0; row < view.model()->rowCount(); row += page) {
        view.setCurrentIndex(view.model()->index(row, 1));
        view.render(&image);
        ++pages;
        // The peer's model fetches as the view asks for more.
        while (row + page >= view.model()->rowCount() && view.model()->canFetchMore({}))
            view.model()->fetchMore({});
    }
    return pages;
}

void BM_GridOpenPage_ovl(benchmark::State& state)
{
    EnsureApplication();
    TableFile();
    TSession session;
    session.AddAlias("DBGridBench", "QSQLITE", {"DATABASE NAME=" + TableFile()});
    QImage image(Width, Height, QImage::Format_RGB32);
    double perRow = 0;
    int pages = 0;
    for (auto _ : state) {
        {
            const double before = HeapInUse();
            TTable table;
            table.SetSession(&session);
            table.SetDatabaseName("DBGridBench");
            table.SetTableName("rows");
            TDataSource source;
            TDBXGrid grid;
            grid.resize(Width, Height);
            table.Open();
            source.SetDataSet(&table);
            grid.SetDataSource(&source);
            pages = PageThrough(grid, image);
            perRow = (HeapInUse() - before) / Rows;
            if (grid.DataRowCount() != Rows || table.FieldByName("id").AsInteger() < Rows - 30)
                state.SkipWithError("the grid did not page through every row");
        }
    }
    session.DeleteAlias("DBGridBench");
    state.counters["bytes_per_item"] = perRow;
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_GridOpenPage_ovl)->Name("GridOpenPage/ovl")->Unit(benchmark::kMillisecond);

void BM_GridOpenPage_qsqlquerymodel(benchmark::State& state)
{
    EnsureApplication();
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peer");
    db.setDatabaseName(QString::fromStdString(TableFile()));
    db.open();
    QImage image(Width, Height, QImage::Format_RGB32);
    double perRow = 0;
    int pages = 0;
    for (auto _ : state) {
        {
            const double before = HeapInUse();
            QSqlQueryModel model;
            QTableView view;
            view.resize(Width, Height);
            view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
            model.setQuery("SELECT * FROM rows", db);
            view.setModel(&model);
            pages = PageThrough(view, image);
            perRow = (HeapInUse() - before) / Rows;
            if (model.rowCount() != Rows)
                state.SkipWithError("the view did not page through every row");
        }
    }
    state.counters["bytes_per_item"] = perRow;
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_GridOpenPage_qsqlquerymodel)
    ->Name("GridOpenPage/qsqlquerymodel")
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::db_grid_bench
