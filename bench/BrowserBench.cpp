// The browser over a PostgreSQL table of 100,000 rows and 30 columns
// (integers, reals, texts and dates) on the server of scripts/pg-cluster
// (OVL_TEST_PG* variables).
// Method: both sides run in one process on the same thread, one after the
// other (run the binary under taskset on one core; the times are CPU times).
// Grid: each iteration opens the query (an ADO query over the server), hands
// it to a browser of 30 items in grid style, rebuilds it and pages through
// every row the way Page Down does: the current row moves one screen of rows
// on and the browser paints into an image (800 × 400, offscreen platform), so
// that every row's 30 texts are formatted once. The peer, libpq, runs the
// same statement and formats every value of every row into a text, as
// psql's unaligned output would, without drawing. Goal: within 2x of libpq.
// GridTexts is our side of the same walk without drawing: each record made
// current and the texts of its 30 cells formatted by the grid.
// GridScroll/qtableview is the drawn walk done by Qt's own QTableView over
// QSqlQueryModel and Qt's PostgreSQL driver (fetching as the view asks),
// columns as wide and rows as high as the grid's, painted into the same
// image: the cost of a grid that the widgets' raster engine draws.
// Record form: the browser in list style walks 2,000 records of the open
// query, each move refilling the form's 30 rows; the peer, the landed
// property tree, is rebuilt per record with the same 30 rows (the field
// texts of the record as text rows), the dataset moved with its controls
// disabled so that only the peer's rows are made. Goal: within 2x. Its
// wall times swing on the loaded machine; callgrind's counts of one
// iteration each are the figure, instructions per record (ours: the move,
// the refill within it; the peer's: the move and the fill): ours 169 k, the
// peer's 189 k. Our refill looks each item's field up once per field list,
// reads a number or a date once, and leaves unformatted the texts that only
// radio rows read back.
// Records per second are reported for both styles (items_per_second).
// GridScrollShown is the same walk in a shown window, its paints run between
// pages as the event loop runs them: the titles are not painted again and a
// scroll moves the pixels already drawn, painting only the rows that came
// into view. Its peer is the same libpq walk.
// Where the grid's time goes (perf with DWARF stacks, one core, loaded
// machine; shares of GridScroll's samples). Each cell's text is read once and
// drawn glyph by glyph from advances learnt per font, into a kept glyph run;
// the grid draws its lines as filled rectangles (the table view's pen lines
// were handed, a long vertical line at a time, to the raster engine's
// threads: 4% of GridScroll, 9% of GridScrollShown). What remains: Qt's
// blending of the cells' glyphs (drawCachedGlyphs and alphaPenBlt, a fifth),
// the Fusion style's scroll bars (a seventh) and titles (an eighth), whose
// long lines and gradients go to the raster engine's threads (thread
// hand-offs, a tenth of the samples), opening the query (a tenth: libpq's
// result), reading the cells' texts (3%), the rest of each cell (fills,
// state, 5%). GridScrollShown paints only the rows that came into view and
// no titles; there the glyphs are a third and the cells half of the samples.
// Copying drawn rows saves nothing in this walk: Page Down moves the current
// row a screen on, so every page is a screen of new rows.
// Why 2x is out of reach for any grid the widgets' raster engine draws:
// within 2x of libpq (about 0.2 s of CPU here, which draws nothing) leaves
// about 80 µs a page for fetching, formatting and painting some 220 cells,
// about 2,000 glyphs; Qt blends one glyph in some 150-300 ns, so the glyphs
// alone take 0.3-0.6 ms a page. Qt's own QTableView over QSqlQueryModel
// (GridScroll/qtableview) takes almost three times our grid's time for the
// same walk. Medians of CPU time on the loaded machine: GridScroll 53x
// libpq, GridScrollShown 39x, GridTexts 4x, the table view 150x. The designs that would reach it:
// glyphs drawn by the GPU from a glyph atlas (a scene-graph table such as Qt Quick's, where the CPU
// only places a quad a glyph), or painting no more often than the screen shows (a walk of many
// pages a frame draws only the last page), which leaves the walk to GridTexts. GridTexts (fetch and
// format, no drawing) is the like-for-like figure, bounded by the dataset's typed values: each
// value parsed from PostgreSQL's text and formatted back into the grid's text, where libpq only
// copies the text.

