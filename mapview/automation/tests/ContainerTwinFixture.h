#pragma once
// What the map view twin tests share: a document that fills one red square,
// a shown view over it on a clock the test moves, the view's twin, a client
// of automation modes, and input scripted from the event loop while the view
// tracks.

#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "mapview/core/TickClock.h"
#include "mapview/core/ViewComposition.h"
#include "mapview/view/CustomContainer.h"
#include "platform/automation/RefCounted.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiHandles.h"
#include "testsupport/units/LinkedUnits.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

/// Moves only when told, plus Step on every read (so waits end).
class TTwinTestClock : public TTickClock {
public:
    TTickCount Ticks() override
    {
        const TTickCount now = Now;
        Now += Step;
        return now;
    }
    TTickCount Now = 1000;
    TTickCount Step = 20;
};

/// A document of the flat extent (0, 0)-(70, 100) that fills the square
/// (10, 10)-(30, 30) red, and notes what it was asked to print.
class TSquareDocument : public TViewComposition {
public:
    static constexpr COLORREF Red = 0x0000FF;

    TFlatRect FullFlatExtent() override { return {0, 100, 70, 0}; }
    void UpdateContent(TCanvas& canvas, TCompositionCache*, TCoordinateTransformator& t,
                       TDrawPhase phase, TTickCount, std::unique_ptr<TObject>&,
                       bool& updateFinished) override
    {
        updateFinished = true;
        if (phase != dpDrawing)
            return;
        canvas.Brush().SetColor(Red);
        canvas.Brush().SetStyle(bsSolid);
        canvas.FillRect(t.RectFlatToDevice(TFlatRect{10, 30, 30, 10}));
    }
    void Print(TPrinter&, const std::string& title, const TFlatRect& flatRect, TModelUnit) override
    {
        Printed.push_back(title);
        PrintedExtent = flatRect;
    }

    std::vector<std::string> Printed;
    TFlatRect PrintedExtent{};
};

/// A client's interaction mode: answers fixed descriptions, two sub-mode
/// groups, and paints its samples green.
class TTwinModeClient : public TRefCounted<IContainerModeEvents> {
public:
    static constexpr COLORREF Green = 0x00FF00;

    ComResult<void> Activate() override { return {}; }
    ComResult<void> Deactivate() override { return {}; }
    ComResult<void> BeforeMenuPopup(std::int32_t, std::int32_t, std::intptr_t, WordBool&) override
    {
        return {};
    }
    ComResult<void> AfterMenuPopup() override { return {}; }
    ComResult<void> GetModeDefinition(std::string& Caption, std::string& Description,
                                      std::string& Hint, std::int32_t& ImageIndex, WordBool&,
                                      std::int32_t& ShortCut) override
    {
        Caption = "Разметка";
        Description = "Режим разметки";
        Hint = "Разметка участка";
        ImageIndex = 777;
        ShortCut = 0x4142;
        return {};
    }
    ComResult<void> GetSubModeGroupNumber(std::int32_t& Number) override
    {
        Number = 2;
        return {};
    }
    ComResult<void> GetSubModeGroupDefinition(std::int32_t SubModeGroup, std::string& GroupName,
                                              std::int32_t& ItemNumber) override
    {
        GroupName = "Группа " + std::to_string(SubModeGroup);
        ItemNumber = 3;
        return {};
    }
    ComResult<void> GetSubModeDefinition(std::int32_t SubModeGroup, std::int32_t SubModeIndex,
                                         std::string& Caption, std::int32_t& ImageIndex, WordBool&,
                                         std::int32_t&) override
    {
        Caption = "Пункт " + std::to_string(SubModeGroup) + "." + std::to_string(SubModeIndex);
        ImageIndex = 5;
        return {};
    }
    ComResult<void> IsSubModeOwnerDraw(WordBool& Value) override
    {
        Value = -1;
        return {};
    }
    ComResult<void> DrawSubModeExample(std::int32_t, std::int32_t, std::int32_t DC,
                                       std::int32_t Left, std::int32_t Top, std::int32_t Right,
                                       std::int32_t Bottom) override
    {
        return SafeCall([&] {
            TCanvas canvas(&GdiHandles().DeviceContextOf(DC));
            canvas.Brush().SetColor(Green);
            canvas.FillRect({Left, Top, Right, Bottom});
        });
    }
    ComResult<void> Idle() override { return {}; }
    ComResult<void> WndProc(std::uint32_t, std::int32_t, std::int32_t, std::int32_t&,
                            WordBool&) override
    {
        return {};
    }
    ComResult<void> RecreateWindow() override { return {}; }
    ComResult<void> GetCursor(std::int32_t, std::int32_t, std::uint16_t&) override { return {}; }
    ComResult<void> MouseDown(std::int32_t, std::uint16_t, std::int32_t, std::int32_t,
                              WordBool&) override
    {
        return {};
    }
    ComResult<void> MouseUp(std::int32_t, std::uint16_t, std::int32_t, std::int32_t,
                            WordBool&) override
    {
        return {};
    }
    ComResult<void> MouseMove(std::uint16_t, std::int32_t, std::int32_t) override { return {}; }
    ComResult<void> MouseWheel(std::uint16_t, std::int32_t, std::int32_t, WordBool,
                               WordBool&) override
    {
        return {};
    }
    ComResult<void> MouseEnter() override { return {}; }
    ComResult<void> MouseLeave() override { return {}; }
    ComResult<void> KeyDown(std::uint16_t&, std::uint16_t) override { return {}; }
    ComResult<void> KeyUp(std::uint16_t&, std::uint16_t) override { return {}; }
    ComResult<void> KeyPress(std::uint16_t&) override { return {}; }
    ComResult<void> DoTracking(double, double, double&, double&) override { return {}; }
    ComResult<void> DoTrackedPos(double&, double&, WordBool&) override { return {}; }
    ComResult<void> Navigate() override { return {}; }
    ComResult<void> BeforeContentDraw() override { return {}; }
    ComResult<void> AfterContentDraw() override { return {}; }
    ComResult<void> AfterPaint() override { return {}; }
    ComResult<void> BeforePaint() override { return {}; }
};

