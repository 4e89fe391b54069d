/*
 * Keeps menu commands as a tree of verbs and turns that tree into menu items or bar items. The Add
 * operations end in one that constructs the verb, inserts it and sets its texts and image; a
 * verb's own list is made on demand by SubVerbs. PrepareMenu and PrepareBarMenu walk the tree
 * depth first and copy the verbs' state at that moment, so later changes to a verb do not reach
 * items already made. The copied ids let the shared click handler tell the items apart.
 */
#include "controls/Verbs.h"

#include "platform/rtl/Startup.h"
#include "platform/ui/BarManager.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* IdsLengthError =
    "Массив Ids идентификаторов элементов меню должен иметь длину от 1 до 4";
constexpr const char* IdsZeroError =
    "Массив Ids идентификаторов элементов меню должен иметь хотя бы одно ненулевое значение";

void CopyIds(const TVerb& verb, TVerbIds& ids)
{
    ids = verb.Ids();
}

} // namespace

// --- TVerb ------------------------------------------------------------------

TVerb::TVerb(TVerbs* parent, std::initializer_list<int32_t> ids) : FParent(parent)
{
    if (ids.size() < 1 || ids.size() > 4)
        throw EVerbError(IdsLengthError);
    if (std::all_of(ids.begin(), ids.end(), [](int32_t id) { return id == 0; }))
        throw EVerbError(IdsZeroError);
    // Ids fill the fields from the first on and the rest keep 0: {5, 7} gives FId 5, FId2 7, FId3
    // and FId4 0. The length check above keeps i within the four pointers.
    int32_t* fields[] = {&FId, &FId2, &FId3, &FId4};
    int i = 0;
    for (int32_t id : ids)
        *fields[i++] = id;
}

TVerb::~TVerb() = default;

int TVerb::Index() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

TVerbs& TVerb::SubVerbs()
{
    if (!FSubVerbs)
        FSubVerbs = std::make_unique<TVerbs>();
    return *FSubVerbs;
}

// --- TVerbs -----------------------------------------------------------------

TVerbs::~TVerbs() = default;

int TVerbs::IndexOf(const TVerb* verb) const
{
    for (size_t i = 0; i < FVerbs.size(); ++i)
        if (FVerbs[i].get() == verb)
            return static_cast<int>(i);
    return -1;
}

TVerb* TVerbs::Insert(std::unique_ptr<TVerb> verb, int index)
{
    TVerb* result = verb.get();
    // With three verbs, index 1 inserts before the second, while 3 or -1 appends.
    if (index >= 0 && index < Count())
        FVerbs.insert(FVerbs.begin() + index, std::move(verb));
    else
        FVerbs.push_back(std::move(verb));
    return result;
}

TVerb* TVerbs::Add(const std::string& caption, std::initializer_list<int32_t> ids, int index)
{
    return Add(caption, -1, std::string(), ids, index);
}

TVerb* TVerbs::Add(const std::string& caption, TImageIndex imageIndex,
                   std::initializer_list<int32_t> ids, int index)
{
    return Add(caption, imageIndex, std::string(), ids, index);
}

TVerb* TVerbs::Add(const std::string& caption, TImageIndex imageIndex, const std::string& shortCut,
                   std::initializer_list<int32_t> ids, int index)
{
    // Made first, so that bad ids leave the list as it was.
    TVerb* verb = Insert(std::make_unique<TVerb>(this, ids), index);
    verb->SetCaption(caption);
    verb->SetImageIndex(imageIndex);
    verb->SetShortCut(TextToShortCut(shortCut));
    return verb;
}

TVerb* TVerbs::AddSubMenu(const std::string& caption, std::initializer_list<int32_t> ids, int index)
{
    return AddSubMenu(caption, -1, ids, index);
}

TVerb* TVerbs::AddSubMenu(const std::string& caption, TImageIndex imageIndex,
                          std::initializer_list<int32_t> ids, int index)
{
    // The mark alone makes no sub-verb list: until SubVerbs is called on the verb, HasSubVerbs is
    // false and both menu builders treat it as a plain command.
    TVerb* verb = Add(caption, imageIndex, ids, index);
    verb->SetSubMenu(true);
    return verb;
}

TVerb* TVerbs::AddSeparator(std::initializer_list<int32_t> ids, int index)
{
    // A separator passes the same id check as a command, so it needs a nonzero id too.
    return Add(TMenuItem::LineCaption, -1, ids, index);
}

