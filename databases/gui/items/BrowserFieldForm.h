#pragma once
// The field choice of a browser's "add fields": the fields no item shows
// yet, every one selected, of which the user keeps those to add.

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace ovl {

/// The form "Выбор полей".
class TBrowserFieldForm : public QDialog {
public:
    explicit TBrowserFieldForm(QWidget* parent = nullptr);
    ~TBrowserFieldForm() override;

    /// "Доступные поля:", a list of several choices; a double click on an
    /// entry closes the form with OK.
    QListWidget& ListBox() const { return *FListBox; }
    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }

    /// Lists Names, every entry selected.
    void ShowNames(const std::vector<std::string>& Names);
    /// Whether each listed entry is selected, in the list's order.
    std::vector<bool> SelectedNames() const;

private:
    QListWidget* FListBox;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
};

/// Runs the field choice through the dialog service: Names offered, every
/// one selected. False after cancel (Selected untouched); after OK true with
/// Selected (as long as Names) telling the entries chosen.
bool ShowBrowserFieldDialog(const std::vector<std::string>& Names, std::vector<bool>& Selected);

} // namespace ovl
