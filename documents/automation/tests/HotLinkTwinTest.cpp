// The hot link's automation twin: every member through the interface and by
// name, running a hot link on a map view of the program, and the neutral
// answers once the hot link is gone.

#include "documents/automation/HotLinkTwin.h"

#include "documents/layers/HotLink.h"
#include "documents/layers/HotLinkActions.h"
#include "mapview/MapViewUnit.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "mapview/view/CustomContainer.h"
#include "platform/automation/RefCounted.h"
#include "typelibs/documents/ContainerIntf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace HotLinkTwinTest {

// An outside object that only answers IDispatch: no map view.
class Stranger : public TRefCounted<IDispatch> {
public:
    // Accepts every name and call, so a refusal in the test that uses it comes from the hot link's
    // side and not from this object.
    ComResult<TDispID> GetIDOfName(std::string_view) override { return TDispID{1}; }
    ComResult<Variant> Invoke(TDispID, TInvokeKind, TDispArgs&) override { return Variant(); }
};

// Registers one action, "open", that records its calls instead of opening anything. Tests tell
// from the records whether a hot link ran, on which view and with what text.
class HotLinkTwin : public ::testing::Test {
protected:
    HotLinkTwin()
    {
        Actions.RegisterHotLinkAction(
            "open", true,
            [this](TMapView* C, TFigure*, const std::string& V, const std::string& P) {
                Views.push_back(C);
                // Value and parameters are joined with a bar, so an empty parameter still shows:
                // value b without parameters becomes "b|".
                Texts.push_back(V + "|" + P);
                return true;
            });
        ViewUnit.Initialize(nullptr);
    }

    THotLinkActions Actions;
    // Views and Texts grow together, one entry for each run of the action.
    std::vector<TMapView*> Views;
    std::vector<std::string> Texts;
    TMapViewUnit ViewUnit;
};

} // namespace HotLinkTwinTest

using namespace HotLinkTwinTest;

TEST_F(HotLinkTwin, EveryMemberWorksThroughTheInterfaceAndByName)
{
    THotLink Link;
    ComPtr<IHotLink> Twin = Com(Link, Actions);
    EXPECT_EQ(Com(Link, Actions).get(), Twin.get()) << "one twin per hot link";

    Twin->SetEnabled(true).Check();
    Twin->SetAttr("URL").Check();
    Twin->SetDefaultCode("open").Check();
    Twin->SetParameters("p").Check();
    Twin->SetDefID(3).Check();
    EXPECT_TRUE(Link.Possible());
    EXPECT_EQ(Link.DefaultCode(), "open");
    EXPECT_EQ(Link.Parameters(), "p");
    EXPECT_EQ(Link.DefID(), 3);
    EXPECT_TRUE(Twin->Enabled().Value());
    EXPECT_EQ(Twin->Attr().Value(), "URL");
    EXPECT_EQ(Twin->DefaultCode().Value(), "open");
    EXPECT_EQ(Twin->Parameters().Value(), "p");
    EXPECT_EQ(Twin->DefID().Value(), 3);

    // Each value differs from the one set through the interface above, so a write by name that did
    // nothing would be noticed.
    PutByName(*Twin, "Enabled", {Variant(false)}).Check();
    PutByName(*Twin, "Attr", {Variant("NAME")}).Check();
    PutByName(*Twin, "DefaultCode", {Variant("show")}).Check();
    PutByName(*Twin, "Parameters", {Variant("q")}).Check();
    PutByName(*Twin, "DefID", {Variant(7)}).Check();
    EXPECT_FALSE(CallByName(*Twin, "Enabled").Value().AsBoolean());
    EXPECT_EQ(CallByName(*Twin, "Attr").Value().AsString(), "NAME");
    EXPECT_EQ(CallByName(*Twin, "DefaultCode").Value().AsString(), "show");
    EXPECT_EQ(CallByName(*Twin, "Parameters").Value().AsString(), "q");
    EXPECT_EQ(CallByName(*Twin, "DefID").Value().AsInteger(), 7);
}

