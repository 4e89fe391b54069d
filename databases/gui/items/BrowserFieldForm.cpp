/*
 * Shows a list of names, all selected at first, and reports which of them are still selected when
 * the user accepts. ShowBrowserFieldDialog fills the form, runs it and copies the answer out as
 * flags, which match the names by index, so the list must keep the order it was given.
 */
#include "databases/gui/items/BrowserFieldForm.h"

#include "databases/gui/items/ItemFormTexts.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace ovl {

TBrowserFieldForm::TBrowserFieldForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(SFieldFormCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    setFixedSize(257, 305);

    FListBox = new QListWidget(this);
    FListBox->setGeometry(8, 24, 241, 240);
    FListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* Label = new QLabel(QString::fromUtf8(SFieldFormList), this);
    Label->move(8, 8);
    Label->adjustSize();
    Label->setBuddy(FListBox);
    // In this selection mode a plain click selects the clicked entry alone, so a double click
    // accepts with just that one.
    connect(FListBox, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    FButtonOK = new QPushButton(QString::fromUtf8(SFieldFormOK), this);
    FButtonOK->setGeometry(94, 272, 75, 25);
    FButtonOK->setDefault(true);
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    FButtonCancel = new QPushButton(QString::fromUtf8(SFieldFormCancel), this);
    FButtonCancel->setGeometry(174, 272, 75, 25);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    FListBox->setFocus();
}

TBrowserFieldForm::~TBrowserFieldForm() = default;

void TBrowserFieldForm::ShowNames(const std::vector<std::string>& Names)
{
    // Cleared first, so that a second call replaces the names and the flags still match the latest
    // list.
    FListBox->clear();
    for (const std::string& Name : Names)
        FListBox->addItem(ToQString(Name));
    FListBox->selectAll();
    // NoUpdate moves the keyboard position to the first entry without touching the selection; the
    // default would leave that entry alone selected. An empty list has no row to move to.
    if (FListBox->count() > 0)
        FListBox->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

std::vector<bool> TBrowserFieldForm::SelectedNames() const
{
    std::vector<bool> Selected;
    for (int I = 0; I < FListBox->count(); ++I)
        Selected.push_back(FListBox->item(I)->isSelected());
    return Selected;
}

bool ShowBrowserFieldDialog(const std::vector<std::string>& Names, std::vector<bool>& Selected)
{
    TBrowserFieldForm Form(QApplication::activeWindow());
    Form.ShowNames(Names);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    // Assigned only after OK, so the caller's flags survive a cancel.
    Selected = Form.SelectedNames();
    return true;
}

} // namespace ovl
