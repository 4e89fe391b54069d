/*
 * Builds, measures, draws and hit-tests the buttons, icons and drop-down menus at the right end of
 * an inspector row, and runs what they trigger. A row owns its actions in a vector, and a menu
 * owns its verbs the same way, so the pointers handed out stay owned by the row or menu. Drawing
 * records each visible action's horizontal extent, and the hit tests read those extents, so they
 * answer for the last drawing. A menu click passes a verb index to the property tree. The flash
 * procedures at the end are verb handlers that highlight a point, polyline or direction in a
 * container.
 */
#include "controls/inspector/PropertyActions.h"

#include "base/gui/ImageList.h"
#include "controls/PictureDrawing.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyContainer.h"
#include "controls/inspector/PropertyTree.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Exception.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

// T is deduced from the static type of the argument, so a class derived from a cloneable one needs
// its own Clone, or the copy comes out as the base class. T must be default constructible, and
// whatever its Assign does not copy keeps its default value.
template <class T> std::unique_ptr<T> CloneAs(const T& source)
{
    auto copy = std::make_unique<T>();
    copy->Assign(source);
    return copy;
}

/// A verb made by the adding operations: a caption, an image, enabled.
template <class T>
std::unique_ptr<T> MakeVerb(const std::string& caption, int imageIndex, bool enabled)
{
    auto verb = std::make_unique<T>();
    verb->SetCaption(caption);
    verb->SetImageIndex(imageIndex);
    verb->SetEnabled(enabled);
    return verb;
}

} // namespace

// ---- actions of a row

TPropertyAction* TProperty::AddAction(std::unique_ptr<TPropertyAction> action)
{
    // The back link is set before the pointer is moved away. It is how a menu later finds its row
    // and tree in ShowMenu and RunVerb.
    action->FProp = this;
    FActions.push_back(std::move(action));
    return FActions.back().get();
}

// Destroys the actions, so pointers obtained from AddAction, AddButton, AddMenu or AddIcon dangle
// afterwards.
void TProperty::ClearActions()
{
    FActions.clear();
}

TPropertyButton* TProperty::AddButton(const std::string& caption, int imageIndex,
                                      const TButtonClickEvent& onClick, bool enabled,
                                      TPropertyButtonClass buttonClass)
{
    std::unique_ptr<TPropertyButton> button =
        buttonClass ? buttonClass() : std::make_unique<TPropertyButton>();
    button->SetCaption(caption);
    button->SetImageIndex(imageIndex);
    // A button without a handler starts disabled even when the caller asks for an enabled one.
    button->SetEnabled(enabled && bool(onClick));
    button->SetOnClick(onClick);
    return static_cast<TPropertyButton*>(AddAction(std::move(button)));
}

TPropertyButton* TProperty::AddButton(const std::string& caption, const TButtonClickEvent& onClick,
                                      bool enabled)
{
    return AddButton(caption, -1, onClick, enabled);
}

TPropertyButton* TProperty::AddButton(int imageIndex, const TButtonClickEvent& onClick,
                                      bool enabled)
{
    return AddButton(std::string(), imageIndex, onClick, enabled);
}

// The menu starts without verbs; the caller fills it through the returned pointer, which the row
// keeps owning.
TPropertyMenu* TProperty::AddMenu(bool enabled)
{
    auto menu = std::make_unique<TPropertyMenu>();
    menu->SetEnabled(enabled);
    return static_cast<TPropertyMenu*>(AddAction(std::move(menu)));
}

TPropertyIcon* TProperty::AddIcon(int imageIndex, const std::string& hint)
{
    auto icon = std::make_unique<TPropertyIcon>();
    icon->SetImageIndex(imageIndex);
    icon->SetHint(hint);
    return static_cast<TPropertyIcon*>(AddAction(std::move(icon)));
}

// Throws on an index outside the list, so the -1 that PressableActionAt returns for a miss must be
// checked before it is passed here.
TPropertyAction* TProperty::Actions(int index) const
{
    if (index < 0 || index >= ActionCount())
        throw Exception(SBadPropertyActionIndex);
    return FActions[std::size_t(index)].get();
}

