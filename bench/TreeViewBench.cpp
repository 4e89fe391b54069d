// The extended tree view: laying out the rows of a large tree, and composing
// one screen of rows off-screen.

#include "bench/BenchApplication.h"
#include "controls/trees/ExTreeView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace ovl::bench::tree_view_bench {

namespace {

void EnsureApplication()
{
    EnsureBenchApplication<QApplication>();
}

// roots x children nodes, every root expanded.
void Fill(ovl::TExTreeView& tree, int roots, int children)
{
    tree.Items().BeginUpdate();
    for (int i = 0; i < roots; ++i) {
        ovl::TTreeNode* root = tree.Items().AddChild(nullptr, "root " + std::to_string(i));
        for (int j = 0; j < children; ++j)
            tree.Items().AddChild(root, "child " + std::to_string(j))->SetStateIndex(1581 + j % 20);
        root->Expand(false);
    }
    tree.Items().EndUpdate();
}

// Row layout after a change of the tree's shape (the rows of every node).
void BM_RowLayout(benchmark::State& state)
{
    EnsureApplication();
    ovl::TExTreeView tree;
    tree.resize(300, 400);
    Fill(tree, int(state.range(0)), 10);
    ovl::TTreeNode* first = tree.Items().GetFirstNode();
    for (auto _ : state) {
        first->Collapse(false);
        first->Expand(false);
        benchmark::DoNotOptimize(tree.Rows().size());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(tree.Rows().size()));
}
BENCHMARK(BM_RowLayout)->Name("RowLayout/ovl")->Arg(100)->Arg(10000);

// One screen of composed rows (25 rows of 16 px) in the middle of a large tree.
void BM_PaintScreen(benchmark::State& state)
{
    EnsureApplication();
    ovl::TExTreeView tree;
    tree.resize(300, 400);
    tree.SetGridLines(true);
    Fill(tree, int(state.range(0)), 10);
    tree.SetSelected(tree.Items().Item(tree.Items().Count() / 2));
    QImage target(tree.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        tree.viewport()->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_PaintScreen)->Name("PaintScreen/ovl")->Arg(100)->Arg(10000);

} // namespace

} // namespace ovl::bench::tree_view_bench
