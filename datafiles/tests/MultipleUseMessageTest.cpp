/*
 * Checks the question asked when data with several owners are saved under a new name. Two clients
 * open the same file, one of them starts the save dialog, and a dialog service with queued answers
 * supplies the new name and then cancels the question. The recorded question is compared with the
 * expected text, once for plain data and once for data with a message of their own.
 */
#include "datafiles/FileManager.h"
#include "datafiles/tests/FileManagerTestSupport.h"
#include "platform/io/FileStream.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ovl::test {

namespace {

// Text data used elsewhere than in layers, as database interfaces are.
class TPlacedTextData : public TTextData, public IMultipleUseMessage {
public:
    using TTextData::TTextData;
    // The question puts the type's name in place of %s; \r separates its lines.
    std::string GetMultipleUseMessage() const override
    {
        return "%s используется более чем в одном месте\r(в картах или темах).";
    }
    // TTextData's overrides do not reach functions inherited through the second interface, so this
    // class overrides them itself, with the same results.
    HRESULT QueryInterface(const TGUID& iid, void** object) override
    {
        return TTextData::QueryInterface(iid, object);
    }
    std::uint32_t AddRef() override { return 0xFFFFFFFFu; }
    std::uint32_t Release() override { return 0xFFFFFFFFu; }
};

class TPlacedTextCreator : public TTextCreator {
public:
    std::unique_ptr<TObject> CreateFromFile(const std::string& FileName,
                                            const std::string&) const override
    {
        // The file is not read: the text is fixed, and Loads stays 0.
        return std::make_unique<TPlacedTextData>(FileName, "text");
    }
};

} // namespace

// The first line of the question about the other owners comes from the data
// when they have their own, else it names layers.
TEST(MultipleUseMessageTest, QuestionNamesWhereTheDataAreUsed)
{
    struct Case {
        bool OwnMessage;
        const char* Expected;
    };
    const Case Cases[] = {
        {false, "Текстовые данные используется более чем в одном слое.\rСохранить под новым "
                "именем все экземпляры (иначе будет изменено имя только одного текущего)?"},
        {true, "Текстовые данные используется более чем в одном месте\r(в картах или темах)."
               "\rСохранить под новым именем все экземпляры (иначе будет изменено имя только "
               "одного текущего)?"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.OwnMessage);
        TestFolder Folder;
        auto Service = std::make_unique<TAnsweringDialogService>();
        // Taken before the move, which leaves Service empty.
        TAnsweringDialogService* Dialogs = Service.get();
        TScopedDialogService Scoped(std::move(Service));
        TFileTypeRegistry Types;
        TFileManager Manager{Types};
        TTextCreator Plain;
        TPlacedTextCreator Placed;
        const TFileType Type =
            Manager.RegisterFileType(C.OwnMessage ? &Placed : &Plain, "Текстовые данные",
                                     "Тексты данных", "Выбор текста", "Data", ".dat");
        const std::string Old = Folder / "old.dat";
        {
            TFileStream File(Old, fmCreate);
            File.WriteBuffer("text", 4);
        }
        TDataClient* Mine = Manager.OpenClient(Old, Type, nullptr, false, Folder.Path());
        // The second client makes the file shared; with a single owner there would be no other
        // instances to ask about.
        TDataClient* Theirs = Manager.OpenClient(Old, Type, nullptr, false, Folder.Path());
        Dialogs->QueueFileNames({Folder / "new.dat"});
        // Cancelling the question ends the save with EAbort, so the test gets the text without
        // renaming anything.
        Dialogs->QueueAnswer(mrCancel);
        EXPECT_THROW(Mine->SaveAsDialog(), EAbort);
        ASSERT_EQ(Dialogs->Asked().size(), 1u);
        EXPECT_EQ(Dialogs->Asked()[0].Text, C.Expected);
        Mine->Close(true);
        Theirs->Close(true);
    }
}

} // namespace ovl::test
