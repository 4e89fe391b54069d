/*
 * Tests how components own one another and how a component learns that another one it points to is
 * being destroyed. A probe component writes its own destruction and the loss of its link into a
 * log that belongs to the test, so the expected vectors check the order of events as well as their
 * occurrence. The log is declared before the probes because their destructors still write to it.
 */
#include "platform/rtl/Component.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace {

/// Logs what it hears and what goes, into a log shared by a test.
class TProbe : public TComponent {
public:
    TProbe(std::string name, std::vector<std::string>& log, TComponent* AOwner = nullptr)
        : TComponent(AOwner), FLog(log)
    {
        SetName(std::move(name));
    }
    ~TProbe() override { FLog.push_back("~" + Name()); }
    TComponent* Held = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // The pointer is only compared, not followed: when a deletion sends this, the other
        // probe's destructor body has already run, as the log order below shows.
        if (Operation == opRemove && AComponent == Held) {
            Held = nullptr;
            FLog.push_back(Name() + " lost its link");
        }
    }

private:
    std::vector<std::string>& FLog;
};

TEST(ComponentTest, AnOwnerFreesWhatItOwnsLastFirst)
{
    std::vector<std::string> log;
    auto* owner = new TProbe("owner", log);
    new TProbe("a", log, owner);
    auto* b = new TProbe("b", log, owner);
    new TProbe("c", log, owner);
    EXPECT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->FindComponent("B"), b);
    delete b; // leaves its owner's list
    EXPECT_EQ(owner->ComponentCount(), 2);
    delete owner;
    // The owner's entry precedes those of its children because a derived destructor body runs
    // before the base destructor, which frees them.
    EXPECT_EQ(log, (std::vector<std::string>{"~b", "~owner", "~c", "~a"}));
}

TEST(ComponentTest, FreeNotificationTellsTheHolderEitherWay)
{
    std::vector<std::string> log;
    auto* connection = new TProbe("connection", log);
    TProbe dataSet("dataSet", log);
    dataSet.Held = connection;
    connection->FreeNotification(&dataSet);
    connection->FreeNotification(&dataSet); // asking twice is asking once
    delete connection;
    EXPECT_EQ(dataSet.Held, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"~connection", "dataSet lost its link"}));

    // The holder going first leaves nothing behind to tell.
    log.clear();
    auto* second = new TProbe("second", log);
    {
        TProbe holder("holder", log);
        holder.Held = second;
        second->FreeNotification(&holder);
    }
    delete second;
    EXPECT_EQ(log, (std::vector<std::string>{"~holder", "~second"}));
}

TEST(ComponentTest, InsertComponentMovesOwnership)
{
    std::vector<std::string> log;
    TProbe first("first", log);
    TProbe second("second", log);
    auto* item = new TProbe("item", log, &first);
    // The item still belongs to first here, so inserting it must also take it off the old list, or
    // both owners would free it.
    second.InsertComponent(item);
    EXPECT_EQ(item->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_THROW(first.Components(0), Exception);
    second.RemoveComponent(item);
    EXPECT_EQ(item->Owner(), nullptr);
    delete item;
}

} // namespace
} // namespace ovl::test