// Sums the widths of the visible actions plus a margin of 3, or returns 0 when nothing visible
// takes up room. Two visible actions of 20 and 16 give 39; if both are hidden, total stays 3 and
// the result is 0.
int TProperty::GetActionsWidth(TCanvas& canvas, int imageWidth)
{
    if (FActions.empty())
        return 0;
    const TFontStyles style = canvas.Font().Style();
    // DrawActions also draws with a plain style, so a bold or italic row font must not influence
    // the measured widths. The caller's style is put back at the end.
    canvas.Font().SetStyle(0);
    int total = 3;
    for (auto it = FActions.rbegin(); it != FActions.rend(); ++it) {
        (*it)->UpdateAction();
        if ((*it)->Visible())
            total += (*it)->Width(canvas, imageWidth);
    }
    canvas.Font().SetStyle(style);
    return total == 3 ? 0 : total;
}

// Lays the actions out from the right edge, last added rightmost, and shrinks r.Right past each
// one, so the caller is left with the free part of the row. With r from 0 to 100 and widths 16 and
// 20, the second action takes 80 to 100, the first 64 to 80, and r.Right ends at 64. Indexes in
// pressedIndex count all actions, hidden ones included, and a negative value means none is
// pressed.
void TProperty::DrawActions(TCanvas& canvas, TRect& r, const TImageList* images, bool hot,
                            int pressedIndex, int mouseX)
{
    const TColor color = canvas.Font().Color();
    const TFontStyles style = canvas.Font().Style();
    canvas.Font().SetStyle(0);
    for (int i = ActionCount() - 1; i >= 0; --i) {
        TPropertyAction* action = FActions[std::size_t(i)].get();
        // The update handler may change visibility, so it has to run before Visible is read. A
        // hidden action keeps its old extent, which is why the hit tests check Visible too.
        action->UpdateAction();
        if (!action->Visible())
            continue;
        int left;
        if (auto* icon = dynamic_cast<TPropertyIcon*>(action)) {
            // Without an image list the icon gets zero width, and its empty extent can then never
            // be hit.
            const int w = images ? images->Width() : 0;
            left = r.Right - w;
            if (images)
                images->Draw(canvas, left, r.Top, icon->ImageIndex(), icon->Enabled());
        } else {
            // Whatever is neither an icon nor a button is cast to a menu below without a check, so
            // a new kind of action needs its own branch here.
            auto* button = dynamic_cast<TPropertyButton*>(action);
            const bool enabled = action->Enabled() && (!button || bool(button->OnClick()));
            canvas.Font().SetColor(COLORREF(ColorToRGB(enabled ? clWindowText : clGrayText)));
            const std::string caption = button ? button->Caption() : std::string();
            const int image = button ? button->ImageIndex() : -1;
            const bool narrow = !button && static_cast<TPropertyMenu*>(action)->Narrow();
            const int w = GetButtonWidthInRect(canvas, r, caption, image, narrow);
            left = r.Right - w;
            // The right edge is exclusive, so neighbouring buttons that share an edge are never
            // both under the mouse.
            const bool over = mouseX >= left && mouseX < r.Right;
            // A pressed button looks pressed only while the mouse is still over it. While one
            // button is held down, the others do not light up as hot.
            DrawButton(canvas, r, over && pressedIndex == i, narrow, image, images,
                       over && hot && (pressedIndex < 0 || pressedIndex == i), true, caption,
                       !action->Enabled());
        }
        // These extents are what PressableActionAt and ActionAt compare against, so they must
        // match what was just drawn.
        action->FLastDrawLeft = left;
        action->FLastDrawRight = r.Right;
        r.Right = left;
    }
    canvas.Font().SetColor(color);
    canvas.Font().SetStyle(style);
}

// Returns an index that fits pressedIndex in DrawActions, or -1 when no visible, usable action
// lies under x.
int TProperty::PressableActionAt(int x)
{
    for (int i = 0; i < ActionCount(); ++i) {
        TPropertyAction* action = FActions[std::size_t(i)].get();
        action->UpdateAction();
        if (action->Visible() && action->Usable() && x >= action->LastDrawLeft() &&
            x < action->LastDrawRight())
            return i;
    }
    return -1;
}

