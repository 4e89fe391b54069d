/*
 * Loads Qt's own Russian texts into the application and marks the translator by its object name,
 * so that a repeated call finds it and stops. The translator is a child of the application, which
 * keeps it alive and frees it.
 */
#include "base/gui/QtTranslations.h"

#include "base/Log.h"
#include "platform/rtl/Startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ovl {

namespace {

/// The object name by which a second call finds the installed translator.
const char* const kTranslatorName = "QtRussianTexts";
const char* const SNoQtTranslation =
    "Русские тексты Qt (qtbase_ru.qm) не найдены в %s: стандартные кнопки и диалоги "
    "останутся английскими.";

} // namespace

bool InstallQtRussianTexts(QCoreApplication& app)
{
    if (app.findChild<QTranslator*>(kTranslatorName, Qt::FindDirectChildrenOnly))
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    translator->setObjectName(kTranslatorName);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), "qtbase", "_", folder)) {
        // Deleting it also takes its name from the application's children; otherwise the next call
        // would find it and report success without any texts.
        delete translator;
        WriteToLogFmt(SNoQtTranslation, {folder.toStdString()}, lpMain);
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void AddQtTranslationsUnit(TStartupList& list)
{
    list.AddUnit("QtTranslations", [] {
        if (QCoreApplication* app = QCoreApplication::instance())
            InstallQtRussianTexts(*app);
    });
}

} // namespace ovl
