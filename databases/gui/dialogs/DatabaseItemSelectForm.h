#pragma once
// The choice of tables and procedures of a database: one tab per group of
// names, several names chosen at once.

#include "controls/HelpLink.h"
#include "databases/linked/DatabaseItems.h"

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QTabBar;
class QWidget;

namespace ovl {

/// The form "Выбор элементов базы данных" (356 × 224, at least 300 × 200).
class TDatabaseItemSelectForm : public QDialog {
public:
    explicit TDatabaseItemSelectForm(QWidget* parent = nullptr);

    QPushButton& ButtonOk() const { return *FButtonOk; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    QTabBar& TabControl() const { return *FTabControl; }
    QListWidget& ListView() const { return *FListView; }
    const THelpLink& HelpLink() const { return FHelpLink; }

    /// Puts a tab per group with names (empty ones get none), each group
    /// keeping its position in Groups as Index, and shows the first.
    /// False when no group has names.
    bool SetGroups(std::vector<TDatabaseItems> Groups);
    /// The group of the selected tab; nullptr when none.
    const TDatabaseItems* SelectedGroup() const;
    /// The captions of the selected names, in list order.
    std::vector<std::string> SelectedNames() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Fills the list with the names of the selected tab's group.
    void TabControlChange();
    /// OK is enabled exactly while a name is selected.
    void ListViewChange();
    /// A double click presses OK when it is enabled.
    void ListViewDblClick();

    QPushButton* FButtonOk;
    QPushButton* FButtonCancel;
    QWidget* FTabFrame;
    QTabBar* FTabControl;
    QListWidget* FListView;
    THelpLink FHelpLink;
    std::vector<TDatabaseItems> FGroups; ///< those with a tab, in tab order
};

/// Offers the groups in the dialog through the dialog service. On OK true,
/// GroupIndex the chosen tab's group position in Groups and List the
/// selected names (List cleared first); on cancel false with both untouched.
/// Raises Exception "В базе данных нет доступных элементов" when no group
/// has names. The names stay the caller's.
bool SelectDatabaseItems(std::vector<TDatabaseItems> Groups, int& GroupIndex,
                         std::vector<std::string>& List);

} // namespace ovl
