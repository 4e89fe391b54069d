/*
 * Keeps the list of datasets that use a connection and runs the connect and disconnect sequences
 * around DoConnect and DoDisconnect, which the derived class supplies. The state is not stored
 * here: SetConnected asks GetConnected, so the derived class decides what counts as connected. An
 * exception from an event, a dataset or the link leaves the sequence where it is, and the later
 * steps and events do not run.
 */
#include "platform/dataset/CustomConnection.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SDataSetIndex = "Нет набора данных с номером ";

} // namespace

TCustomConnection::TCustomConnection(TComponent* AOwner) : TComponent(AOwner) {}

TCustomConnection::~TCustomConnection() = default;

TDataSet* TCustomConnection::DataSets(int index) const
{
    if (index < 0 || index >= DataSetCount())
        throw EDatabaseError(SDataSetIndex + std::to_string(index));
    return FDataSets[size_t(index)];
}

void TCustomConnection::RegisterClient(TDataSet* dataSet)
{
    // Null and repeated registrations are ignored, so one UnRegisterClient is enough to forget a
    // dataset.
    if (dataSet && std::find(FDataSets.begin(), FDataSets.end(), dataSet) == FDataSets.end())
        FDataSets.push_back(dataSet);
}

void TCustomConnection::UnRegisterClient(TDataSet* dataSet)
{
    FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), dataSet), FDataSets.end());
}

void TCustomConnection::SetConnected(bool value)
{
    if (value == GetConnected()) {
        if (!value)
            DoDisconnect(); // a link the server dropped is released all the same
        return;
    }
    if (value) {
        if (BeforeConnect)
            BeforeConnect(*this);
        // Without a prompt or a handler DoConnect gets this name as it is, with an empty password.
        std::string userName = LoginUserName();
        std::string password;
        if (FLoginPrompt && OnLogin)
            OnLogin(*this, userName, password);
        DoConnect(userName, password);
        if (AfterConnect)
            AfterConnect(*this);
        return;
    }
    if (BeforeDisconnect)
        BeforeDisconnect(*this);
    // Closing a dataset may make it or others unregister and shorten the list, so the index is
    // tested again before use. With three datasets, if closing number 2 removes two of them, i = 1
    // is skipped and i = 0 is still closed.
    for (size_t i = FDataSets.size(); i-- > 0;)
        if (i < FDataSets.size())
            FDataSets[i]->Close();
    DoDisconnect();
    if (AfterDisconnect)
        AfterDisconnect(*this);
}

} // namespace ovl
