// What loading a layered document does with what it cannot take: layers
// left out are logged and listed, stored counts and nesting that no real
// document holds are bounded, and documents of many layers load in time
// proportional to their size.

#include "base/Log.h"
#include "documents/layers/LeftOutLayer.h"
#include "documents/tests/LayerFixture.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

/// A layer class no registry of the tests knows.
class TUnregisteredLayer : public TFeatureLayer {
public:
    using TFeatureLayer::TFeatureLayer;
    static TCompositionLayerClass StaticClass()
    {
        static const TCompositionLayerClassInfo info(
            "TUnregisteredLayer",
            TGUID{0x6A0D3E11, 0x0C2B, 0x4F5A, {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8}},
            TFeatureLayer::StaticClass(), LayerCreatorOf<TUnregisteredLayer>(),
            LayerFileCreatorOf<TUnregisteredLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }
};

/// The log's messages written at a level the log file keeps by default.
class TLogCapture {
public:
    TLogCapture()
    {
        ProcessLog().SetHook([this](const std::string& text, TLogPrecision level) {
            if (level <= lpNone)
                Lines.push_back(text);
        });
    }
    ~TLogCapture() { ProcessLog().SetHook({}); }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    bool Has(const std::string& part) const
    {
        for (const auto& line : Lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> Lines;
};

class CompositionLoading : public LayerFixture {
protected:
    /// The composition written to a memory stream.
    std::unique_ptr<TPropertyStream> Saved()
    {
        auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
        Composition->SaveTo(*stream);
        stream->OpenRoot();
        return stream;
    }
};

} // namespace

TEST_F(CompositionLoading, LayersLeftOutAreLoggedAndListedOnce)
{
    AddProbe("первый");
    TUnregisteredLayer::StaticClass()->Create(&Page(), &Root())->SetCaption("чужой");
    AddProbe("сбой");
    auto stream = Saved();

    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "interactive");
        auto answers = std::make_unique<TAnsweringDialogService>();
        auto& dialogs = *answers;
        const TScopedDialogService scope(std::move(answers));
        const TLogCapture log;
        TLayeredComposition loaded(Unit);
        loaded.SetPreviewLoadMode(preview);
        stream->OpenRoot();
        loaded.LoadFrom(*stream);

        // Both are kept, not shown.
        ASSERT_EQ(loaded.ActivePage()->Layers().LayerCount(), 3);
        // Each layer left out is logged at the level the log keeps by
        // default, with its caption, class and reason.
        EXPECT_TRUE(log.Has("\"чужой\" типа TUnregisteredLayer"));
        EXPECT_TRUE(log.Has("не зарегистрирован"));
        EXPECT_TRUE(log.Has("\"сбой\" типа TProbeLayer"));
        EXPECT_TRUE(log.Has("слой повреждён"));
        // The user is told once, of both; a preview asks nothing.
        if (preview) {
            EXPECT_TRUE(dialogs.Asked().empty());
            continue;
        }
        ASSERT_EQ(dialogs.Asked().size(), 1u);
        const auto& text = dialogs.Asked().front().Text;
        EXPECT_NE(text.find(SLayersLeftOut), std::string::npos) << text;
        EXPECT_NE(text.find("\"чужой\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"сбой\""), std::string::npos) << text;
    }
}

