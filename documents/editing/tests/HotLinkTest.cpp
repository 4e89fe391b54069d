// Hot links: the syntax of hot-link texts, the stored form, running the
// registered actions (routines and automation handlers) with value
// expressions, and the layer's questions of a hot link at a point.

#include "documents/layers/HotLink.h"

#include "base/streams/PropertyStream.h"
#include "documents/editing/VectorContainer.h"
#include "documents/layers/HotLinkActions.h"
#include "documents/tests/VectorLayerFixture.h"
#include "mapview/MapViewUnit.h"
#include "platform/automation/RefCounted.h"
#include "platform/rtl/Startup.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace HotLinkTest {

// A layer whose DefIds have the hot links the test gives, and whose pick
// can be forced to a figure.
class HotLinkLayer : public TTestVectorLayer {
public:
    using TTestVectorLayer::TTestVectorLayer;
    static TCompositionLayerClass StaticClass()
    {
        // The record is a function-local static: it is built on the first call, and later calls
        // return the same address.
        static const TCompositionLayerClassInfo info(
            "THotLinkTestLayer",
            TGUID{0x7A3C0F11, 0x5D2B, 0x4C61, {0x9E, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x78}},
            TTestVectorLayer::StaticClass(), LayerCreatorOf<HotLinkLayer>(),
            LayerFileCreatorOf<HotLinkLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }
    THotLink* GetHotLink(int DefID) override
    {
        // A DefId without an entry gives null, meaning that its figures have no hot link. The map
        // keeps ownership of what is returned.
        auto it = Links.find(DefID);
        return it == Links.end() ? nullptr : it->second.get();
    }
    TFigure* GetFigureAtPoint(const TModelPoint& P, double Delta, TFigureFilterFunc FilterProc,
                              void* Data) override
    {
        // A forced figure is returned whatever the point, the tolerance and the filter say. With
        // none forced the real search of the base layer runs.
        return Forced != nullptr ? Forced
                                 : TTestVectorLayer::GetFigureAtPoint(P, Delta, FilterProc, Data);
    }
    /// A possible hot link on Attr for DefID.
    THotLink& Link(int DefID, const std::string& Attr)
    {
        // An earlier link for the same DefId is destroyed here, so references to it must not be
        // used afterwards. Enabling the link and naming an attribute are the two conditions that
        // make it possible.
        auto& link = Links[DefID];
        link = std::make_unique<THotLink>();
        link->SetEnabled(true);
        link->SetAttr(Attr);
        return *link;
    }
    std::map<int, std::unique_ptr<THotLink>> Links;
    TFigure* Forced = nullptr;
};

// A figure without bounds: its centre fields are null.
class NoBoundsFigure : public TFigure {
public:
    NoBoundsFigure() : TFigure(nullptr) {}

protected:
    TModelRect GetBounds() override { return EmptyModelRect; }
};

// One call an action received.
struct Call {
    TMapView* Container;
    TFigure* Figure;
    std::string Value;
    std::string Parameters;
};

// An automation handler: its first member records its arguments and
// answers Ok.
class ComHandler : public TRefCounted<IDispatch> {
public:
    // Every name resolves to member 1, so the handler does not depend on what the caller names the
    // member.
    ComResult<TDispID> GetIDOfName(std::string_view) override { return TDispID{1}; }
    ComResult<Variant> Invoke(TDispID id, TInvokeKind kind, TDispArgs& args) override
    {
        // The call must be a method call with four arguments: the view's automation object, the
        // value, the parameters and a place for the answer. Any other form is refused and leaves
        // the recorded fields as they were.
        if (id != 1 || kind != DISPATCH_METHOD || args.size() != 4)
            return TComError{DISP_E_MEMBERNOTFOUND, ""};
        Container = InterfaceFromVariant<IDispatch>(args[0]);
        Value = args[1].AsString();
        Parameters = args[2].AsString();
        // The answer goes back through the fourth argument. The return value stays empty and says
        // nothing about success.
        args[3] = Variant(Ok);
        ++Calls;
        return Variant();
    }
    ComPtr<IDispatch> Container;
    std::string Value;
    std::string Parameters;
    bool Ok = true;
    int Calls = 0;
};

// Provides a layer with one figure of DefId 1 and one of DefId 2, and an action "open" that
// records each call and returns Succeed. The layer starts without hot links, so a test adds those
// it needs.
class HotLinks : public VectorLayerFixture {
protected:
    HotLinks()
    {
        AddFourFigures();
        // The layer is created through its own class record, so the cast to HotLinkLayer holds.
        Linked = static_cast<HotLinkLayer*>(HotLinkLayer::StaticClass()->Create(
            Composition->ActivePage(), &Composition->ActivePage()->Layers()));
        Q1 = &Linked->Add(MakePoint(1, 1), 1);
        Q2 = &Linked->Add(MakeSquare(10, 10, 2), 2);
        Actions().RegisterHotLinkAction(
            "open", true,
            [this](TMapView* C, TFigure* F, const std::string& V, const std::string& P) {
                Calls.push_back({C, F, V, P});
                return Succeed;
            });
    }
    THotLinkActions& Actions() { return Unit.HotLinkActions(); }

