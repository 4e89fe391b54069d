#pragma once
// A user who answers the find-file dialog, which a missing file opens, by
// browsing for the file: the queued file names answer that browse.

#include "datafiles/FindFileForm.h"
#include "platform/ui/DialogService.h"

namespace ovl::test {

class TBrowsingDialogService : public TAnsweringDialogService {
public:
    int ExecDialog(QDialog& Dialog) override
    {
        auto* Find = dynamic_cast<TFindFileForm*>(&Dialog);
        if (!Find)
            return TAnsweringDialogService::ExecDialog(Dialog);
        Find->MyselfBtnClick();
        return Find->result();
    }
};

} // namespace ovl::test
