#pragma once
// The dialog of the default link of a link item: the link frame alone, on
// a copy of the link that is written back on OK.

#include "databases/browser/BrowserItemTypes.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace ovl {

class TBrowserLinkFrame;
class TDatabaseInterface;
class TDatabaseInterfaces;
class THelpLink;
class TLinkedDatabase;
struct TDatasetLinkVariant;

/// The form "Связь по умолчанию".
class TBrowserItemLinkForm : public QDialog {
public:
    explicit TBrowserItemLinkForm(QWidget* parent = nullptr);
    ~TBrowserItemLinkForm() override;

    TBrowserLinkFrame& LinkFrame() const { return *FLinkFrame; }
    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    /// The form's help topic.
    THelpLink& HelpLink() const { return *FHelpLink; }

private:
    std::unique_ptr<THelpLink> FHelpLink;
    TBrowserLinkFrame* FLinkFrame;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
};

/// Runs the default-link dialog on Link through the dialog service: the
/// frame offers the sources of Interfaces (not owned; may be nullptr), a
/// link without an interface or database meaning CurrentInterface and
/// CurrentDatabase (may be nullptr); the intermediate dataset only for
/// smManyToMany. True after OK with the frame applied to Link (its
/// condition untouched); false (Link untouched) after cancel.
bool ShowDefaultLinkDialog(TDatasetLinkVariant& Link, TBrowserSubMode SubMode,
                           TDatabaseInterface* CurrentInterface, TDatabaseInterfaces* Interfaces,
                           TLinkedDatabase* CurrentDatabase);

} // namespace ovl
