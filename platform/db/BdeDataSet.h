#pragma once
// What the table engine's datasets add to the SQL datasets: a session and
// the name of a database in it, found as the dataset opens.

#include "platform/dataset/DatabaseError.h"
#include "platform/db/BdeDatabase.h"
#include "platform/db/BdeSession.h"

#include <string>

namespace ovl {

/// A dataset of a session's database by name (a database of the session, or
/// an alias it opens). `TBase` is one of the SQL datasets.
template <class TBase> class TBdeDataSet : public TBase {
public:
    explicit TBdeDataSet(TComponent* AOwner = nullptr) : TBase(AOwner) {}

    TSession* Session() const { return FSession; }
    /// Closes the dataset.
    void SetSession(TSession* value)
    {
        this->Close();
        if (FSession)
            FSession->RemoveFreeNotification(this);
        FSession = value;
        if (FSession)
            FSession->FreeNotification(this);
    }
    const std::string& DatabaseName() const { return FDatabaseName; }
    /// Closes the dataset.
    void SetDatabaseName(std::string value)
    {
        this->Close();
        FDatabaseName = std::move(value);
    }
    /// The database the name finds, opened; raises EDatabaseError.
    TDatabase& Database() const
    {
        if (!FSession)
            throw EDatabaseError("Набор данных «" + this->Name() + "» не связан с сеансом");
        return FSession->OpenDatabase(FDatabaseName);
    }

protected:
    void InternalOpen() override
    {
        this->AttachConnection(&Database());
        TBase::InternalOpen();
    }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TBase::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FSession)
            FSession = nullptr;
    }

private:
    TSession* FSession = nullptr;
    std::string FDatabaseName;
};

} // namespace ovl
