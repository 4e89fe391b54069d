/*
 * Resolves what one grid column shows. For the optional properties, a value set on the column
 * wins; otherwise the getter derives one from the bound field, the grid or the application on each
 * call, so nothing derived is stored. Changes go through Changed() to the owning collection, which
 * passes them to the grid. The field pointer is a cache filled on demand by name, and it stays
 * until SetFieldName(), SetField(), Assign() or ResetField() replaces it.
 */
#include "platform/dbgui/DBGridColumn.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dbgui/CustomDBGrid.h"
#include "platform/dbgui/DBGridColumns.h"
#include "platform/dbgui/DBGridDataLink.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

namespace ovl {

namespace {

/// Width of a column of `characters` average characters in `font`, as the
/// grids size a column to its field's display width.
int CharsWidth(const QFont& font, int characters)
{
    const QFontMetrics metrics(font);
    // If '0' is 7 pixels wide, 10 characters give 10 * 7 + 4 = 74 pixels.
    return characters * metrics.horizontalAdvance(QLatin1Char('0')) + 4;
}

} // namespace

TDBGridColumn::TDBGridColumn(TDBGridColumns& owner) : FCollection(owner) {}

TDBGridColumn::~TDBGridColumn() = default;

TCustomDBGrid* TDBGridColumn::Grid() const
{
    return FCollection.Grid();
}

int TDBGridColumn::Index() const
{
    // Searched on each call, so it stays right after a move or delete; it is -1 while the
    // collection is still making the column.
    return FCollection.IndexOf(this);
}

void TDBGridColumn::SetFieldName(const std::string& value)
{
    if (value == FFieldName)
        return;
    FFieldName = value;
    // The cached pointer belongs to the old name; clearing it makes the next Field() look up the
    // new one.
    FField = nullptr;
    Changed();
}

TField* TDBGridColumn::Field() const
{
    if (FField || FFieldName.empty() || !Grid())
        return FField;
    const TDataSet* ds = Grid()->DataLink().DataSet();
    // A lookup that finds nothing leaves nullptr, which is not remembered as a result: the next
    // call tries again.
    if (ds && ds->Active() && Grid()->DataLink().Active())
        FField = ds->FindField(FFieldName);
    return FField;
}

void TDBGridColumn::SetField(TField* value)
{
    FField = value;
    // The name is kept along with the pointer so that the field can be found again after
    // ResetField(); a null field clears both.
    FFieldName = value ? value->FieldName() : std::string();
    Changed();
}

std::string TDBGridColumn::TitleCaption() const
{
    // An empty caption that was set still counts as set and hides the field's display name.
    if (FTitleCaption)
        return *FTitleCaption;
    if (const TField* field = Field())
        return field->DisplayName();
    return FFieldName;
}

void TDBGridColumn::SetTitleCaption(const std::string& value)
{
    FTitleCaption = value;
    Changed();
}

void TDBGridColumn::SetTitleAlignment(TAlignment value)
{
    FTitleAlignment = value;
    Changed();
}

QFont TDBGridColumn::TitleFont() const
{
    if (FTitleFont)
        return *FTitleFont;
    return Grid() ? Grid()->font() : QApplication::font();
}

void TDBGridColumn::SetTitleFont(const QFont& value)
{
    FTitleFont = value;
    Changed();
}

QColor TDBGridColumn::TitleColor() const
{
    return FTitleColor ? *FTitleColor : QApplication::palette().color(QPalette::Button);
}

void TDBGridColumn::SetTitleColor(const QColor& value)
{
    FTitleColor = value;
    Changed();
}

TAlignment TDBGridColumn::Alignment() const
{
    if (FAlignment)
        return *FAlignment;
    if (const TField* field = Field())
        return field->Alignment();
    return taLeftJustify;
}

void TDBGridColumn::SetAlignment(TAlignment value)
{
    FAlignment = value;
    Changed();
}

QColor TDBGridColumn::Color() const
{
    if (FColor)
        return *FColor;
    return (Grid() ? Grid()->palette() : QApplication::palette()).color(QPalette::Base);
}

void TDBGridColumn::SetColor(const QColor& value)
{
    FColor = value;
    Changed();
}

QFont TDBGridColumn::Font() const
{
    if (FFont)
        return *FFont;
    return Grid() ? Grid()->font() : QApplication::font();
}

void TDBGridColumn::SetFont(const QFont& value)
{
    FFont = value;
    Changed();
}

int TDBGridColumn::Width() const
{
    if (FWidth)
        return *FWidth;
    const TField* field = Field();
    // Measured in the column's own font, so a larger font widens an unset column; without a field
    // it is sized for 10 characters.
    return CharsWidth(Font(), field ? field->DisplayWidth() : 10);
}

void TDBGridColumn::SetWidth(int value)
{
    // An unset width equals no number, so setting 74 on a column whose derived width is 74 still
    // stores it and fixes the width.
    if (FWidth == value)
        return;
    FWidth = value;
    Changed();
}

void TDBGridColumn::SetReadOnly(bool value)
{
    FReadOnly = value;
    Changed();
}

void TDBGridColumn::SetVisible(bool value)
{
    FVisible = value;
    Changed();
}

void TDBGridColumn::SetButtonStyle(TColumnButtonStyle value)
{
    FButtonStyle = value;
    Changed();
}

void TDBGridColumn::Assign(const TDBGridColumn& source)
{
    // Inside the bracket Changed() only marks the collection, so the grid hears of the copy once
    // the properties are all in place, or when an outer update ends.
    FCollection.BeginUpdate();
    FFieldName = source.FFieldName;
    // The source's pointer may belong to another grid's dataset, so the field is looked up here by
    // name.
    FField = nullptr;
    // Optional values are copied as they are: one unset in the source becomes unset here and
    // follows this column's own field and grid.
    FTitleCaption = source.FTitleCaption;
    FTitleAlignment = source.FTitleAlignment;
    FTitleFont = source.FTitleFont;
    FTitleColor = source.FTitleColor;
    FAlignment = source.FAlignment;
    FColor = source.FColor;
    FFont = source.FFont;
    FWidth = source.FWidth;
    FReadOnly = source.FReadOnly;
    FVisible = source.FVisible;
    FButtonStyle = source.FButtonStyle;
    FPickList.Assign(source.FPickList);
    FDropDownRows = source.FDropDownRows;
    Changed();
    FCollection.EndUpdate();
}

void TDBGridColumn::Changed(bool all)
{
    FCollection.Changed(all);
}

} // namespace ovl
