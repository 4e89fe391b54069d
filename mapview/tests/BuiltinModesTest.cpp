#include "base/gui/Cursors.h"
#include "geometry/primitives/RectMath.h"
#include "mapview/modes/ContainerModeCOM.h"
#include "mapview/modes/ContainerModeClasses.h"
#include "mapview/modes/ContainerModeMeasureDistance.h"
#include "mapview/modes/ContainerModeMeasureSquare.h"
#include "mapview/modes/ContainerModePan.h"
#include "mapview/modes/ContainerModeZoomIn.h"
#include "mapview/modes/ContainerModeZoomOut.h"
#include "mapview/tests/TrackingFixture.h"
#include "mapview/view/Container.h"
#include "platform/rtl/ShortCut.h"
#include "platform/rtl/Startup.h"
#include "testsupport/gui/WidgetDriver.h"

#include <cmath>
#include <numbers>

namespace ovl::test {

namespace {

constexpr double Pi = std::numbers::pi;

/// A mode of its own class that derives from a built-in one.
class TZoomInVariant : public TContainerModeZoomIn {
public:
    using TContainerModeZoomIn::TContainerModeZoomIn;
    static const TContainerModeClass& Class()
    {
        return BuiltinModeClass<TZoomInVariant>("TZoomInVariant");
    }
};

/// One OnMeasureDistance or OnMeasureSquare report.
struct TMeasured {
    double Length = 0; ///< the polygon's perimeter for an area
    double Square = 0;
    double LastLength = 0, DeltaX = 0, DeltaY = 0, Azimuth = 0, Angle = 0;
};

/// A published view at scale 2 over a document of (0, 100)-(70, 0), its
/// flat point (x / 2, 100 - y / 2) at client (x, y).
struct BuiltinModesTest : TrackingFixture {
    std::unique_ptr<TFakeDocument> Doc;
    TContainer* Map = nullptr;
    std::vector<TMeasured> Measured;
    std::vector<std::string> Status;

