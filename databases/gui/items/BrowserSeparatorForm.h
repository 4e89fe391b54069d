#pragma once
// The dialog of a separator item: the text that opens a group of rows and
// whether the separator shows in the record form and the grid.

#include <QDialog>

#include <memory>

class QCheckBox;
class QPushButton;

namespace ovl {

class TBrowserItem;
class THelpLink;
class TTextEdit;

/// The form "Свойства разделителя".
class TBrowserSeparatorForm : public QDialog {
public:
    explicit TBrowserSeparatorForm(QWidget* parent = nullptr);
    ~TBrowserSeparatorForm() override;

    /// The separator's text.
    TTextEdit& EditCaption() const { return *FEditCaption; }
    /// "Виден в диалоге/таблице".
    QCheckBox& CheckVisible() const { return *FCheckVisible; }
    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    /// The form's help topic.
    THelpLink& HelpLink() const { return *FHelpLink; }

    /// Shows Item's caption and visibility.
    void ShowItem(const TBrowserItem& Item);
    /// Makes Item a separator with the shown caption and visibility.
    void StoreItem(TBrowserItem& Item) const;

private:
    std::unique_ptr<THelpLink> FHelpLink;
    TTextEdit* FEditCaption;
    QCheckBox* FCheckVisible;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
};

/// Runs the separator dialog on Item through the dialog service: true after
/// OK with Item made a separator of the text and visibility chosen; false
/// (Item untouched) after cancel.
bool ShowSeparatorDialog(TBrowserItem& Item);

} // namespace ovl
