/*
 * Builds a small ready-made scene for grid tests: two in-memory tables, a form and a grid that is
 * already shown and painted once. The constructor fills the units first, then the goods whose Unit
 * values are unit codes, and binds only the goods to the grid. UnitSource is opened and filled but
 * left for a test to attach as a lookup. Tests then reach columns through Col and force drawing
 * through Paint.
 */
#pragma once
// Goods in an extended grid, with a table of units as the lookup source.

#include "databases/gui/grid/DBXGrid.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DialogService.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

namespace ovl::test {

/// Goods: ID, Name, Unit (a code of Units), Flag (text for check boxes),
/// Active (Boolean), Notes (memo). Units: CODE, NAME, SHORT.
struct TGoodsGrid {
    TGoodsGrid()
    {
        Units.FieldDefs().Add("CODE", ftInteger);
        Units.FieldDefs().Add("NAME", ftString, 20);
        Units.FieldDefs().Add("SHORT", ftString, 8);
        Units.Open();
        AddUnit(1, "Килограмм", "кг");
        // The empty short name makes AddUnit leave SHORT unset. Good 3 has unit 2, so one goods
        // row leads to a unit that has a name but no short name.
        AddUnit(2, "Штука", "");
        AddUnit(3, "Метр", "м");
        Units.First();
        UnitSource.SetDataSet(&Units);

        Goods.FieldDefs().Add("ID", ftInteger);
        Goods.FieldDefs().Add("Name", ftString, 30);
        Goods.FieldDefs().Add("Unit", ftInteger);
        Goods.FieldDefs().Add("Flag", ftString, 10);
        Goods.FieldDefs().Add("Active", ftBoolean);
        Goods.FieldDefs().Add("Notes", ftMemo);
        Goods.Open();
        AddGood(1, "Гвозди", 1, "yes", true, "12 штук");
        AddGood(2, "Доска", 3, "n", false, "");
        AddGood(3, "Молоток", 2, "maybe", true, "");
        Goods.First();
        Source.SetDataSet(&Goods);
        Grid = new TDBXGrid(&Form);
        Grid->setGeometry(0, 0, 600, 220);
        Form.resize(600, 220);
        Grid->SetDataSource(&Source);
        Form.show();
        // The image is dropped; the call is made so that the grid has gone through one drawing
        // pass before a test looks at it.
        Paint();
    }

    void AddUnit(int code, const std::string& name, const std::string& shortName)
    {
        Units.Append();
        Units.FieldByName("CODE").SetAsInteger(code);
        Units.FieldByName("NAME").SetAsString(name);
        if (!shortName.empty())
            Units.FieldByName("SHORT").SetAsString(shortName);
        Units.Post();
    }

    void AddGood(int id, const std::string& name, int unit, const std::string& flag, bool active,
                 const std::string& notes)
    {
        Goods.Append();
        Goods.FieldByName("ID").SetAsInteger(id);
        Goods.FieldByName("Name").SetAsString(name);
        Goods.FieldByName("Unit").SetAsInteger(unit);
        Goods.FieldByName("Flag").SetAsString(flag);
        Goods.FieldByName("Active").SetAsBoolean(active);
        // An empty text leaves the memo unassigned instead of storing "", so goods 2 and 3 have
        // untouched Notes.
        if (!notes.empty())
            Goods.FieldByName("Notes").SetAsString(notes);
        Goods.Post();
    }

    /// Paints the grid as the screen would.
    QImage Paint()
    {
        QImage image(Grid->size(), QImage::Format_RGB32);
        Grid->render(&image);
        return image;
    }

    // The field must have a column in the grid, because the result is dereferenced unchecked.
    TColumn& Col(const std::string& field) { return *Grid->ItemByField(Goods.FindField(field)); }

    QWidget Form;
    TMemoryDataSet Units;
    TDataSource UnitSource;
    TMemoryDataSet Goods;
    TDataSource Source;
    TDBXGrid* Grid;
    // Scope takes ownership of this object, and the plain pointer stays for access from tests. It
    // must be declared before Scope, since members are initialised in declaration order.
    TAnsweringDialogService* Dialogs = new TAnsweringDialogService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Dialogs)};
};

} // namespace ovl::test