    void SetUp() override
    {
        TrackingFixture::SetUp();
        // Animations run on the clock: it must move.
        Clock.Step = 50;
        Doc = std::make_unique<TFakeDocument>(Clock, 1000);
        auto map = std::make_unique<TContainer>(Unit);
        map->SetBorderStyle(bsNone);
        map->SetScrollBars(ssNone);
        map->resize(200, 100);
        map->show();
        Map = map.get();
        View = std::move(map);
        Map->SetComposition(Doc.get());
        Map->ZoomToView(2, 1, {0, 100}, asNone);
        QApplication::processEvents();
        Map->MeasureEvents().OnMeasureDistance = [this](TCustomContainer&, double length,
                                                        double last, double dx, double dy,
                                                        double azimuth, double angle) {
            Measured.push_back({length, 0, last, dx, dy, azimuth, angle});
        };
        Map->MeasureEvents().OnMeasureSquare = [this](TCustomContainer&, double square,
                                                      double perimeter, double last, double dx,
                                                      double dy, double azimuth, double angle) {
            Measured.push_back({perimeter, square, last, dx, dy, azimuth, angle});
        };
        Map->Events().OnStatusMessage = [this](TCustomContainer&, const std::string& text) {
            Status.push_back(text);
        };
    }
    void TearDown() override
    {
        Map = nullptr;
        TrackingFixture::TearDown();
        Doc.reset();
    }
    void RightClick(int x, int y)
    {
        QTest::mouseClick(Port(), Qt::RightButton, Qt::NoModifier, QPoint(x, y));
    }
};

struct TModeRow {
    const TContainerModeClass& (*Class)();
    TContainerMode Mode;
    const char* Caption;
    const char* Hint;
    const char* Description;
    TImageIndex Image;
    const char* ShortCut;
    bool Navigation;
};

const TModeRow ModeRows[] = {
    {&TContainerModeZoomIn::Class, cmZoomIn, "Увеличение", "Увеличение\r\nизображения",
     "Режим увеличения изображения", 348, "Alt+I", true},
    {&TContainerModeZoomOut::Class, cmZoomOut, "Уменьшение", "Уменьшение\r\nизображения",
     "Режим уменьшения изображения", 349, "Alt+O", true},
    {&TContainerModePan::Class, cmPan, "Панорамирование", "Панорамирование\r\nизображения",
     "Режим панорамирования изображения", 351, "Alt+P", true},
    {&TContainerModeMeasureDistance::Class, cmMeasureDistance, "Измерение расстояний",
     "Измерение\r\nрасстояний", "Режим измерения расстояний", 354, "Alt+M", false},
    {&TContainerModeMeasureSquare::Class, cmMeasureSquare, "Измерение площадей",
     "Измерение\r\nплощадей", "Режим измерения площадей", 355, "Alt+S", false},
};

TEST_F(BuiltinModesTest, ModesDescribeThemselvesAndFollowTheExtent)
{
    TFakeDocument empty(Clock, 0);
    for (const TModeRow& row : ModeRows) {
        SCOPED_TRACE(row.Caption);
        TContainerModeHandler* mode = Map->GetRegisteredMode(&row.Class(), nullptr, true);
        std::string caption, description, hint;
        TImageIndex image = -1;
        bool enabled = false;
        TShortCut shortCut = 0;
        mode->GetModeDefinition(caption, description, hint, image, enabled, shortCut);
        EXPECT_EQ(caption, row.Caption);
        EXPECT_EQ(hint, row.Hint);
        EXPECT_EQ(description, row.Description);
        EXPECT_EQ(image, row.Image);
        EXPECT_EQ(ShortCutToText(shortCut), row.ShortCut);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(mode->GetIdString(), row.Class().ClassName().substr(1));

        // An empty full extent leaves nothing to navigate; measuring needs
        // only the view.
        Map->SetComposition(&empty);
        EXPECT_EQ(mode->GetModeEnabled(), !row.Navigation);
        Map->SetComposition(Doc.get());
        EXPECT_FALSE(row.Class().Create(nullptr, nullptr)->GetModeEnabled());
    }
}

TEST_F(BuiltinModesTest, CursorsWithAndWithoutTheLeftButton)
{
    struct TCursorRow {
        int (*Cursor)(TShiftState, int, int);
        int Up;
        int Down;
    };
    const TCursorRow rows[] = {
        {&TContainerModeZoomIn::GetCursorStatic, crZoomIn, crZoomIn},
        {&TContainerModeZoomOut::GetCursorStatic, crZoomOut, crZoomOut},
        {&TContainerModePan::GetCursorStatic, crPan, crPanning},
    };
    TCursorTable& cursors = ScreenCursors();
    const bool captions = cursors.ShowCursorCaptions();
    cursors.SetShowCursorCaptions(false);
    for (const TCursorRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Up << " " << row.Down);
        EXPECT_EQ(row.Cursor(0, 0, 0), row.Up);
        EXPECT_EQ(row.Cursor(ssLeft, 0, 0), row.Down);
    }
    // With captions the composite cursor stands in, one picture per state.
    cursors.SetShowCursorCaptions(true);
    for (const TCursorRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Up << " " << row.Down);
        ASSERT_EQ(row.Cursor(0, 0, 0), crComposite);
        const QImage up = cursors.CompositeImage();
        ASSERT_EQ(row.Cursor(ssLeft, 0, 0), crComposite);
        EXPECT_NE(up, cursors.CompositeImage());
    }
    cursors.SetShowCursorCaptions(false);

    // The view shows the active mode's cursor; the measuring modes have
    // plain ones.
    const std::pair<TContainerMode, int> shown[] = {
        {cmPan, crPan}, {cmMeasureDistance, 125}, {cmMeasureSquare, 126}};
    for (const auto& [mode, cursor] : shown) {
        SCOPED_TRACE(mode);
        Map->SetMode(mode);
        Move(30, 30);
        Move(31, 30);
        EXPECT_EQ(Map->Cursor(), cursor);
    }
    // Dragging in pan mode shows the pressed state.
    Map->SetMode(cmPan);
    int dragging = 0;
    Script({[&] {
        Move(60, 50);
        dragging = Map->Cursor();
        Release(60, 50);
    }});
    Press(50, 50);
    EXPECT_EQ(dragging, crPanning);
    cursors.SetShowCursorCaptions(captions);
}

TEST_F(BuiltinModesTest, ModePropertyReadsAndWritesTheActiveMode)
{
    EXPECT_EQ(Map->Mode(), cmNone);
    for (const TModeRow& row : ModeRows) {
        SCOPED_TRACE(row.Description);
        Map->SetMode(row.Mode);
        EXPECT_EQ(Map->Mode(), row.Mode);
        EXPECT_EQ(Map->GetActiveModeClass(), &row.Class());
    }
    // Writing what it reads keeps the very handler.
    TContainerModeHandler* active = Map->ActiveMode();
    Map->SetMode(cmMeasureSquare);
    EXPECT_EQ(Map->ActiveMode(), active);
    Map->SetMode(cmNone);
    EXPECT_EQ(Map->ActiveMode(), nullptr);

    // A class derived from a built-in one is another mode.
    Map->SelectMode(&TZoomInVariant::Class(), nullptr, -1, -1);
    EXPECT_EQ(Map->Mode(), cmCustom);
    // Writing what it reads changes nothing, also for a custom mode: Mode
    // read and written back (a form's stored properties) keeps the
    // client's mode rather than dropping it.
    Map->SetMode(cmCustom);
    EXPECT_EQ(Map->GetActiveModeClass(), &TZoomInVariant::Class());
    // cmCustom over a built-in mode deselects it.
    Map->SetMode(cmZoomIn);
    Map->SetMode(cmCustom);
    EXPECT_EQ(Map->Mode(), cmNone);
}

