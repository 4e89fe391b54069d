/*
 * Drives the drag layer with mouse and key events over three boxes and compares the order of the
 * notifications it sends. A press on a box calls BeginDrag, and from then on the callbacks of
 * source and targets write to one shared log, so a single list shows who was told what and when.
 * Scripts are built with the press as the last call, because the steps before it have to be queued
 * by then.
 */
#include "controls/DragControl.h"

#include "base/gui/Cursors.h"
#include "controls/tests/DragScript.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

using TLog = std::vector<std::string>;

// Gives entries such as "A enter 50,50". The coordinates are those of the box being told: x 150 in
// the source is x 50 in A, which starts at 100.
std::string At(const std::string& what, int x, int y)
{
    return what + " " + std::to_string(x) + "," + std::to_string(y);
}

/// A box that starts a drag on a left press and logs what the drag layer tells it.
class TBox : public QWidget, public TDragControl {
public:
    // QWidget is the first base and so is fully built when TDragControl receives this.
    TBox(QWidget* parent, std::string name, TLog& log)
        : QWidget(parent), TDragControl(this), FName(std::move(name)), FLog(log)
    {
        OnDragOver = [this](TDragControl*, const TDragSource&, int x, int y, TDragState state,
                            bool& accept) {
            // Indexed by the numeric value of state, so the table must keep the enum's order:
            // enter, leave, move.
            static const char* const Names[] = {"enter", "leave", "move"};
            FLog.push_back(At(FName + " " + Names[state], x, y));
            accept = Accepts;
        };
        OnDragDrop = [this](TDragControl*, const TDragSource& source, int x, int y) {
            // A copy, so a test can look at it after the drag. The pointers in it may be stale by
            // then and are compared, not followed.
            LastSource = source;
            FLog.push_back(At(FName + " drop", x, y));
        };
        OnEndDrag = [this](TDragControl*, TDragControl* target, int x, int y) {
            // A drag that ends without a target passes null; the cast keeps it null and the entry
            // says "none".
            auto* box = dynamic_cast<TBox*>(target);
            FLog.push_back(At(FName + " end " + (box ? box->FName : "none"), x, y));
        };
    }

    void DragCanceled() override { FLog.push_back(FName + " cancel"); }

    bool Accepts = true;
    TDragSource LastSource;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint g = e->globalPosition().toPoint();
        // Nothing is reported until the mouse has moved by the platform's drag distance. The point
        // is in global coordinates, unlike those in the log.
        BeginDrag(false, -1, TPoint{g.x(), g.y()});
    }

private:
    std::string FName;
    TLog& FLog;
};

class DragControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        FForm = std::make_unique<QWidget>();
        FForm->resize(300, 100);
        // The form owns the boxes, and the raw pointers are for access. They stand side by side,
        // 100 pixels wide, so script points, given in the source's pixels, reach A from x 100 and
        // B from x 200.
        FSource = new TBox(FForm.get(), "S", FLog);
        FSource->setGeometry(0, 0, 100, 100);
        FA = new TBox(FForm.get(), "A", FLog);
        FA->setGeometry(100, 0, 100, 100);
        FB = new TBox(FForm.get(), "B", FLog);
        FB->setGeometry(200, 0, 100, 100);
        Activate(FForm.get(), FSource);
    }

    void TearDown() override { FForm.reset(); }

    // The boxes keep a reference to this log, so it has to outlive the form that deletes them.
    TLog FLog;
    std::unique_ptr<QWidget> FForm;
    TBox* FSource = nullptr;
    TBox* FA = nullptr;
    TBox* FB = nullptr;
};

