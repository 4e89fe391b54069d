// A page of three layers, one half transparent, in a layered map view on
// Qt's platform of the run (offscreen in the suite; a real X server under
// xvfb-run). The picture is kept as a test artifact.

#include "controls/ContainerModes.h"
#include "documents/editing/LayeredContainer.h"
#include "documents/layers/CompositionLayerAffine.h"
#include "documents/tests/LayerFixture.h"
#include "documents/tests/SwatchLayer.h"
#include "mapview/MapViewUnit.h"
#include "mapview/view/ContainerEventHandler.h"
#include "mapview/view/Refresher.h"

#include <QApplication>
#include <QImage>

#include <cstdlib>

namespace ovl::test {
namespace {

std::string ViewArtifactPath(const std::string& name)
{
    const char* dir = std::getenv("OVL_TEST_ARTIFACTS");
    return (dir && *dir ? std::string(dir) + "/" : std::string()) + name;
}

class LayeredViewTest : public LayerFixture {
protected:
    void SetUp() override { ViewUnit.Initialize(nullptr); }
    void TearDown() override { ViewUnit.Finalize(); }
    TSwatchLayer& AddSwatch(const std::string& caption, COLORREF color, const TFlatRect& area)
    {
        auto* layer =
            static_cast<TSwatchLayer*>(TSwatchLayer::StaticClass()->Create(&Page(), &Root()));
        layer->SetCaption(caption);
        layer->Color = color;
        layer->Area = area;
        return *layer;
    }
    void RunRefresher()
    {
        for (int i = 0; i < 1000 && ViewUnit.Refresher().Refreshing(); ++i)
            ViewUnit.Refresher().Tick();
        QApplication::processEvents();
    }

