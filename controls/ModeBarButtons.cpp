/*
 * Keeps bar buttons in step with an interaction mode of a map view and sends clicks back to it. A
 * button's own action does both: its OnUpdate handler reads the state from the view, and its
 * OnExecute handler calls SelectMode. The view is fetched through the container event each time it
 * is needed, so the buttons store no pointer to it. Setup binds a mode button to its mode and
 * decides between a plain and a drop-down button. The drop-down's sub-mode buttons are rebuilt by
 * FillSubModes when the container item asks for its data.
 */
#include "controls/ModeBarButtons.h"

#include "platform/rtl/Startup.h"
#include "platform/ui/BarManager.h"

#include <type_traits>

namespace ovl {

namespace {

constexpr const char* DropDownMenuName = "ModeBarButton_DropDownMenu_";
constexpr const char* DropDownContainerName = "ModeBarButton_DropDownContainer_";
constexpr const char* ModeCaptionPrefix = "Режим ";

/// One sub-mode's description, with the defaults the buttons start from.
struct TSubModeDefinition {
    std::string Caption;
    TImageIndex ImageIndex = -1;
    bool Enabled = true;
    TShortCut ShortCut = 0;
};

// The out-parameters are the fields of a fresh TSubModeDefinition, so a field the handler does not
// write keeps its default (no image, enabled, no shortcut).
TSubModeDefinition SubModeOf(TContainerModeHandler& handler, int group, int index)
{
    TSubModeDefinition d;
    handler.GetSubModeDefinition(group, index, d.Caption, d.ImageIndex, d.Enabled, d.ShortCut);
    return d;
}

/// Fills links with the sub-mode buttons of one group, owned by owner.
template <class TButton>
void AddSubModeButtons(TButton& modeButton, TContainerModeHandler& handler, int group,
                       TBarItemLinks& links, TBarComponent& owner)
{
    std::string groupName;
    int itemNumber = 0;
    TImageIndex groupImage = -1;
    handler.GetSubModeGroupDefinition(group, groupName, itemNumber, groupImage);
    // A caption of "-" makes no button but lets the next real one begin a group, so a trailing "-"
    // has no effect and two in a row count as one. The index still counts them: captions A, -, B
    // give buttons for sub-modes 0 and 2, which keeps the handler's numbering.
    bool pendingGroup = false;
    for (int i = 0; i < itemNumber; ++i) {
        const TSubModeDefinition d = SubModeOf(handler, group, i);
        if (d.Caption == "-") {
            pendingGroup = true;
            continue;
        }
        // The owner decides who frees the button: FillSubModes passes its container, whose
        // DestroyComponents call clears the buttons before the next fill.
        auto* button = new TSubModeBarButton(&owner);
        TBarItemLink* link = links.Add();
        link->SetItem(button);
        link->SetBeginGroup(pendingGroup);
        pendingGroup = false;
        button->SetCaption(d.Caption);
        button->SetImageIndex(d.ImageIndex);
        // A mode that draws its sub-modes shows their samples.
        handler.MakeSubModeGlyph(group, i, *button, false);
        button->SetEnabled(d.Enabled);
        button->SetShortCut(d.ShortCut);
        // Replaces the bsCheckedDropDown style set by the constructor, as a sub-mode has no menu
        // of its own.
        button->SetButtonStyle(bsChecked);
        button->BindMode(modeButton.ModeClass(), modeButton.ModeData(), d.Caption, d.Caption,
                         d.ImageIndex);
        // Hands on the way to find the view, not the view itself, so the sub-mode button looks it
        // up again at each update and click.
        button->SetGetContainer(modeButton.GetContainer());
        button->SetSubMode(group, i);
    }
}

} // namespace

// --- TContainerModeButtonBase -----------------------------------------------

template <class TBase>
TContainerModeButtonBase<TBase>::TContainerModeButtonBase(TBarComponent* owner)
    : TBase(owner), FAction(std::make_unique<TAction>())
{
    this->SetAction(FAction.get());
}

template <class TBase> TContainerModeButtonBase<TBase>::~TContainerModeButtonBase()
{
    // Members are destroyed before the base class, so FAction is gone by the time the TBase
    // destructor runs; the button has to let go of it first.
    this->SetAction(nullptr);
}

// Stores the binding and the defaults without touching what the button shows; callers set the
// caption and image themselves. Class and data together identify the mode, and the update handlers
// compare both as pointers.
template <class TBase>
void TContainerModeButtonBase<TBase>::BindMode(const TContainerModeClass* modeClass, void* modeData,
                                               std::string caption, std::string hint,
                                               TImageIndex imageIndex)
{
    FModeClass = modeClass;
    FModeData = modeData;
    FDefaultCaption = std::move(caption);
    FDefaultHint = std::move(hint);
    FDefaultImageIndex = imageIndex;
}

template <class TBase> TModeContainer* TContainerModeButtonBase<TBase>::Container()
{
    // Starts as null, so an event that finds no view can simply leave it alone.
    TModeContainer* container = nullptr;
    if (FGetContainer)
        FGetContainer(this, container);
    return container;
}

// The member bodies are in this source file, so each base class in use needs its instantiation
// here; a new one without it would fail to link.
template class TContainerModeButtonBase<TBarButton>;
template class TContainerModeButtonBase<TBarLargeButton>;

// --- TContainerModeDropDownButton -------------------------------------------

template <class TBase>
TContainerModeDropDownButton<TBase>::TContainerModeDropDownButton(TBarComponent* owner)
    : TBase(owner)
{
    this->SetShowCaption(false);
    // The base constructor has already made the action. Capturing this is sound because the button
    // owns the action.
    this->ModeAction().OnUpdate = [this](TObject*) { ModeUpdate(); };
    this->ModeAction().OnExecute = [this](TObject*) { ModeExecute(); };
}

template <class TBase>
void TContainerModeDropDownButton<TBase>::Setup(const TContainerModeClass* modeClass,
                                                TGetContainerEvent getContainer, void* modeData)
{
    // Stored before the checks below, so the event is kept even when there is no mode class.
    this->SetGetContainer(std::move(getContainer));
    if (!modeClass || !this->GetContainer())
        return;

    std::string caption, description, hint;
    TImageIndex imageIndex = -1;
    bool enabled = true;
    TShortCut shortCut = 0;
    bool dropDown = false;
    int groups = 0;
    {
        // The sub-modes of some modes come from what their view shows (the
        // kinds of figures a layer offers for drawing): such a mode is asked
        // through the view when there is one, else a handler is made
        // without a view only to be asked.
        TModeContainer* view = this->Container();
        TContainerModeHandler* asked =
            view ? view->GetRegisteredMode(modeClass, modeData, true) : nullptr;
        // Lives to the end of this block, long enough for the questions below; the answers are
        // copied into the locals outside it.
        std::unique_ptr<TContainerModeHandler> probe;
        if (!asked) {
            probe = modeClass->Create(nullptr, modeData);
            asked = probe.get();
        }
        asked->GetModeDefinition(caption, description, hint, imageIndex, enabled, shortCut);
        groups = asked->GetSubModeGroupNumber();
        dropDown = groups > 1;
        // A single group gets a drop-down when it has more than one item, and its image replaces
        // the mode's own. So one group of 1 item gives a plain button, one group of 3 a drop-down,
        // and two groups a drop-down whatever their sizes.
        if (groups == 1) {
            std::string groupName;
            int itemNumber = 0;
            asked->GetSubModeGroupDefinition(0, groupName, itemNumber, imageIndex);
            dropDown = itemNumber > 1;
        }
    }

    this->SetCaption(caption);
    this->SetImageIndex(imageIndex);
    this->BindMode(modeClass, modeData, caption, hint, imageIndex);
    FGroupCount = groups;

    if (!dropDown) {
        this->SetButtonStyle(bsChecked);
        return;
    }
    this->SetButtonStyle(bsCheckedDropDown);
    // Owned by the button, so that the menu goes with it.
    FPopupMenu = new TBarPopupMenu(this);
    FPopupMenu->SetName(DropDownMenuName + modeClass->ClassName());
    this->SetDropDownMenu(FPopupMenu);
    TBarItemLinks& links = FPopupMenu->ItemLinks();
    links.BeginUpdate();
    FPopupContainer = new TBarContainerItem(FPopupMenu);
    FPopupContainer->SetName(DropDownContainerName + modeClass->ClassName());
    // Drops the first letter of the class name: TFoo gives "Режим Foo".
    FPopupContainer->SetCaption(ModeCaptionPrefix + modeClass->ClassName().substr(1));
    // The menu starts with this one container item and the sub-modes are filled in on demand, so
    // they reflect the view at that moment.
    FPopupContainer->OnGetData = [this](TObject*) { FillSubModes(*FPopupContainer); };
    links.Add()->SetItem(FPopupContainer);
    links.EndUpdate();
}

template <class TBase>
void TContainerModeDropDownButton<TBase>::FillSubModes(TBarContainerItem& container)
{
    TBarItemLinks& links = container.ItemLinks();
    links.BeginUpdate();
    // The links go before the items they point to are destroyed. The update is closed again before
    // the lookups below, so their early returns leave an empty list and no open update.
    links.Clear();
    container.DestroyComponents();
    links.EndUpdate();

    TModeContainer* view = this->Container();
    if (!view)
        return;
    TContainerModeHandler* handler =
        view->GetRegisteredMode(this->ModeClass(), this->ModeData(), true);
    if (!handler)
        return;
    links.BeginUpdate();
    // The groups as the mode has them now: they may follow its view.
    FGroupCount = handler->GetSubModeGroupNumber();
    if (FGroupCount <= 1) {
        // With a single group no sub items are needed, and the container's tag serves as the group
        // index.
        AddSubModeButtons(*this, *handler, container.Tag(), links, container);
    } else {
        // One sub item per group, each with that group's sub-modes.
        for (int group = 0; group < FGroupCount; ++group) {
            std::string groupName;
            int itemNumber = 0;
            TImageIndex groupImage = -1;
            handler->GetSubModeGroupDefinition(group, groupName, itemNumber, groupImage);
            auto* sub = new TBarSubItem(&container);
            sub->SetCaption(groupName);
            sub->SetImageIndex(groupImage);
            // The buttons are linked under the sub item but owned by the container, so that one
            // DestroyComponents call on the container removes both levels.
            AddSubModeButtons(*this, *handler, group, sub->ItemLinks(), container);
            // A group without items, or with separators alone, gets no links; its sub item is
            // deleted before anything links to it.
            if (sub->ItemLinks().Count() > 0)
                links.Add()->SetItem(sub);
            else
                delete sub;
        }
    }
    links.EndUpdate();
}

template <class TBase> void TContainerModeDropDownButton<TBase>::ModeUpdate()
{
    TAction& action = this->ModeAction();
    TModeContainer* view = this->Container();
    // Without a view the button is disabled and keeps its last caption and image.
    if (!view) {
        action.SetEnabled(false);
        return;
    }
    TContainerModeHandler* handler =
        view->GetRegisteredMode(this->ModeClass(), this->ModeData(), true);
    std::string caption, description, hint;
    TImageIndex imageIndex = -1;
    bool enabled = true;
    TShortCut shortCut = 0;
    if (handler)
        handler->GetModeDefinition(caption, description, hint, imageIndex, enabled, shortCut);
    action.SetEnabled(enabled);
    action.SetShortCut(shortCut);
    // A drop-down button shows the current sub-mode in place of the mode: caption, image, enabled
    // state and shortcut are replaced, while the hint stays the mode's.
    if (handler && this->ButtonStyle() == bsCheckedDropDown) {
        const TSubModeDefinition d =
            SubModeOf(*handler, handler->SubModeGroup(), handler->SubModeIndex());
        caption = d.Caption;
        imageIndex = d.ImageIndex;
        // The last argument is settled at compile time: true for the large button, false for the
        // ordinary one.
        handler->MakeSubModeGlyph(handler->SubModeGroup(), handler->SubModeIndex(), *this,
                                  std::is_base_of_v<TBarLargeButton, TBase>);
        enabled = d.Enabled;
        shortCut = d.ShortCut;
        action.SetEnabled(enabled);
        action.SetShortCut(shortCut);
    }
    action.SetCaption(caption);
    action.SetHint(hint);
    action.SetImageIndex(imageIndex);
    this->SetImageIndex(imageIndex);
    const TContainerModeHandler* active = view->ActiveMode();
    // Comparing the data as well as the class keeps apart two buttons for the same mode class
    // registered with different data. For a drop-down button, enabled is the sub-mode's value by
    // now.
    const bool checked = enabled && this->ModeClass() &&
                         view->GetActiveModeClass() == this->ModeClass() && active &&
                         active->Data() == this->ModeData();
    action.SetChecked(checked);
    this->SetDown(checked);
}

template <class TBase> void TContainerModeDropDownButton<TBase>::ModeExecute()
{
    // Real groups and indexes count from 0, so -1 for both names no particular sub-mode, unlike
    // the call in SubModeExecute.
    if (TModeContainer* view = this->Container())
        view->SelectMode(this->ModeClass(), this->ModeData(), -1, -1);
}

template class TContainerModeDropDownButton<TCustomContainerModeBarButton>;
template class TContainerModeDropDownButton<TCustomContainerModeBarLargeButton>;

// --- TSubModeBarButton ------------------------------------------------------

TSubModeBarButton::TSubModeBarButton(TBarComponent* owner)
    : TCustomContainerModeBarLargeButton(owner)
{
    SetButtonStyle(bsCheckedDropDown);
    ModeAction().OnUpdate = [this](TObject*) { SubModeUpdate(); };
    ModeAction().OnExecute = [this](TObject*) { SubModeExecute(); };
}

// Refreshes the checked state alone; caption, image and shortcut were set when the drop-down was
// filled. The button is checked when class, data, group and index all match the active mode. A
// non-null active handler implies a view, so the later tests may use it.
void TSubModeBarButton::SubModeUpdate()
{
    TModeContainer* view = Container();
    const TContainerModeHandler* active = view ? view->ActiveMode() : nullptr;
    const bool checked = active && ModeAction().Enabled() &&
                         view->GetActiveModeClass() == ModeClass() &&
                         active->Data() == ModeData() && active->SubModeGroup() == FSubModeGroup &&
                         active->SubModeIndex() == FSubModeIndex;
    ModeAction().SetChecked(checked);
}

void TSubModeBarButton::SubModeExecute()
{
    if (TModeContainer* view = Container())
        view->SelectMode(ModeClass(), ModeData(), FSubModeGroup, FSubModeIndex);
}

// --- Start-up ---------------------------------------------------------------

void AddModeBarButtonsUnit(TStartupList& list, TBarItemRegistry& registry)
{
    // The lambda holds the registry by reference, so the registry must still exist when the list
    // runs this unit.
    list.AddUnit("ModeBarButtons", [&registry] {
        registry.Register({"TContainerModeBarButton",
                           [](TBarComponent* owner) { return new TContainerModeBarButton(owner); },
                           bckButton, true});
        registry.Register(
            {"TContainerModeBarLargeButton",
             [](TBarComponent* owner) { return new TContainerModeBarLargeButton(owner); },
             bckLargeButton, true});
        registry.Register({"TSubModeBarButton",
                           [](TBarComponent* owner) { return new TSubModeBarButton(owner); },
                           bckButton, true});
    });
}

} // namespace ovl
