// The shapes' property pages with their map verbs on a real view: a point
// picked and a part drawn with real clicks.

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyActions.h"
#include "figures/UndoManager.h"
#include "mapview/modes/TrackExceptions.h"
#include "mapview/tests/TrackingFixture.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/gui/ShapeMultipartGui.h"
#include "shapes/gui/ShapePropertyIds.h"
#include "testsupport/units/LinkedUnits.h"

namespace ovl::test {

namespace {

/// An owner with its own undo manager.
class TPageOwner : public IFigureEvents {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void FigureChanged(TFigure*, TFigureChanges) override {}
    TUndoManager Manager;
};

struct ShapePagesOnView : TrackingFixture {
    TPageOwner Owner;
    TRootProperties Root;

    void SetUp() override
    {
        TrackingFixture::SetUp();
        StartLinkedUnits();
        // Model, flat and device coordinates: one unit is one pixel, y up
        // from the client's bottom.
        View->ZoomToView(1, 1, {0, 100}, asNone);
        // The highlight before a pick runs on the clock.
        Clock.Step = 50;
        AwaitTrack = true;
    }
    /// Runs the verb of that caption from the row's menu.
    void Run(TProperty& prop, const std::string& caption)
    {
        for (int i = 0; i < prop.ActionCount(); ++i)
            if (auto* menu = dynamic_cast<TPropertyMenu*>(prop.Actions(i)))
                for (int j = 0; j < menu->VerbCount(); ++j)
                    if (menu->Verbs(j)->Caption() == caption) {
                        menu->RunVerb(j);
                        return;
                    }
        ADD_FAILURE() << "no verb " << caption;
    }
    TProperty& Row(std::int32_t id, std::int32_t id2 = 0, std::int32_t id3 = 0)
    {
        TProperty* p = Root.Find({id, id2, id3}, nullptr, false, true);
        EXPECT_NE(p, nullptr);
        return *p;
    }
};

TEST_F(ShapePagesOnView, APointIsPickedAndAPartDrawnWithClicks)
{
    auto polygon = std::make_unique<TShapePolygon>(&Owner);
    polygon->SetAllPoints(TModelPointDynArray{{10, 10}, {50, 10}, {50, 40}});
    Owner.Manager.Clear();
    const TShapePageIds& ids = ShapePageIds();
    polygon->GetProperties(View.get(), Root, 0);

    Script({[&] { Click(120, 30); }});
    Run(Row(ids.PointId, 0, 1), "Указать на чертеже");
    EXPECT_DOUBLE_EQ(polygon->GetPoint(0, 1).X, 120);
    EXPECT_DOUBLE_EQ(polygon->GetPoint(0, 1).Y, 70);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);

    // Escape leaves the shape as it was.
    Script({[&] { Key(Qt::Key_Escape); }});
    Run(Row(ids.PointId, 0, 1), "Указать на чертеже");
    EXPECT_DOUBLE_EQ(polygon->GetPoint(0, 1).X, 120);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);

    Root.Clear();
    polygon->GetProperties(View.get(), Root, 0);
    Script({[&] {
        Click(150, 90);
        Click(180, 90);
        Click(180, 60);
        Key(Qt::Key_Return);
    }});
    Run(Row(ids.PartsId), "Создать новый контур");
    ASSERT_EQ(polygon->PartNumber(), 2);
    ASSERT_EQ(polygon->PartPointNumber(1), 3);
    EXPECT_DOUBLE_EQ(polygon->GetPoint(1, 2).X, 180);
    EXPECT_DOUBLE_EQ(polygon->GetPoint(1, 2).Y, 40);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 2);
}

} // namespace
} // namespace ovl::test
