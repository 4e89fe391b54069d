#include "mapview/drawings/DwgDrawingCreator.h"

#include "mapview/drawings/DrawViewer.h"
#include "mapview/drawings/DwgDrawing.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Startup.h"

namespace ovl {

namespace {

int& MutableDwgDrawingFileType()
{
    static int FileType = -1;
    return FileType;
}

} // namespace

std::unique_ptr<TObject> TDwgDrawingCreator::CreateFromFile(const std::string& AFileName,
                                                            const std::string&) const
{
    return TDwgDrawing::CreateFromFile(AFileName);
}

std::unique_ptr<TObject> TDwgDrawingCreator::CreateFromStream(TStream& Stream,
                                                              const std::string& RootPath) const
{
    return TDwgDrawing::CreateFromStream(Stream, RootPath);
}

std::unique_ptr<TObject> TDwgDrawingCreator::CreateNewFile(const std::string& AFileName,
                                                           void*) const
{
    return TDwgDrawing::CreateNewFile(AFileName);
}

std::unique_ptr<TObject> TDwgDrawingCreator::CreateInMemory(void*) const
{
    return std::make_unique<TDwgDrawing>();
}

std::unique_ptr<TObject> TDwgDrawingCreator::CreateCopy(TObject* Data, const std::string&) const
{
    auto* source = dynamic_cast<TDwgDrawing*>(Data);
    if (!source)
        throw EInvalidCast();
    return TDwgDrawing::CreateCopy(*source);
}

const TDwgDrawingCreator& DwgDrawingCreator()
{
    static const TDwgDrawingCreator Creator;
    return Creator;
}

int DwgDrawingFileType()
{
    return MutableDwgDrawingFileType();
}

void AddDwgDrawingsUnit(TStartupList& List)
{
    List.AddUnit(
        "DwgDrawings",
        [] {
            if (LoadDrawViewer())
                MutableDwgDrawingFileType() =
                    RegisterFileType(&DwgDrawingCreator(), SDwgFileName, SDwgFileNames,
                                     SDwgDialogTitle, DwgFileSavePrefix, DwgFileExt);
        },
        [] {
            UnloadDrawViewer();
            MutableDwgDrawingFileType() = -1;
        });
}

} // namespace ovl
