#pragma once
// An editing view over a vector layer whose user-interface object keeps an
// in-memory figure clipboard and block file, with the three vector modes as
// plain modes, driven by real mouse and keys from the event loop.

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "documents/editing/DocumentsEditingRegistration.h"
#include "documents/editing/FigureBlockLoader.h"
#include "documents/editing/FigureBlockSaver.h"
#include "documents/editing/FigureClipboard.h"
#include "documents/editing/VectorContainer.h"
#include "documents/editing/VectorLayerGui.h"
#include "documents/tests/VectorLayerFixture.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <deque>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace ovl::test {

/// A test layer that selects, deletes (undoably), switches and draws only
/// its selected figures when asked to.
class TEditLayer : public TTestVectorLayer {
public:
    using TTestVectorLayer::TTestVectorLayer;
    static TCompositionLayerClass StaticClass()
    {
        static const TCompositionLayerClassInfo info(
            "TEditLayer",
            TGUID{0x7A3C0F11, 0x5D2B, 0x4C61, {0x9E, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x78}},
            TTestVectorLayer::StaticClass(), LayerCreatorOf<TEditLayer>(),
            LayerFileCreatorOf<TEditLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    const TLayerFigures& All() const { return FAll; }
    /// Adds a figure of DefId as an undoable step of its own or of the
    /// update open.
    template <class T> T& AddRecorded(std::unique_ptr<T> figure, int defId)
    {
        T& result = Add(std::move(figure), defId);
        if (TUndoManager* undo = GetUndoManager())
            undo->RememberListInserted(&FAll, std::int32_t(FAll.size() - 1), false, "Вставка");
        return result;
    }

    void SelectFigures(const std::vector<TFigure*>& Figures, bool* Need) override
    {
        ++SelectCalls;
        for (TFigure* figure : FAll)
            figure->SetSelected(std::find(Figures.begin(), Figures.end(), figure) != Figures.end());
        if (Need != nullptr)
            *Need = NeedRedraw;
    }
    void DeleteFigure(TFigure* Figure, bool /*NeedUpdateBlockExtent*/) override
    {
        const auto it = std::find(FAll.begin(), FAll.end(), Figure);
        if (it == FAll.end())
            return;
        if (TUndoManager* undo = GetUndoManager())
            undo->RememberListDeleting(&FAll, std::int32_t(it - FAll.begin()), false, "Удаление");
        FAll.erase(std::find(FAll.begin(), FAll.end(), Figure));
    }
    void DeleteAdjustPoints(TFigure* Figure, const std::vector<int>& PointsList) override
    {
        PointDeletions.push_back(Figure);
        DeletedPoints = PointsList;
        if (TUndoManager* undo = GetUndoManager())
            undo->RememberListInserted(&PointDeletions, std::int32_t(PointDeletions.size() - 1),
                                       false, "Удаление точек");
    }
    /// Remembers the figure as it was, so that undo restores it exactly.
    void TransformCoordinates(TFigure* Figure, ICoordinateConvertor& Convertor) override
    {
        if (TUndoManager* undo = GetUndoManager()) {
            std::shared_ptr<TFigure> before(Figure->Clone(false));
            undo->RememberMethod([Figure, before] { Figure->Assign(before.get()); }, "Изменение");
        }
        TTestVectorLayer::TransformCoordinates(Figure, Convertor);
    }
    /// Notes the phases; a cancel puts the point back and the drop is
    /// undoable; the vertices of lines move too.
    using TTestVectorLayer::MoveAdjustPoint;
    void MoveAdjustPoint(TFigure* Figure, int Index, const TModelPoint& PrevPos,
                         const TModelPoint& CurPos, TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                         TCoordinateTransformator* Transformator) override
    {
        Phases.push_back(Phase);
        // A line's adjust points are the vertices of its last part.
        if (auto* line = dynamic_cast<TShapeMultipart*>(Figure);
            line != nullptr && (Phase == mppMoved || Phase == mppSimple)) {
            const int part = line->PartNumber() - 1;
            const TModelPoint before = line->GetPoint(part, Index);
            if (TUndoManager* undo = GetUndoManager())
                undo->RememberMethod(
                    [line, part, Index, before] { line->SetPoint(part, Index, before); },
                    "Изменение");
            line->SetPoint(part, Index, CurPos);
            return;
        }
        auto* point = dynamic_cast<TShapePoint*>(Figure);
        if (Phase == mppCancel && point != nullptr) {
            point->SetPosition(PrevPos);
            return;
        }
        if ((Phase == mppMoved || Phase == mppSimple) && point != nullptr)
            if (TUndoManager* undo = GetUndoManager())
                undo->RememberMethod([point, PrevPos] { point->SetPosition(PrevPos); },
                                     "Изменение");
        TTestVectorLayer::MoveAdjustPoint(Figure, Index, PrevPos, CurPos, Phase, Canvas,
                                          Transformator);
    }
    /// Notes the snapping asked of the layer.
    bool SnapFigure(TFigure* Figure) override
    {
        Snaps.emplace_back("figure", Figure);
        return false;
    }
    bool SnapFigureAdjustPoint(TFigure* Figure, int /*AdjustPointIndex*/) override
    {
        Snaps.emplace_back("point", Figure);
        return false;
    }
    bool SnapToFigures(const std::vector<TFigure*>& Figures) override
    {
        for (TFigure* figure : Figures)
            Snaps.emplace_back("to figure", figure);
        return false;
    }
    bool SwitchItemState(TFigure* Figure, int State) override
    {
        Switched.emplace_back(Figure, State);
        return true;
    }
    /// The vertices of a line's last part are its adjust points: the odd
    /// ones cannot be selected, the fourth is a new-point handle; a point has
    /// its position.
    int GetAdjustPointCount(TFigure* Figure) override
    {
        if (auto* line = dynamic_cast<TShapeMultipart*>(Figure))
            return line->PartPointNumber(line->PartNumber() - 1);
        return TTestVectorLayer::GetAdjustPointCount(Figure);
    }
    TAdjustPoint GetAdjustPoint(TFigure* Figure, int Number,
                                TCoordinateTransformator* Transformator) override
    {
        if (auto* line = dynamic_cast<TShapeMultipart*>(Figure))
            return {line->GetPoint(line->PartNumber() - 1, Number), Number == 3 ? atNew : atMain,
                    Number % 2 == 0};
        return TTestVectorLayer::GetAdjustPoint(Figure, Number, Transformator);
    }
    /// Fills the bounds of the figures drawn (only the selected ones when
    /// asked), green when selected, else red.
    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache* /*Cache*/,
                              TCoordinateTransformator& Transformator, TTickCount /*TimeOverTick*/,
                              bool SelectedOnly, bool /*PaintDeselected*/,
                              int& /*CurrentUpdateFigure*/, int& /*CurrentDefId*/,
                              int& /*CurrentRenderer*/, bool& UpdateFinished) override
    {
        for (TFigure* figure : FAll) {
            if (!figure->Visible() || (SelectedOnly && !figure->Selected()))
                continue;
            const TModelRect b = figure->Bounds();
            const TPoint a = Transformator.PointModelToDevice({b.Xmin, b.Ymax});
            const TPoint c = Transformator.PointModelToDevice({b.Xmax, b.Ymin});
            Canvas.Brush().SetStyle(bsSolid);
            Canvas.Brush().SetColor(figure->Selected() ? RGB(0, 160, 0) : RGB(255, 0, 0));
            Canvas.FillRect({a.X, a.Y, c.X + 1, c.Y + 1});
        }
        UpdateFinished = true;
    }

    /// Rows: the width (integer, id 7), and the colour (id 9): an integer
    /// row of points, a real one of other figures.
    void GetProperties(TFigure* Figure, TProperties& Properties, bool /*Editing*/) override
    {
        Properties.AddInteger("Толщина", Widths[Figure], {7});
        if (dynamic_cast<TShapePoint*>(Figure) != nullptr)
            Properties.AddInteger("Цвет", 5, {9});
        else
            Properties.AddDouble("Цвет", 5, {9});
    }
    void SetProperty(TFigure* Figure, TProperty& Prop, bool& NeedRefresh,
                     bool /*Interactive*/) override
    {
        Applied.emplace_back(Figure, Prop.Id());
        if (auto* row = dynamic_cast<TPropertyInteger*>(&Prop); row != nullptr && Prop.Id() == 7)
            Widths[Figure] = row->Value();
        NeedRefresh = true;
    }

    bool NeedRedraw = false;
    int SelectCalls = 0;
    std::map<TFigure*, int> Widths;
    std::vector<std::pair<TFigure*, int>> Applied;
    std::vector<TFigure*> PointDeletions;
    std::vector<int> DeletedPoints;
    std::vector<std::pair<TFigure*, int>> Switched;
    std::vector<TMoveAdjustPointPhase> Phases;
    std::vector<std::pair<std::string, TFigure*>> Snaps;
};

/// The layer's user-interface object: a clipboard and a block file of
/// figure bounds kept in memory (squares, or points for an empty box).
class TEditLayerGui : public TVectorLayerGui,
                      public IFigureClipboard,
                      public IFigureBlockSaver,
                      public IFigureBlockLoader {
public:
    using TVectorLayerGui::TVectorLayerGui;
    static std::unique_ptr<TCompositionLayerGui> Make(TCompositionLayer& layer)
    {
        return std::make_unique<TEditLayerGui>(static_cast<TVectorLayer&>(layer));
    }
    TEditLayer& Edited() const { return static_cast<TEditLayer&>(VectorLayer()); }

    bool CanPasteFigures() override { return !Clipboard.empty(); }
    bool CopyFigures() override
    {
        if (CopyFails)
            return false;
        Clipboard = SelectedBounds();
        return true;
    }
    bool PasteFigures(TLayeredContainer& /*Container*/) override
    {
        ++PasteCalls;
        Edited().UnselectAll();
        for (const TModelRect& b : Clipboard)
            AddSelected(b);
        return !Clipboard.empty();
    }
    void SaveBlock() override { BlockFile = SelectedBounds(); }
    void LoadBlock() override
    {
        Edited().UnselectAll();
        for (const TModelRect& b : BlockFile)
            AddSelected(b);
        if (LoadFails)
            throw std::runtime_error("damaged block");
    }
    void AbortPlacing(TLayeredContainer& /*Container*/, TFigure* Figure) override
    {
        Aborted.push_back(Figure);
    }

    std::vector<TModelRect> Clipboard;
    std::vector<TModelRect> BlockFile;
    bool CopyFails = false;
    bool LoadFails = false;
    int PasteCalls = 0;
    std::vector<TFigure*> Aborted;

private:
    std::vector<TModelRect> SelectedBounds()
    {
        TLayerFigures selected;
        Edited().GetSelectedFigures(selected);
        std::vector<TModelRect> result;
        for (TFigure* figure : selected)
            result.push_back(figure->Bounds());
        return result;
    }
    void AddSelected(const TModelRect& b)
    {
        TFigure* figure = nullptr;
        if (b.Xmax > b.Xmin)
            figure = &Edited().AddRecorded(MakeSquare(b.Xmin, b.Ymin, b.Xmax - b.Xmin), 2);
        else
            figure = &Edited().AddRecorded(MakePoint(b.Xmin, b.Ymin), 1);
        figure->SetSelected(true);
    }
};

/// A box by its corners (the flat and model coordinates of the fixture
/// coincide).
struct Box {
    double Xmin, Ymin, Xmax, Ymax;
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.Xmin << ", " << b.Ymin << ")-(" << b.Xmax << ", " << b.Ymax << ")";
}

/// The model bounds of Figure rounded to a thousandth: the flat passes of a
/// move leave tiny residues.
inline Box BoxOf(TFigure& figure)
{
    const TModelRect r = figure.Bounds();
    auto round = [](double v) { return std::round(v * 1000) / 1000 + 0.0; };
    return {round(r.Xmin), round(r.Ymin), round(r.Xmax), round(r.Ymax)};
}

/// The plain modes that stand for the draw, edit and edit-points modes.
inline const TContainerModeClass& DrawModeClass()
{
    static const TContainerModeClass cls("TTestDrawMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TContainerModeHandler>(DrawModeClass(), view, data);
    });
    return cls;
}
inline const TContainerModeClass& EditModeClass()
{
    static const TContainerModeClass cls("TTestEditMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TContainerModeHandler>(EditModeClass(), view, data);
    });
    return cls;
}
inline const TContainerModeClass& EditPointsModeClass()
{
    static const TContainerModeClass cls(
        "TTestEditPointsMode", [](TModeContainer* view, void* data) {
            return std::make_unique<TContainerModeHandler>(EditPointsModeClass(), view, data);
        });
    return cls;
}

