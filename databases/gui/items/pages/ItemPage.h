#pragma once
// A page of the item dialog: it builds its controls, shows the edited
// item's settings in them and writes each change the user makes into the
// item. The settings a page alone shows it binds through a table; the
// ones it shares with another page go through TItemSettings, which has
// every page show them again.

#include "databases/gui/items/pages/ItemBinding.h"

#include <QWidget>

#include <vector>

class QPushButton;

namespace ovl {

class TBrowserItem;
class TItemSettings;

/// The base of the item dialog's pages.
class TItemPage : public QWidget {
public:
    /// A page editing the item of settings (not owned; it outlives the
    /// page), built inside parent (the dialog's page control), whose font
    /// its controls are sized by.
    TItemPage(TItemSettings& settings, QWidget* parent);

    /// Shows the item's settings; the page writes nothing back meanwhile.
    void Load();
    /// Shows again the settings the page shares with others, after one
    /// changed; the page writes nothing back meanwhile.
    void ShowShared();

protected:
    /// Shows the item's settings that no binding shows.
    virtual void LoadPage() {}
    /// Shows the shared settings the page has controls of.
    virtual void ShowSharedSettings() {}

    /// The edited item with its shared settings.
    TItemSettings& Settings() const { return FSettings; }
    /// The working copy of the item.
    TBrowserItem& Item() const;
    /// Adds settings the page loads and applies alone: each shows on Load
    /// and is written into the item when the user changes its control.
    void Bind(std::vector<TItemBinding> Bindings);
    /// Handler as a slot that runs it only for a change the user made.
    template <class F> auto Guarded(F Handler)
    {
        return [this, Handler](auto&&...) {
            if (!FFilling)
                Handler();
        };
    }
    /// Handler as Guarded makes it, followed by telling that the item changed.
    template <class F> auto Editing(F Handler)
    {
        return Guarded([this, Handler] {
            Handler();
            Edited();
        });
    }
    /// Tells that the page changed the item: the example shows it anew.
    void Edited() const;
    /// A button "Шрифт..." at the left of the page at height Y that lets
    /// the user choose the item's font (its colour and character set stay,
    /// Qt's dialog has neither).
    QPushButton* AddFontButton(int Y);

private:
    /// The font dialog on the item's font; false when it is cancelled.
    bool ChooseFont();

    TItemSettings& FSettings;
    std::vector<TItemBinding> FBindings;
    /// Set while the page fills its controls.
    bool FFilling = false;
};

} // namespace ovl