// Unlike PressableActionAt, this also finds visible actions that cannot be pressed, such as a
// disabled one. The result is null when nothing is hit.
TPropertyAction* TProperty::ActionAt(int x)
{
    for (auto& action : FActions) {
        action->UpdateAction();
        if (action->Visible() && x >= action->LastDrawLeft() && x < action->LastDrawRight())
            return action.get();
    }
    return nullptr;
}

// ---- actions

void TPropertyAction::Assign(const TPropertyAction& source)
{
    // The owning row is not copied: a clone belongs to no row until AddAction sets the link.
    FEnabled = source.Enabled();
    FVisible = source.Visible();
    // With the extents copied, a clone can be hit-tested where its source was last drawn, before
    // it is drawn itself.
    FLastDrawLeft = source.LastDrawLeft();
    FLastDrawRight = source.LastDrawRight();
    FId = source.Id();
    FOnUpdate = source.OnUpdate();
}

// Measuring, drawing and both hit tests call this for the actions they visit, so the handler runs
// often and should be cheap. It must not add or remove actions of the row, because those callers
// are looping over the list. After a failure the handler is tried again on the next call, but it
// has to make the action visible itself.
void TPropertyAction::UpdateAction()
{
    if (!FOnUpdate)
        return;
    try {
        FOnUpdate(this);
    } catch (...) {
        // An action whose update fails cannot be offered: it hides, and its own run would say why.
        FVisible = false;
    }
}

void TPropertyIcon::Assign(const TPropertyAction& source)
{
    TPropertyAction::Assign(source);
    // A source of another kind is accepted; only the common action state is then taken over, and
    // the hint and image stay as they were.
    if (auto* icon = dynamic_cast<const TPropertyIcon*>(&source)) {
        FHint = icon->Hint();
        FImageIndex = icon->ImageIndex();
    }
}

std::unique_ptr<TPropertyAction> TPropertyIcon::Clone() const
{
    return CloneAs(*this);
}

void TPropertyButton::Assign(const TPropertyAction& source)
{
    TPropertyAction::Assign(source);
    if (auto* button = dynamic_cast<const TPropertyButton*>(&source)) {
        FHint = button->Hint();
        FCaption = button->Caption();
        FImageIndex = button->ImageIndex();
        FOnClick = button->OnClick();
    }
}

std::unique_ptr<TPropertyAction> TPropertyButton::Clone() const
{
    return CloneAs(*this);
}

// The image width passed in is not used; caption and image index decide the width, as they do when
// DrawActions lays out the button.
int TPropertyButton::Width(TCanvas& canvas, int) const
{
    return GetButtonWidth(canvas, FCaption, FImageIndex, false);
}

// ---- menus

TPropertyMenu::TPropertyMenu() = default;
TPropertyMenu::~TPropertyMenu() = default;

void TPropertyMenu::Assign(const TPropertyAction& source)
{
    TPropertyAction::Assign(source);
    if (auto* menu = dynamic_cast<const TPropertyMenu*>(&source)) {
        FNarrow = menu->Narrow();
        // The old verbs are replaced, not added to. Each verb is cloned through its virtual Clone,
        // so both menus own separate verbs and derived kinds keep their extra data.
        FVerbs.clear();
        for (const auto& verb : menu->FVerbs)
            FVerbs.push_back(verb->Clone());
    }
}

std::unique_ptr<TPropertyAction> TPropertyMenu::Clone() const
{
    return CloneAs(*this);
}

int TPropertyMenu::Width(TCanvas& canvas, int) const
{
    // A menu button carries neither caption nor image, so DrawActions passes the same empty values
    // when it draws one.
    return GetButtonWidth(canvas, {}, -1, FNarrow);
}

TPropertyVerb* TPropertyMenu::Verbs(int index) const
{
    if (index < 0 || index >= VerbCount())
        throw Exception(SBadPropertyVerbIndex);
    return FVerbs[std::size_t(index)].get();
}

