#include "configurator/gui/AppSetup.h"

#include "base/Log.h"
#include "base/gui/QtTranslations.h"

#include <QApplication>

namespace ovl {

bool SetUpConfiguratorApplication(QApplication& app)
{
    QApplication::setApplicationName("OstravelinModelConfig");
    // No display name: the window system would append it to every caption.
    // The log keeps the program's main events as well as its failures.
    ProcessLog().SetPrecision(lpMain);
    return InstallQtRussianTexts(app);
}

} // namespace ovl
