// The property inspector: a rebuild of the rows of a tree with the same ids,
// and the merge of many objects' rows, against refilling a QTreeWidget with
// the same items. Memory per row from the allocator's counters.

#include "bench/BenchApplication.h"
#include "controls/inspector/PropertyTree.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace ovl::bench::property_tree_bench {

namespace {

// Qt requires an application object before any widget is created, so the cases with a tree or a
// widget call this first. The merge of our lists creates no widget and does without.
void EnsureApplication()
{
    EnsureBenchApplication<QApplication>();
}

// Bytes in blocks that malloc has handed out and not yet got back. The cases take the difference
// of two readings, so everything allocated between them counts, not just the rows.
size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

// A minimal row that returns a stored string as its text. The same ClassInfo is given to Add to
// choose the class of a new row and returned by ClassType, which is what the casts to TValueRow
// after Add rest on.
class TValueRow : public ovl::TProperty {
public:
    static const ovl::TPropertyClassInfo ClassInfo;
    using TProperty::TProperty;
    ovl::TPropertyClass ClassType() const override { return &ClassInfo; }
    std::string AsString() const override { return Value; }
    std::string Value;
};
const ovl::TPropertyClassInfo TValueRow::ClassInfo =
    ovl::MakePropertyClass<TValueRow>("TValueRow", &ovl::TProperty::ClassInfo);

// Three levels: 20 groups of 9 sub-groups of 10 values (2,000 rows).
constexpr int Groups = 20;
constexpr int SubGroups = 9;
constexpr int Values = 10;
// 20 * (1 + 9 * (1 + 10)) = 20 * 100 = 2000: the labels of groups and sub-groups count as rows
// too.
constexpr int TreeRows = Groups * (1 + SubGroups * (1 + Values));

// Ids start at 1 and repeat under different parents, so a row is told apart by its path: group 3,
// sub-group 2, value 5 has the ids 4, 3 and 6. Each call gives the same ids, which is what makes a
// refill a rebuild of the same tree.
void FillRows(ovl::TProperties& rows)
{
    for (int g = 0; g < Groups; ++g) {
        ovl::TPropertyLabel* group = rows.AddMain("Группа " + std::to_string(g), {g + 1});
        ovl::TProperties& subs = *group->GetSubProperties();
        for (int s = 0; s < SubGroups; ++s) {
            ovl::TPropertyLabel* sub = subs.AddLabel("Подгруппа " + std::to_string(s), {s + 1});
            ovl::TProperties& values = *sub->GetSubProperties();
            for (int v = 0; v < Values; ++v) {
                auto* row = static_cast<TValueRow*>(
                    values.Add(&TValueRow::ClassInfo, "Значение " + std::to_string(v), {v + 1}));
                row->Value = std::to_string(v * 10);
            }
        }
    }
}

// Items attach themselves to the parent given to their constructor, which then owns them; clear
// deletes those of the previous fill, so the plain new leaks nothing. Groups are expanded,
// sub-groups stay closed.
void FillWidget(QTreeWidget& widget)
{
    widget.clear();
    for (int g = 0; g < Groups; ++g) {
        auto* group = new QTreeWidgetItem(&widget, {"Группа " + QString::number(g)});
        for (int s = 0; s < SubGroups; ++s) {
            auto* sub = new QTreeWidgetItem(group, {"Подгруппа " + QString::number(s)});
            for (int v = 0; v < Values; ++v)
                new QTreeWidgetItem(sub,
                                    {"Значение " + QString::number(v), QString::number(v * 10)});
        }
        group->setExpanded(true);
    }
}

void BM_Rebuild_ovl(benchmark::State& state)
{
    EnsureApplication();
    const size_t before = HeapInUse();
    auto tree = std::make_unique<ovl::TPropertyTree>();
    tree->resize(400, 600);
    ovl::TTreeProperties& rows = tree->Properties();
    // The first fill runs before the loop and serves the memory figure, and it leaves rows for the
    // first timed pass to clear.
    rows.BeginUpdate();
    FillRows(rows);
    rows.EndUpdate();
    // Read after EndUpdate, so what the tree allocates while finishing the update is included, as
    // is the tree widget itself.
    const size_t used = HeapInUse() - before;
    for (auto _ : state) {
        // Clear and the refill lie in one update, so the tree is told of the end of the change
        // once, with all rows in place.
        rows.BeginUpdate();
        rows.Clear();
        FillRows(rows);
        rows.EndUpdate();
        benchmark::DoNotOptimize(tree->Items().GetFirstNode());
    }
    state.SetItemsProcessed(state.iterations() * TreeRows);
    state.counters["bytes_per_item"] = double(used) / TreeRows;
}
BENCHMARK(BM_Rebuild_ovl)->Name("Rebuild/ovl/2000")->Unit(benchmark::kMillisecond);

void BM_Rebuild_qtreewidget(benchmark::State& state)
{
    EnsureApplication();
    const size_t before = HeapInUse();
    auto widget = std::make_unique<QTreeWidget>();
    widget->setColumnCount(2);
    widget->resize(400, 600);
    FillWidget(*widget);
    const size_t used = HeapInUse() - before;
    for (auto _ : state) {
        // FillWidget clears first, so each pass pays for deleting the old items as well as
        // creating the new ones, like the rebuild of our tree.
        FillWidget(*widget);
        benchmark::DoNotOptimize(widget->topLevelItem(0));
    }
    state.SetItemsProcessed(state.iterations() * TreeRows);
    state.counters["bytes_per_item"] = double(used) / TreeRows;
}
BENCHMARK(BM_Rebuild_qtreewidget)->Name("Rebuild/qtreewidget/2000")->Unit(benchmark::kMillisecond);

constexpr int Objects = 100;
constexpr int ObjectRows = 50;

void BM_CompoundWith_ovl(benchmark::State& state)
{
    size_t used = 0;
    // Every pass starts from fresh lists, so creating the 5,000 rows and freeing them at the end
    // of the pass are timed along with the merge.
    for (auto _ : state) {
        const size_t before = HeapInUse();
        std::vector<std::unique_ptr<ovl::TRootProperties>> lists;
        for (int o = 0; o < Objects; ++o) {
            auto list = std::make_unique<ovl::TRootProperties>();
            for (int r = 0; r < ObjectRows; ++r) {
                auto* row = static_cast<TValueRow*>(
                    list->Add(&TValueRow::ClassInfo, "Значение " + std::to_string(r), {r + 1}));
                // The lists agree in names and ids but not in values: objects 0, 1 and 2 hold "0",
                // "1" and "2", then it repeats, so the merge meets differing values in every row.
                row->Value = std::to_string(o % 3);
            }
            lists.push_back(std::move(list));
        }
        // Taken before the merge, so the figure covers the separate lists alone; the last pass's
        // reading is reported.
        used = HeapInUse() - before;
        std::vector<ovl::TProperties*> others;
        // Starts at 1 because the first list is the one the others are merged into. The pointers
        // are borrowed from lists, which outlives them.
        for (int o = 1; o < Objects; ++o)
            others.push_back(lists[std::size_t(o)].get());
        lists.front()->CompoundWith(others);
        benchmark::DoNotOptimize(lists.front()->Count());
    }
    state.SetItemsProcessed(state.iterations() * Objects * ObjectRows);
    state.counters["bytes_per_item"] = double(used) / (Objects * ObjectRows);
}
BENCHMARK(BM_CompoundWith_ovl)->Name("CompoundWith/ovl/100x50")->Unit(benchmark::kMillisecond);

void BM_CompoundWith_qtreewidget(benchmark::State& state)
{
    EnsureApplication();
    QTreeWidget widget;
    widget.setColumnCount(2);
    size_t used = 0;
    for (auto _ : state) {
        // Clearing before the reading keeps the previous pass's items out of the difference, while
        // the time to delete them still counts.
        widget.clear();
        const size_t before = HeapInUse();
        // The peer merges nothing: it adds all 100 * 50 = 5000 rows as top-level items with the
        // same texts.
        for (int o = 0; o < Objects; ++o)
            for (int r = 0; r < ObjectRows; ++r)
                new QTreeWidgetItem(&widget,
                                    {"Значение " + QString::number(r), QString::number(o % 3)});
        used = HeapInUse() - before;
        benchmark::DoNotOptimize(widget.topLevelItem(0));
    }
    state.SetItemsProcessed(state.iterations() * Objects * ObjectRows);
    state.counters["bytes_per_item"] = double(used) / (Objects * ObjectRows);
}
BENCHMARK(BM_CompoundWith_qtreewidget)
    ->Name("CompoundWith/qtreewidget/100x50")
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::property_tree_bench