/// An editing view that deletes its edited figures through the layer and
/// notes the drags it is asked for.
class TTestEditView : public TVectorContainer {
public:
    using TVectorContainer::TVectorContainer;
    void DeleteEditedFigures() override
    {
        TVectorLayer* layer = EditedLayer();
        for (TFigure* figure : EditedFigures())
            layer->DeleteFigure(figure, false);
        SetEditedFigures({});
    }
    bool SelectAtPoint(const TModelPoint& Pos, bool Extend) override
    {
        AskedAt.push_back(Pos);
        AskedExtend = Extend;
        return SelectAnswer;
    }
    bool MoveEditedFigures(bool EditPoints, bool Pasting) override
    {
        MoveCalls.emplace_back(EditPoints, Pasting);
        const auto* composition = dynamic_cast<TVectorComposition*>(Composition());
        SnapDuringMove = composition != nullptr && composition->SnapToGrid();
        LeftDownDuringMove = LeftButtonDown();
        if (MoveFails)
            throw EAbort();
        return true;
    }

    /// The snapping after an edit fails once it has run, with FailAfterEdit.
    void SnapAfterEdit() override
    {
        TVectorContainer::SnapAfterEdit();
        if (FailAfterEdit)
            throw std::runtime_error("snapping failed");
    }
    void AdjustPointMoved(TVectorLayer* Layer, TFigure* Figure, int Index) override
    {
        TVectorContainer::AdjustPointMoved(Layer, Figure, Index);
        if (FailAfterEdit)
            throw std::runtime_error("snapping failed");
    }

