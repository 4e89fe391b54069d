/*
 * Adapts the shape file class to the file type registry. One stateless creator serves both
 * registered types, the ESRI triple and the XML form, and forwards each request to a static
 * factory of TShapeFile. The shape type of a new file travels as an opaque client variant, read
 * back here from a binary or a property stream. The two type numbers belong to the program object
 * and exist once its unit has run.
 */
#include "shapes/files/ShapeFileCreator.h"

#include "base/streams/PropertyStream.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"
#include "shapes/files/ShapeFile.h"

namespace ovl {

namespace {

constexpr std::int32_t ClientVariantMask = 0x7F;

struct TShapeFileTypes {
    // -1 means not registered, which is also what callers get while no running program holds this
    // object.
    int Shp = -1;
    int Shpx = -1;
};

// The types of the running program; none until its unit started.
TShapeFileTypes RunningShapeFileTypes()
{
    const auto* Types = TProgramUnits::FindRunning<TShapeFileTypes>();
    return Types ? *Types : TShapeFileTypes();
}

} // namespace

std::unique_ptr<TObject> TShapeFileCreator::CreateFromFile(const std::string& FileName,
                                                           const std::string&) const
{
    // One creator can serve both types because this call picks the form by the extension.
    return TShapeFile::CreateFromFile(FileName);
}

std::unique_ptr<TObject> TShapeFileCreator::CreateFromStream(TStream& Stream,
                                                             const std::string&) const
{
    return TShapeFile::CreateFromStream(Stream);
}

std::unique_ptr<TObject> TShapeFileCreator::CreateNewFile(const std::string& FileName,
                                                          void* ClientVariant) const
{
    return TShapeFile::CreateNewFile(FileName, ShapeTypeOfClientVariant(ClientVariant), true);
}

std::unique_ptr<TObject> TShapeFileCreator::CreateInMemory(void* ClientVariant) const
{
    return TShapeFile::CreateInMemory(ShapeTypeOfClientVariant(ClientVariant), true);
}

std::unique_ptr<TObject> TShapeFileCreator::CreateCopy(TObject* Data, const std::string&) const
{
    auto* Source = dynamic_cast<TShapeFile*>(Data);
    // The pointer cast yields nullptr for a null Data as well as for another class, so both raise
    // here.
    if (!Source)
        throw EInvalidCast();
    return TShapeFile::CreateCopy(*Source);
}

void* TShapeFileCreator::LoadClientVariantFromStream(TStream& Stream, const std::string&) const
{
    std::uint8_t Bytes[4];
    Stream.ReadBuffer(Bytes, sizeof Bytes);
    // All four bytes are consumed but only the first counts, without its top bit: 0x85 gives 5.
    return ShapeFileClientVariant(static_cast<TShapeType>(Bytes[0] & ClientVariantMask));
}

void* TShapeFileCreator::LoadClientVariantFrom(TPropertyStream& Stream, const std::string&) const
{
    return ShapeFileClientVariant(
        static_cast<TShapeType>(Stream.ReadInteger("ShapeType", 0) & ClientVariantMask));
}

const TShapeFileCreator& ShapeFileCreator()
{
    // Both registrations take this object's address, so it must be a single lasting instance.
    static const TShapeFileCreator Creator;
    return Creator;
}

int ShapeFileType()
{
    return RunningShapeFileTypes().Shp;
}

int ShapeFileXmlType()
{
    return RunningShapeFileTypes().Shpx;
}

void AddShapeFileTypesUnit(TProgramUnits& Program)
{
    // The lambda holds Program by reference, so Program must outlive the unit.
    Program.List().AddUnit("ShapeFileTypes", [&Program] {
        TShapeFileTypes& Types = Program.Object<TShapeFileTypes>();
        Types.Shp = RegisterFileType(&ShapeFileCreator(), SShapeFileKind, SShapeFileKinds,
                                     SShapeFileDialogTitle, ShapeFileSavePrefix, ShapeFileExt);
        Types.Shpx =
            RegisterFileType(&ShapeFileCreator(), SShapeFileXmlKind, SShapeFileXmlKinds,
                             SShapeFileXmlDialogTitle, ShapeFileSavePrefix, ShapeFileXmlExt);
    });
}

} // namespace ovl
