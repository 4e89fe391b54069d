// Tracked figures in a layer's model coordinates, under an affine layer and
// under one that bends straight lines; and the point-input menu of a track.

#include "geometry/transforms/TransformationStep.h"
#include "mapview/modes/TrackExceptions.h"
#include "mapview/tests/TrackingFixture.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"

#include <QAction>
#include <QMenu>

#include <cmath>

namespace ovl::test {

namespace {

/// Flat y is model y plus x^2 / 100: straight flat lines that are not
/// vertical are curves in the model.
class TParabolicStep : public TTransformationStep {
public:
    void ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = {in[i].X, in[i].Y + in[i].X * in[i].X / 100};
    }
    void FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = {in[i].X, in[i].Y - in[i].X * in[i].X / 100};
    }
    bool IsAffine() override { return false; }
};

/// A document whose layer BentLayer is in the bent coordinates.
class TBentDocument : public TFakeDocument {
public:
    using TFakeDocument::TFakeDocument;
    void AddTransformationSteps(const void* layer, TTransformationSteps& list) override
    {
        if (layer == BentLayer)
            list.push_back(&FStep);
    }
    const void* BentLayer = &FStep;

private:
    TParabolicStep FStep;
};

struct ModelTracks : TrackingFixture {
    TBentDocument Doc{Clock, 0};
    void SetUp() override
    {
        TrackingFixture::SetUp();
        View->SetComposition(&Doc);
    }
    void TearDown() override
    {
        View->SetComposition(nullptr);
        TrackingFixture::TearDown();
    }
    /// The flat point of a model point of the bent layer.
    static TDoublePoint BentToFlat(const TModelPoint& m) { return {m.X, m.Y + m.X * m.X / 100}; }
    void Drag(int x0, int y0, int x1, int y1)
    {
        Script({[=, this] {
            Press(x0, y0);
            Move(x1, y1);
            Release(x1, y1);
        }});
    }
    static std::vector<TModelPoint> Points(TShapeMultipart& shape)
    {
        std::vector<TModelPoint> all;
        for (int i = 0; i < shape.PointNumber(); ++i)
            all.push_back(shape.GetPoint(0, i));
        return all;
    }
};

TEST_F(ModelTracks, ABentLayerGetsDenseResultsThatStayOnTheFlatFigure)
{
    // A segment from (20, 50) to (180, 50): one flat horizontal line.
    Script({[&] {
        Click(20, 50);
        Click(180, 50);
    }});
    auto segment = View->TrackModelSegment(3, Doc.BentLayer);
    const double flatY = Flat(20, 50).Y;
    ASSERT_GT(segment->PointNumber(), 2);
    EXPECT_LE(segment->PointNumber(), 64 + 2);
    for (const TModelPoint& m : Points(*segment))
        EXPECT_NEAR(BentToFlat(m).Y, flatY, 1e-9);
    // The same on the plain layer stays two points.
    Script({[&] {
        Click(20, 50);
        Click(180, 50);
    }});
    EXPECT_EQ(View->TrackModelSegment(3, nullptr)->PointNumber(), 2);

    // A polygon: every model point lies on a side of the flat triangle.
    Script({[&] {
        Click(20, 80);
        Click(180, 80);
        Click(100, 10);
        Key(Qt::Key_Return);
    }});
    auto polygon = View->TrackModelPolygonShape(5, Doc.BentLayer);
    EXPECT_GT(polygon->PointNumber(), 3);
    const TFlatPoint a = Flat(20, 80), b = Flat(180, 80), c = Flat(100, 10);
    auto onSide = [](TDoublePoint p, TFlatPoint s, TFlatPoint e) {
        const double cross = (e.X - s.X) * (p.Y - s.Y) - (e.Y - s.Y) * (p.X - s.X);
        return std::fabs(cross) / std::hypot(e.X - s.X, e.Y - s.Y) < 1e-7;
    };
    for (const TModelPoint& m : Points(*polygon)) {
        const TDoublePoint f = BentToFlat(m);
        EXPECT_TRUE(onSide(f, a, b) || onSide(f, b, c) || onSide(f, c, a)) << f.X << " " << f.Y;
    }
}

