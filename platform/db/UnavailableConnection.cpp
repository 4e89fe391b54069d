/*
 * Gives connections to services that do not exist here one way to fail: the constructor stores the
 * kind of service, and DoConnect ignores the credentials and raises EDatabaseError with that kind
 * in its text.
 */
#include "platform/db/UnavailableConnection.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

const char* const SNoService =
    "Подключение через %s невозможно: эта служба удалённых данных в системе не поддерживается";

} // namespace

TUnavailableConnection::TUnavailableConnection(std::string serviceKind, TComponent* AOwner)
    : TCustomConnection(AOwner), FServiceKind(std::move(serviceKind))
{
}

TUnavailableConnection::~TUnavailableConnection() = default;

void TUnavailableConnection::DoConnect(const std::string&, const std::string&)
{
    throw EDatabaseError(Format(SNoService, FServiceKind));
}

} // namespace ovl
