/*
 * Builds the closing button row shared by the raster parameter forms and ties it to the dialog's
 * accept and reject.
 */
#include "raster/forms/RasterFormButtons.h"

#include "platform/qt/QtString.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace ovl {

void AddRasterFormButtons(QDialog& form, QBoxLayout& layout)
{
    auto* row = new QHBoxLayout;
    // The stretch before the buttons takes the spare width, which pushes them to the right edge.
    row->addStretch();
    auto* ok = new QPushButton(ToQString(SRasterFormOk), &form);
    ok->setObjectName("ButtonOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton(ToQString(SRasterFormCancel), &form);
    cancel->setObjectName("ButtonCancel");
    row->addWidget(ok);
    row->addWidget(cancel);
    // The row has no parent until here; layout takes it over.
    layout.addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
}

} // namespace ovl
