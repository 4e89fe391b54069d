#include "configurator/gui/FormFont.h"

#include "platform/gdi/FontMapping.h"

#include <QFont>
#include <QWidget>

namespace ovl {

void SetConfiguratorFont(QWidget& form)
{
    QFont font(QString::fromStdString(SubstituteFaceName("Tahoma")));
    font.setPixelSize(11);
    form.setFont(font);
}

} // namespace ovl
