/*
 * Supplies the main window with its real dialogs as a set of callbacks, so that the window itself
 * does not construct them.
 */
#include "configurator/gui/ConfiguratorDialogs.h"

#include "configurator/core/DataType.h"
#include "configurator/gui/ConfigDataModule.h"
#include "configurator/gui/DBConMgrForm.h"
#include "configurator/gui/DataTypeEditorForm.h"
#include "platform/ui/DialogService.h"

namespace ovl {

TMainFormDialogs ConfiguratorDialogs()
{
    TMainFormDialogs dialogs;
    dialogs.ChooseConnection = [](const std::string& baseKey, QWidget* parent) {
        return ChooseDBConnection(baseKey, parent);
    };
    dialogs.EditDataType =
        [](TDataType& type, TConfigDataModule& data,
           const std::function<void(const TPostCheck&, const TLockSteps&)>& post) {
            // The editor works on the caller's type through a pointer and lives only for this
            // call; posting goes through the caller's function, and only OK answers true.
            TDataTypeEditorForm editor(data.ADOConnection);
            editor.SetDataType(&type);
            editor.SetLockWaitMs(data.LockWaitMs);
            editor.SetOnPost(post);
            return DialogService().ExecDialog(editor) == mrOk;
        };
    return dialogs;
}

} // namespace ovl
