/*
 * Builds a live layered document for twin tests, with folder verbs the test can steer. The fixture
 * points a shared pointer at its own Board; folder user interfaces made through the registry read
 * their verbs from that board and record calls in it. The pointer has to be set before such an
 * interface is made, and one fixture at a time can hold it. Layers go under the active page's root
 * or a given folder. Views are made on request, and the first one starts the view unit. Teardown
 * runs from views to document to unit.
 */
#pragma once
// A layered document with the library's layer classes, a folder user
// interface whose verbs the test sets, a feature layer that fills a
// rectangle and opens ".swt" files, and map views of the document on demand.

#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsRegistration.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/editing/DocumentsEditingRegistration.h"
#include "documents/editing/LayeredContainer.h"
#include "documents/layers/CompositionLayerGui.h"
#include "documents/layers/FeatureLayer.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/LayerClassRegistry.h"
#include "documents/layers/RootLayer.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Startup.h"
#include "testsupport/documents/CompositionFixture.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace layer_twin_fixture {

/// The verbs every folder shows: the test changes them at will.
struct TVerbBoard {
    std::vector<TMenuVerb> Verbs;
    std::vector<int> Executed;
    int PropertiesEdited = 0;
};

/// A folder user interface over a board of verbs (not owned).
class TBoardFolderGui : public TCompositionLayerGui {
public:
    TBoardFolderGui(TCompositionLayer& layer, TVerbBoard& board)
        : TCompositionLayerGui(layer), FBoard(board)
    {
    }
    int GetLayerVerbCount() override { return int(FBoard.Verbs.size()); }
    // at throws std::out_of_range for an index beyond the board's verbs, negative ones included,
    // since the cast turns them into huge values.
    TMenuVerb GetLayerVerb(int Index) override { return FBoard.Verbs.at(size_t(Index)); }
    void ExecuteLayerVerb(int Index, TObject*) override { FBoard.Executed.push_back(Index); }
    void EditRenderer(int, int, int, int) override { ++FBoard.PropertiesEdited; }

private:
    TVerbBoard& FBoard;
};

/// The board the folder user interfaces of the running test read.
inline TVerbBoard*& CurrentBoard()
{
    // One variable for the whole program, as an inline function's static is shared by the source
    // files that include this header.
    static TVerbBoard* board = nullptr;
    return board;
}

// Registered as a plain function, which cannot carry a board along, so it fetches the board from
// CurrentBoard; that pointer must not be null when a folder's interface is made.
inline std::unique_ptr<TCompositionLayerGui> MakeBoardFolderGui(TCompositionLayer& layer)
{
    return std::make_unique<TBoardFolderGui>(layer, *CurrentBoard());
}

/// A feature layer filling Area (model units) with Color, made for ".swt"
/// files.
class TFillLayer : public TFeatureLayer {
public:
    using TFeatureLayer::TFeatureLayer;
    static TCompositionLayerClass StaticClass()
    {
        // Built once on first use, so the address returned is the same on later calls and can
        // stand for the class.
        static const TCompositionLayerClassInfo info(
            "TFillLayer",
            TGUID{0x3C0FFEE1, 0x5A5A, 0x4B4B, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}},
            TFeatureLayer::StaticClass(), LayerCreatorOf<TFillLayer>(),
            LayerFileCreatorOf<TFillLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache*,
                              TCoordinateTransformator& Transformator, TTickCount, bool, bool, int&,
                              int&, int&, bool& UpdateFinished) override
    {
        // The two points are opposite corners of Area. min and max below put their coordinates in
        // order, since a transformation may flip an axis and make those of a the larger ones.
        const TPoint a = Transformator.PointModelToDevice({Area.Xmin, Area.Ymax});
        const TPoint b = Transformator.PointModelToDevice({Area.Xmax, Area.Ymin});
        Canvas.Brush().SetColor(Color);
        Canvas.FillRect(
            {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
        // The fill is done in one call, so the drawing is reported as finished at once.
        UpdateFinished = true;
    }
    TModelRect GetFullModelExtent() override
    {
        return {Area.Xmin, Area.Ymax, Area.Xmax, Area.Ymin};
    }

    TFlatRect Area{0, 10, 10, 0};
    COLORREF Color = RGB(200, 30, 40);
};

} // namespace layer_twin_fixture

class LayerTwinFixture : public CompositionFixture {
protected:
    LayerTwinFixture()
    {
        layer_twin_fixture::CurrentBoard() = &Board;
        // Registered first, so it wins over the library's folder interface.
        Unit.LayerClasses().RegisterLayerGui(TFolderLayer::StaticClass(),
                                             &layer_twin_fixture::MakeBoardFolderGui);
        RegisterDocumentLayers(Unit.LayerClasses());
        RegisterDocumentLayerGuis(Unit.LayerClasses());
        Unit.LayerClasses().RegisterLayerClass(layer_twin_fixture::TFillLayer::StaticClass(),
                                               "Заливка|*.swt", "12%", LayerClassOpenable);
        Composition = std::make_unique<TLayeredComposition>(Unit);
        Composition->SetOwnUndoManager(true);
    }
    ~LayerTwinFixture() override
    {
        // The views show the document and so go before Composition is freed. The view unit is
        // finalized after both, and just if AddView started it.
        Views.clear();
        Composition.reset();
        if (ViewUnitStarted)
            ViewUnit.Finalize();
        layer_twin_fixture::CurrentBoard() = nullptr;
    }

    TCompositionPage& Page() const { return *Composition->ActivePage(); }
    TRootLayer& Root() const { return Page().Layers(); }
    TFolderLayer& AddFolder(const std::string& caption, TFolderLayer* folder = nullptr)
    {
        auto* layer = static_cast<TFolderLayer*>(
            TFolderLayer::StaticClass()->Create(&Page(), folder ? folder : &Root()));
        layer->SetCaption(caption);
        return *layer;
    }
    layer_twin_fixture::TFillLayer& AddFill(const std::string& caption,
                                            TFolderLayer* folder = nullptr)
    {
        auto* layer = static_cast<layer_twin_fixture::TFillLayer*>(
            layer_twin_fixture::TFillLayer::StaticClass()->Create(&Page(),
                                                                  folder ? folder : &Root()));
        layer->SetCaption(caption);
        return *layer;
    }
    /// A shown 200 x 100 view of the document.
    TLayeredContainer& AddView()
    {
        if (!ViewUnitStarted) {
            ViewUnit.Initialize(nullptr);
            ViewUnitStarted = true;
        }
        // The vector holds pointers, so the reference returned stays good when later views make it
        // grow.
        auto& view = *Views.emplace_back(std::make_unique<TLayeredContainer>(ViewUnit));
        // With neither border nor scroll bars, the 200 x 100 set below is left whole for the map.
        view.SetBorderStyle(bsNone);
        view.SetScrollBars(ssNone);
        view.resize(200, 100);
        view.show();
        // Lets Qt deliver the pending resize and show events before the document is set.
        QApplication::processEvents();
        view.SetComposition(Composition.get());
        return view;
    }

    layer_twin_fixture::TVerbBoard Board;
    TMapViewUnit ViewUnit;
    bool ViewUnitStarted = false;
    std::unique_ptr<TLayeredComposition> Composition;
    std::vector<std::unique_ptr<TLayeredContainer>> Views;
};

} // namespace ovl::test
