/*
 * Edits one conditional link: a condition in an editable combo box and the link's other settings
 * in a link frame. ShowConditionalLinkDialog loads both from Link, runs the form, and writes both
 * back only after OK, so until then the caller's Link keeps its values.
 */
#include "databases/gui/items/BrowserItemConditionalLinkForm.h"

#include "databases/browser/DatasetLinkVariant.h"
#include "databases/gui/items/BrowserLinkFrame.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ovl {

TBrowserItemConditionalLinkForm::TBrowserItemConditionalLinkForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(SConditionalLinkCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    setFixedSize(396, 345);

    FComboCondition = new QComboBox(this);
    FComboCondition->setEditable(true);
    // A field picked from the list is placed as it is; nothing is added to
    // the list by typing.
    FComboCondition->setInsertPolicy(QComboBox::NoInsert);
    FComboCondition->setGeometry(8, 24, 380, 21);
    auto* Label = new QLabel(QString::fromUtf8(SConditionLabel), this);
    Label->move(8, 8);
    Label->adjustSize();
    Label->setBuddy(FComboCondition);

    // The frame has the 260 pixels between its top at 52 and the buttons at 312.
    FLinkFrame = new TBrowserLinkFrame(this);
    FLinkFrame->move(8, 52);

    FButtonOK = new QPushButton(QString::fromUtf8(SConditionalLinkOK), this);
    FButtonOK->setGeometry(233, 312, 75, 25);
    FButtonOK->setDefault(true);
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    FButtonCancel = new QPushButton(QString::fromUtf8(SConditionalLinkCancel), this);
    FButtonCancel->setGeometry(313, 312, 75, 25);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    FComboCondition->setFocus();
}

TBrowserItemConditionalLinkForm::~TBrowserItemConditionalLinkForm() = default;

bool ShowConditionalLinkDialog(TDatasetLinkVariant& Link, TBrowserSubMode SubMode,
                               const std::vector<std::string>& MasterFieldNames,
                               TDatabaseInterfaces* Interfaces, TLinkedDatabase* CurrentDatabase,
                               TDatabaseInterface* CurrentInterface)
{
    TBrowserItemConditionalLinkForm Form(QApplication::activeWindow());
    QComboBox& Condition = Form.ComboCondition();
    for (const std::string& Name : MasterFieldNames)
        Condition.addItem(ToQString(Name));
    // Set after the names are added: the first item added to an empty combo box becomes current
    // and puts its own text in the edit, which would otherwise stand in place of the link's
    // condition.
    Condition.setEditText(ToQString(Link.Condition));
    TBrowserLinkFrame& Frame = Form.LinkFrame();
    Frame.Setup(Link, CurrentInterface, CurrentDatabase, Interfaces);
    Frame.CheckSubMode(SubMode);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    // The frame writes its own settings; the condition belongs to the form's combo box, so it is
    // stored separately on the next line.
    Frame.Apply(Link);
    // For an editable combo box this is the text in the edit, so a typed expression and a picked
    // field are read alike.
    Link.Condition = FromQString(Condition.currentText());
    return true;
}

} // namespace ovl