    TMapViewUnit ViewUnit;
};

TEST_F(LayeredViewTest, ThreeLayersShowWithTheHalfTransparentOneBlended)
{
    // The first layer is on top: a half-transparent green square over a red
    // one, and a blue one apart. The page's root shifts everything by 10.
    auto& green = AddSwatch("зелёный", RGB(0, 255, 0), {20, 60, 60, 20});
    green.SetTransparency(128);
    AddSwatch("красный", RGB(255, 0, 0), {0, 40, 40, 0});
    AddSwatch("синий", RGB(0, 0, 255), {70, 30, 90, 10});
    Root().Affine().SetOffsetX(10);

    auto view = std::make_unique<TLayeredContainer>(ViewUnit);
    view->SetBorderStyle(bsNone);
    view->SetScrollBars(ssNone);
    view->resize(220, 120);
    view->show();
    QApplication::processEvents();
    view->SetComposition(Composition.get());
    view->ZoomToRect({0, 110, 110, -10}, 1, asNone);
    RunRefresher();
    ASSERT_TRUE(view->ContentUpdated());

    // The view's transformator of the layer is the one the layer drew with.
    TCoordinateTransformator* t = TLayeredContainer::CurrentTransformator(view.get(), &green);
    ASSERT_NE(t, nullptr);
    auto rgb = [&](const TModelPoint& model) {
        const TPoint p = t->PointModelToDevice(model);
        return view->WindowImage().pixel(p.X, p.Y) & 0xFFFFFF;
    };
    EXPECT_EQ(rgb({10, 10}), 0xFF0000u) << "red alone";
    EXPECT_EQ(rgb({30, 30}), 0x807F00u) << "green at 127/255 over red";
    EXPECT_EQ(rgb({50, 50}), 0x80FF80u) << "green at 127/255 over white";
    EXPECT_EQ(rgb({80, 20}), 0x0000FFu) << "blue alone";
    EXPECT_EQ(rgb({100, 90}), 0xFFFFFFu) << "background";
    // A point picked on the screen comes back in the layer's coordinates.
    const TPoint device = t->PointModelToDevice({30, 30});
    const TModelPoint picked = t->PointDeviceToModel(device);
    EXPECT_NEAR(picked.X, 30, 1);
    EXPECT_NEAR(picked.Y, 30, 1);

    view->Repaint();
    QApplication::processEvents();
    ASSERT_TRUE(
        view->grab().toImage().save(QString::fromStdString(ViewArtifactPath("layered-view.png"))));
}

/// Logs the layers the view tells it of.
class TLayerLog : public TContainerEventHandler {
public:
    explicit TLayerLog(std::vector<std::string>& log) : FLog(log) {}
    void BeforeLayerDraw(const void* layer, TCanvas&, TCoordinateTransformator&) override
    {
        FLog.push_back("handler before " + static_cast<const TCompositionLayer*>(layer)->Caption());
    }
    void AfterLayerDraw(const void* layer, TCanvas&, TCoordinateTransformator&) override
    {
        FLog.push_back("handler after " + static_cast<const TCompositionLayer*>(layer)->Caption());
    }

private:
    std::vector<std::string>& FLog;
};

/// A mode that logs the layers drawn while it is active.
class TLayerLogMode : public TContainerModeHandler {
public:
    TLayerLogMode(const TContainerModeClass& cls, TModeContainer* view, void* log)
        : TContainerModeHandler(cls, view, log)
    {
    }
    void BeforeLayerDraw(const void* layer, TCanvas&, TCoordinateTransformator&) override
    {
        Log().push_back("mode before " + static_cast<const TCompositionLayer*>(layer)->Caption());
    }
    void AfterLayerDraw(const void* layer, TCanvas&, TCoordinateTransformator&) override
    {
        Log().push_back("mode after " + static_cast<const TCompositionLayer*>(layer)->Caption());
    }

private:
    std::vector<std::string>& Log() { return *static_cast<std::vector<std::string>*>(Data()); }
};

const TContainerModeClass& LayerLogModeClass()
{
    static const TContainerModeClass cls("TLayerLogMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TLayerLogMode>(LayerLogModeClass(), view, data);
    });
    return cls;
}

TEST_F(LayeredViewTest, LayerEventsReachTheDocumentThenTheModeThenTheHandlers)
{
    // The view's own listeners run also when the document has none: a page
    // composed from kept pictures stops for them between the pictures.
    AddSwatch("a", RGB(255, 0, 0), {0, 10, 10, 0});
    struct Case {
        bool Document;
        std::vector<std::string> Log;
    };
    const Case cases[] = {
        {true,
         {"document before a", "mode before a", "handler before a", "document after a",
          "mode after a", "handler after a"}},
        {false, {"mode before a", "handler before a", "mode after a", "handler after a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Document);
        std::vector<std::string> log;
        Composition->OnBeforeLayerDraw = nullptr;
        Composition->OnAfterLayerDraw = nullptr;
        if (c.Document) {
            Composition->OnBeforeLayerDraw = [&](TLayeredComposition&, TCompositionLayer& layer,
                                                 TCanvas&, TCoordinateTransformator&,
                                                 bool& handled) {
                log.push_back("document before " + layer.Caption());
                EXPECT_FALSE(handled);
            };
            Composition->OnAfterLayerDraw = [&](TLayeredComposition&, TCompositionLayer& layer,
                                                TCanvas&, TCoordinateTransformator&, bool&) {
                log.push_back("document after " + layer.Caption());
            };
        }
        TLayerLog handler(log);
        auto view = std::make_unique<TLayeredContainer>(ViewUnit);
        view->resize(50, 50);
        view->show();
        QApplication::processEvents();
        view->AddEventHandler(&handler);
        view->SelectMode(&LayerLogModeClass(), &log, -1, -1);
        view->SetComposition(Composition.get());
        view->ZoomToRect({0, 10, 10, 0}, 1, asNone);
        log.clear();
        view->RefreshContent(true, false);
        RunRefresher();
        EXPECT_EQ(log, c.Log);
        view->RemoveEventHandler(&handler);
        view->SetComposition(nullptr);
    }
    Composition->OnBeforeLayerDraw = nullptr;
    Composition->OnAfterLayerDraw = nullptr;
}

} // namespace
} // namespace ovl::test
