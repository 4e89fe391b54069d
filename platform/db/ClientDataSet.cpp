/*
 * Puts a remote server in front of the ordinary opening of a dataset: the server must open before
 * the base class runs the command text. The server is not owned, and a free notification clears
 * the pointer when it is destroyed.
 */
#include "platform/db/ClientDataSet.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/db/RemoteServer.h"

namespace ovl {

namespace {

const char* const SNoRemoteServer = "Клиентскому набору данных не задан сервер приложений";

} // namespace

TClientDataSet::TClientDataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::SetRemoteServer(TCustomRemoteServer* value)
{
    Close();
    // Withdrawn before the pointer changes, while the old server is still known.
    if (FRemoteServer)
        FRemoteServer->RemoveFreeNotification(this);
    FRemoteServer = value;
    if (FRemoteServer)
        FRemoteServer->FreeNotification(this);
}

void TClientDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomADODataSet::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FRemoteServer)
        FRemoteServer = nullptr;
}

void TClientDataSet::InternalOpen()
{
    // Tested first, as the next step uses the pointer.
    if (!FRemoteServer)
        throw EDatabaseError(SNoRemoteServer);
    FRemoteServer->Open(); // raises: no application server is reached here
    TCustomADODataSet::InternalOpen();
}

} // namespace ovl
