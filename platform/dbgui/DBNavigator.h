#pragma once
// The navigator: buttons that move, edit, post, cancel and refresh the
// records of a data source.

#include "platform/dataset/DataSource.h"
#include "platform/ui/ImageCatalogue.h"

#include <QWidget>

#include <array>
#include <string>

class QToolButton;

namespace ovl {

/// The navigator's buttons, in their order.
enum TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh,
};
inline constexpr int NavigateBtnCount = 10;
/// A set of navigator buttons (bit 1 << TNavigateBtn).
using TButtonSet = unsigned;
/// Every button.
inline constexpr TButtonSet AllNavigateButtons = (1u << NavigateBtnCount) - 1;

/// A row of tool buttons acting on a data source's dataset; each is enabled
/// when its action applies to the dataset's state and position.
class TDBNavigator : public QWidget {
public:
    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    TDataSource* DataSource() const { return FLink.DataSource(); }
    /// The source whose dataset the buttons act on (nullptr: none). Not owned.
    void SetDataSource(TDataSource* value);
    TButtonSet VisibleButtons() const { return FVisible; }
    void SetVisibleButtons(TButtonSet value);
    /// Number of visible buttons.
    int VisibleCount() const;
    /// The hint of a button (its tool tip).
    std::string Hint(TNavigateBtn button) const;
    void SetHint(TNavigateBtn button, const std::string& value);
    /// Delete asks the user first (default true).
    bool ConfirmDelete() const { return FConfirmDelete; }
    void SetConfirmDelete(bool value) { FConfirmDelete = value; }
    /// The button widget (for tests and layouts).
    QToolButton* Button(TNavigateBtn button) const { return FButtons[size_t(button)]; }
    /// Runs a button's action as a click does.
    void BtnClick(TNavigateBtn button);
    /// Enables the buttons from the dataset's state.
    void UpdateButtons();

private:
    class TNavigatorLink : public TDataLink {
    public:
        explicit TNavigatorLink(TDBNavigator& owner) : FOwner(owner) {}

    protected:
        void ActiveChanged() override { FOwner.UpdateButtons(); }
        void EditingChanged() override { FOwner.UpdateButtons(); }
        void DataSetChanged() override { FOwner.UpdateButtons(); }
        void DataSetScrolled(int) override { FOwner.UpdateButtons(); }

    private:
        TDBNavigator& FOwner;
    };

    TNavigatorLink FLink{*this};
    TImageCatalogue FImages;
    std::array<QToolButton*, NavigateBtnCount> FButtons{};
    TButtonSet FVisible = AllNavigateButtons;
    bool FConfirmDelete = true;
};

} // namespace ovl