// The position in the list is the verb's index for Verbs, RunVerb and the menu clicks. The
// returned pointer survives later additions, because the vector moves only the owning pointers.
TPropertyVerb* TPropertyMenu::Append(std::unique_ptr<TPropertyVerb> verb)
{
    FVerbs.push_back(std::move(verb));
    return FVerbs.back().get();
}

TPropertyVerb* TPropertyMenu::AddSeparator()
{
    auto verb = std::make_unique<TPropertyVerb>();
    // The caption "-" is the marker by which ShowMenu recognises a separator. A separator takes up
    // an index as well: in a menu of verb, separator, verb, the last verb has index 2.
    verb->SetCaption("-");
    verb->SetImageIndex(-1);
    return Append(std::move(verb));
}

TPropertyVerbEvent* TPropertyMenu::AddVerb(const std::string& caption, int imageIndex,
                                           const TVerbClickEvent& onClick, bool enabled,
                                           TPropertyVerbEventClass verbClass)
{
    std::unique_ptr<TPropertyVerbEvent> verb =
        verbClass ? verbClass() : std::make_unique<TPropertyVerbEvent>();
    verb->SetCaption(caption);
    verb->SetImageIndex(imageIndex);
    // Unlike AddButton, this keeps the enabled flag even without a handler; ShowMenu greys the
    // item out when it finds no handler.
    verb->SetEnabled(enabled);
    verb->SetOnClick(onClick);
    return static_cast<TPropertyVerbEvent*>(Append(std::move(verb)));
}

TPropertyVerbProc* TPropertyMenu::AddVerb(const std::string& caption, int imageIndex,
                                          TVerbClickProc onClick, bool enabled,
                                          TPropertyVerbProcClass verbClass)
{
    // A custom verbClass lets a derived verb carry extra data, which the procedure gets back by
    // casting the verb it receives, as the flash procedures below do.
    std::unique_ptr<TPropertyVerbProc> verb =
        verbClass ? verbClass() : std::make_unique<TPropertyVerbProc>();
    verb->SetCaption(caption);
    verb->SetImageIndex(imageIndex);
    verb->SetEnabled(enabled);
    verb->SetOnClick(onClick);
    return static_cast<TPropertyVerbProc*>(Append(std::move(verb)));
}

TPropertyVerb* TPropertyMenu::AddVerbFlash(const std::string& caption, int imageIndex,
                                           const TModelPoint& point,
                                           std::span<const TModelPoint> polyline,
                                           IContainer* container, TFlashPointsMode mode)
{
    auto verb = MakeVerb<TPropertyVerbModelPointProc>(caption, imageIndex, true);
    verb->SetOnClick(FlashModelPointVerb);
    verb->SetContainer(container);
    verb->FlashMode = mode;
    verb->Point = point;
    // The points are copied, so the caller's span need not outlive this call.
    verb->Polyline.assign(polyline.begin(), polyline.end());
    return Append(std::move(verb));
}

TPropertyVerb* TPropertyMenu::AddVerbFlash(const std::string& caption, const TModelPoint& point,
                                           std::span<const TModelPoint> polyline,
                                           IContainer* container, TFlashPointsMode mode)
{
    return AddVerbFlash(caption, FlashVerbImageIndex, point, polyline, container, mode);
}

TPropertyVerb* TPropertyMenu::AddVerbFlash(const TModelPoint& point,
                                           std::span<const TModelPoint> polyline,
                                           IContainer* container, TFlashPointsMode mode)
{
    return AddVerbFlash(SHighlightPoint, FlashVerbImageIndex, point, polyline, container, mode);
}

// No point is stored in the verb. FlashPointRowVerb reads it from the row at the click, so the
// flash follows the value the row has at that moment.
TPropertyVerb* TPropertyMenu::AddVerbPointFlash(const std::string& caption, int imageIndex,
                                                IContainer* container)
{
    auto verb = MakeVerb<TPropertyVerbContainerProc>(caption, imageIndex, true);
    verb->SetOnClick(FlashPointRowVerb);
    verb->SetContainer(container);
    return Append(std::move(verb));
}

TPropertyVerb* TPropertyMenu::AddVerbPointFlash(const std::string& caption, IContainer* container)
{
    return AddVerbPointFlash(caption, FlashVerbImageIndex, container);
}

