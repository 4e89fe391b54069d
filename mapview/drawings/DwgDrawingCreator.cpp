/*
 * Connects drawings to the file manager through a creator object that forwards to the factories of
 * TDwgDrawing. The unit's start makes the viewer and registers the file type with that creator;
 * its end drops the viewer and forgets the index. The index lives in the program's own registry of
 * objects, where DwgDrawingFileType looks it up.
 */
#include "mapview/drawings/DwgDrawingCreator.h"

#include "mapview/drawings/DrawViewer.h"
#include "mapview/drawings/DwgDrawing.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

namespace {

// The index the program's registry gave the drawings.
struct TDwgDrawingFileType {
    // Stays -1 until the unit's start has registered the type.
    int Value = -1;
};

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
    // A null Data fails the cast as well and raises the same exception.
    if (!source)
        throw EInvalidCast();
    return TDwgDrawing::CreateCopy(*source);
}

const TDwgDrawingCreator& DwgDrawingCreator()
{
    // One object serves every caller and is made on the first call. Being static, it keeps the
    // address given to RegisterFileType valid after the start action returns.
    static const TDwgDrawingCreator Creator;
    return Creator;
}

int DwgDrawingFileType()
{
    // With no running program, or one without this object, the lookup gives null and the answer is
    // -1.
    const auto* Type = TProgramUnits::FindRunning<TDwgDrawingFileType>();
    return Type ? Type->Value : -1;
}

void AddDwgDrawingsUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(
        SDwgDrawingsUnit,
        [&Program] {
            // The slot is requested before LoadDrawViewer runs, so that it is there to hold the
            // viewer.
            Program.Object<TDrawViewerSlot>();
            TDwgDrawingFileType& Type = Program.Object<TDwgDrawingFileType>();
            // Without a viewer no type is registered and Value keeps its -1.
            if (LoadDrawViewer())
                Type.Value = RegisterFileType(&DwgDrawingCreator(), SDwgFileName, SDwgFileNames,
                                              SDwgDialogTitle, DwgFileSavePrefix, DwgFileExt);
        },
        [&Program] {
            // FindObject may give null, so the end action also copes with a program in which these
            // objects were not made.
            if (auto* Slot = Program.FindObject<TDrawViewerSlot>())
                Slot->Viewer.reset();
            if (auto* Type = Program.FindObject<TDwgDrawingFileType>())
                Type->Value = -1;
        });
}

} // namespace ovl
