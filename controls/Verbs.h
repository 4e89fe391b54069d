#pragma once
// Verbs: menu commands as plain data with up to four integer ids. Code that
// offers commands fills a TVerbs list; the list then turns itself into menu
// items or bar items, each carrying its verb's ids, so that one click handler
// serves every item and tells the commands apart by the ids.

#include "base/MenuVerb.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Object.h"
#include "platform/ui/BarItems.h"
#include "platform/ui/MenuItems.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TBarItemRegistry;
class TStartupList;
class TVerbs;

/// The four ids of a verb: Id, Id2, Id3, Id4.
using TVerbIds = std::array<int32_t, 4>;

/// Raised for ids that cannot identify a verb; the list is left unchanged.
class EVerbError : public Exception {
public:
    using Exception::Exception;
};

/// One command. Invariant: at least one of the four ids is not zero.
class TVerb : public TObject {
public:
    /// A verb of parent (which it does not join; the Add operations insert it)
    /// with 1 to 4 ids, missing ones 0. Raises EVerbError for no ids, more than
    /// four, or all zero.
    TVerb(TVerbs* parent, std::initializer_list<int32_t> ids);
    /// Frees the sub-verb list and every verb in it.
    ~TVerb() override;
    TVerb(const TVerb&) = delete;
    TVerb& operator=(const TVerb&) = delete;

    /// Position in the parent list, -1 without parent.
    int Index() const;
    /// The sub-verb list, made empty on first request (owned by the verb).
    TVerbs& SubVerbs();
    /// Whether the sub-verb list was made (even when empty).
    bool HasSubVerbs() const { return FSubVerbs != nullptr; }
    /// The four ids: two verbs with all four equal are the same command.
    TVerbIds Ids() const { return {FId, FId2, FId3, FId4}; }
    /// The list that holds the verb, or null; not owned.
    TVerbs* Parent() const { return FParent; }
    /// The first id.
    int32_t Id() const { return FId; }
    /// The second id; 0 unless given.
    int32_t Id2() const { return FId2; }
    /// The third id; 0 unless given.
    int32_t Id3() const { return FId3; }
    /// The fourth id; 0 unless given.
    int32_t Id4() const { return FId4; }
    /// Menu text; "-" makes a separator.
    const std::string& Caption() const { return FCaption; }
    /// Sets the menu text.
    void SetCaption(std::string caption) { FCaption = std::move(caption); }
    /// Whether the item shows a check mark.
    bool Checked() const { return FChecked; }
    /// Sets the check mark.
    void SetChecked(bool value) { FChecked = value; }
    /// Whether the verb is the default (bold) item of a menu.
    bool Default() const { return FDefault; }
    /// Makes the verb the default item or not.
    void SetDefault(bool value) { FDefault = value; }
    /// Whether the item can be chosen.
    bool Enabled() const { return FEnabled; }
    /// Enables or disables the item.
    void SetEnabled(bool value) { FEnabled = value; }
    /// Whether the check mark is radio-style in menus.
    bool RadioItem() const { return FRadioItem; }
    /// Sets the radio-style check mark.
    void SetRadioItem(bool value) { FRadioItem = value; }
    /// The keyboard shortcut; 0 for none.
    TShortCut ShortCut() const { return FShortCut; }
    /// Sets the keyboard shortcut; 0 for none.
    void SetShortCut(TShortCut value) { FShortCut = value; }
    /// Whether the item is shown.
    bool Visible() const { return FVisible; }
    /// Shows or hides the item.
    void SetVisible(bool value) { FVisible = value; }
    /// Index into the image list of the menu or bar; -1 for none.
    TImageIndex ImageIndex() const { return FImageIndex; }
    /// Sets the image index; -1 for none.
    void SetImageIndex(TImageIndex value) { FImageIndex = value; }
    /// Whether the verb is marked as a sub-menu verb; nothing reads it.
    bool SubMenu() const { return FSubMenu; }
    /// Marks the verb as a sub-menu verb or not.
    void SetSubMenu(bool value) { FSubMenu = value; }

private:
    TVerbs* FParent;
    int32_t FId = 0;
    int32_t FId2 = 0;
    int32_t FId3 = 0;
    int32_t FId4 = 0;
    std::string FCaption;
    bool FChecked = false;
    bool FDefault = false;
    bool FEnabled = true;
    bool FRadioItem = false;
    TShortCut FShortCut = 0;
    bool FVisible = true;
    TImageIndex FImageIndex = -1;
    bool FSubMenu = true;
    std::unique_ptr<TVerbs> FSubVerbs;
};