TPropertyVerb* TPropertyMenu::AddVerbPointFlash(IContainer* container)
{
    return AddVerbPointFlash(SHighlightPoint, FlashVerbImageIndex, container);
}

TPropertyVerb* TPropertyMenu::AddVerbDirectionFlash(const TModelPoint& point, double direction,
                                                    IContainer* container)
{
    auto verb =
        MakeVerb<TPropertyVerbDirectionProc>(SHighlightDirection, FlashVerbImageIndex, true);
    verb->SetOnClick(FlashDirectionVerb);
    verb->SetContainer(container);
    // Point and direction are fixed now, but the arrow is computed at the click and so fits the
    // view of that time.
    verb->Point = point;
    verb->Direction = direction;
    return Append(std::move(verb));
}

void TPropertyMenu::RunVerb(int index)
{
    // Verbs throws on a bad index, so a stale index ends in an exception instead of running some
    // other memory as a verb.
    Verbs(index)->Click(Prop());
}

namespace {

/// Where a menu of size goes: left-aligned at at, below the button when it
/// fits on the screen, else above it, never over it.
QPoint MenuPosition(const QPoint& at, const QRect& button, const QSize& size, const QRect& screen)
{
    // QRect::right() is the last pixel inside, hence the + 1 for the exclusive edge. On a screen
    // 1920 wide, a menu 200 wide at x 1800 would end at 2000 and moves to 1720. A menu wider than
    // the screen starts at the screen's left edge.
    int x = at.x();
    if (x + size.width() > screen.right() + 1)
        x = std::max(screen.left(), screen.right() + 1 - size.width());
    int y = button.bottom() + 1;
    // The menu flips above only if it fits there; otherwise it stays below and runs past the
    // screen's end. With a screen 1080 high and a button from 1000, 20 high, a menu of 100 would
    // reach 1120 and goes to 900.
    if (y + size.height() > screen.bottom() + 1 && button.top() - size.height() >= screen.top())
        y = button.top() - size.height();
    return {x, y};
}

} // namespace

void TPropertyMenu::ShowMenu(const TPoint& at, const TRect& buttonRect)
{
    TPropertyTree* tree = Prop() ? Prop()->GetTree() : nullptr;
    // The tree is the menu's parent and exec runs a nested event loop, so the tree may be
    // destroyed, and the menu with it, before exec returns. The QPointer then turns null.
    QPointer<QMenu> menu = new QMenu(tree);
    const TImageList* images = tree ? tree->Images() : nullptr;
    for (int i = 0; i < VerbCount(); ++i) {
        const TPropertyVerb* verb = FVerbs[std::size_t(i)].get();
        if (verb->Caption() == "-") {
            menu->addSeparator()->setEnabled(false);
            continue;
        }
        QAction* item = menu->addAction(QString::fromStdString(verb->Caption()));
        if (images && verb->ImageIndex() >= 0 && verb->ImageIndex() < images->Count())
            item->setIcon(QIcon(QPixmap::fromImage(images->Image(verb->ImageIndex()))));
        // Only a checked verb is made checkable, so clicking an unchecked item does not toggle a
        // mark.
        item->setCheckable(verb->Checked());
        item->setChecked(verb->Checked());
        item->setEnabled(verb->Enabled() && verb->HasHandler());
        // The verb is not run here; the tree receives the menu and the verb index. Using the menu
        // as context ends the connection when the menu goes away. Without a tree a click has no
        // effect.
        QObject::connect(item, &QAction::triggered, menu, [this, tree, i] {
            if (tree)
                tree->PostVerb(this, i);
        });
    }
    const QPoint global(at.X, at.Y);
    // Built from width and height because TRect has an exclusive right edge and QRect an inclusive
    // one: edges 10 and 30 give a width of 20 and a right() of 29.
    const QRect button(buttonRect.Left, buttonRect.Top, buttonRect.Width(), buttonRect.Height());
    // screenAt returns null for a point outside all screens, so the primary screen steps in, and
    // without any screen a 4096 square area starting at the point.
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(global, QSize(4096, 4096));
    // The size hint depends on the items, so they must all have been added by now.
    menu->exec(MenuPosition(global, button, menu->sizeHint(), area));
    // Carries out pending deleteLater calls right away. They can include the tree and thus its
    // child menu, so the code from here on relies on the QPointer and touches no members.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // If the menu is already gone this deletes null, which does nothing.
    delete menu.data();
}

