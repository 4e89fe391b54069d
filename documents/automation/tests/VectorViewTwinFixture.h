#pragma once
// The vector document of VectorTwinFixture shown in an editing view, with a
// second layer whose selection and switches the test reads, a figure
// clipboard in the test layers' user interface, and a plain mode standing
// for the edit mode.

#include "documents/automation/tests/VectorTwinFixture.h"
#include "documents/editing/FigureClipboard.h"
#include "documents/editing/VectorContainer.h"
#include "documents/editing/VectorLayerGui.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"

#include <QApplication>

#include <algorithm>
#include <utility>
#include <vector>

namespace ovl::test {

/// A test layer that selects exactly the figures it is given and notes
/// every selection and every switch of a figure's state.
class TViewTestLayer : public TRenderedTestLayer {
public:
    using TRenderedTestLayer::TRenderedTestLayer;

    void SelectFigures(const std::vector<TFigure*>& Figures, bool* Need) override
    {
        Selections.push_back(Figures);
        const TLayerFigureList all = GetAllFigures();
        for (TFigure* figure : *all.List())
            figure->SetSelected(std::find(Figures.begin(), Figures.end(), figure) != Figures.end());
        if (Need != nullptr)
            *Need = !Figures.empty();
    }
    bool SwitchItemState(TFigure* Figure, int State) override
    {
        Switched.emplace_back(Figure, State);
        return true;
    }

    std::vector<std::vector<TFigure*>> Selections;
    std::vector<std::pair<TFigure*, int>> Switched;
};

/// The user interface of the test layers: a figure clipboard that keeps the
/// positions of the copied figures and pastes points there.
class TClipboardLayerGui : public TVectorLayerGui, public IFigureClipboard {
public:
    using TVectorLayerGui::TVectorLayerGui;
    static std::unique_ptr<TCompositionLayerGui> Make(TCompositionLayer& layer)
    {
        return std::make_unique<TClipboardLayerGui>(static_cast<TVectorLayer&>(layer));
    }

    bool CanPasteFigures() override { return !Clipboard.empty(); }
    bool CopyFigures() override
    {
        if (CopyFails)
            return false;
        TLayerFigures selected;
        VectorLayer().GetSelectedFigures(selected);
        Clipboard.clear();
        for (TFigure* figure : selected)
            Clipboard.push_back({figure->Bounds().Xmin, figure->Bounds().Ymin});
        return true;
    }
    bool PasteFigures(TLayeredContainer& Container) override
    {
        PastedInto = &Container;
        auto& layer = static_cast<TRenderedTestLayer&>(VectorLayer());
        for (const TModelPoint& at : Clipboard)
            layer.Add(MakePoint(at.X, at.Y), 1).SetSelected(true);
        return !Clipboard.empty();
    }

    std::vector<TModelPoint> Clipboard;
    bool CopyFails = false;
    TLayeredContainer* PastedInto = nullptr;
};

/// The plain mode that stands for the edit mode.
inline const TContainerModeClass& TestEditModeClass()
{
    static const TContainerModeClass cls("TTestEditMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TContainerModeHandler>(TestEditModeClass(), view, data);
    });
    return cls;
}

/// A 200 x 200 editing view showing flat (0, 0) .. (100, 100) of the
/// document (flat and model coordinates coincide), with Edit current:
/// Edit holds points of DefId 1 at (10, 10) and (30, 30) and a point of
/// DefId 2 at (50, 50).
class VectorViewTwinFixture : public VectorTwinFixture {
protected:
    VectorViewTwinFixture()
    {
        Unit.LayerClasses().RegisterLayerGui(TRenderedTestLayer::StaticClass(),
                                             &TClipboardLayerGui::Make);
        Edit = new TViewTestLayer(Composition->ActivePage(), &Composition->ActivePage()->Layers());
        E1 = &Edit->Add(MakePoint(10, 10), 1);
        E2 = &Edit->Add(MakePoint(30, 30), 1);
        E3 = &Edit->Add(MakePoint(50, 50), 2);
        ViewUnit.Initialize(nullptr);
        View = std::make_unique<TVectorContainer>(ViewUnit);
        View->SetModeClasses(nullptr, &TestEditModeClass(), nullptr);
        View->SetBorderStyle(bsNone);
        View->SetScrollBars(ssNone);
        View->resize(200, 200);
        View->show();
        QApplication::processEvents();
        View->SetComposition(Composition.get());
        View->SetViewScale(2);
        View->SetViewOrigin({0, 100});
        View->SetCurrentLayer(Edit);
        View->OnSelectionChanged = [this](TVectorContainer&) { ++SelectionChanges; };
    }
    ~VectorViewTwinFixture() override
    {
        if (View)
            View->SetComposition(nullptr);
        View.reset();
        ViewUnit.Finalize();
    }

    void SelectEditMode() { View->SelectMode(&TestEditModeClass(), nullptr, 0, 0); }
    TClipboardLayerGui& Gui() const { return static_cast<TClipboardLayerGui&>(Edit->Gui()); }
    /// The client point of flat (x, y).
    TPoint Device(double x, double y)
    {
        return View->CurrentTransformator(nullptr)->PointFlatToDevice({x, y});
    }

    TMapViewUnit ViewUnit;
    std::unique_ptr<TVectorContainer> View;
    TViewTestLayer* Edit = nullptr;
    TFigure* E1 = nullptr;
    TFigure* E2 = nullptr;
    TFigure* E3 = nullptr;
    int SelectionChanges = 0;
};

} // namespace ovl::test
