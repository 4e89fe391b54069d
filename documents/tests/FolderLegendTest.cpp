// A folder's legend rows in a real property tree offscreen, driven by mouse
// and keys.

#include "base/gui/ImageList.h"
#include "controls/inspector/PropertyActions.h"
#include "controls/inspector/PropertyTree.h"
#include "documents/layers/LayerLegendRow.h"
#include "documents/tests/LayerFixture.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/PaintTransformators.h"
#include "testsupport/gui/WidgetDriver.h"
#include "testsupport/units/LinkedUnits.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// Builds a property tree on an offscreen form, fills it from a folder layer and checks the rows,
// their reaction to input and the hints for hidden layers. Tests make layers with the inherited
// fixture's helpers and call ShowLegend, which replaces whatever rows the tree held. They then
// read rows through Row, or send mouse and key events to the tree and look at what changed in the
// layers. ShowLegend clears the old rows first, so a reference taken from Row should be fetched
// again after each call.
class FolderLegendTest : public LayerFixture {
protected:
    FolderLegendTest()
    {
        // The row kinds tell the tree how check boxes show on icons.
        StartLinkedUnits();
        form.resize(420, 320);
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(0, 0, 0, 0);
        tree = new TPropertyTree(&form);
        layout->addWidget(tree);
        images.SetSize(16, 16);
        // The picture has the same size as the list's entries set above. Its colour is never
        // checked; the rows only need images to be laid out with an icon.
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        for (int i = 0; i < 4; ++i)
            images.Add(red);
        tree->SetStateImages(&images);
        tree->SetImages(&images);
        tree->SetSourceWidth(150);
        Activate(&form, tree);
    }
    ~FolderLegendTest() override
    {
        // The members go in reverse order, images first and then the form with its child tree.
        // Detaching here keeps the tree from pointing at a destroyed image list in between.
        tree->SetStateImages(nullptr);
        tree->SetImages(nullptr);
    }

    /// The folder's rows in the tree.
    void ShowLegend(TFolderLayer& folder, bool hidden = false)
    {
        auto& rows = tree->Properties();
        // Clearing and refilling happen inside one update, so the tree takes the new set of rows
        // as a single change.
        rows.BeginUpdate();
        rows.Clear();
        folder.GetLegendProperties(rows, hidden);
        rows.EndUpdate(true);
        Drain();
    }
    TLayerLegendRow& Row(int index)
    {
        // The cast is unchecked. It holds for the top-level rows ShowLegend puts in, with an index
        // below Count(); deeper rows are reached through GetSubProperties.
        return *static_cast<TLayerLegendRow*>(tree->Properties().Properties(index));
    }
    QPoint LabelPoint(TProperty& row)
    {
        // The rectangle covers the label alone, as the icon lies left of it. The point is 5 pixels
        // inside the label at half height: a top of 20 and a bottom of 36 give y = 28.
        const TRect text = tree->DisplayRect(row.Node(), true);
        return {text.Left + 5, (text.Top + text.Bottom) / 2};
    }

    QWidget form;
    // Owned by the form as its Qt parent, so it is not deleted here.
    TPropertyTree* tree = nullptr;
    TImageList images;
};

TEST_F(FolderLegendTest, ARowPerChildWithItsStateNameAndChildren)
{
    auto& folder = AddFolder("Папка");
    auto& roads = AddProbe("Дороги", &folder);
    auto& inner = AddFolder("Вложенная", &folder);
    AddProbe("Реки", &inner).SetVisible(false);
    inner.SetVisible(false);
    ShowLegend(folder);

    // Three layers lie under the folder, but only its two direct children get rows at the top
    // level. The third appears below the row of the inner folder.
    ASSERT_EQ(tree->Properties().Count(), 2);
    EXPECT_EQ(Row(0).Name(), "Дороги");
    EXPECT_EQ(Row(0).Layer(), &roads);
    EXPECT_EQ(Row(0).LayerIndex(), 0);
    EXPECT_EQ(Row(0).Id(), Unit.LegendPropertyId(0));
    // Both rows have the same id although their positions differ, so an id does not tell rows
    // apart. Layer() does.
    EXPECT_EQ(Row(1).Id(), Unit.LegendPropertyId(0));
    EXPECT_TRUE(Row(0).Value());
    EXPECT_TRUE(Row(0).StateOnIcon());
    EXPECT_EQ(Row(0).ImageIndex(), 12) << "the registration's image";
    EXPECT_EQ(Row(1).ImageIndex(), 476);
    EXPECT_FALSE(Row(1).Value());
    // A hidden child's own rows are disabled below it.
    ASSERT_TRUE(Row(1).HasSubProperties());
    auto& grandChild = *Row(1).GetSubProperties()->Properties(0);
    EXPECT_EQ(grandChild.Name(), "Реки");
    EXPECT_TRUE(grandChild.Disabled());
    EXPECT_FALSE(Row(0).Disabled());
    // The settings button carries its image and hint.
    auto& settings = static_cast<TPropertyButton&>(*Row(0).Actions(0));
    EXPECT_EQ(settings.ImageIndex(), 4743);
    EXPECT_EQ(settings.Hint(), "Настройка слоя");

    // Passing hidden as true disables the row even though the layer itself is still visible.
    ShowLegend(folder, true);
    EXPECT_TRUE(Row(0).Disabled());
}

