#pragma once
// A column of a database grid: the field it shows, its title, width, colours,
// alignment and how its cells are edited.

#include "platform/rtl/ControlTypes.h"
#include "platform/rtl/StringList.h"

#include <QColor>
#include <QFont>

#include <optional>
#include <string>

namespace ovl {

class TCustomDBGrid;
class TDBGridColumns;
class TField;

/// The button of a column's in-place editor: chosen by the field and the pick
/// list (automatic), always an ellipsis, or none.
enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

/// One column of a TCustomDBGrid, owned by the grid's TDBGridColumns. The
/// field is found by name in the grid's dataset while that is open; unset
/// properties follow the field and the grid.
class TDBGridColumn {
public:
    /// A column of `owner`, which takes it.
    explicit TDBGridColumn(TDBGridColumns& owner);
    virtual ~TDBGridColumn();
    TDBGridColumn(const TDBGridColumn&) = delete;
    TDBGridColumn& operator=(const TDBGridColumn&) = delete;

    /// The collection holding the column.
    TDBGridColumns& Collection() const { return FCollection; }
    /// The grid of the collection.
    TCustomDBGrid* Grid() const;
    /// Position in the collection.
    int Index() const;

    /// Name of the field shown ("" for a column without field).
    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& value);
    /// The field shown: the dataset's field of FieldName while the grid's
    /// dataset is open, else nullptr. Not owned.
    TField* Field() const;
    /// Binds the column to a field (and its name).
    void SetField(TField* value);
    /// Forgets the bound field; the next Field() finds it again by name.
    void ResetField() { FField = nullptr; }

    /// Title text: the one set, else the field's display name, else FieldName.
    std::string TitleCaption() const;
    void SetTitleCaption(const std::string& value);
    TAlignment TitleAlignment() const { return FTitleAlignment; }
    void SetTitleAlignment(TAlignment value);
    /// Title font (the grid's unless set).
    QFont TitleFont() const;
    void SetTitleFont(const QFont& value);
    /// Title background (the button face unless set).
    QColor TitleColor() const;
    void SetTitleColor(const QColor& value);

    /// Cell alignment: the one set, else the field's.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment value);
    /// Cell background (the grid's base colour unless set).
    QColor Color() const;
    void SetColor(const QColor& value);
    /// Cell font (the grid's unless set).
    QFont Font() const;
    void SetFont(const QFont& value);
    /// Width in pixels: the one set, else from the field's display width.
    int Width() const;
    void SetWidth(int value);
    /// Whether the width was set rather than derived.
    bool HasWidth() const { return FWidth.has_value(); }

    /// Cells may not be edited (the field's own read-only still counts).
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    TColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TColumnButtonStyle value);
    /// Lines the editor offers in a drop-down list; owned by the column.
    TStringList& PickList() { return FPickList; }
    const TStringList& PickList() const { return FPickList; }
    /// Lines of a drop-down list shown at once (default 7).
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int value) { FDropDownRows = value; }
    /// Expandable columns (of object fields) are not built here: always false.
    bool Expandable() const { return false; }

    /// Copies the properties of another column (not its place).
    virtual void Assign(const TDBGridColumn& source);

protected:
    /// Tells the grid that this column (or, with `all`, every column) changed.
    void Changed(bool all = false);

private:
    TDBGridColumns& FCollection;
    std::string FFieldName;
    mutable TField* FField = nullptr;
    std::optional<std::string> FTitleCaption;
    TAlignment FTitleAlignment = taLeftJustify;
    std::optional<QFont> FTitleFont;
    std::optional<QColor> FTitleColor;
    std::optional<TAlignment> FAlignment;
    std::optional<QColor> FColor;
    std::optional<QFont> FFont;
    std::optional<int> FWidth;
    bool FReadOnly = false;
    bool FVisible = true;
    TColumnButtonStyle FButtonStyle = cbsAuto;
    TStringList FPickList;
    int FDropDownRows = 7;
};

} // namespace ovl
