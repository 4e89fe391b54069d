#pragma once
// A table of cities shown in a database grid on an offscreen form.

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dbgui/CustomDBGrid.h"
#include "platform/ui/DialogService.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

/// Records every data event a link hears (to show a grid's walks are silent).
class TCountingLink : public TDataLink {
public:
    int Events = 0;

protected:
    void ActiveChanged() override { ++Events; }
    void RecordChanged(TField*) override { ++Events; }
    void DataSetScrolled(int) override { ++Events; }
    void EditingChanged() override { ++Events; }
};

/// Cities (ID integer, Name, Region) in a grid of 400 × 200 pixels, shown.
struct TCityGrid {
    explicit TCityGrid(int count = 5, std::unique_ptr<TCustomDBGrid> grid = nullptr)
    {
        Ds.FieldDefs().Add("ID", ftInteger, 0, true);
        Ds.FieldDefs().Add("Name", ftString, 20);
        Ds.FieldDefs().Add("Region", ftString, 20);
        Ds.Open();
        for (int i = 1; i <= count; ++i) {
            Ds.Append();
            Ds.FieldByName("ID").SetAsInteger(i);
            Ds.FieldByName("Name").SetAsString("Город " + std::to_string(i));
            Ds.FieldByName("Region").SetAsString(i % 2 ? "Север" : "Юг");
            Ds.Post();
        }
        Ds.First();
        Source.SetDataSet(&Ds);
        Grid = grid ? std::move(grid) : std::make_unique<TCustomDBGrid>(&Form);
        Grid->setParent(&Form);
        Grid->setGeometry(0, 0, 400, 200);
        Form.resize(400, 200);
        Grid->SetDataSource(&Source);
        Form.show();
        // What a user sees once the form is painted.
        QImage image(Grid->size(), QImage::Format_RGB32);
        Grid->render(&image);
    }
    ~TCityGrid() { Grid.reset(); }

    int Id() const { return Ds.FieldByName("ID").AsInteger(); }
    /// Centre of a cell in the viewport.
    QPoint CellCentre(int col, int row) const { return Grid->CellRect(col, row).center(); }

    QWidget Form;
    TMemoryDataSet Ds;
    TDataSource Source;
    std::unique_ptr<TCustomDBGrid> Grid;
    TAnsweringDialogService* Dialogs = new TAnsweringDialogService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Dialogs)};
};

} // namespace ovl::test