TEST_F(FolderLegendTest, ClicksKeysAndDoubleClicksReachTheChild)
{
    auto& folder = AddFolder("Папка");
    auto& roads = AddProbe("Дороги", &folder);
    auto& inner = AddFolder("Вложенная", &folder);
    ShowLegend(folder);
    std::vector<TProperty*> changes;
    tree->OnPropertyChange = [&changes](TPropertyTree*, TProperty* p, bool) {
        changes.push_back(p);
    };

    // A click on the icon, which shows the check state, toggles the box
    // and reports the row.
    const TRect text = tree->DisplayRect(Row(0).Node(), true);
    // Eight pixels left of the label is inside the 16-pixel icon: a label starting at 40 gives x =
    // 32. The hit test below confirms it before the click is sent.
    const QPoint glyph(text.Left - 8, (text.Top + text.Bottom) / 2);
    ASSERT_TRUE(tree->GetHitTestInfoAt(glyph.x(), glyph.y()) & htOnIcon);
    Mouse(tree->viewport(), QEvent::MouseButtonPress, glyph);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, glyph);
    Drain();
    EXPECT_FALSE(Row(0).Value());
    // At least one report is required, not exactly one. The last one must name the clicked layer.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(static_cast<TLayerLegendRow*>(changes.back())->Layer(), &roads);
    // Space toggles it back.
    tree->SetCurrent(&Row(0));
    Key(tree, Qt::Key_Space);
    Drain();
    EXPECT_TRUE(Row(0).Value());

    // F2 renames the layer.
    tree->SetReadOnly(false);
    tree->SetCurrent(&Row(0));
    Key(tree, Qt::Key_F2);
    ASSERT_TRUE(tree->IsEditing());
    tree->LabelEdit()->setText("Шоссе");
    // Return goes to the edit box, not the tree, since the box holds the new text until it is
    // confirmed.
    Key(tree->LabelEdit(), Qt::Key_Return);
    Drain();
    EXPECT_EQ(roads.Caption(), "Шоссе");
    // One undo step brings the old caption back, so the rename is recorded in the composition's
    // undo history as a single action.
    Composition->UndoManager()->Undo(1);
    EXPECT_EQ(roads.Caption(), "Дороги");

    // A double click on a layer makes it active; on a folder it does not.
    Page().SetActiveLayer(nullptr);
    const QPoint folderLabel = LabelPoint(Row(1));
    // Qt delivers a double click as press, release, double click, release. The whole sequence is
    // sent so the tree sees what a real mouse would give.
    Mouse(tree->viewport(), QEvent::MouseButtonPress, folderLabel);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, folderLabel);
    Mouse(tree->viewport(), QEvent::MouseButtonDblClick, folderLabel);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, folderLabel);
    Drain();
    EXPECT_EQ(Page().ActiveLayer(), nullptr);
    EXPECT_NE(Page().ActiveLayer(), &inner);
    const QPoint label = LabelPoint(Row(0));
    Mouse(tree->viewport(), QEvent::MouseButtonPress, label);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, label);
    EXPECT_EQ(Page().ActiveLayer(), nullptr) << "a single click does not";
    Mouse(tree->viewport(), QEvent::MouseButtonDblClick, label);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, label);
    Drain();
    EXPECT_EQ(Page().ActiveLayer(), &roads);
}

TEST_F(FolderLegendTest, TheHiddenLayerIconTellsWhy)
{
    auto& folder = AddFolder("Папка");
    auto& layer = AddProbe("Дороги", &folder);
    TPaintFlatTransformator view({0, 0, 100, 100}, {0, 0}, 20, 1, 1, muMeters);
    struct Case {
        const char* Name;
        bool FolderVisible;
        bool FolderScaleOut;
        bool LayerScaleOut;
        const char* Hint;
    };
    const Case cases[] = {
        {"seen", true, false, false, ""},
        {"folder scale", true, true, false,
         "Слой \"Дороги\" не видим,\rт.к. видимость родительской папки\rограничена текущим "
         "масштабом изображения"},
        {"folder off", false, false, false,
         "Слой \"Дороги\" не видим,\rт.к. выключена видимость родительской папки"},
        {"own scale", true, false, true,
         "Слой \"Дороги\" не видим,\rт.к. видимость слоя ограничена\rтекущим масштабом "
         "изображения"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The two layers are shared by the cases, so both scale checks and the folder's visibility
        // are set again in each pass and nothing carries over.
        folder.SetVisible(c.FolderVisible);
        folder.SetScaleCheck(c.FolderScaleOut);
        // The range is the same in every case. Only the scale check decides whether it counts, and
        // the view's scale lies outside 100 to 200.
        folder.SetDrawScaleRange(100, 200);
        layer.SetScaleCheck(c.LayerScaleOut);
        layer.SetDrawScaleRange(100, 200);
        EXPECT_EQ(TFolderLayer::HiddenLayerHint(layer, &view), c.Hint) << c.Name;
    }
    // Without a view the scale never hides, and the row's icon stays away.
    folder.SetVisible(true);
    // The last case left the layer's own scale check on, so the empty hint comes from the missing
    // view and not from the flags.
    EXPECT_EQ(TFolderLayer::HiddenLayerHint(layer, nullptr), "");
    ShowLegend(folder);
    // Action 0 is the settings button; action 1 is the icon that explains a hidden layer.
    EXPECT_FALSE(Row(0).Actions(1)->Visible());
}

} // namespace
} // namespace ovl::test