    bool FailAfterEdit = false;
    bool SelectAnswer = false;
    bool AskedExtend = false;
    std::vector<TModelPoint> AskedAt;
    std::vector<std::pair<bool, bool>> MoveCalls;
    bool MoveFails = false;
    bool SnapDuringMove = false;
    bool LeftDownDuringMove = false;
};

/// A 200 x 200 editing view showing flat (0, 0) .. (100, 100) of a vector
/// composition whose edit layer is current.
class VectorContainerFixture : public VectorLayerFixture {
protected:
    VectorContainerFixture()
    {
        RegisterDocumentLayerGuis(Unit.LayerClasses());
        Unit.LayerClasses().RegisterLayerGui(TEditLayer::StaticClass(), &TEditLayerGui::Make);
        Edit = static_cast<TEditLayer*>(TEditLayer::StaticClass()->Create(
            Composition->ActivePage(), &Composition->ActivePage()->Layers()));
        ViewUnit.Initialize(nullptr);
        View = std::make_unique<TTestEditView>(ViewUnit);
        View->SetModeClasses(&DrawModeClass(), &EditModeClass(), &EditPointsModeClass());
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
    ~VectorContainerFixture() override
    {
        View->SetComposition(nullptr);
        View.reset();
        ViewUnit.Finalize();
    }

    /// Squares of DefId 2 at (10, 10) size 10 and (60, 60) size 10, a point
    /// of DefId 1 at (40, 20), and a line (20, 80) - (30, 80) - (40, 80) -
    /// (50, 80) of DefId 1.
    void AddEditFigures()
    {
        A = &Edit->Add(MakeSquare(10, 10, 10), 2);
        B = &Edit->Add(MakeSquare(60, 60, 10), 2);
        C = &Edit->Add(MakePoint(40, 20), 1);
        L = &Edit->Add(MakeLine({{20, 80}, {30, 80}, {40, 80}, {50, 80}}), 1);
    }
    TPoint Device(double x, double y)
    {
        return View->CurrentTransformator(nullptr)->PointFlatToDevice({x, y});
    }
    TEditLayerGui& Gui() { return static_cast<TEditLayerGui&>(Edit->Gui()); }
    void SelectEditMode() { View->SelectMode(&EditModeClass(), nullptr, 0, 0); }
    TUndoManager& Undo() { return *Edit->GetUndoManager(); }
    QWidget* Port() { return View->viewport(); }

    /// Runs the stages one by one from the event loop, each once the view
    /// tracks.
    void Script(std::deque<std::function<void()>> stages)
    {
        FStages = std::move(stages);
        ScheduleNext();
    }
    void Drag(TPoint from, TPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Script({[=, this] {
            QTest::mousePress(Port(), Qt::LeftButton, mods, QPoint(from.X, from.Y));
            QTest::mouseMove(Port(), QPoint((from.X + to.X) / 2, (from.Y + to.Y) / 2));
            QTest::mouseMove(Port(), QPoint(to.X, to.Y));
            QTest::mouseRelease(Port(), Qt::LeftButton, mods, QPoint(to.X, to.Y));
        }});
    }

    TMapViewUnit ViewUnit;
    std::unique_ptr<TTestEditView> View;
    TEditLayer* Edit = nullptr;
    TFigure* A = nullptr;
    TFigure* B = nullptr;
    TFigure* C = nullptr;
    TFigure* L = nullptr;
    int SelectionChanges = 0;

private:
    void ScheduleNext()
    {
        if (FStages.empty())
            return;
        QTimer::singleShot(0, &FContext, [this] {
            if (!View->Tracking()) {
                ScheduleNext();
                return;
            }
            auto stage = std::move(FStages.front());
            FStages.pop_front();
            stage();
            ScheduleNext();
        });
    }

    std::deque<std::function<void()>> FStages;
    QObject FContext;
};

} // namespace ovl::test
