// In-place editing of a rotated text: what confirms, what cancels, and that the
// hooks run once each.

#include "controls/edits/RotatedTextEdit.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

namespace ovl::test {
namespace {

// Members are declared in the order they depend on each other: dc draws into image, and canvas
// draws through dc. The two child widgets belong to form, so nothing here deletes them.
struct TEditFixture {
    QWidget form;
    QWidget* container = nullptr;
    QLineEdit* other = nullptr;
    QImage image{400, 300, QImage::Format_RGB32};
    TPainterDC dc{image};
    TCanvas canvas{&dc};
    // Returned afresh by the view callback in Run, so an action that alters it changes what the
    // edit sees on its next query.
    TFlatRect view{0, 300, 400, 0};

    TEditFixture()
    {
        form.resize(420, 340);
        container = new QWidget(&form);
        container->setGeometry(0, 0, 400, 300);
        other = new QLineEdit(&form);
        other->setGeometry(0, 305, 100, 20);
        image.fill(Qt::white);
        canvas.Font().SetName("Arial");
        test::Activate(&form, container);
    }

    TRotatedEdit* Edit() const { return container->findChild<TRotatedEdit*>(); }
    // Asks for the focus at each call, so keys follow it wherever the edit or an action has moved
    // it; the container is used when no widget has it.
    QWidget* KeyTarget() const
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f : container;
    }

    /// Runs the edit of text with action sent from inside its loop.
    bool Run(std::string& text, const std::function<void(TEditFixture&)>& action, int& begun,
             int& ended)
    {
        // Queued before the edit opens, the zero timer can fire only once an event loop runs,
        // which is the one inside EditRotatedText. The action must do something that ends the
        // edit, as Run returns only after that loop.
        QTimer::singleShot(0, container, [this, action] { action(*this); });
        return EditRotatedText(
            container, canvas, {100, 150}, 7, 1, 0,
            [&](int key) {
                ++begun;
                // The key 7 given to the call becomes 14 here, and the closing hook must receive
                // that same 14, which shows that the answer is carried from one hook to the other.
                return key * 2;
            },
            [&](int answer) {
                EXPECT_EQ(answer, 14);
                ++ended;
            },
            {}, [this] { return view; }, -1, ptpLeftBottom, 0.3, 20, text);
    }
};

// The first press and release are the same pair that cancels in the "click outside" case, so
// confirmation depends on the edit not settling a single click before the double click arrives.
void SendDoubleClick(QWidget* w, QPoint at)
{
    test::Mouse(w, QEvent::MouseButtonPress, at);
    test::Mouse(w, QEvent::MouseButtonRelease, at);
    test::Mouse(w, QEvent::MouseButtonDblClick, at);
}

TEST(RotatedTextEditTest, ConfirmsAndCancels)
{
    const struct {
        const char* what;
        std::function<void(TEditFixture&)> action;
        bool confirmed;
    } cases[] = {
        {"Enter",
         [](TEditFixture& f) {
             test::Type(f.KeyTarget(), "Xy");
             test::Key(f.KeyTarget(), Qt::Key_Return);
         },
         true},
        {"Escape",
         [](TEditFixture& f) {
             test::Type(f.KeyTarget(), "Xy");
             test::Key(f.KeyTarget(), Qt::Key_Escape);
         },
         false},
        {"double click outside",
         [](TEditFixture& f) {
             test::Type(f.KeyTarget(), "Xy");
             SendDoubleClick(f.container, {390, 290});
         },
         true},
        {"click outside",
         [](TEditFixture& f) {
             test::Type(f.KeyTarget(), "Xy");
             test::Mouse(f.container, QEvent::MouseButtonPress, {390, 290});
             test::Mouse(f.container, QEvent::MouseButtonRelease, {390, 290});
         },
         false},
        {"right click outside",
         [](TEditFixture& f) {
             test::Type(f.KeyTarget(), "Xy");
             test::Mouse(f.container, QEvent::MouseButtonPress, {390, 290}, Qt::RightButton);
         },
         false},
        {"focus loss",
         [](TEditFixture& f) {
             test::Type(f.KeyTarget(), "Xy");
             // other lies below the container on the same form, so the focus leaves the edited
             // area altogether.
             f.other->setFocus(Qt::MouseFocusReason);
         },
         false},
        {"view change",
         [](TEditFixture& f) {
             test::Type(f.KeyTarget(), "Xy");
             // Moving the view sends no event by itself; the posted one gives the loop a turn in
             // which the difference can be noticed.
             f.view.Xmin += 10;
             QCoreApplication::postEvent(f.container, new QEvent(QEvent::User));
         },
         false},
        {"cancel posted by the view",
         [](TEditFixture& f) {
             test::Type(f.KeyTarget(), "Xy");
             PostRotatedTextEditCancel(f.container);
         },
         false},
        {"scrolling",
         [](TEditFixture& f) {
             test::Type(f.KeyTarget(), "Xy");
             QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(f.container, &wheel);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TEditFixture f;
        std::string text = "old";
        int begun = 0, ended = 0;
        const bool result = f.Run(text, c.action, begun, ended);
        EXPECT_EQ(result, c.confirmed) << c.what;
        // Typing "Xy" has to replace "old" as a whole, not extend it, and a cancelled edit must
        // leave the caller's string as it was.
        EXPECT_EQ(text, c.confirmed ? "Xy" : "old") << c.what;
        EXPECT_EQ(begun, 1) << c.what;
        EXPECT_EQ(ended, 1) << c.what;
        EXPECT_EQ(f.Edit(), nullptr) << c.what;
    }
}

TEST(RotatedTextEditTest, ClickInsideMovesTheCaretAndDrawsTheText)
{
    TEditFixture f;
    std::string text = "abcdef";
    int begun = 0, ended = 0;
    int caretAfterClick = -1;
    bool changedPixels = false;
    const bool result = f.Run(
        text,
        [&](TEditFixture& fx) {
            TRotatedEdit* edit = fx.Edit();
            ASSERT_NE(edit, nullptr);
            // The fixture fills the image with white, so one pixel of another colour is enough to
            // show drawing. The break leaves just the inner loop, hence the flag in the outer
            // condition.
            for (int y = 0; y < fx.image.height() && !changedPixels; ++y)
                for (int x = 0; x < fx.image.width(); ++x)
                    if (fx.image.pixel(x, y) != qRgb(255, 255, 255)) {
                        changedPixels = true;
                        break;
                    }
            const auto q = edit->GetTextQuad();
            // The middle of the quad is on the text.
            const QPoint mid(int((q[0].X + q[2].X) / 2), int((q[0].Y + q[2].Y) / 2));
            EXPECT_TRUE(edit->IsPointInText(mid));
            EXPECT_FALSE(edit->IsPointInText({390, 290}));
            test::Mouse(fx.container, QEvent::MouseButtonPress, mid);
            test::Mouse(fx.container, QEvent::MouseButtonRelease, mid);
            caretAfterClick = edit->cursorPosition();
            test::Key(fx.KeyTarget(), Qt::Key_Escape);
        },
        begun, ended);
    EXPECT_FALSE(result);
    // Position 0 or 6 would be an end of "abcdef"; a click on the middle has to land strictly
    // between them.
    EXPECT_GT(caretAfterClick, 0);
    EXPECT_LT(caretAfterClick, 6);
    EXPECT_TRUE(changedPixels);
}

} // namespace
} // namespace ovl::test
