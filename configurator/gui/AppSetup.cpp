#include "configurator/gui/AppSetup.h"

#include "base/Log.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ovl {

bool SetUpConfiguratorApplication(QApplication& app)
{
    QApplication::setApplicationName("OstravelinModelConfig");
    // No display name: the window system would append it to every caption.
    // The log keeps the program's main events as well as its failures.
    ProcessLog().SetPrecision(lpMain);
    // The program speaks Russian whatever the machine's locale.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

} // namespace ovl