#include "bench/BenchApplication.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyTree.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/gui/browser/Browser.h"
#include "databases/gui/grid/BrowserGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <string>

namespace ovl::bench::browser_bench {

namespace {

constexpr int Rows = 100000;
constexpr int Columns = 30;
constexpr int FormRecords = 2000;
constexpr int Width = 800;
constexpr int Height = 400;
const char* const SelectRows = "SELECT * FROM BrowserBenchRows ORDER BY c0";

void EnsureApplication()
{
    EnsureBenchApplication<QApplication>();
}

struct TServer {
    std::string Host, User, Database;
    bool Valid() const { return !Host.empty(); }
    std::string Libpq() const { return "host=" + Host + " user=" + User + " dbname=" + Database; }
    std::string Ado() const
    {
        return "Provider=PostgreSQL.1;User ID=" + User + ";Data Source=" + Host +
               ";Location=" + Database;
    }
};

TServer Server()
{
    const char* host = std::getenv("OVL_TEST_PGHOST");
    const char* user = std::getenv("OVL_TEST_PGUSER");
    const char* db = std::getenv("OVL_TEST_PGDATABASE");
    if (!host || !user || !db)
        return {};
    return {host, user, db};
}

// Column i: integer, real, text or date by i % 4.
std::string ColumnType(int i)
{
    switch (i % 4) {
    case 0:
        return "integer";
    case 1:
        return "double precision";
    case 2:
        return "varchar(40)";
    default:
        return "date";
    }
}

std::string ColumnValue(int i)
{
    switch (i % 4) {
    case 0:
        return "g * " + std::to_string(i + 1);
    case 1:
        return "g / " + std::to_string(i + 3) + ".0";
    case 2:
        return "'Имя ' || g || '-" + std::to_string(i) + "'";
    default:
        return "date '2000-01-01' + (g + " + std::to_string(i) + ") % 5000";
    }
}

// Makes the table once per process.
bool PrepareRows(benchmark::State& state)
{
    EnsureApplication();
    const TServer s = Server();
    if (!s.Valid()) {
        state.SkipWithError("no database server: run with scripts/pg-cluster's variables");
        return false;
    }
    static bool made = false;
    if (made)
        return true;
    std::string create = "DROP TABLE IF EXISTS BrowserBenchRows; CREATE TABLE BrowserBenchRows (";
    std::string select = "INSERT INTO BrowserBenchRows SELECT ";
    for (int i = 0; i < Columns; ++i) {
        create += (i ? ", c" : "c") + std::to_string(i) + " " + ColumnType(i);
        select += (i ? ", " : "") + ColumnValue(i);
    }
    create += "); ";
    select += " FROM generate_series(1, " + std::to_string(Rows) + ") g;";
    PGconn* c = PQconnectdb(s.Libpq().c_str());
    PGresult* r = PQexec(c, (create + select).c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        state.SkipWithError(PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    made = ok;
    return ok;
}

// The browser's 30 items: one per column, viewed by its type.
void AddItems(TBrowserItems& items)
{
    for (int i = 0; i < Columns; ++i) {
        TBrowserItem& item = items.Add();
        item.SetFieldName("c" + std::to_string(i));
        item.SetDisplayName("Поле " + std::to_string(i));
        item.SetColumnWidth(60);
        item.SetFieldView(i % 4 == 0   ? fvInteger
                          : i % 4 == 1 ? fvFloat
                          : i % 4 == 3 ? fvDateTime
                                       : fvString);
    }
}

// Moves the current record a screen on and paints, until the last row.
int PageThrough(TBrowser& browser, TDataSet& rows, QImage& image)
{
    TBrowserGrid& grid = *browser.GetDBGrid();
    const int page = std::max(grid.height() / grid.verticalHeader()->defaultSectionSize() - 2, 1);
    int pages = 0;
    rows.First();
    while (!rows.Eof()) {
        browser.render(&image);
        ++pages;
        rows.MoveBy(page);
    }
    browser.render(&image);
    return pages + 1;
}

void BM_GridScroll_ovl(benchmark::State& state)
{
    if (!PrepareRows(state))
        return;
    TADOConnection connection(Server().Ado());
    connection.SetLoginPrompt(false);
    QImage image(Width, Height, QImage::Format_RGB32);
    int pages = 0;
    for (auto _ : state) {
        TADOQuery query(connection);
        query.SetSQL(SelectRows);
        TDataSource source;
        source.SetDataSet(&query);
        TBrowser browser;
        browser.resize(Width, Height);
        AddItems(browser.Items());
        browser.SetDataSource(&source);
        query.Open();
        browser.Rebuild();
        pages = PageThrough(browser, query, image);
        if (query.RecordCount() != Rows)
            state.SkipWithError("the browser did not see every row");
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_GridScroll_ovl)->Name("GridScroll/ovl")->Unit(benchmark::kMillisecond);

// The same walk in a shown window (offscreen platform): after each page the
// window's pending paints run, as the event loop runs them between two key
// presses. Only what changed is painted: the rows that came into view, the
// indicator and the scroll bar, not the titles.
int PageThroughShown(TBrowser& browser, TDataSet& rows)
{
    TBrowserGrid& grid = *browser.GetDBGrid();
    const int page = std::max(grid.height() / grid.verticalHeader()->defaultSectionSize() - 2, 1);
    int pages = 0;
    rows.First();
    while (!rows.Eof()) {
        QCoreApplication::processEvents();
        ++pages;
        rows.MoveBy(page);
    }
    QCoreApplication::processEvents();
    return pages + 1;
}

void BM_GridScrollShown_ovl(benchmark::State& state)
{
    if (!PrepareRows(state))
        return;
    TADOConnection connection(Server().Ado());
    connection.SetLoginPrompt(false);
    int pages = 0;
    for (auto _ : state) {
        TADOQuery query(connection);
        query.SetSQL(SelectRows);
        TDataSource source;
        source.SetDataSet(&query);
        TBrowser browser;
        browser.resize(Width, Height);
        AddItems(browser.Items());
        browser.SetDataSource(&source);
        query.Open();
        browser.Rebuild();
        browser.show();
        pages = PageThroughShown(browser, query);
        if (query.RecordCount() != Rows)
            state.SkipWithError("the browser did not see every row");
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_GridScrollShown_ovl)->Name("GridScrollShown/ovl")->Unit(benchmark::kMillisecond);

// The same walk drawn by Qt's own table view over Qt's PostgreSQL driver
// (QSqlQueryModel fetching as the view asks), its columns as wide and rows as
// high as the grid's: what any grid drawn by the widgets' raster engine costs.
void BM_GridScroll_qtableview(benchmark::State& state)
{
    if (!PrepareRows(state))
        return;
    const TServer s = Server();
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "BrowserBenchPeer");
    db.setHostName(QString::fromStdString(s.Host));
    db.setUserName(QString::fromStdString(s.User));
    db.setDatabaseName(QString::fromStdString(s.Database));
    if (!db.open()) {
        state.SkipWithError("Qt's PostgreSQL driver did not connect");
        return;
    }
    QImage image(Width, Height, QImage::Format_RGB32);
    int pages = 0;
    for (auto _ : state) {
        QSqlQueryModel model;
        QTableView view;
        view.resize(Width, Height);
        const int rowHeight = view.fontMetrics().height() + 4;
        view.verticalHeader()->setMinimumSectionSize(rowHeight);
        view.verticalHeader()->setDefaultSectionSize(rowHeight);
        view.verticalHeader()->setFixedWidth(14);
        view.horizontalHeader()->setDefaultSectionSize(60);
        model.setQuery(SelectRows, db);
        view.setModel(&model);
        const int page = std::max(view.height() / rowHeight - 2, 1);
        pages = 0;
        for (int row = 0; row < model.rowCount(); row += page) {
            view.setCurrentIndex(model.index(row, 0));
            view.render(&image);
            ++pages;
            while (row + page >= model.rowCount() && model.canFetchMore())
                model.fetchMore();
        }
        if (model.rowCount() != Rows)
            state.SkipWithError("the view did not page through every row");
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_GridScroll_qtableview)->Name("GridScroll/qtableview")->Unit(benchmark::kMillisecond);

// The same walk without drawing: every record is made current through the
// browser's dataset and the grid formats the texts of its 30 columns, as it
// would for their cells.
void BM_GridTexts_ovl(benchmark::State& state)
{
    if (!PrepareRows(state))
        return;
    TADOConnection connection(Server().Ado());
    connection.SetLoginPrompt(false);
    std::size_t total = 0;
    for (auto _ : state) {
        TADOQuery query(connection);
        query.SetSQL(SelectRows);
        TDataSource source;
        source.SetDataSet(&query);
        TBrowser browser;
        browser.resize(Width, Height);
        AddItems(browser.Items());
        browser.SetDataSource(&source);
        query.Open();
        browser.Rebuild();
        TBrowserGrid& grid = *browser.GetDBGrid();
        const int columns = grid.Columns().Count();
        for (query.First(); !query.Eof(); query.Next())
            for (int c = 0; c < columns; ++c)
                total += grid.ColumnText(grid.Column(c)).size();
        benchmark::DoNotOptimize(total);
        if (query.RecordCount() != Rows || columns != Columns)
            state.SkipWithError("the browser did not see every row");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_GridTexts_ovl)->Name("GridTexts/ovl")->Unit(benchmark::kMillisecond);

void BM_GridScroll_libpq(benchmark::State& state)
{
    if (!PrepareRows(state))
        return;
    PGconn* c = PQconnectdb(Server().Libpq().c_str());
    std::size_t total = 0;
    for (auto _ : state) {
        PGresult* r = PQexec(c, SelectRows);
        const int rows = PQntuples(r);
        const int fields = PQnfields(r);
        std::string line;
        for (int row = 0; row < rows; ++row) {
            line.clear();
            for (int f = 0; f < fields; ++f) {
                if (f)
                    line += '|';
                if (!PQgetisnull(r, row, f))
                    line.append(PQgetvalue(r, row, f), std::size_t(PQgetlength(r, row, f)));
            }
            total += line.size();
        }
        benchmark::DoNotOptimize(total);
        if (rows != Rows)
            state.SkipWithError("libpq did not fetch every row");
        PQclear(r);
    }
    PQfinish(c);
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_GridScroll_libpq)->Name("GridScroll/libpq")->Unit(benchmark::kMillisecond);
// The peer of the shown window's walk: the same fetching and formatting.
BENCHMARK(BM_GridScroll_libpq)->Name("GridScrollShown/libpq")->Unit(benchmark::kMillisecond);

// The query, open, for the record-form cases.
struct TOpenRows {
    explicit TOpenRows(const TServer& s) : Connection(s.Ado())
    {
        Connection.SetLoginPrompt(false);
        Query.SetSQL(SelectRows);
        Source.SetDataSet(&Query);
        Query.Open();
    }
    TADOConnection Connection;
    TADOQuery Query{Connection};
    TDataSource Source;
};

void BM_FormRefill_ovl(benchmark::State& state)
{
    if (!PrepareRows(state))
        return;
    TOpenRows rows(Server());
    TBrowser browser;
    browser.resize(Width, Height);
    AddItems(browser.Items());
    browser.SetDataSource(&rows.Source);
    browser.SetStyle(bsList);
    browser.Rebuild();
    for (auto _ : state) {
        rows.Query.First();
        for (int i = 0; i < FormRecords; ++i)
            rows.Query.Next();
    }
    state.SetItemsProcessed(state.iterations() * FormRecords);
}
BENCHMARK(BM_FormRefill_ovl)->Name("FormRefill/ovl")->Unit(benchmark::kMillisecond);

void BM_FormRefill_propertytree(benchmark::State& state)
{
    if (!PrepareRows(state))
        return;
    TOpenRows rows(Server());
    TPropertyTree tree;
    tree.resize(Width, Height);
    TTreeProperties& props = tree.Properties();
    const int unitId = 77;
    auto fill = [&] {
        props.BeginUpdate();
        props.Clear();
        for (int i = 0; i < Columns; ++i) {
            TField& field = rows.Query.Fields(i);
            props.AddText("Поле " + std::to_string(i), field.Text(), {unitId, 0, i, 1});
        }
        props.EndUpdate(false);
    };
    rows.Query.DisableControls();
    for (auto _ : state) {
        rows.Query.First();
        fill();
        for (int i = 0; i < FormRecords; ++i) {
            rows.Query.Next();
            fill();
        }
    }
    rows.Query.EnableControls();
    state.SetItemsProcessed(state.iterations() * FormRecords);
}
BENCHMARK(BM_FormRefill_propertytree)
    ->Name("FormRefill/propertytree")
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::browser_bench