// ---- verbs

void TPropertyVerb::Assign(const TPropertyVerb& source)
{
    FCaption = source.Caption();
    FImageIndex = source.ImageIndex();
    FEnabled = source.Enabled();
    FChecked = source.Checked();
    FTag = source.Tag();
}

std::unique_ptr<TPropertyVerb> TPropertyVerb::Clone() const
{
    return CloneAs(*this);
}

void TPropertyVerbEvent::Assign(const TPropertyVerb& source)
{
    TPropertyVerb::Assign(source);
    if (auto* verb = dynamic_cast<const TPropertyVerbEvent*>(&source))
        FOnClick = verb->OnClick();
}

std::unique_ptr<TPropertyVerb> TPropertyVerbEvent::Clone() const
{
    return CloneAs(*this);
}

void TPropertyVerbEvent::Click(TProperty* prop)
{
    // The verb passes itself along, so one handler can serve several verbs and tell them apart,
    // for example by tag.
    if (FOnClick)
        FOnClick(prop, this);
}

void TPropertyVerbProc::Assign(const TPropertyVerb& source)
{
    TPropertyVerb::Assign(source);
    if (auto* verb = dynamic_cast<const TPropertyVerbProc*>(&source))
        FOnClick = verb->OnClick();
}

std::unique_ptr<TPropertyVerb> TPropertyVerbProc::Clone() const
{
    return CloneAs(*this);
}

void TPropertyVerbProc::Click(TProperty* prop)
{
    if (FOnClick)
        FOnClick(prop, this);
}

void TPropertyVerbContainerProc::Assign(const TPropertyVerb& source)
{
    TPropertyVerbProc::Assign(source);
    if (auto* verb = dynamic_cast<const TPropertyVerbContainerProc*>(&source))
        FContainer = verb->Container();
}

std::unique_ptr<TPropertyVerb> TPropertyVerbContainerProc::Clone() const
{
    return CloneAs(*this);
}

void TPropertyVerbModelPointProc::Assign(const TPropertyVerb& source)
{
    TPropertyVerbContainerProc::Assign(source);
    if (auto* verb = dynamic_cast<const TPropertyVerbModelPointProc*>(&source)) {
        Point = verb->Point;
        Polyline = verb->Polyline;
        FlashMode = verb->FlashMode;
    }
}

// Without this override a cloned menu would hold a plain container verb; the cast in
// FlashModelPointVerb would then fail and the click would do nothing.
std::unique_ptr<TPropertyVerb> TPropertyVerbModelPointProc::Clone() const
{
    return CloneAs(*this);
}

void TPropertyVerbDirectionProc::Assign(const TPropertyVerb& source)
{
    TPropertyVerbContainerProc::Assign(source);
    if (auto* verb = dynamic_cast<const TPropertyVerbDirectionProc*>(&source)) {
        Point = verb->Point;
        Direction = verb->Direction;
    }
}

std::unique_ptr<TPropertyVerb> TPropertyVerbDirectionProc::Clone() const
{
    return CloneAs(*this);
}

// ---- flash procedures

void FlashModelPointVerb(TProperty*, TPropertyVerbProc* verb)
{
    auto* v = dynamic_cast<TPropertyVerbModelPointProc*>(verb);
    if (!v || !v->Container())
        return;
    // Point and polyline are independent: an undefined point is skipped and the line can still
    // flash.
    if (!IsUndefinedPoint(v->Point))
        v->Container()->HighlightModelPoint(v->Point, nullptr);
    // Fewer than two points make no segment, so there is nothing to flash.
    if (v->Polyline.size() >= 2)
        v->Container()->FlashModelPoints(v->Polyline, nullptr, true, nullptr, nullptr,
                                         v->FlashMode);
}

