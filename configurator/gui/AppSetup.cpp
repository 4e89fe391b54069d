#include "configurator/gui/AppSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ovl {

bool SetUpConfiguratorApplication(QApplication& app)
{
    QApplication::setApplicationName("OstravelinModelConfig");
    QApplication::setApplicationDisplayName(QString::fromUtf8(SConfiguratorTitle));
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
