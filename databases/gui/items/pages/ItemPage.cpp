/*
 * Carries values both ways between the edited item and a page's controls. Load runs the bindings
 * and then LoadPage with FFilling set; slots made by Guarded or Editing check that flag, so a
 * control filled by the program writes nothing back. A user's change runs the binding's Apply and
 * then Edited, which passes the news on to TItemSettings.
 */
#include "databases/gui/items/pages/ItemPage.h"

#include "databases/browser/BrowserItem.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemSettings.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/ValueScope.h"
#include "platform/ui/DialogService.h"

#include <QFontDialog>
#include <QPushButton>

#include <cstdint>

namespace ovl {

TItemPage::TItemPage(TItemSettings& settings, QWidget* parent)
    : QWidget(parent), FSettings(settings)
{
}

TBrowserItem& TItemPage::Item() const
{
    return FSettings.Item();
}

void TItemPage::Load()
{
    TValueScope<bool> Filling(FFilling, true);
    for (const TItemBinding& Binding : FBindings)
        Binding.Load(Item());
    LoadPage();
}

void TItemPage::ShowShared()
{
    TValueScope<bool> Filling(FFilling, true);
    ShowSharedSettings();
}

void TItemPage::Bind(std::vector<TItemBinding> Bindings)
{
    for (TItemBinding& Binding : Bindings) {
        // The slot keeps an index and not a reference, because a later push_back may move the
        // bindings to new storage. Indexes go on from earlier Bind calls and hold as long as no
        // binding is removed.
        const std::size_t Index = FBindings.size();
        FBindings.push_back(std::move(Binding));
        FBindings[Index].Watch(Editing([this, Index] { FBindings[Index].Apply(Item()); }));
    }
}

void TItemPage::Edited() const
{
    FSettings.Edited();
}

QPushButton* TItemPage::AddFontButton(int Y)
{
    QPushButton* Button = ItemButton(this, SItemFont, ItemLeft, Y, 90);
    // Guarded rather than Editing, so that a cancelled dialog reports no change.
    connect(Button, &QPushButton::clicked, this, Guarded([this] {
                if (ChooseFont())
                    Edited();
            }));
    return Button;
}

bool TItemPage::ChooseFont()
{
    TBrowserItem& C = Item();
    QFont Start(ToQString(C.FontName().empty() ? SubstituteFaceName("Tahoma")
                                               : SubstituteFaceName(C.FontName())));
    // Qt refuses a point size of zero or less, so such an item starts from the default size.
    if (C.FontSize() > 0)
        Start.setPointSize(C.FontSize());
    Start.setBold((C.FontStyle() & fsBold) != 0);
    Start.setItalic((C.FontStyle() & fsItalic) != 0);
    Start.setUnderline((C.FontStyle() & fsUnderline) != 0);
    Start.setStrikeOut((C.FontStyle() & fsStrikeOut) != 0);
    QFontDialog Dialog(Start, window());
    if (DialogService().ExecDialog(Dialog) != mrOk)
        return false;
    const QFont Chosen = Dialog.selectedFont();
    C.SetFontName(FromQString(Chosen.family()));
    // pointSize is -1 for a font sized in pixels; the item then keeps its size.
    if (Chosen.pointSize() > 0)
        C.SetFontSize(Chosen.pointSize());
    // Built from zero, so a style switched off in the dialog is cleared in the item too.
    std::uint8_t Style = 0;
    if (Chosen.bold())
        Style |= fsBold;
    if (Chosen.italic())
        Style |= fsItalic;
    if (Chosen.underline())
        Style |= fsUnderline;
    if (Chosen.strikeOut())
        Style |= fsStrikeOut;
    C.SetFontStyle(Style);
    return true;
}

} // namespace ovl
