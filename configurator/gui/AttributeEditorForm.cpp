#include "configurator/gui/AttributeEditorForm.h"

#include "configurator/core/DataType.h"
#include "configurator/gui/FormFont.h"
#include "controls/TextEdit.h"
#include "controls/TreeSelectors.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ovl {

namespace {

const char* const SBoundTwice =
    "Записывать FAttribute в TAttributeEditor можно только один раз, и он уже был использован";

QString Q(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TAttributeEditorForm::TAttributeEditorForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowTitleHint, false);
    SetConfiguratorFont(*this);
    resize(562, 315);

    FLogicalName = new TTextEdit(this);
    FPhysicalName = new TTextEdit(this);
    FDataType = new TComboSelector(this);
    for (const char* item : {"целое число", "число с плавающей точкой", "строка"})
        FDataType->Items().Add(item);
    FIsNotNullable = new QCheckBox(Q("Является обязательным"), this);
    FOK = new QPushButton(Q("OK"), this);
    FOK->setDefault(true);
    FCancel = new QPushButton(Q("Отмена"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Q("Наименование:"), this), 0, 0);
    grid->addWidget(FLogicalName, 0, 1);
    grid->addWidget(new QLabel(Q("Служебное наименование:"), this), 1, 0);
    grid->addWidget(FPhysicalName, 1, 1);
    grid->addWidget(new QLabel(Q("Тип данных:"), this), 2, 0);
    grid->addWidget(FDataType, 2, 1);
    grid->addWidget(FIsNotNullable, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(FOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TAttributeEditorForm::~TAttributeEditorForm() = default;

void TAttributeEditorForm::SetAttribute(TAttribute* value)
{
    if (FAttribute)
        throw Exception(SBoundTwice);
    FAttribute = value;
    FLogicalName->SetText(value->LogicalName());
    FPhysicalName->SetText(value->PhysicalName());
    FIsNotNullable->setChecked(!value->IsNullable());
}

void TAttributeEditorForm::btnOKClick()
{
    if (FAttribute) {
        FAttribute->SetLogicalName(FLogicalName->Text());
        FAttribute->SetPhysicalName(FPhysicalName->Text());
        FAttribute->SetDataTypeID(FDataType->ItemIndex());
        FAttribute->SetIsNullable(!FIsNotNullable->isChecked());
    }
    accept();
}

} // namespace ovl
