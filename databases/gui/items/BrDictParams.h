#pragma once
// The lookup-parameters dialog: which field of the browsed record feeds
// each input parameter of a query or stored-procedure lookup dataset.

#include <QDialog>

#include <string>
#include <vector>

class QPushButton;

namespace ovl {

class TBrowserItem;
class TPropertyTree;
class TPropertyTextCombo;

/// The form "Параметры справочника \"%s\"": a heading per input parameter
/// with the row "Значение из поля".
class TBrDictParams : public QDialog {
public:
    explicit TBrDictParams(QWidget* parent = nullptr);
    ~TBrDictParams() override;

    /// The rows.
    TPropertyTree& PropList() const { return *FPropList; }
    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }

    /// Adds the heading of parameter Name with its field row over
    /// FieldNames, showing Value.
    void AddParameter(const std::string& Name, const std::string& Value,
                      const std::vector<std::string>& FieldNames);
    /// The field rows, in the order they were added (owned by PropList).
    const std::vector<TPropertyTextCombo*>& ValueRows() const { return FValueRows; }
    /// The field rows' texts, in the order they were added.
    std::vector<std::string> Values() const;

private:
    TPropertyTree* FPropList;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
    std::vector<TPropertyTextCombo*> FValueRows;
};

/// Maps the input parameters of Item's lookup dataset (a BDE query or
/// stored procedure of the database of Item's browser's linked dataset) to
/// fields of that linked dataset. After OK the item's lookup parameters are
/// the chosen names by position, ";"-joined with empty positions kept
/// (";B": nothing for the first, B for the second); true. False, the item
/// untouched, after cancel, or when the item's browser shows no linked
/// dataset or the lookup dataset has no such parameters.
bool ShowLookupParamsDialog(TBrowserItem& Item);

/// Names by position, joined with ";": empty positions kept, empty ones at
/// the end dropped.
std::string JoinLookupParams(const std::vector<std::string>& Names);

} // namespace ovl