/// A menu item made from a verb: it carries the verb's ids.
class TVerbMenuItem : public TMenuItem {
public:
    using TMenuItem::TMenuItem;
    TVerbIds Ids{};
};

/// A bar button made from a verb: it carries the verb's ids.
class TVerbBarButton : public TBarButton {
public:
    using TBarButton::TBarButton;
    std::string ClassName() const override { return "TVerbBarButton"; }
    TVerbIds Ids{};
};

/// An ordered list of verbs (menu order) that owns them.
class TVerbs : public TObject {
public:
    TVerbs() = default;
    ~TVerbs() override;
    TVerbs(const TVerbs&) = delete;
    TVerbs& operator=(const TVerbs&) = delete;

    int Count() const { return static_cast<int>(FVerbs.size()); }
    /// Verb index (0 .. Count() - 1).
    TVerb* Items(int index) const { return FVerbs.at(index).get(); }
    /// Frees every verb.
    void Clear() { FVerbs.clear(); }
    /// Position of verb, -1 when it is not in the list.
    int IndexOf(const TVerb* verb) const;

    /// A new verb inserted before index when 0 <= index < Count(), appended
    /// otherwise. Raises EVerbError for bad ids, the list unchanged.
    TVerb* Add(const std::string& caption, std::initializer_list<int32_t> ids, int index = -1);
    TVerb* Add(const std::string& caption, TImageIndex imageIndex,
               std::initializer_list<int32_t> ids, int index = -1);
    /// The shortcut text is read by TextToShortCut (0 for none or no key).
    TVerb* Add(const std::string& caption, TImageIndex imageIndex, const std::string& shortCut,
               std::initializer_list<int32_t> ids, int index = -1);
    /// A verb whose sub-verbs the caller fills.
    TVerb* AddSubMenu(const std::string& caption, std::initializer_list<int32_t> ids,
                      int index = -1);
    TVerb* AddSubMenu(const std::string& caption, TImageIndex imageIndex,
                      std::initializer_list<int32_t> ids, int index = -1);
    /// A separator ("-", no image).
    TVerb* AddSeparator(std::initializer_list<int32_t> ids, int index = -1);

    /// The first verb whose four ids are the arguments, or null; with recursive,
    /// the sub-verb lists are searched once no verb of this list matched.
    TVerb* Find(int32_t id, int32_t id2, int32_t id3, int32_t id4, bool recursive) const;

    /// Adds one TVerbMenuItem per verb to parentMenu, from insertIndex on (a
    /// null parentMenu does nothing). Verbs with a sub-verb list get no click
    /// handler and become sub-menus; a sub-menu left without items is freed.
    void PrepareMenu(TMenuItem* parentMenu, int insertIndex, const TNotifyEvent& clickHandler);
    /// Rebuilds the links of containerItem from the verbs (a null container
    /// does nothing): the items of an earlier build are freed, hidden verbs give
    /// no item, separators become group lines above the next shown item, verbs
    /// with sub-verbs become sub items (freed when left without links).
    void PrepareBarMenu(TBarContainerItem* containerItem, const TNotifyEvent& clickHandler);

private:
    TVerb* Insert(std::unique_ptr<TVerb> verb, int index);
    void FillLinks(TBarItemLinks& links, TBarContainerItem& owner,
                   const TNotifyEvent& clickHandler) const;

    std::vector<std::unique_ptr<TVerb>> FVerbs;
};

/// Registers the verb bar button with the bar item registry at start-up.
void AddVerbsUnit(TStartupList& list, TBarItemRegistry& registry);

} // namespace ovl