TEST_F(CompositionLoading, ALayerLeftOutIsWrittenBackAsItWasRead)
{
    AddProbe("первый");
    auto* strange = TUnregisteredLayer::StaticClass()->Create(&Page(), &Root());
    strange->SetCaption("чужой");
    strange->SetTransparency(77);
    strange->SetScaleCheck(true);
    AddProbe("последний");
    auto stored = Saved();

    // Read where the class is unknown, then saved after another change.
    const TScopedDialogService scope(std::make_unique<TAnsweringDialogService>());
    TLayeredComposition loaded(Unit);
    loaded.SetLoadErrorMode(cemIgnoreLayer);
    loaded.LoadFrom(*stored);
    auto& root = loaded.ActivePage()->Layers();
    ASSERT_EQ(root.LayerCount(), 3);
    EXPECT_EQ(root.Layers(1)->Caption(), "чужой");
    EXPECT_TRUE(IsEmptyModelRect(root.Layers(1)->GetFullModelExtent()));
    EXPECT_EQ(root.Layers(1)->Duplicate(), nullptr) << "nothing makes one of its class";
    root.Layers(2)->SetCaption("другой");
    auto written = Formats.CreateMemoryPropertyStream("", nullptr);
    loaded.SaveTo(*written);

    // Read where it is known: it is back as it was, in its place.
    Unit.LayerClasses().RegisterLayerClass(TUnregisteredLayer::StaticClass(), "", "", 0);
    written->OpenRoot();
    TLayeredComposition again(Unit);
    again.LoadFrom(*written);
    auto& back = again.ActivePage()->Layers();
    ASSERT_EQ(back.LayerCount(), 3);
    auto* layer = dynamic_cast<TUnregisteredLayer*>(back.Layers(1));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Caption(), "чужой");
    EXPECT_EQ(layer->Transparency(), 77);
    EXPECT_TRUE(layer->ScaleCheck());
    EXPECT_EQ(layer->SeqID(), strange->SeqID());
    EXPECT_EQ(back.Layers(2)->Caption(), "другой");
}

TEST_F(CompositionLoading, ALayerLeftOutNestedBeyondBoundIsNotKeptAndSaysSo)
{
    // Keeping copies the stored directories: a layer of an unknown class
    // nested without end must not take the stack with it.
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    stream->CreateDir("Layers");
    stream->WriteInteger("LayerCount", 1, 0);
    stream->CreateDir("Layer_0");
    stream->WriteString("LayerClassName", "TUnknownLayer", "");
    stream->WriteString("Caption", "бездна", "");
    for (int level = 0; level <= TLeftOutLayer::MaxKeptDepth; ++level)
        stream->CreateDir("d");
    stream->CloseAll();
    stream->OpenRoot();
    const TLogCapture log;
    const TScopedDialogService scope(std::make_unique<TAnsweringDialogService>());
    TLayeredComposition loaded(Unit);
    loaded.LoadFrom(*stream);
    EXPECT_EQ(loaded.ActivePage()->Layers().LayerCount(), 0);
    EXPECT_TRUE(log.Has("\"бездна\" типа TUnknownLayer пропущен и при сохранении документа "
                        "будет из него удалён"));
}