/// A unit on the test's clock with a shown view of 200 x 100 client pixels
/// over the square document, at 2 pixels per flat unit with the flat point
/// (0, 50) at the top left, and the view's twin.
struct ContainerTwinTest : testing::Test {
    static void SetUpTestSuite() { StartLinkedUnits(); }

    void SetUp() override
    {
        Unit.Initialize(nullptr);
        Unit.SetClock(&Clock);
        View = MakeView();
        View->SetComposition(&Doc);
        Home();
        Twin = Com(*View);
    }
    void TearDown() override
    {
        Stages.clear();
        Twin = nullptr;
        View.reset();
    }

    std::unique_ptr<TCustomContainer> MakeView()
    {
        auto view = std::make_unique<TCustomContainer>(Unit);
        view->SetBorderStyle(bsNone);
        view->SetScrollBars(ssNone);
        view->resize(200, 100);
        view->show();
        QApplication::processEvents();
        return view;
    }
    /// The standard transform, drawn to its end.
    void Home()
    {
        View->ZoomToView(2, 1, {0, 50}, asNone);
        View->UpdateContentAll();
    }
    /// The device pixel of a flat point.
    TPoint Device(double x, double y)
    {
        return View->CurrentTransformator(nullptr)->PointFlatToDevice({x, y});
    }

    // ---- input while the view tracks
    /// Runs the stages in turn from the event loop, each once the view
    /// tracks.
    void Script(std::deque<std::function<void()>> stages)
    {
        Stages = std::move(stages);
        ScheduleNext();
    }
    void ScheduleNext()
    {
        if (Stages.empty())
            return;
        QTimer::singleShot(0, &Context, [this] {
            if (Stages.empty())
                return;
            if (!View || !View->Tracking()) {
                ScheduleNext();
                return;
            }
            auto stage = std::move(Stages.front());
            Stages.pop_front();
            stage();
            ScheduleNext();
        });
    }
    /// Escape once the view tracks; counts the tracks it saw.
    void EscapeTheTrack()
    {
        Script({[this] {
            ++TracksSeen;
            QTest::keyClick(View.get(), Qt::Key_Escape);
        }});
    }
    QWidget* Port() { return View->viewport(); }
    void Press(const TPoint& p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(Port(), b, Qt::NoModifier, QPoint(p.X, p.Y));
    }
    void Release(const TPoint& p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(Port(), b, Qt::NoModifier, QPoint(p.X, p.Y));
    }
    void Click(const TPoint& p) { QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(p.X, p.Y)); }
    /// A right click, which ends a polyline or polygon.
    void Finish(const TPoint& p)
    {
        Press(p, Qt::RightButton);
        Release(p, Qt::RightButton);
    }

    TMapViewUnit Unit;
    TTwinTestClock Clock;
    TSquareDocument Doc;
    std::unique_ptr<TCustomContainer> View;
    ComPtr<ICustomContainer> Twin;
    std::deque<std::function<void()>> Stages;
    QObject Context;
    int TracksSeen = 0;
};

} // namespace ovl::test
