#pragma once
// The dialog of one conditional link of a link item: the condition over the
// master record's fields and the link frame, on a copy written back on OK.

#include "databases/browser/BrowserItemTypes.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QPushButton;

namespace ovl {

class TBrowserLinkFrame;
class TDatabaseInterface;
class TDatabaseInterfaces;
class TLinkedDatabase;
struct TDatasetLinkVariant;

/// The form "Условная связь".
class TBrowserItemConditionalLinkForm : public QDialog {
public:
    explicit TBrowserItemConditionalLinkForm(QWidget* parent = nullptr);
    ~TBrowserItemConditionalLinkForm() override;

    /// "&Условие связи по атрибутам:": an expression typed, or a master
    /// field picked from the list.
    QComboBox& ComboCondition() const { return *FComboCondition; }
    TBrowserLinkFrame& LinkFrame() const { return *FLinkFrame; }
    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }

private:
    QComboBox* FComboCondition;
    TBrowserLinkFrame* FLinkFrame;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
};

/// Runs the conditional-link dialog on Link through the dialog service: the
/// condition lists MasterFieldNames; the frame as ShowDefaultLinkDialog's.
/// True after OK with the frame applied to Link and the condition typed;
/// false (Link untouched) after cancel.
bool ShowConditionalLinkDialog(TDatasetLinkVariant& Link, TBrowserSubMode SubMode,
                               const std::vector<std::string>& MasterFieldNames,
                               TDatabaseInterfaces* Interfaces, TLinkedDatabase* CurrentDatabase,
                               TDatabaseInterface* CurrentInterface);

} // namespace ovl