TEST_F(DragControlTest, TargetsFollowTheMouseAndTheAcceptingOneTakesTheDrop)
{
    FA->Accepts = false;
    // One pixel short of the distance that starts a drag, so the first move must leave neither a
    // log entry nor an override cursor.
    const int below = QApplication::startDragDistance() - 1;
    std::vector<int> shapes;
    auto shape = [&] { shapes.push_back(OverrideShape()); };
    TDragScript(FSource)
        .Move({50 + below, 50}) // under the threshold: nothing yet
        .Then(shape)
        .Move({150, 50})
        .Then(shape)
        .Move({160, 50})
        .Move({250, 50})
        .Then(shape)
        .Release({250, 60})
        .Press({50, 50});
    // A refusing target still gets enter, move and leave. The leave carries the point that is
    // already over B, 250 - 100 = 150. Releasing sends B a last move at the new position before
    // the drop.
    EXPECT_EQ(FLog, (TLog{"A enter 50,50", "A move 60,50", "A leave 150,50", "B enter 50,50",
                          "B move 50,60", "B drop 50,60", "S end B 50,60"}));
    EXPECT_EQ(shapes, (std::vector<int>{-1, Qt::ForbiddenCursor, Qt::DragMoveCursor}));
    EXPECT_EQ(FB->LastSource.Control, FSource); // the layer's own object stands for the source
    EXPECT_EQ(OverrideShape(), -1);
    EXPECT_FALSE(FSource->Dragging());
}

// A cancelled drag reports no target and the point 0,0 to the source, even when the threshold was
// never reached and no box was entered.
TEST_F(DragControlTest, CancelsDropNothing)
{
    struct TCase {
        const char* Name;
        std::function<void(TDragScript&)> Play;
        TLog Expected;
    };
    const TCase cases[] = {
        {"release over a refusing target",
         [&](TDragScript& s) {
             FA->Accepts = false;
             s.Move({150, 50}).Release({150, 50});
         },
         {"A enter 50,50", "A move 50,50", "A cancel", "S end none 0,0"}},
        {"escape over an accepting target",
         [](TDragScript& s) {
             s.Move({150, 50}).Key(Qt::Key_Escape).Release({150, 50});
         },
         {"A enter 50,50", "A cancel", "S end none 0,0"}},
        {"release before the threshold",
         [](TDragScript& s) {
             s.Release({51, 50});
         },
         {"S end none 0,0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The rows share one fixture, so the log and the flag that the first row clears must be
        // reset.
        FLog.clear();
        FA->Accepts = true;
        TDragScript script(FSource);
        c.Play(script);
        script.Press({50, 50});
        // After Escape the scripted release can still be in the queue; it must add nothing to the
        // log.
        Drain();
        EXPECT_EQ(FLog, c.Expected);
    }
}

TEST_F(DragControlTest, AnObjectFromOnStartDragIsTheSourceAndChoosesTheCursor)
{
    struct THand : TDragObject {
        int GetDragCursor(bool, int, int) override { return crHandPoint; }
    };
    TDragObject* given = nullptr;
    FSource->OnStartDrag = [&](TDragControl*, std::unique_ptr<TDragObject>& object) {
        object = std::make_unique<THand>();
        // Taken before the object passes to the drag layer, which may have destroyed it by the
        // time of the comparison below.
        given = object.get();
    };
    int shape = -1;
    TDragScript(FSource)
        .Move({150, 50})
        .Then([&] { shape = OverrideShape(); })
        .Release({150, 50})
        .Press({50, 50});
    EXPECT_EQ(shape, Qt::PointingHandCursor);
    EXPECT_EQ(FA->LastSource.Object, given);
    EXPECT_EQ(FA->LastSource.Control, nullptr);
}

TEST_F(DragControlTest, ASourceDestroyedDuringTheDragEndsItAndTheTargetIsTold)
{
    TDragScript(FSource)
        .Move({150, 50})
        .Then([&] {
            // Runs inside the press handler's own loop. Qt discards events posted to a destroyed
            // object, so the later move and release never arrive and the drag has to end by
            // itself. The source's callbacks go with it, hence no "S end" in the log.
            delete FSource;
            FSource = nullptr;
        })
        .Move({160, 50})
        .Release({160, 50})
        .Press({50, 50});
    Drain();
    EXPECT_EQ(FLog, (TLog{"A enter 50,50", "A cancel"}));
    EXPECT_EQ(OverrideShape(), -1);
}

} // namespace
} // namespace ovl::test