TEST_F(ModelTracks, RectanglesKeepOnlyTheSidesThatBend)
{
    Drag(40, 20, 160, 80);
    auto plain = View->TrackModelRectangle(0, 0, 5, nullptr);
    EXPECT_EQ(plain->PointNumber(), 4);
    Drag(40, 20, 160, 80);
    auto bent = View->TrackModelRectangle(2, 1, 5, Doc.BentLayer);
    // The vertical sides stay straight in the model, the horizontal ones
    // keep their 64 segments: 65 points each, corners included.
    EXPECT_EQ(bent->PointNumber(), 2 * 65);
    const TFlatPoint tl = Flat(40, 20), br = Flat(160, 80);
    for (const TModelPoint& m : Points(*bent)) {
        const TDoublePoint f = BentToFlat(m);
        const bool onHorizontal = std::fabs(f.Y - tl.Y) < 1e-9 || std::fabs(f.Y - br.Y) < 1e-9;
        const bool onVertical = std::fabs(f.X - tl.X) < 1e-9 || std::fabs(f.X - br.X) < 1e-9;
        EXPECT_TRUE(onHorizontal || onVertical);
    }
    // The fill rectangle keeps all of its points; the select one tells the
    // direction of the drag.
    Drag(40, 20, 160, 80);
    EXPECT_EQ(View->TrackModelFillRectangle(5, nullptr)->PointNumber(), 4 * 64);
    bool inverted = false;
    Drag(160, 20, 40, 80);
    EXPECT_EQ(View->TrackModelSelectRectangle(5, nullptr, &inverted)->PointNumber(), 4);
    EXPECT_TRUE(inverted);
}

