/*
 * Hands a request to edit a browser item, an item list or a calculated field to the dialog
 * registered for it. Each Show method passes its stored std::function and a display name through
 * Registered, which either gives the function back or throws, then calls it with the arguments
 * unchanged and returns its answer. Nothing here catches what a dialog throws.
 */
#include "databases/browser/BrowserItemDialogs.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

// These names fill the %s of SNoBrowserItemDialog, so they are text for the user; the name of the
// field-choice dialog comes from the header.
const char* const SItemDialogName = "Свойства элемента браузера";
const char* const SSeparatorDialogName = "Свойства разделителя";
const char* const SItemLinksDialogName = "Связи по условиям";
const char* const SItemsDialogName = "Элементы браузера";
const char* const SCalcFieldDialogName = "Вычисляемое поле";

/// The dialog, or the refusal naming it.
template <class TDialog> const TDialog& Registered(const TDialog& Dialog, const char* Name)
{
    // An empty std::function tests as false. Without this test the call would raise
    // std::bad_function_call, which does not say which dialog is missing.
    if (!Dialog)
        throw Exception(Format(SNoBrowserItemDialog, Name));
    // The reference leads to the caller's own member, so the function is not copied; it must not
    // be kept longer than the TBrowserItemDialogs that holds it.
    return Dialog;
}

} // namespace

bool TBrowserItemDialogs::ShowItemDialog(TBrowserItem& Item, TDataSource* DataSource,
                                         TLinkedDataset* LinkedDataset,
                                         TDatabaseInterfaces* Interfaces) const
{
    return Registered(FItemDialog, SItemDialogName)(Item, DataSource, LinkedDataset, Interfaces);
}

bool TBrowserItemDialogs::ShowSeparatorDialog(TBrowserItem& Item) const
{
    return Registered(FSeparatorDialog, SSeparatorDialogName)(Item);
}

bool TBrowserItemDialogs::ShowItemLinksDialog(TBrowserItem& Item, TBrowserSubMode SubMode,
                                              const std::vector<std::string>& MasterFieldNames,
                                              TDatabaseInterfaces* Interfaces,
                                              TLinkedDatabase& Database,
                                              TDatabaseInterface& DatabaseInterface) const
{
    return Registered(FItemLinksDialog, SItemLinksDialogName)(
        Item, SubMode, MasterFieldNames, Interfaces, Database, DatabaseInterface);
}

bool TBrowserItemDialogs::ShowItemsDialog(const std::string& DatasetName, TBrowserItems& Items,
                                          TDataSet* EtalonDataset, TDatabaseInterfaces* Interfaces,
                                          TLinkedDataset* LinkedDataset) const
{
    return Registered(FItemsDialog, SItemsDialogName)(DatasetName, Items, EtalonDataset, Interfaces,
                                                      LinkedDataset);
}

bool TBrowserItemDialogs::ShowCalcFieldDialog(TCalcField& Field) const
{
    return Registered(FCalcFieldDialog, SCalcFieldDialogName)(Field);
}

bool TBrowserItemDialogs::ShowFieldChoiceDialog(const std::vector<std::string>& Names,
                                                std::vector<bool>& Selected) const
{
    return Registered(FFieldChoiceDialog, SFieldChoiceDialogName)(Names, Selected);
}

} // namespace ovl
