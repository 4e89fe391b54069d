/*
 * Builds a modal window that shows what a raster says about itself, as text that can be read and
 * selected but not edited. The constructor asks GeneralPage and LevelsPage for one finished page
 * each and puts them into a tab widget. Both read the raster while building and keep only the
 * resulting strings, so later changes to the raster do not show in an open window. The pages are
 * made without a parent and get their owner when they are added as tabs.
 */
#include "raster/forms/RasterInformationForm.h"

#include "base/values/ByteFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "raster/Raster.h"
#include "raster/RasterInformation.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ovl {

namespace {

/// A row of a form: the label and a selectable text, or the placeholder
/// when the text is empty.
void AddRow(QFormLayout& form, const char* label, const std::string& text, const char* none)
{
    // An empty text with an empty placeholder leaves the value blank, which is what callers
    // passing "" for none get.
    auto* value = new QLabel(QString::fromStdString(text.empty() ? none : text));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form.addRow(QString::fromUtf8(label), value);
}

QWidget* GeneralPage(const TRaster& raster)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* general = new QGroupBox(QStringLiteral("Общая информация"));
    auto* generalRows = new QFormLayout(general);
    // A path may be longer than the window: a line shows it whole on demand.
    auto* file = new QLineEdit(QString::fromStdString(
        raster.FileName().empty() ? std::string("(файл не задан)") : raster.FileName()));
    file->setReadOnly(true);
    // A line edit filled with text has its cursor at the end and would show the tail of a long
    // path; moving it to 0 shows the beginning.
    file->setCursorPosition(0);
    generalRows->addRow(QStringLiteral("Имя файла:"), file);
    // A size of zero or less is passed on as an empty text, so AddRow shows the placeholder
    // instead of a zero size.
    AddRow(*generalRows, "Размер файла:",
           raster.FileSize() > 0 ? FormatByteSize(1, raster.FileSize(), FormatSettingsInvariant())
                                 : "",
           "(не известен)");
    AddRow(*generalRows, "Формат растра:", RasterFormatName(raster.FileFormat()), "");
    AddRow(*generalRows,
           "Размеры:", std::to_string(raster.Width()) + " x " + std::to_string(raster.Height()),
           "");
    AddRow(*generalRows, "Битовая глубина:", RasterDepthText(raster.Kind()), "");
    layout->addWidget(general);

    auto* description = new QGroupBox(QStringLiteral("Описание документа"));
    auto* descriptionRows = new QFormLayout(description);
    AddRow(*descriptionRows, "Название:", raster.Title(), "(не задано)");
    AddRow(*descriptionRows, "Категория:", raster.Subject(), "(не задана)");
    AddRow(*descriptionRows, "Автор/создатель:", raster.Author(), "(не задан)");
    AddRow(*descriptionRows, "Авторское право:", raster.Copyright(), "(не задано)");
    layout->addWidget(description);
    // Keeps both groups at the top when the page is taller than they need.
    layout->addStretch();
    return page;
}

QWidget* LevelsPage(const TRaster& raster)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Структура слоёв"));
    auto* groupLayout = new QVBoxLayout(group);
    // The text is built once, here; a read-only edit is used because it scrolls when there are
    // more lines than fit.
    auto* memo = new QPlainTextEdit(QString::fromStdString(RasterLevelsText(raster)));
    memo->setReadOnly(true);
    memo->setObjectName(QStringLiteral("LevelsMemo"));
    groupLayout->addWidget(memo);
    layout->addWidget(group);
    return page;
}

} // namespace

TRasterInformationForm::TRasterInformationForm(const TRaster& raster, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Информация о растре"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget;
    pages->addTab(GeneralPage(raster), QStringLiteral("Общая"));
    pages->addTab(LevelsPage(raster), QStringLiteral("Слои"));
    layout->addWidget(pages);
    auto* buttons = new QDialogButtonBox;
    // The accept role makes a click raise the box's accepted signal, which is connected to
    // accept() below.
    QPushButton* close =
        buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(420, 380);
}

} // namespace ovl