TEST_F(BuiltinModesTest, ZoomModesByClickAndDrag)
{
    Map->SetMode(cmZoomIn);
    // A click (release within 2 pixels) zooms in by 1.25 about the cursor.
    TFlatPoint under = Flat(51, 30);
    Script({[&] { Release(51, 30); }});
    Press(50, 30);
    EXPECT_NEAR(Map->ViewScale(), 2 * 1.25, 1e-12);
    EXPECT_NEAR(Flat(51, 30).X, under.X, 1e-9);
    EXPECT_NEAR(Flat(51, 30).Y, under.Y, 1e-9);

    // A drag zooms to the dragged rectangle, fitted to the client's aspect.
    const std::unique_ptr<TCustomContainer> twin = MakeView(200, 100);
    twin->ZoomToView(Map->ViewScale(), 1, Map->ViewOrigin(), asNone);
    const TRect fitted = FitRectToAspect({20, 20, 120, 70}, 200, 100);
    TFlatRect dragged{Flat(20, 20).X, Flat(20, 20).Y, Flat(fitted.Right, fitted.Bottom).X,
                      Flat(fitted.Right, fitted.Bottom).Y};
    NormalizeFlatRect(dragged);
    twin->SetVisibleFlatExtent(dragged);
    Script({[&] {
        Move(120, 70);
        Release(120, 70);
    }});
    Press(20, 20);
    const double scale = Map->ViewScale();
    EXPECT_NEAR(scale, twin->ViewScale(), 1e-12);
    EXPECT_NEAR(Map->ViewOrigin().X, twin->ViewOrigin().X, 1e-9);
    EXPECT_NEAR(Map->ViewOrigin().Y, twin->ViewOrigin().Y, 1e-9);

    // At the largest scale a press starts no tracking.
    Map->SetMaxScale(Map->ViewScale());
    bool tracked = false;
    Script({[&] { tracked = Map->Tracking(); }});
    Press(50, 50);
    Release(50, 50);
    Drain();
    EXPECT_FALSE(tracked);
    EXPECT_EQ(Map->ViewScale(), scale);

    // Zoom out: a click shrinks by 1.25 about the cursor.
    Map->SetMode(cmZoomOut);
    under = Flat(40, 40);
    const double before = Map->ViewScale();
    Script({[&] { Release(40, 40); }});
    Press(40, 40);
    EXPECT_NEAR(Map->ViewScale(), before / 1.25, 1e-9);
    EXPECT_NEAR(Flat(40, 40).X, under.X, 1e-9);
}

TEST_F(BuiltinModesTest, PanModeDragsAndEscapeLeavesTheView)
{
    Map->SetMode(cmPan);
    const TFlatPoint o = Map->ViewOrigin();
    Script({[&] {
        Move(70, 60);
        Release(70, 60);
    }});
    Press(50, 50);
    EXPECT_NEAR(Map->ViewOrigin().X, o.X - 20 / 2.0, 1e-9);
    EXPECT_NEAR(Map->ViewOrigin().Y, o.Y + 10 / 2.0, 1e-9);

    const TFlatPoint kept = Map->ViewOrigin();
    Script({[&] {
        Move(90, 90);
        Key(Qt::Key_Escape);
    }});
    Press(50, 50);
    Release(90, 90);
    EXPECT_EQ(Map->ViewOrigin().X, kept.X);
    EXPECT_EQ(Map->ViewOrigin().Y, kept.Y);
    EXPECT_TRUE(Shown.empty());
    // Other buttons are not the mode's.
    bool handled = true;
    Map->ActiveMode()->MouseDown(mbRight, 0, 10, 10, handled);
    EXPECT_TRUE(handled);
    handled = false;
    Map->ActiveMode()->MouseDown(mbMiddle, 0, 10, 10, handled);
    EXPECT_FALSE(handled);
}