TEST_F(CompositionLoading, StoredCountsBeyondTheEntriesAreNotBelieved)
{
    // Counts that no directory could hold: each absent entry used to cost a
    // look-up, 2^31 - 1 of them.
    constexpr int huge = 0x7FFFFFFF;
    const auto folder = [](TPropertyStream& stream, const std::string& dir, const char* caption) {
        stream.CreateDir(dir);
        stream.WriteString("LayerClassName", "TFolderLayer", "");
        stream.WriteString("Caption", caption, "");
    };
    const struct {
        const char* name;
        bool paged;
        std::function<void(TPropertyStream&)> write;
        int layers; // of the first page, folders' children included
    } cases[] = {
        {"root layers", false,
         [&](TPropertyStream& stream) {
             stream.CreateDir("Layers");
             stream.WriteInteger("LayerCount", huge, 0);
             folder(stream, "Layer_0", "а");
             stream.Close();
             folder(stream, "Layer_1", "б");
         },
         2},
        {"folder layers", false,
         [&](TPropertyStream& stream) {
             stream.CreateDir("Layers");
             stream.WriteInteger("LayerCount", 1, 0);
             folder(stream, "Layer_0", "папка");
             stream.WriteInteger("LayerCount", huge, 0);
             folder(stream, "Layer_0", "внутри");
         },
         2},
        {"pages", true,
         [&](TPropertyStream& stream) {
             stream.CreateDir("Pages");
             stream.WriteInteger("Count", huge, 0);
             stream.CreateDir("Page_0");
             stream.CreateDir("Layers");
             stream.WriteInteger("LayerCount", 1, 0);
             folder(stream, "Layer_0", "на листе");
         },
         1},
        {"assemblies", false,
         [&](TPropertyStream& stream) {
             stream.CreateDir("Assemblies");
             stream.WriteInteger("Count", huge, 0);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
        c.write(*stream);
        stream->CloseAll();
        stream->OpenRoot();
        std::unique_ptr<TLayeredComposition> loaded;
        if (c.paged)
            loaded = std::make_unique<TPagedComposition>(Unit);
        else
            loaded = std::make_unique<TLayeredComposition>(Unit);
        loaded->LoadFrom(*stream);
        int layers = 0;
        loaded->Pages(0).ForEachLayer([&layers](TCompositionLayer&) { ++layers; });
        EXPECT_EQ(layers, c.layers);
    }
}

TEST_F(CompositionLoading, ManyFoldersLoadWithoutSearchingForCaptions)
{
    // A page of 3,000 folders took minutes when each made while loading
    // searched the page for a caption of its own before reading its stored
    // one, and as long to build through the interface.
    constexpr int count = 3000;
    for (int i = 0; i < count; ++i)
        Root().InsertLayer(i, TFolderLayer::StaticClass()->Create(&Page(), nullptr));
    EXPECT_EQ(Root().Layers(count - 1)->Caption(), "Папка " + std::to_string(count - 1));
    auto loaded = RoundTrip();
    auto& root = loaded->ActivePage()->Layers();
    ASSERT_EQ(root.LayerCount(), count);
    EXPECT_EQ(root.Layers(0)->Caption(), "Папка");
    EXPECT_EQ(root.Layers(count - 1)->Caption(), "Папка " + std::to_string(count - 1));
    // A new folder still gets a caption no other layer bears.
    auto* extra = TFolderLayer::StaticClass()->Create(&Page(), &Root());
    EXPECT_EQ(extra->Caption(), "Папка " + std::to_string(count));
}

TEST_F(CompositionLoading, FoldersNestDeeperThanTheLimitNeitherLoadNorInsert)
{
    // Nested deeper than the limit, folders overflowed the stack on
    // loading: the deepest one is left out, with the reason in the log.
    const int levels = TFolderLayer::MaxFolderDepth + 40;
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    stream->CreateDir("Layers");
    for (int level = 0; level < levels; ++level) {
        stream->WriteInteger("LayerCount", 1, 0);
        stream->CreateDir("Layer_0");
        stream->WriteString("LayerClassName", "TFolderLayer", "");
        stream->WriteString("Caption", "уровень " + std::to_string(level + 1), "");
    }
    stream->CloseAll();
    stream->OpenRoot();
    const TLogCapture log;
    TLayeredComposition loaded(Unit);
    auto answers = std::make_unique<TAnsweringDialogService>();
    const TScopedDialogService scope(std::move(answers));
    loaded.LoadFrom(*stream);
    int depth = 0;
    TFolderLayer* folder = &loaded.ActivePage()->Layers();
    for (; folder->LayerCount() > 0 && folder->Layers(0)->IsFolder() != 0;
         folder = static_cast<TFolderLayer*>(folder->Layers(0)))
        ++depth;
    EXPECT_EQ(depth, TFolderLayer::MaxFolderDepth);
    // What is deeper is kept as read, as any layer left out.
    ASSERT_EQ(folder->LayerCount(), 1);
    EXPECT_EQ(folder->Layers(0)->Caption(),
              "уровень " + std::to_string(TFolderLayer::MaxFolderDepth + 1));
    EXPECT_TRUE(log.Has("уровень " + std::to_string(TFolderLayer::MaxFolderDepth + 1)));
    EXPECT_TRUE(log.Has(Format(SFolderTooDeep, TFolderLayer::MaxFolderDepth)));

    // Through the interface the same tree is refused, and nothing changes.
    TFolderLayer* deepest = &Root();
    for (int level = 0; level < TFolderLayer::MaxFolderDepth; ++level)
        deepest = &AddFolder("f" + std::to_string(level), deepest);
    auto* oneMore = TFolderLayer::StaticClass()->Create(&Page(), nullptr);
    EXPECT_EQ(ErrorOf([&] { deepest->InsertLayer(0, oneMore); }),
              Format(SFolderTooDeep, TFolderLayer::MaxFolderDepth));
    EXPECT_EQ(deepest->LayerCount(), 0);
    delete oneMore;
    EXPECT_EQ(ErrorOf([&] { TFolderLayer::StaticClass()->Create(&Page(), deepest); }),
              Format(SFolderTooDeep, TFolderLayer::MaxFolderDepth));
    EXPECT_EQ(deepest->LayerCount(), 0);
}

} // namespace ovl::test
