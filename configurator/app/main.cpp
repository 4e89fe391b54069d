// OstravelinModelConfig: the data model configurator of Ostravelin.

#include "base/gui/Cursors.h"
#include "base/gui/SystemColors.h"
#include "configurator/gui/AppSetup.h"
#include "configurator/gui/ConfigDataModule.h"
#include "configurator/gui/ConfiguratorDialogs.h"
#include "configurator/gui/MainForm.h"
#include "controls/ControlsStartup.h"
#include "controls/inspector/PropertyIdTable.h"
#include "platform/rtl/Startup.h"
#include "platform/ui/BarManager.h"

#include <QApplication>

int main(int argc, char** argv)
{
    using namespace ovl;
    QApplication app(argc, argv);
    SetUpConfiguratorApplication(app);

    TBarItemRegistry barItems;
    TPropertyIdTable propertyIds;
    TStartupList startup;
    AddCursorsUnit(startup, ScreenCursors());
    AddControlsUnits(startup, barItems, ScreenCursors(), propertyIds);
    startup.Initialize();
    UsePaletteSystemColors();

    TConfigDataModule data;
    TMainForm form(data, ConfiguratorDialogs());
    form.show();
    const int result = app.exec();
    startup.Finalize();
    return result;
}