void FlashPointRowVerb(TProperty* prop, TPropertyVerbProc* verb)
{
    auto* v = dynamic_cast<TPropertyVerbContainerProc*>(verb);
    const auto& reader = PropertyRowHooks().PointRowViewPoint;
    TViewPoint viewPoint{};
    // The hook may be unset, or may return false when it has no point for this row; in both cases
    // nothing is highlighted.
    if (!v || !v->Container() || !prop || !reader || !reader(*prop, viewPoint))
        return;
    // Without an owner there is nothing to convert with, so the view coordinates are taken as
    // model coordinates unchanged.
    const TModelPoint point = prop->Owner() ? prop->Owner()->PointViewToModel(viewPoint)
                                            : TModelPoint{viewPoint.X, viewPoint.Y};
    v->Container()->HighlightModelPoint(point, nullptr);
}

// Returns the start, the tip and the ends of the two head strokes in device coordinates. The view
// scale must not be zero, since the lengths are divided by it; FlashDirectionVerb checks this
// first.
TDirectionArrow DirectionArrow(TCoordinateTransformator& transformator, const TModelPoint& point,
                               double direction)
{
    // Laid out in flat units, where the view scale holds, so that the arrow
    // keeps its pixel size whatever the model's units.
    const double scale = transformator.ViewScale();
    const TFlatPoint f0 = transformator.PointModelToFlat(point);
    const double flatDirection = transformator.RotationModelToDevice(point, direction);
    auto along = [](const TFlatPoint& from, double length, double angle) {
        return TFlatPoint{from.X + length * std::cos(angle), from.Y + length * std::sin(angle)};
    };
    // Dividing by the scale turns pixels into flat units: at scale 2, a length of 10 pixels is 5
    // units, which the conversion to device coordinates enlarges again.
    const TFlatPoint f1 = along(f0, DirectionShaftPixels / scale, flatDirection);
    // 0.85 pi is 153 degrees, so each head stroke runs back from the tip at 27 degrees to the
    // shaft, one on either side.
    const double back = 0.85 * std::numbers::pi;
    const TFlatPoint f2 = along(f1, DirectionHeadPixels / scale, flatDirection + back);
    const TFlatPoint f3 = along(f1, DirectionHeadPixels / scale, flatDirection - back);
    return {transformator.PointFlatToDevice(f0), transformator.PointFlatToDevice(f1),
            transformator.PointFlatToDevice(f2), transformator.PointFlatToDevice(f3)};
}

namespace {

// The untyped pointer must be the TDirectionArrow that FlashDirectionVerb passes along with this
// callback.
void DrawDirectionArrow(TCanvas& canvas, const void* data)
{
    const auto& arrow = *static_cast<const TDirectionArrow*>(data);
    const TPoint shaft[] = {arrow.P0, arrow.P1};
    // Passing through the tip in the middle draws both head strokes as one line.
    const TPoint head[] = {arrow.P2, arrow.P1, arrow.P3};
    canvas.Polyline(shaft);
    canvas.Polyline(head);
}

} // namespace

void FlashDirectionVerb(TProperty*, TPropertyVerbProc* verb)
{
    auto* v = dynamic_cast<TPropertyVerbDirectionProc*>(verb);
    if (!v || !v->Container())
        return;
    try {
        TCoordinateTransformator* transformator = v->Container()->CurrentTransformator(nullptr);
        // The point is highlighted even when no arrow can be drawn for lack of a transformator or
        // a usable scale.
        v->Container()->HighlightModelPoint(v->Point, nullptr);
        if (!transformator || transformator->ViewScale() == 0)
            return;
        // The arrow is a local passed by address, so the drawing callback can use it only until
        // this function returns.
        const TDirectionArrow arrow = DirectionArrow(*transformator, v->Point, v->Direction);
        const TModelPoint points[] = {v->Point};
        v->Container()->FlashModelPoints(points, nullptr, false, DrawDirectionArrow, &arrow,
                                         fpmPolyline);
    } catch (...) {
        // Swallowed: the flash only shows where the point is; nothing is lost when it cannot.
    }
}

} // namespace ovl