    HotLinkLayer* Linked = nullptr;
    TFigure* Q1 = nullptr;
    TFigure* Q2 = nullptr;
    std::vector<Call> Calls;
    bool Succeed = true;
};

} // namespace HotLinkTest

using namespace HotLinkTest;

TEST(HotLinkText, SplitsIntoCodeParametersAndValue)
{
    struct Case {
        const char* Text;
        const char* Code;
        const char* Parameters;
        const char* Value;
    };
    // A name before "=" is dropped, as in "a=b", but "x@y=1" stays whole because the "@" inside it
    // comes before the "=". Blanks around the code and the parameters are trimmed while inner ones
    // stay, so "( x y )" gives "x y". A colon within the brackets belongs to the parameters, and
    // the value keeps its own colons, as in "c:\dir\f.txt".
    const Case Cases[] = {
        {"@open(x):file.txt", "open", "x", "file.txt"},
        {"name=@open:file.txt", "open", "", "file.txt"},
        {"file.txt", "", "", "file.txt"},
        {"a=b", "", "", "b"},
        {"@ open ( x y ) :c:\\dir\\f.txt", "open", "x y", "c:\\dir\\f.txt"},
        {"@run(a:b):v", "run", "a:b", "v"},
        {"x@y=1", "", "", "x@y=1"},
        {"@open:", "open", "", ""},
        {"", "", "", ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        const THotLinkText T = ParseHotLinkText(C.Text, true);
        EXPECT_EQ(T.Code, C.Code);
        EXPECT_EQ(T.Parameters, C.Parameters);
        EXPECT_EQ(T.Value, C.Value);
    }
}

TEST(HotLinkText, StrictParsingNamesWhatIsMissing)
{
    struct Case {
        const char* Text;
        const char* Strict;
        const char* Loose; ///< the value without Strict
    };
    // Without strict parsing a text lacking the colon is a value as a whole, while a missing
    // bracket or code still leaves what follows the colon. The messages quote the text without its
    // name: "n=@open(x:file" is reported as "@open(x:file".
    const Case Cases[] = {
        {"@open", "Ошибка задания горячей связи: не хватает двоеточия (@open)", "@open"},
        {"n=@open(x:file",
         "Ошибка задания горячей связи: не хватает закрывающейся скобки (@open(x:file)", "file"},
        {"@:file", "Ошибка задания горячей связи: не задан код связи (@:file)", "file"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(ErrorOf([&] { ParseHotLinkText(C.Text, true); }), C.Strict);
        EXPECT_EQ(ParseHotLinkText(C.Text, false).Value, C.Loose);
    }
}

TEST(HotLink, IsPossibleOnlyEnabledWithAnAttributeAndStoresOnlyWhatDiffers)
{
    THotLink Link;
    // The default is -1, which leaves 0 free as a real DefId.
    EXPECT_EQ(Link.DefID(), -1);
    EXPECT_FALSE(Link.Possible());
    Link.SetAttr("URL");
    EXPECT_FALSE(Link.Possible());
    Link.SetEnabled(true);
    EXPECT_TRUE(Link.Possible());
    Link.SetAttr("");
    EXPECT_FALSE(Link.Possible());

    // The stream formats are registered by a startup unit, so the list has to be initialised
    // before a memory stream is created.
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    AddPropertyStreamFormatUnits(Startup, Formats);
    Startup.Initialize();
    THotLink Fresh;
    auto Empty = Formats.CreateMemoryPropertyStream("", nullptr);
    Fresh.SaveTo(*Empty);
    EXPECT_EQ(Empty->Count(), 0) << "every value equals its default";

    Link.SetAttr("URL");
    Link.SetDefaultCode("open");
    Link.SetParameters("p");
    // Zero differs from the default of -1, so it must be written. Treating it as unset would lose
    // it on reading.
    Link.SetDefID(0);
    Link.SetDefaultParams("index.html");
    auto Stream = Formats.CreateMemoryPropertyStream("", nullptr);
    Link.SaveTo(*Stream);
    // The six values are the enabled state, the attribute, the default code, the parameters, the
    // DefId and the default value.
    EXPECT_EQ(Stream->Count(), 6);
    THotLink Read;
    Stream->OpenRoot();
    Read.LoadFrom(*Stream);
    EXPECT_TRUE(Read.Enabled());
    EXPECT_EQ(Read.Attr(), "URL");
    EXPECT_EQ(Read.DefaultCode(), "open");
    EXPECT_EQ(Read.Parameters(), "p");
    EXPECT_EQ(Read.DefID(), 0);
    EXPECT_EQ(Read.DefaultParams(), "index.html");
}

TEST_F(HotLinks, ExecuteRunsTheNamedActionWithTheLinksDefaults)
{
    THotLink Link;
    // The blanks must not matter: the row "b.txt" names no code and still has to reach "open".
    Link.SetDefaultCode(" open ");
    Link.SetParameters("default-p");
    Link.SetDefaultParams("default-v");
    // The false marks an action that takes no parameters. The "x" of "@quiet(x):c" is therefore
    // dropped, and the link's own default is not passed either.
    Actions().RegisterHotLinkAction(
        "quiet", false, [this](TMapView*, TFigure*, const std::string& V, const std::string& P) {
            Calls.push_back({nullptr, nullptr, "quiet:" + V, P});
            return true;
        });
    struct Case {
        const char* Text;
        const char* Value;
        const char* Parameters;
    };
    // What the text leaves out comes from the link. "b.txt" has no code and no parameters, so both
    // are filled in, and "@open:" has an empty value, so it gets "default-v".
    const Case Cases[] = {
        {"@open(x):a.txt", "a.txt", "x"},
        {"b.txt", "b.txt", "default-p"},
        {"@open:", "default-v", "default-p"},
        {"@quiet(x):c", "quiet:c", ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        Calls.clear();
        Link.Execute(Actions(), nullptr, C.Text, nullptr, Q1);
        ASSERT_EQ(Calls.size(), 1u);
        EXPECT_EQ(Calls[0].Value, C.Value);
        EXPECT_EQ(Calls[0].Parameters, C.Parameters);
    }
}

TEST_F(HotLinks, ExecuteFailuresRunNothingAndSayWhy)
{
    THotLink Link;
    struct Case {
        const char* Text;
        const char* Error;
    };
    // The three rows fail at different stages: the text cannot be parsed, neither the text nor the
    // link gives a code, and the code is not registered.
    const Case Cases[] = {
        {"@open", "Ошибка задания горячей связи: не хватает двоеточия (@open)"},
        {"plain", "Ошибка задания горячей связи (не задано действие по умолчанию)"},
        {"@print:x", "Ошибка задания горячей связи (неопознанный код горячей связи)"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(ErrorOf([&] { Link.Execute(Actions(), nullptr, C.Text, nullptr, nullptr); }),
                  C.Error);
    }
    EXPECT_TRUE(Calls.empty());
    // Now the action does run but returns false, which is reported as an error too. This message
    // quotes the full text, including the name "k=" that the parsing errors leave out.
    Succeed = false;
    EXPECT_EQ(ErrorOf([&] { Link.Execute(Actions(), nullptr, "k=@open:x", nullptr, nullptr); }),
              "Ошибка выполнения горячей связи (k=@open:x)");
}

TEST_F(HotLinks, ValuesAreCalculatedOverTheFiguresAttributes)
{
    THotLink Link;
    Link.SetDefID(2);
    struct Case {
        const char* Text;
        TCompositionLayer* Layer;
        TFigure* Figure;
        const char* Value;
    };
    // A value is calculated only when both a layer and a figure are given, and the result is used
    // only if it is text. Otherwise the value is passed on as written, without an error. For Q2
    // the first row joins 'doc', STR(2) and '.txt' to "doc2.txt". A line break inside an
    // expression counts as a blank.
    const Case Cases[] = {
        {"@open:'doc' + STR(_DefId) + '.txt'", Linked, Q2, "doc2.txt"},
        {"@open:'a' +\r\n'b'", Linked, Q2, "ab"},
        {"@open:_CenterX", Linked, Q2, "_CenterX"}, // a number is no text
        {"@open:no such field", Linked, Q2, "no such field"},
        {"@open:'x' + 'y'", Linked, nullptr, "'x' + 'y'"},
        {"@open:'x' + 'y'", nullptr, Q2, "'x' + 'y'"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        Calls.clear();
        Link.Execute(Actions(), nullptr, C.Text, C.Layer, C.Figure);
        ASSERT_EQ(Calls.size(), 1u);
        EXPECT_EQ(Calls[0].Value, C.Value);
        // The figure reaches the action even when there was no layer to calculate with.
        EXPECT_EQ(Calls[0].Figure, C.Figure);
    }
}

TEST_F(HotLinks, AnAutomationHandlerGetsTheViewsTwinAndDecidesSuccess)
{
    ComPtr<ComHandler> Handler(new ComHandler);
    Actions().RegisterHotLinkAction("com", true, ComPtr<IDispatch>(Handler));
    // The twin serves only as an object whose pointer can be recognised when the handler receives
    // it.
    ComPtr<ComHandler> ViewTwin(new ComHandler);
    TMapViewUnit ViewUnit;
    ViewUnit.Initialize(nullptr);
    TVectorContainer View(ViewUnit);
    TMapView* Asked = nullptr;
    // The source turns a view into its automation object. It captures locals of this test by
    // reference, so it must not be asked after the test body ends.
    Actions().SetContainerTwinSource([&](TMapView* C) {
        Asked = C;
        return ComPtr<IDispatch>(ViewTwin);
    });
    THotLink Link;
    Link.Execute(Actions(), &View, "@com(p):v", nullptr, nullptr);
    EXPECT_EQ(Handler->Calls, 1);
    EXPECT_EQ(Asked, &View);
    EXPECT_EQ(Handler->Container.get(), static_cast<IDispatch*>(ViewTwin.get()));
    EXPECT_EQ(Handler->Value, "v");
    EXPECT_EQ(Handler->Parameters, "p");
    // A handler that answers false leads to the same error as a routine that returns false.
    Handler->Ok = false;
    EXPECT_EQ(ErrorOf([&] { Link.Execute(Actions(), &View, "@com:v", nullptr, nullptr); }),
              "Ошибка выполнения горячей связи (@com:v)");
    Actions().UnregisterHotLinkAction("com");
    EXPECT_EQ(Actions().FindHotLinkAction("com"), nullptr);
}

TEST_F(HotLinks, TheFirstActionOfACodeWins)
{
    // The fixture has already registered "open", so this second routine must not replace it.
    Actions().RegisterHotLinkAction(
        "open", true, [](TMapView*, TFigure*, const std::string&, const std::string&) {
            ADD_FAILURE() << "a later registration ran";
            return false;
        });
    THotLink Link;
    Link.Execute(Actions(), nullptr, "@open:x", nullptr, nullptr);
    EXPECT_EQ(Calls.size(), 1u);
}

TEST_F(HotLinks, AHotLinkExistsAtAPointByFieldTypeAndValue)
{
    EXPECT_FALSE(Linked->HotLinkSupported());
    // A new link is neither enabled nor has an attribute.
    Linked->Links[1] = std::make_unique<THotLink>();
    EXPECT_FALSE(Linked->HotLinkSupported()) << "a link that is not possible does not count";
    EXPECT_FALSE(Linked->HotLinkExistsWithin({1, 1}, 0.5));

    // The figure shares DefId 1 with Q1 and so uses the same link, which leaves the missing value
    // as the difference between them.
    TFigure& NoBounds = Linked->Add(std::make_unique<NoBoundsFigure>(), 1);
    struct Case {
        const char* What;
        const char* Attr;
        TFigure* At;
        const char* DefaultParams;
        bool Exists;
    };
    // The link's attribute must name an existing field of a suitable type, and its value must not
    // be null. Integers and floats qualify, Booleans and pictures do not. Default parameters do
    // not make up for a null value.
    const Case Cases[] = {
        {"an integer field", "_DefId", Q1, "", true},
        {"a float field", "_CenterX", Q1, "", true},
        {"a Boolean field", "_Visible", Q1, "", false},
        {"a picture field", "_Snapshot", Q1, "", false},
        {"no such field", "URL", Q1, "", false},
        {"a null value", "_CenterX", &NoBounds, "", false},
        {"a null value with defaults", "_CenterX", &NoBounds, "d", false},
        {"nothing at the point", "_DefId", nullptr, "", false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Linked->Link(1, C.Attr).SetDefaultParams(C.DefaultParams);
        Linked->Forced = C.At;
        // The point matters only in the last row, where no figure is forced and the real search
        // runs: (100, 100) is far from the figures of this layer.
        EXPECT_EQ(Linked->HotLinkExistsWithin({100, 100}, 0.5), C.Exists);
    }
    EXPECT_TRUE(Linked->HotLinkSupported());
    Linked->Forced = nullptr;
    Linked->Link(1, "_DefId");
    // The real search is used again. The point is 0.2 away from the figure at (1, 1), within the
    // tolerance of 0.5.
    EXPECT_TRUE(Linked->HotLinkExistsWithin({1.2, 1}, 0.5));
    EXPECT_FALSE(Linked->HotLinkExistsWithin({10.5, 10.5}, 0.5)) << "DefId 2 has no hot link";
}

TEST_F(HotLinks, TheLayerRunsTheHotLinkOfTheFiguresDefId)
{
    // Only DefId 2 gets a link, so the calls for Q1 and for no figure have to return quietly,
    // without an error.
    Linked->Link(2, "_DefId").SetDefaultCode("open");
    Linked->HotLinkAction(nullptr, Q1, "@open:one");
    Linked->HotLinkAction(nullptr, nullptr, "@open:none");
    EXPECT_TRUE(Calls.empty()) << "DefId 1 has no hot link; no figure runs nothing";
    Linked->HotLinkAction(nullptr, Q2, "two");
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Value, "two");
    EXPECT_EQ(Calls[0].Figure, Q2);
    // A disabled link counts as none, so the number of calls stays at one.
    Linked->Links[2]->SetEnabled(false);
    Linked->HotLinkAction(nullptr, Q2, "three");
    EXPECT_EQ(Calls.size(), 1u);
}

} // namespace ovl::test