TVerb* TVerbs::Find(int32_t id, int32_t id2, int32_t id3, int32_t id4, bool recursive) const
{
    for (const auto& verb : FVerbs)
        if (verb->Id() == id && verb->Id2() == id2 && verb->Id3() == id3 && verb->Id4() == id4)
            return verb.get();
    // HasSubVerbs is asked first because SubVerbs would make a missing list, and a verb with a
    // list, even an empty one, gets no click handler from PrepareMenu.
    if (recursive)
        for (const auto& verb : FVerbs)
            if (verb->HasSubVerbs())
                if (TVerb* found = verb->SubVerbs().Find(id, id2, id3, id4, true))
                    return found;
    return nullptr;
}

void TVerbs::PrepareMenu(TMenuItem* parentMenu, int insertIndex, const TNotifyEvent& clickHandler)
{
    if (!parentMenu)
        return;
    for (const auto& verb : FVerbs) {
        auto* item = new TVerbMenuItem(parentMenu);
        CopyIds(*verb, item->Ids);
        item->SetCaption(verb->Caption());
        item->SetChecked(verb->Checked());
        item->SetDefault(verb->Default());
        item->SetEnabled(verb->Enabled());
        item->SetRadioItem(verb->RadioItem());
        item->SetShortCut(verb->ShortCut());
        item->SetVisible(verb->Visible());
        item->SetImageIndex(verb->ImageIndex());
        if (!verb->HasSubVerbs())
            item->OnClick = clickHandler;
        parentMenu->Insert(insertIndex, item);
        ++insertIndex;
        if (verb->HasSubVerbs() && verb->SubVerbs().Count() > 0) {
            verb->SubVerbs().PrepareMenu(item, 0, clickHandler);
            if (item->Count() == 0) {
                delete item;
                --insertIndex;
            }
        }
    }
}

void TVerbs::PrepareBarMenu(TBarContainerItem* containerItem, const TNotifyEvent& clickHandler)
{
    if (!containerItem)
        return;
    // The old items are freed before new ones are made, since FillLinks gives the new ones the
    // same owner.
    containerItem->DestroyComponents();
    FillLinks(containerItem->ItemLinks(), *containerItem, clickHandler);
}

void TVerbs::FillLinks(TBarItemLinks& links, TBarContainerItem& owner,
                       const TNotifyEvent& clickHandler) const
{
    // Pairs BeginUpdate with EndUpdate on every way out, an exception included. Each nested list
    // gets its own pair, as the recursion enters here again.
    struct TUpdate {
        TBarItemLinks& Links;
        explicit TUpdate(TBarItemLinks& links) : Links(links) { Links.BeginUpdate(); }
        ~TUpdate() { Links.EndUpdate(); }
    } update(links);
    links.Clear();

    // A separator gives no item but a group line on the next link made. Several in a row give one
    // line, and one at the end of the list gives none.
    bool pendingGroup = false;
    for (const auto& verb : FVerbs) {
        if (!verb->Visible())
            continue;
        if (verb->Caption() == TMenuItem::LineCaption) {
            pendingGroup = true;
            continue;
        }
        TBarItem* item = nullptr;
        TBarSubItem* subItem = nullptr;
        if (verb->HasSubVerbs()) {
            subItem = new TBarSubItem(&owner);
            item = subItem;
        } else {
            auto* button = new TVerbBarButton(&owner);
            CopyIds(*verb, button->Ids);
            if (verb->Checked()) {
                button->SetButtonStyle(bsChecked);
                button->SetDown(true);
            }
            button->SetShortCut(verb->ShortCut());
            button->OnClick = clickHandler;
            item = button;
        }
        TBarItemLink* link = links.Add();
        link->SetItem(item);
        link->SetBeginGroup(pendingGroup);
        item->SetCaption(verb->Caption());
        item->SetEnabled(verb->Enabled());
        item->SetImageIndex(verb->ImageIndex());
        if (subItem) {
            // The container owns the items of every depth, so one DestroyComponents call reaches
            // them all. Filling comes before the count: a sub item whose verbs are all hidden ends
            // with no links.
            verb->SubVerbs().FillLinks(subItem->ItemLinks(), owner, clickHandler);
            if (subItem->ItemLinks().Count() == 0)
                delete subItem; // its link goes with it
        }
        pendingGroup = false;
    }
}

void AddVerbsUnit(TStartupList& list, TBarItemRegistry& registry)
{
    // The lambda holds registry by reference, so the registry must still exist when the lambda
    // runs.
    list.AddUnit("Verbs", [&registry] {
        registry.Register({"TVerbBarButton",
                           [](TBarComponent* owner) { return new TVerbBarButton(owner); },
                           bckButton, true});
    });
}

} // namespace ovl
