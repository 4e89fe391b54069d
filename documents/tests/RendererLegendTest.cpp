// A layer's renderer legend rows in a real property tree offscreen, driven
// by the mouse.

#include "base/gui/ImageList.h"
#include "controls/inspector/PropertyLabelRows.h"
#include "controls/inspector/PropertyTree.h"
#include "documents/renderers/RendererLegendRow.h"
#include "documents/renderers/RendererRegistry.h"
#include "documents/tests/RendererFixture.h"
#include "platform/gdi/Canvas.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

/// Draws a red bar as its legend picture.
class TBarRenderer : public TRenderer {
public:
    using TRenderer::TRenderer;
    // The class info names TRenderer as the parent. Through that link an editor registered for
    // TRenderer also serves this class, which the double click test relies on.
    static TRendererClass StaticClass()
    {
        static const TRendererClassInfo info("TBarRenderer", TRenderer::StaticClass(),
                                             RendererCreatorOf<TBarRenderer>(), "Полосы");
        return &info;
    }
    TRendererClass ClassType() const override { return StaticClass(); }
    void LegendPaint(TCanvas& ACanvas, TRect& Rect, bool /*Enabled*/) override
    {
        ACanvas.Brush().SetColor(RGB(255, 0, 0));
        ACanvas.FillRect(Rect);
    }
};

class RendererLegendTest : public RendererFixture {
protected:
    RendererLegendTest()
    {
        Unit.Renderers().RegisterClass(TBarRenderer::StaticClass());
        form.resize(360, 240);
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(0, 0, 0, 0);
        tree = new TPropertyTree(&form);
        layout->addWidget(tree);
        images.SetSize(16, 16);
        QImage blue(16, 16, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        for (int i = 0; i < 4; ++i)
            images.Add(blue);
        tree->SetStateImages(&images);
        tree->SetImages(&images);
        tree->SetSourceWidth(150);
        Activate(&form, tree);
        // The legend control hands the changed rows to their layer.
        tree->OnPropertyChange = [this](TPropertyTree*, TProperty* p, bool) {
            // A click changes the row in the tree first. Without this step the renderer would keep
            // its old visibility.
            Layer->SetLegendProperty(*p, true);
        };
    }
    ~RendererLegendTest() override
    {
        // The tree belongs to form, which is declared before images and so outlives them. The
        // lists are detached here so that the tree is not left with pointers to a dead one.
        tree->SetStateImages(nullptr);
        tree->SetImages(nullptr);
    }

    void ShowLegend(TRenderers& renderers, bool hidden = false)
    {
        auto& rows = tree->Properties();
        rows.BeginUpdate();
        // The old rows go away here, so a reference got from Row before this call has to be
        // fetched again.
        rows.Clear();
        for (int i = 0; i < renderers.Count(); ++i)
            renderers.Items(i)->GetLegendProperties(nullptr, rows, Layer, hidden);
        rows.EndUpdate(true);
        Drain();
    }
    TRendererLegendRow& Row(int index)
    {
        // The cast is unchecked: index must be that of a renderer's own row. Pictures are of
        // another type and are reached through GetSubProperties.
        return *static_cast<TRendererLegendRow*>(tree->Properties().Properties(index));
    }

    QWidget form;
    TPropertyTree* tree = nullptr;
    TImageList images;
};

TEST_F(RendererLegendTest, ARowPerRendererWithItsPictureBelow)
{
    TRenderers& renderers = Layer->RenderersOf(1, 3);
    TRenderer* plain = renderers.Add(TRenderer::StaticClass());
    TRenderer* bars = renderers.Add(TBarRenderer::StaticClass());
    plain->SetVisible(false);
    ShowLegend(renderers);

    ASSERT_EQ(tree->Properties().Count(), 2);
    // The renderer added last stands on top: bars was added second and has row 0, plain has row 1.
    EXPECT_EQ(Row(0).Name(), "Полосы");
    EXPECT_EQ(Row(0).Renderer(), bars);
    EXPECT_TRUE(Row(0).Value());
    EXPECT_TRUE(Row(0).StateOnIcon());
    EXPECT_TRUE(Row(0).Small());
    EXPECT_EQ(Row(0).ImageIndex(), 4864);
    EXPECT_EQ(Row(0).Id(), Unit.LegendPropertyId(2));
    EXPECT_EQ(Row(1).Name(), "Простая ненастраиваемая");
    EXPECT_FALSE(Row(1).Value());
    ASSERT_TRUE(Row(0).HasSubProperties());
    TProperty& picture = *Row(0).GetSubProperties()->Properties(0);
    EXPECT_NE(dynamic_cast<TPropertyCustom*>(&picture), nullptr);
    EXPECT_EQ(picture.Id(), Unit.LegendPropertyId(1));
    EXPECT_FALSE(picture.Disabled());
    EXPECT_TRUE(Row(1).GetSubProperties()->Properties(0)->Disabled())
        << "a hidden renderer's picture is disabled";

    // The flag disables the row even though bars itself is visible.
    ShowLegend(renderers, true);
    EXPECT_TRUE(Row(0).Disabled());
}

TEST_F(RendererLegendTest, AClickTogglesVisibilityAndADoubleClickEdits)
{
    TRenderers& renderers = Layer->RenderersOf(1, 3);
    TRenderer* bars = renderers.Add(TBarRenderer::StaticClass());
    int edits = 0;
    // The editor is registered for the base class while the row shows a TBarRenderer, so the
    // double click also checks the search through the parents. The lambda holds edits by reference
    // and may run only during this test.
    Unit.Renderers().RegisterEditor(TRenderer::StaticClass(),
                                    [&edits](TRenderer&, int tag, TMapView*) {
                                        EXPECT_EQ(tag, 0);
                                        ++edits;
                                        return true;
                                    });
    ShowLegend(renderers);

    const TRect text = tree->DisplayRect(Row(0).Node(), true);
    // The icons are 16 pixels wide and stand left of the text, so 8 pixels to the left is about
    // the middle of the glyph. The hit test below confirms it before any click is sent.
    const QPoint glyph(text.Left - 8, (text.Top + text.Bottom) / 2);
    ASSERT_TRUE(tree->GetHitTestInfoAt(glyph.x(), glyph.y()) & htOnIcon);
    Mouse(tree->viewport(), QEvent::MouseButtonPress, glyph);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, glyph);
    Drain();
    EXPECT_FALSE(Row(0).Value());
    // The row's value alone would not prove much; this shows that the change went through
    // OnPropertyChange and the layer to the renderer.
    EXPECT_FALSE(bars->GetVisible());
    EXPECT_EQ(edits, 0);

    // Five pixels inside the text is clear of the icon, so these clicks cannot toggle the
    // visibility.
    const QPoint label(text.Left + 5, (text.Top + text.Bottom) / 2);
    Mouse(tree->viewport(), QEvent::MouseButtonPress, label);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, label);
    EXPECT_EQ(edits, 0) << "a single click does not edit";
    // Qt sends a double click event in place of the second press, so the whole sequence is press,
    // release, double click, release.
    Mouse(tree->viewport(), QEvent::MouseButtonDblClick, label);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, label);
    Drain();
    EXPECT_EQ(edits, 1);
}

} // namespace
} // namespace ovl::test
