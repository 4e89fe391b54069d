// The XML form of shape files from untrusted bytes: what loads is written
// again, and that text must load back to the same text.

#include "base/streams/PropertyStreamXML.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "shapes/files/ShapeFile.h"

namespace ovl::fuzz {

namespace {

// The XML stream only borrows Bytes, which must outlive it. The inner block closes the open
// elements and destroys the stream before the bytes are taken, so nothing is left to be written
// afterwards.
std::vector<std::uint8_t> XmlOf(TShapeFile& File)
{
    TBytesStream Bytes;
    {
        TPropertyStreamXML Stream(BorrowStream(Bytes), ShapeFileStreamType);
        File.SaveTo(Stream);
        Stream.CloseAll();
    }
    return Bytes.TakeBytes();
}

// Bytes is taken by value and moved into a stream that the XML reader owns. Passing Written
// therefore copies it, and it stays intact for the later comparison.
void LoadXml(TShapeFile& File, std::vector<std::uint8_t> Bytes)
{
    TPropertyStreamXML Stream(std::make_unique<TBytesStream>(std::move(Bytes)),
                              ShapeFileStreamType);
    File.LoadFrom(Stream);
}

} // namespace

void FuzzShapeFileXml(TFuzzInput Data)
{
    TShapeFile File;
    File.SetClock([] { return 46000.0; });
    LoadXml(File, std::vector(Data.begin(), Data.end()));
    const std::vector<std::uint8_t> Written = XmlOf(File);
    TShapeFile Reloaded;
    // Both files get the same clock, so a date taken from it cannot make the two texts differ.
    Reloaded.SetClock([] { return 46000.0; });
    // Only the reload is guarded: an exception from the first load concerns the input and leaves
    // the function, while one here means the written text was refused.
    try {
        LoadXml(Reloaded, Written);
    } catch (const Exception&) {
        FuzzCheck(false, "a written XML shape file does not load again");
    }
    FuzzCheck(XmlOf(Reloaded) == Written, "a written XML shape file reads back otherwise");
    FuzzCheck(Reloaded.CodePage().CpgText() == File.CodePage().CpgText(),
              "a written XML shape file reads back in another code page");
}

void SeedShapeFileXml(TFuzzSeeds& Seeds)
{
    for (const TShapeType Code : {TShapeType{1}, TShapeType{5}, TShapeType{13}, TShapeType{28}}) {
        TShapeFile File;
        File.SetClock([] { return 46000.0; });
        File.CreateNewTemporal(Code, true);
        File.CreateNewField("Name", fkString, 8, 0);
        File.CreateNewField("Value", fkNumeric, 12, 3);
        File.Shapes().Add();
        File.Fields(1)->SetAsString("Имя");
        File.Fields(2)->SetAsString("1.5");
        // The second shape gets no field values, so the seed also covers a record left as Add made
        // it.
        File.Shapes().Add();
        Seeds.Add("type" + std::to_string(Code) + ".shpx", XmlOf(File));
    }
}

} // namespace ovl::fuzz
