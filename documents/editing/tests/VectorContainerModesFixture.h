#pragma once
// The vector container with its own three modes over a layer of shapes
// (two squares, a point and a line) with the composition's undo manager:
// real mouse events on the viewport, whose presses may run nested loops
// (tracks, drags, menus) that later stages of a script serve.

#include "documents/editing/ContainerModeDraw.h"
#include "documents/editing/ContainerModeEdit.h"
#include "documents/editing/ContainerModeEditPoints.h"
#include "documents/editing/tests/VectorContainerFixture.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/BarManager.h"

#include <QMenu>
#include <QMouseEvent>
#include <QThread>

#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

/// The edit layer whose adjust points snap to the grid and show cursors of
/// their own (200 + the point's number).
class TModeLayer : public TEditLayer {
public:
    using TEditLayer::TEditLayer;
    static TCompositionLayerClass StaticClass()
    {
        static const TCompositionLayerClassInfo info(
            "TModeLayer",
            TGUID{0x7A3C0F12, 0x5D2B, 0x4C61, {0x9E, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x79}},
            TEditLayer::StaticClass(), LayerCreatorOf<TModeLayer>(),
            LayerFileCreatorOf<TModeLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    bool GetAdjustPointSnapped(TFigure* /*Figure*/, int /*Number*/,
                               TCoordinateTransformator* /*Transformator*/) override
    {
        return true;
    }
    int GetAdjustPointCursor(TFigure* /*Figure*/, int Number, bool /*Moving*/) override
    {
        return 200 + Number;
    }
    TAdjustPoint GetAdjustPoint(TFigure* Figure, int Number,
                                TCoordinateTransformator* Transformator) override
    {
        if (AdjustPointsFail)
            throw Exception("damaged figure");
        return TEditLayer::GetAdjustPoint(Figure, Number, Transformator);
    }

    /// A step of a line's adjust point moves the vertex of its last part,
    /// undoably.
    using TEditLayer::MoveAdjustPoint;
    void MoveAdjustPoint(TFigure* Figure, int Index, const TModelPoint& PrevPos,
                         const TModelPoint& CurPos, TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                         TCoordinateTransformator* Transformator) override
    {
        auto* line = dynamic_cast<TShapeMultipart*>(Figure);
        if (line == nullptr || (Phase != mppSimple && Phase != mppMoved)) {
            TEditLayer::MoveAdjustPoint(Figure, Index, PrevPos, CurPos, Phase, Canvas,
                                        Transformator);
            return;
        }
        const int part = line->PartNumber() - 1;
        const TModelPoint old = line->GetPoint(part, Index);
        if (TUndoManager* undo = GetUndoManager())
            undo->RememberMethod([line, part, Index, old] { line->SetPoint(part, Index, old); },
                                 "Изменение");
        line->SetPoint(part, Index, CurPos);
    }

    bool AdjustPointsFail = false;
};

/// The layer's user-interface object: two groups of figure kinds, points
/// placed with the mouse (or a placing without a figure object), verbs of
/// given captions, and a note of every call the modes make.
class TModeLayerGui : public TEditLayerGui {
public:
    using TEditLayerGui::TEditLayerGui;
    static std::unique_ptr<TCompositionLayerGui> Make(TCompositionLayer& layer)
    {
        return std::make_unique<TModeLayerGui>(static_cast<TVectorLayer&>(layer));
    }

    int GetFigureGroupCount() override { return 2; }
    int GetFigureTypeCount(int Group) override { return Group == 0 ? 1 : 2; }
    std::string GetFigureGroupName(int Group) override { return Group == 0 ? "Точки" : "Линии"; }
    TImageIndex GetFigureGroupImageIndex(int Group) override { return 500 + Group; }
    std::string GetFigureTypeName(int Group, int Index) override
    {
        return Group == 0 ? "Точка" : Index == 0 ? "Отрезок" : "Ломаная линия";
    }
    int GetFigurePlacingCursor(TLayeredContainer& /*Container*/, TModelPoint& /*Pos*/, int Group,
                               int Index) override
    {
        return PlacingCursor == 0 ? 0 : PlacingCursor + Group * 10 + Index;
    }
    void DrawFigureTypeExample(TCanvas& Canvas, TRect& Rect, int Group, int Index) override
    {
        Examples.emplace_back(Group, Index);
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(Group == 0 ? RGB(200, 0, 0) : RGB(0, 0, 200));
        Canvas.FillRect({Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2});
    }

    bool StartPlacing(TLayeredContainer& /*Container*/, int Group, int Index,
                      TFigure*& Figure) override
    {
        Starts.emplace_back(Group, Index);
        if (!CanStart)
            return false;
        Figure = WithoutObject ? nullptr : &Edited().Add(MakePoint(-50, -50), 1);
        return true;
    }
    void PlacingFigure(TLayeredContainer& /*Container*/, TFigure* Figure, TModelPoint& Pos) override
    {
        Placings.emplace_back(Figure, Pos);
        if (auto* point = dynamic_cast<TShapePoint*>(Figure))
            point->SetPosition(Pos);
    }
    /// Completes the point 3 units right of and above where it was shown,
    /// as a layer that finishes a figure its own way may.
    void PlaceFigure(TLayeredContainer& Container, int Group, int Index, TFigure*& Figure) override
    {
        Placed.push_back(Figure);
        if (PlaceFails)
            throw Exception("the figure cannot be placed");
        if (auto* point = dynamic_cast<TShapePoint*>(Figure))
            point->SetPosition({point->Position().X + 3, point->Position().Y + 3});
        TVectorLayerGui::PlaceFigure(Container, Group, Index, Figure);
    }
    /// The figure being placed leaves the layer.
    void AbortPlacing(TLayeredContainer& Container, TFigure* Figure) override
    {
        TEditLayerGui::AbortPlacing(Container, Figure);
        Edited().Remove(Figure);
    }

    int GetFigureVerbCount(TFigure* /*Figure*/) override { return int(VerbCaptions.size()); }
    TMenuVerb GetFigureVerb(TLayeredContainer& /*Container*/, TFigure* /*Figure*/, int VerbIndex,
                            TModelPoint& /*Pos*/) override
    {
        TMenuVerb verb;
        verb.Caption = VerbCaptions.at(size_t(VerbIndex));
        return verb;
    }
    void ExecuteFigureVerb(TLayeredContainer& Container, TFigure* Figure, int VerbIndex,
                           TModelPoint& /*Pos*/) override
    {
        Executed.emplace_back(Figure, VerbIndex);
        ExecutedInEditMode = static_cast<TVectorContainer&>(Container).IsEditMode();
    }
    bool DblClickAction(TLayeredContainer& /*Container*/, TFigure* Figure,
                        TModelPoint& Pos) override
    {
        DoubleClicked.emplace_back(Figure, Pos);
        return true;
    }

    int PlacingCursor = 0;
    bool CanStart = true;
    bool WithoutObject = false;
    bool PlaceFails = false;
    std::vector<std::string> VerbCaptions;
    std::vector<std::pair<int, int>> Examples;
    std::vector<std::pair<int, int>> Starts;
    std::vector<std::pair<TFigure*, TModelPoint>> Placings;
    std::vector<TFigure*> Placed;
    std::vector<std::pair<TFigure*, int>> Executed;
    bool ExecutedInEditMode = false;
    std::vector<std::pair<TFigure*, TModelPoint>> DoubleClicked;
};

/// The editing view as the program has it: its own drags, its own modes.
class TModesView : public TTestEditView {
public:
    using TTestEditView::TTestEditView;
    bool MoveEditedFigures(bool EditPoints, bool ImmediatelyStart) override
    {
        return TVectorContainer::MoveEditedFigures(EditPoints, ImmediatelyStart);
    }
};

/// A 200 x 200 view of flat (0, 0) .. (100, 100), two pixels a unit, whose
/// current layer holds A (10, 10)-(20, 20), B (60, 60)-(70, 70), the point
/// C (40, 20) and the line L (20, 80) .. (50, 80); its bar menu has a
/// container of local items.
class VectorContainerModesFixture : public VectorLayerFixture {
protected:
    VectorContainerModesFixture()
    {
        Unit.LayerClasses().RegisterLayerGui(TModeLayer::StaticClass(), &TModeLayerGui::Make);
        Edit = static_cast<TModeLayer*>(TModeLayer::StaticClass()->Create(
            Composition->ActivePage(), &Composition->ActivePage()->Layers()));
        ViewUnit.Initialize(nullptr);
        ViewUnit.SetOnShowException(
            [this](const std::exception& error) { Shown.emplace_back(error.what()); });
        View = std::make_unique<TModesView>(ViewUnit);
        View->SetBorderStyle(bsNone);
        View->SetScrollBars(ssNone);
        View->resize(200, 200);
        View->show();
        QApplication::processEvents();
        View->SetComposition(Composition.get());
        View->SetViewScale(2);
        View->SetViewOrigin({0, 100});
        View->SetCurrentLayer(Edit);
        A = &Edit->Add(MakeSquare(10, 10, 10), 2);
        B = &Edit->Add(MakeSquare(60, 60, 10), 2);
        C = &Edit->Add(MakePoint(40, 20), 1);
        L = &Edit->Add(MakeLine({{20, 80}, {30, 80}, {40, 80}, {50, 80}}), 1);
        Menu = new TBarPopupMenu(&Bars);
        LocalItems = new TBarContainerItem(&Bars);
        Menu->ItemLinks().Add()->SetItem(LocalItems);
        View->InputEvents().OnBarPopupMenu = [this](TCustomContainer&, TBarPopupMenu*& menu,
                                                    TBarContainerItem*& localItems) {
            menu = Menu;
            localItems = LocalItems;
        };
        FWatchdog.setSingleShot(true);
        QObject::connect(&FWatchdog, &QTimer::timeout, &FContext, [this] { Unstick(); });
    }
    ~VectorContainerModesFixture() override
    {
        View->SetComposition(nullptr);
        View.reset();
        ViewUnit.Finalize();
    }
    void TearDown() override { EXPECT_FALSE(Stuck) << "a nested loop had to be ended"; }

    TModeLayerGui& Gui() { return static_cast<TModeLayerGui&>(Edit->Gui()); }
    TUndoManager& Undo() { return *Edit->GetUndoManager(); }
    QWidget* Port() { return View->viewport(); }
    QPoint At(double x, double y)
    {
        const TPoint p = View->CurrentTransformator(nullptr)->PointFlatToDevice({x, y});
        return {p.X, p.Y};
    }
    void Select(const TContainerModeClass& mode) { View->SelectMode(&mode, nullptr, 0, 0); }
    /// The view's mode of a class, made when missing.
    TContainerModeHandler& ModeOf(const TContainerModeClass& mode)
    {
        return *View->GetRegisteredMode(&mode, nullptr, true);
    }
    void Edited(TLayerFigures figures, TEditPhase phase)
    {
        View->SetEditedFigures(std::move(figures));
        View->EditedFiguresChanged();
        View->SetEditPhase(phase);
    }

    /// Runs the stages one by one from the event loop, each once a nested
    /// loop (a track, a drag, a menu) runs.
    void Script(std::deque<std::function<void()>> stages)
    {
        FStages = std::move(stages);
        FWatchdog.start(8000);
        ScheduleNext();
    }
    /// A mouse move to client p with the buttons and keys given.
    void MoveTo(QPoint p, Qt::MouseButtons buttons = Qt::LeftButton,
                Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent move(QEvent::MouseMove, p, Port()->mapToGlobal(p), Qt::NoButton, buttons, mods);
        QApplication::sendEvent(Port(), &move);
    }
    /// A left press at p whose release comes from the loop the press runs.
    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Script({[=, this] { QTest::mouseRelease(Port(), Qt::LeftButton, mods, p); }});
        QTest::mousePress(Port(), Qt::LeftButton, mods, p);
    }
    /// A left drag from p to q through their middle.
    void DragTo(QPoint p, QPoint q, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Script({[=, this] {
            MoveTo((p + q) / 2, Qt::LeftButton, mods);
            MoveTo(q, Qt::LeftButton, mods);
            QTest::mouseRelease(Port(), Qt::LeftButton, mods, q);
        }});
        QTest::mousePress(Port(), Qt::LeftButton, mods, p);
    }
    /// A right click at p; Inside runs while the menu is open, with it.
    void RightClick(QPoint p, const std::function<void(QMenu& menu)>& Inside)
    {
        Script({[Inside] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            Inside(*menu);
            if (menu->isVisible())
                menu->close();
        }});
        QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, p);
        QTest::mouseRelease(Port(), Qt::RightButton, Qt::NoModifier, p);
        FStages.clear();
        FWatchdog.stop();
    }
    /// Chooses the entry of menu with caption, as a user does with the keys.
    static void Choose(QMenu& menu, const QString& caption)
    {
        for (QAction* action : menu.actions())
            if (action->text() == caption) {
                menu.setActiveAction(action);
                QTest::keyClick(&menu, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no entry " << caption.toStdString();
    }

    TMapViewUnit ViewUnit;
    std::unique_ptr<TModesView> View;
    TModeLayer* Edit = nullptr;
    TFigure* A = nullptr;
    TFigure* B = nullptr;
    TFigure* C = nullptr;
    TFigure* L = nullptr;
    TBarManager Bars;
    TBarPopupMenu* Menu = nullptr;
    TBarContainerItem* LocalItems = nullptr;
    std::vector<std::string> Shown;
    bool Stuck = false;

private:
    void ScheduleNext()
    {
        if (FStages.empty()) {
            FWatchdog.stop();
            return;
        }
        QTimer::singleShot(0, &FContext, [this] {
            if (FStages.empty())
                return;
            if (!View->Tracking() && QThread::currentThread()->loopLevel() == 0) {
                ScheduleNext();
                return;
            }
            auto stage = std::move(FStages.front());
            FStages.pop_front();
            stage();
            ScheduleNext();
        });
    }
    /// A loop nobody ends would hang the test: it is cancelled, and noted.
    void Unstick()
    {
        Stuck = true;
        FStages.clear();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QTest::keyClick(Port(), Qt::Key_Escape);
    }

    std::deque<std::function<void()>> FStages;
    QObject FContext;
    QTimer FWatchdog;
};

} // namespace ovl::test
