#include "configurator/gui/FormFont.h"

#include "platform/gdi/FontMapping.h"

#include <QFont>
#include <QWidget>

namespace ovl {

void SetConfiguratorFont(QWidget& form, const char* face)
{
    QFont font(QString::fromStdString(SubstituteFaceName(face)));
    font.setPixelSize(11);
    form.setFont(font);
}

} // namespace ovl