TEST_F(ModelTracks, CirclesAndEllipsesAreEllipseShapesOnTheFlatCurve)
{
    const struct {
        const char* Name;
        std::function<std::unique_ptr<TShapeMultipart>(TCustomContainer&, const void*)> Track;
        bool Circle;
    } cases[] = {
        {"circle", [](TCustomContainer& v, const void* l) { return v.TrackModelCircle(5, l); },
         true},
        {"select circle",
         [](TCustomContainer& v, const void* l) { return v.TrackModelSelectCircle(5, l, false); },
         true},
        {"fill circle",
         [](TCustomContainer& v, const void* l) { return v.TrackModelFillCircle(5, l); }, true},
        {"ellipse", [](TCustomContainer& v, const void* l) { return v.TrackModelEllipse(5, l); },
         false},
        {"fill ellipse",
         [](TCustomContainer& v, const void* l) { return v.TrackModelFillEllipse(5, l); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Drag(100, 50, 130, 70);
        auto shape = c.Track(*View, Doc.BentLayer);
        ASSERT_GT(shape->PointNumber(), 8);
        const TFlatPoint p0 = Flat(100, 50), p1 = Flat(130, 70);
        // The circle is about point 0; the ellipse fills the box.
        const TFlatPoint centre = c.Circle ? p0 : TFlatPoint{(p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2};
        const double rx =
            c.Circle ? std::hypot(p1.X - p0.X, p1.Y - p0.Y) : std::fabs(p1.X - p0.X) / 2;
        const double ry = c.Circle ? rx : std::fabs(p1.Y - p0.Y) / 2;
        for (const TModelPoint& m : Points(*shape)) {
            const TDoublePoint f = BentToFlat(m);
            const double dx = (f.X - centre.X) / rx, dy = (f.Y - centre.Y) / ry;
            EXPECT_NEAR(dx * dx + dy * dy, 1, 1e-9);
        }
    }
}

TEST_F(ModelTracks, MultipointsAndLengthsAreOfTheModel)
{
    Script({[&] {
        Click(10, 10);
        Click(150, 60);
        Key(Qt::Key_Return);
    }});
    auto points = View->TrackModelMultipoint(8, Doc.BentLayer);
    ASSERT_EQ(points->PointNumber(), 2);
    const TFlatPoint f = Flat(150, 60);
    EXPECT_NEAR(points->GetPoint(1).Y, f.Y - f.X * f.X / 100, 1e-9);
    // A flat horizontal segment is a parabola's arc in the model: longer
    // than its chord; on the plain layer the flat length.
    Script({[&] {
        Click(20, 50);
        Click(180, 50);
    }});
    const double bent = View->TrackModelSegmentLength(Doc.BentLayer);
    const TFlatPoint s = Flat(20, 50), e = Flat(180, 50);
    const TDoublePoint ms{s.X, s.Y - s.X * s.X / 100}, me{e.X, e.Y - e.X * e.X / 100};
    EXPECT_GT(bent, std::hypot(me.X - ms.X, me.Y - ms.Y) * (1 + 1e-6));
    Script({[&] {
        Click(20, 50);
        Click(180, 50);
        Key(Qt::Key_Return);
    }});
    EXPECT_DOUBLE_EQ(View->TrackModelPolylineLength(nullptr), e.X - s.X);
}

// ---- the point-input menu ---------------------------------------------------------------

using PointMenu = TrackingFixture;

void ExpectFlatNear(const TFlatPoint& a, const TFlatPoint& b)
{
    EXPECT_NEAR(a.X, b.X, 1e-9);
    EXPECT_NEAR(a.Y, b.Y, 1e-9);
}

/// Shift and a right click at (x, y); then, with the menu open, act(menu).
void OpenMenuAndThen(TrackingFixture& f, int x, int y, std::function<void(QMenu&)> act)
{
    QTimer::singleShot(0, &f.Context, [act = std::move(act)] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        act(*menu);
    });
    QTest::mousePress(f.Port(), Qt::RightButton, Qt::ShiftModifier, QPoint(x, y));
    QTest::mouseRelease(f.Port(), Qt::RightButton, Qt::ShiftModifier, QPoint(x, y));
}

QAction* Item(QMenu& menu, int command)
{
    for (QAction* a : menu.actions())
        if (!a->isSeparator() && a->data().toInt() == command)
            return a;
    return nullptr;
}

TEST_F(PointMenu, ItsItemsChooseTheCommandsOfTheirKeys)
{
    std::vector<std::string> captions;
    bool deleteEnabledWithOne = true;
    Script({[&] {
        Click(10, 10);
        OpenMenuAndThen(*this, 50, 60, [&](QMenu& menu) {
            for (QAction* a : menu.actions())
                captions.push_back(a->isSeparator() ? "-" : a->text().toStdString());
            deleteEnabledWithOne = Item(menu, 2)->isEnabled();
            // Finish: the point under the menu's opening place is added.
            Item(menu, 1)->trigger();
            menu.close();
        });
    }});
    auto line = View->TrackFlatPolyline(3, nullptr);
    ASSERT_EQ(line->PointNumber(), 2);
    EXPECT_DOUBLE_EQ(line->GetPoint(0, 1).X, Flat(50, 60).X);
    EXPECT_DOUBLE_EQ(line->GetPoint(0, 1).Y, Flat(50, 60).Y);
    EXPECT_FALSE(deleteEnabledWithOne);
    ASSERT_EQ(captions.size(), 19u);
    EXPECT_EQ(captions[0], "Отменить ввод\tEsc");
    EXPECT_EQ(captions[1], "Закончить\tEnter");
    EXPECT_EQ(captions[3], "-");
    EXPECT_EQ(captions[18], "Перпендикуляр от створа...\t0");

    // With two points the last may go; then cancel ends the track.
    bool deleteEnabledWithTwo = false;
    int countAfterDelete = -1;
    Script({[&] {
                Click(10, 10);
                Click(40, 10);
                OpenMenuAndThen(*this, 70, 70, [&](QMenu& menu) {
                    deleteEnabledWithTwo = Item(menu, 2)->isEnabled();
                    Item(menu, 2)->trigger();
                    menu.close();
                });
            },
            [&] {
                countAfterDelete = View->TrackedCount();
                OpenMenuAndThen(*this, 70, 70, [&](QMenu& menu) {
                    Item(menu, 0)->trigger();
                    menu.close();
                });
            }});
    EXPECT_THROW(View->TrackFlatPolyline(3, nullptr), EEscapeAbort);
    EXPECT_TRUE(deleteEnabledWithTwo);
    EXPECT_EQ(countAfterDelete, 1);
    EXPECT_FALSE(View->Tracking());
}

TEST_F(PointMenu, AMenuClosedWithoutChoiceLeavesTheTrackRunning)
{
    int countAfter = -1;
    Script({[&] {
                Click(10, 10);
                OpenMenuAndThen(*this, 50, 60, [](QMenu& menu) { menu.close(); });
            },
            [&] {
                countAfter = View->TrackedCount();
                EXPECT_TRUE(View->Tracking());
                Click(30, 30);
                Key(Qt::Key_Return);
            }});
    auto line = View->TrackFlatPolyline(3, nullptr);
    EXPECT_EQ(countAfter, 1);
    EXPECT_EQ(line->PointNumber(), 2);
}

TEST_F(PointMenu, APressOnTheFrameIsTakenAsTheClientsNearest)
{
    View->SetBorderStyle(bsSingle);
    QApplication::processEvents();
    // On the left frame line, 10 pixels down (a null point would be taken
    // as the widget's centre).
    const QPoint frame = View->viewport()->mapTo(View.get(), QPoint(-1, 10));
    ASSERT_EQ(frame.x(), 0);
    TFlatPoint expected{};
    Script({[&] {
        expected = Flat(-1, 10);
        QTest::mouseClick(View.get(), Qt::LeftButton, Qt::NoModifier, frame);
    }});
    const TFlatPoint p = View->TrackFlatPoint(nullptr);
    ExpectFlatNear(p, expected);
}

} // namespace
} // namespace ovl::test
