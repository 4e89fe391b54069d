#pragma once
// The data link of a browser: hands the dataset's events to the control.

#include "platform/dataset/DataSource.h"

namespace ovl {

class TBrowser;

/// Connects a TBrowser to its data source.
class TBrowserLink : public TDataLink {
public:
    /// The link of ABrowser (not owned; the browser owns the link).
    explicit TBrowserLink(TBrowser& ABrowser) : FBrowser(ABrowser) {}

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField* Field) override;
    void DataSetChanged() override;
    void DataSetScrolled(int Distance) override;
    void LayoutChanged() override;
    void CheckBrowseMode() override;

private:
    TBrowser& FBrowser;
};

} // namespace ovl
