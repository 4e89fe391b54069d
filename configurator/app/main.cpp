// OstravelinModelConfig: the data model configurator of Ostravelin.

#include "base/gui/SystemColors.h"
#include "configurator/gui/AppSetup.h"
#include "configurator/gui/ConfigDataModule.h"
#include "configurator/gui/ConfiguratorDialogs.h"
#include "configurator/gui/MainForm.h"
#include "platform/rtl/ProgramUnits.h"

#include <QApplication>

// Sets up the application object first, then initializes the registered program units before the
// data module and main form are built, and finalizes them once the event loop has ended, returning
// that loop's result as the exit code.
int main(int argc, char** argv)
{
    using namespace ovl;
    QApplication app(argc, argv);
    SetUpConfiguratorApplication(app);

    TProgramUnits program;
    RegisterLinkedUnits(program);
    program.Initialize();
    UsePaletteSystemColors();

    TConfigDataModule data;
    TMainForm form(data, ConfiguratorDialogs());
    form.show();
    const int result = app.exec();
    program.Finalize();
    return result;
}