TEST_F(BuiltinModesTest, MeasuringADistanceWithClicksAndMoves)
{
    Map->SetMode(cmMeasureDistance);
    TMeasured onePoint, onLast, turned;
    Script({[&] { Release(50, 50); },
            [&] {
                // Up and right by 10 pixels: 5 flat units each way.
                Move(60, 40);
                onePoint = Measured.back();
                Click(60, 40);
            },
            [&] {
                Move(61, 40);
                Move(60, 40);
                onLast = Measured.back();
                // Straight up: a quarter turn left of the first segment.
                Move(60, 20);
                turned = Measured.back();
                Key(Qt::Key_Escape);
            }});
    Press(50, 50);
    EXPECT_FALSE(Map->Tracking());

    EXPECT_NEAR(onePoint.DeltaX, 5, 1e-12);
    EXPECT_NEAR(onePoint.DeltaY, 5, 1e-12);
    EXPECT_NEAR(onePoint.LastLength, 5 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(onePoint.Length, 5 * std::sqrt(2.0), 1e-12);
    // From +Y counter-clockwise: north-east is seven eighths of a turn,
    // and without a previous segment the angle is the azimuth.
    EXPECT_NEAR(onePoint.Azimuth, 7 * Pi / 4, 1e-12);
    EXPECT_EQ(onePoint.Angle, onePoint.Azimuth);

    EXPECT_EQ(onLast.Azimuth, 0);
    EXPECT_EQ(onLast.DeltaX, 0);
    EXPECT_EQ(onLast.DeltaY, 0);
    EXPECT_EQ(onLast.LastLength, 0);

    EXPECT_NEAR(turned.Azimuth, 0, 1e-12);
    EXPECT_NEAR(turned.Angle, Pi / 4, 1e-12);
    EXPECT_NEAR(turned.LastLength, 10, 1e-12);
    EXPECT_NEAR(turned.Length, 5 * std::sqrt(2.0) + 10, 1e-12);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(BuiltinModesTest, MeasuringAnAreaReportsTheTrackedPolygon)
{
    Map->SetMode(cmMeasureSquare);
    TMeasured square;
    Script({[&] { Release(50, 50); }, [&] { Click(90, 50); }, [&] { Click(90, 90); },
            [&] {
                Move(50, 90);
                square = Measured.back();
                Key(Qt::Key_Escape);
            }});
    Press(50, 50);
    // A square of 40 pixels: 20 flat units a side.
    EXPECT_NEAR(square.Square, 400, 1e-9);
    EXPECT_NEAR(square.Length, 80, 1e-9);
    EXPECT_NEAR(square.LastLength, 20, 1e-12);
    EXPECT_NEAR(square.Azimuth, Pi / 2, 1e-12);
    // From heading south to heading west: a quarter turn right.
    EXPECT_NEAR(square.Angle, -Pi / 2, 1e-12);
}

TEST_F(BuiltinModesTest, MeasuringModesClearTheStatusWhenTheyGo)
{
    for (TContainerMode mode : {cmMeasureDistance, cmMeasureSquare}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Map->SetMode(mode);
        Map->StatusMessage("Длина = 5");
        const TContainerModeClass* cls = Map->GetActiveModeClass();
        ASSERT_TRUE(Map->UnregisterMode(cls, nullptr));
        ASSERT_FALSE(Status.empty());
        EXPECT_EQ(Status.back(), "");
    }
}

TEST(ContainerModeClasses, TheStartUpUnitRegistersEveryModeClassByName)
{
    TStartupList list;
    TContainerModeClasses classes;
    AddContainerModesUnit(list, classes);
    EXPECT_EQ(classes.Find("TContainerModeZoomIn"), nullptr);
    list.Initialize();
    for (const TModeRow& row : ModeRows) {
        SCOPED_TRACE(row.Description);
        EXPECT_EQ(classes.Find(row.Class().ClassName()), &row.Class()) << row.Caption;
    }
    EXPECT_EQ(classes.Find("tcontainermodecom"), &TContainerModeCOM::Class());
    EXPECT_EQ(classes.Find("TContainerModeSkew"), nullptr);
    // A class that a descendant adds is found beside them; twice is once.
    classes.Register(TZoomInVariant::Class());
    classes.Register(TZoomInVariant::Class());
    EXPECT_EQ(classes.Count(), 7);
    list.Finalize();
    EXPECT_EQ(classes.Count(), 1);
    EXPECT_EQ(classes.Find("TZoomInVariant"), &TZoomInVariant::Class());
}

} // namespace

} // namespace ovl::test