TEST_F(HotLinkTwin, ExecuteRunsOnAMapViewOfTheProgramOnly)
{
    THotLink Link;
    ComPtr<IHotLink> Twin = Com(Link, Actions);
    auto View = std::make_unique<TCustomContainer>(ViewUnit);
    ComPtr<ICustomContainer> ViewTwin = Com(*View);

    // The code stands between @ and the colon, with optional parameters in brackets, and the value
    // follows. "@open(x):a" runs "open" with value a and parameters x and is recorded as "a|x";
    // "@open:b" becomes "b|".
    Twin->Execute(ViewTwin, "@open(x):a").Check();
    CallByName(*Twin, "Execute", {VariantFromInterface(ViewTwin), Variant("@open:b")}).Check();
    // A null view is no error, but the action does not run: "c" is missing from the records below.
    Twin->Execute(nullptr, "@open:c").Check();
    // An object that is no map view does not even fit the member's argument.
    EXPECT_TRUE(
        CallByName(*Twin, "Execute",
                   {VariantFromInterface(ComPtr<IDispatch>(new Stranger)), Variant("@open:d")})
            .Failed());
    EXPECT_EQ(Texts, (std::vector<std::string>{"a|x", "b|"}));
    EXPECT_EQ(Views, (std::vector<TMapView*>{View.get(), View.get()}));

    // No action named "print" is registered, and on a real view that is reported as a failure with
    // a message, unlike the null view above.
    const ComResult<void> Failed = Twin->Execute(ViewTwin, "@print:x");
    EXPECT_TRUE(Failed.Failed());
    EXPECT_EQ(Failed.Message(), "Ошибка задания горячей связи (неопознанный код горячей связи)");
}

TEST_F(HotLinkTwin, AutomationActionsGetTheViewsTwin)
{
    // Stands for an outside handler: it takes any method name and keeps the first argument if that
    // is a map view's interface.
    class Recorder : public TRefCounted<IDispatch> {
    public:
        ComResult<TDispID> GetIDOfName(std::string_view) override { return TDispID{1}; }
        ComResult<Variant> Invoke(TDispID, TInvokeKind, TDispArgs& args) override
        {
            Container = InterfaceFromVariant<ICustomContainer>(args[0]);
            return Variant();
        }
        ComPtr<ICustomContainer> Container;
    };
    // The typed pointer is kept beside the IDispatch given to the registry, so the test can read
    // Container after the call.
    ComPtr<Recorder> Handler(new Recorder);
    Actions.RegisterHotLinkAction("com", false, ComPtr<IDispatch>(Handler));
    // Link.Execute below is given a bare view pointer while the handler expects an interface, so
    // the source of twins is installed before the link runs.
    InstallHotLinkTwinSource(Actions);
    auto View = std::make_unique<TCustomContainer>(ViewUnit);
    THotLink Link;
    Link.Execute(Actions, View.get(), "@com:x", nullptr, nullptr);
    EXPECT_EQ(ContainerOfIntf(Handler->Container), View.get());
}

TEST_F(HotLinkTwin, ATwinWhoseHotLinkIsGoneAnswersNeutrally)
{
    auto Link = std::make_unique<THotLink>();
    // These values are not the neutral ones, so a twin that kept a copy of them would fail after
    // the link is destroyed.
    Link->SetEnabled(true);
    Link->SetAttr("URL");
    Link->SetDefaultCode("open");
    Link->SetDefID(5);
    ComPtr<IHotLink> Twin = Com(*Link, Actions);
    Link.reset();
    auto View = std::make_unique<TCustomContainer>(ViewUnit);

    EXPECT_FALSE(Twin->Enabled().Value());
    EXPECT_EQ(Twin->Attr().Value(), "");
    EXPECT_EQ(Twin->DefaultCode().Value(), "");
    EXPECT_EQ(Twin->Parameters().Value(), "");
    EXPECT_EQ(Twin->DefID().Value(), 0);
    EXPECT_TRUE(Twin->SetEnabled(true).Succeeded());
    EXPECT_TRUE(Twin->SetAttr("X").Succeeded());
    EXPECT_TRUE(Twin->SetDefaultCode("X").Succeeded());
    EXPECT_TRUE(Twin->SetParameters("X").Succeeded());
    EXPECT_TRUE(Twin->SetDefID(1).Succeeded());
    // The "open" action is still registered and the view is alive, so the empty Texts below shows
    // that the missing link alone keeps the action from running.
    EXPECT_TRUE(Twin->Execute(Com(*View), "@open:x").Succeeded());
    EXPECT_TRUE(Texts.empty());
    EXPECT_EQ(CallByName(*Twin, "Attr").Value().AsString(), "");
}

} // namespace ovl::test
