#pragma once
// The extended grid's in-place editor: its style follows the current column
// (lookup list, pick list, ellipsis or plain) and its lists write the stored
// value or the key.

#include "databases/gui/grid/PopupListbox.h"
#include "platform/dataset/DataSource.h"
#include "platform/dbgui/InplaceEdit.h"

#include <memory>

namespace ovl {

class TCustomDBXGrid;
class TDBLookupListBox;
class TColumn;

/// The editor of TCustomDBXGrid. The lists are made on first need and owned.
class TDBXGridInplaceEdit : public TInplaceEdit {
public:
    explicit TDBXGridInplaceEdit(TCustomDBXGrid& grid);
    ~TDBXGridInplaceEdit() override;

    void UpdateContents() override;
    bool ListVisible() const override { return FListVisible; }
    void DropDown() override;
    void CloseUp(bool accept) override;

    /// The lookup list (nullptr before the first data-list drop-down).
    TDBLookupListBox* DataList() const { return FDataList; }
    /// The pick list (nullptr before the first pick-list drop-down).
    TPopupListbox* PickList() const { return FPickList.get(); }

protected:
    bool EditorKey(QKeyEvent& event) override;

private:
    TColumn* CurrentColumn() const;
    TEditStyle StyleFor(const TColumn& column) const;
    void DropDataList(TColumn& column);
    void DropPickList(TColumn& column);
    void AcceptDataList(TColumn& column);
    void AcceptPickList(TColumn& column);
    /// The popup of the data list (nullptr before first use).
    TPopupWindow* DataPopup() const { return FDataPopup.get(); }

    TCustomDBXGrid& FXGrid;
    std::unique_ptr<TPopupWindow> FDataPopup;
    TDBLookupListBox* FDataList = nullptr;
    std::unique_ptr<TPopupListbox> FPickList;
    QWidget* FActiveList = nullptr;
    TDataSource FLookupSource;
    bool FListVisible = false;
};

} // namespace ovl
