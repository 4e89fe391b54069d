// OstravelinModelConfig: the data model configurator of Ostravelin.

#include "base/gui/Cursors.h"
#include "base/gui/SystemColors.h"
#include "configurator/gui/AppSetup.h"
#include "configurator/gui/ConfigDataModule.h"
#include "configurator/gui/ConfiguratorDialogs.h"
#include "configurator/gui/MainForm.h"
#include "platform/rtl/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    using namespace ovl;
    QApplication app(argc, argv);
    SetUpConfiguratorApplication(app);

    TStartupList startup;
    AddCursorsUnit(startup, ScreenCursors());
    startup.Initialize();
    UsePaletteSystemColors();

    TConfigDataModule data;
    TMainForm form(data, ConfiguratorDialogs());
    form.show();
    const int result = app.exec();
    startup.Finalize();
    return result;
}
