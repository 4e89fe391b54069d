/*
 * Checks how a component collects changes and reports them. Changes added between BeginUpdate and
 * EndUpdate are merged and go out once, when the outermost update ends, first to the owner and
 * then to the observers in the order they were advised. Owner and recorders write into one shared
 * list, so the comparison covers both content and order. An observer has to be unadvised before
 * the component dies, or the destructor logs an internal error.
 */
#include "documents/composition/CompositionComponent.h"

#include "base/Log.h"
#include "figures/UpdateBracket.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

struct Recorder {
    std::string Name;
    std::vector<std::string>* Calls = nullptr;
    bool Fail = false;
    void Changed(TCompositionComponent*, TCompositionChanges changes)
    {
        // The call is recorded before the throw, so a failing observer still shows up in the list.
        Calls->push_back(Name + ":" + std::to_string(changes.Bits()));
        if (Fail)
            throw std::runtime_error("observer failed");
    }
    TCompositionComponentChangedEvent Event()
    {
        // A new event is built at each call, so Advise and Unadvise must recognise it by object
        // and method.
        return MakeChangedEvent<Recorder, &Recorder::Changed>(*this);
    }
};

class Owner : public ICompositionComponentEvents {
public:
    TUndoManager* GetUndoManager() override { return nullptr; }
    void ComponentChanged(TCompositionComponent*, TCompositionChanges changes) override
    {
        Calls.push_back("owner:" + std::to_string(changes.Bits()));
    }
    std::vector<std::string> Calls;
};

} // namespace

TEST(CompositionComponent, OneReportPerOutermostUpdateToOwnerThenObserversInOrder)
{
    Owner owner;
    std::vector<std::string>& calls = owner.Calls;
    TCompositionComponent component(&owner);
    Recorder first{"first", &calls, true};
    Recorder second{"second", &calls};
    component.Advise(first.Event());
    component.Advise(second.Event());
    component.Advise(second.Event()); // twice is once
    component.BeginUpdate("outer");
    component.AddChanges({ccObject});
    component.BeginUpdate("inner");
    component.AddChanges({ccDocument});
    component.EndUpdate();
    // The inner EndUpdate closes just the nested level, so nothing is reported yet.
    EXPECT_TRUE(calls.empty());
    component.EndUpdate();
    const std::string bits = std::to_string(TCompositionChanges{ccObject, ccDocument}.Bits());
    // The failing first observer does not keep the second uninformed.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"owner:" + bits, "first:" + bits, "second:" + bits}));
    EXPECT_TRUE(component.Changes().Empty());

    calls.clear();
    component.Unadvise(first.Event());
    component.Unadvise(first.Event()); // not advised: nothing
    component.AddChanges({ccSelection});
    // Outside an update the change is reported at once. ccSelection alone gives the bits 8, so
    // nothing of the earlier report is left over.
    EXPECT_EQ(calls, (std::vector<std::string>{"owner:8", "second:8"}));
    // Without this the destructor would log the error that the next test expects.
    component.Unadvise(second.Event());
}

TEST(CompositionComponent, DestroyedWithObserversReportsTheInternalError)
{
    std::vector<std::string> logged;
    ProcessLog().SetHook(
        [&logged](const std::string& text, TLogPrecision) { logged.push_back(text); });
    std::vector<std::string> calls;
    Recorder observer{"o", &calls};
    {
        // The inner scope runs the destructor while the hook is still set.
        TCompositionComponent component;
        component.Advise(observer.Event());
    }
    // The hook refers to the local list and must be gone before that list is.
    ProcessLog().SetHook(nullptr);
    ASSERT_EQ(logged.size(), 1U);
    EXPECT_NE(logged[0].find("Internal observable error: ClassName = \"TCompositionComponent\", "
                             "Length(FObservers) = 1"),
              std::string::npos)
        << logged[0];
}

} // namespace ovl::test
