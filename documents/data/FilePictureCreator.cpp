#include "documents/data/FilePictureCreator.h"

#include "datafiles/FileManager.h"
#include "documents/data/FilePicture.h"
#include "platform/gdi/GdiError.h"
#include "platform/io/FileStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"

namespace ovl {

namespace {

// A picture file that holds no bytes: its name.
constexpr const char* SPictureFileEmpty = "Файл изображения \"%s\" пуст";

} // namespace

std::unique_ptr<TObject> TFilePictureCreator::CreateFromFile(const std::string& FileName,
                                                             const std::string&) const
{
    // The pixels are read when first drawn, but a file that is not there or
    // holds nothing is refused now, as a file read at once would be: its
    // owner is then looked for or left out when its document opens.
    {
        TFileStream S(FileName, fmOpenRead | fmShareDenyWrite);
        if (S.Size() == 0)
            throw EGdiError(Format(SPictureFileEmpty, FileName));
    }
    return TFilePicture::CreateFromFile(FileManager(), FileName);
}

std::unique_ptr<TObject> TFilePictureCreator::CreateFromStream(TStream& Stream,
                                                               const std::string&) const
{
    return TFilePicture::CreateFromStream(FileManager(), Stream);
}

std::unique_ptr<TObject> TFilePictureCreator::CreateNewFile(const std::string& FileName,
                                                            void*) const
{
    return TFilePicture::CreateFromFile(FileManager(), FileName);
}

std::unique_ptr<TObject> TFilePictureCreator::CreateInMemory(void*) const
{
    return std::make_unique<TFilePicture>(FileManager());
}

std::unique_ptr<TObject> TFilePictureCreator::CreateCopy(TObject* Data, const std::string&) const
{
    auto* Source = dynamic_cast<TFilePicture*>(Data);
    if (!Source)
        throw EFileManagerError(SBadClientType);
    return TFilePicture::CreateCopy(FileManager(), *Source);
}

const TFilePictureCreator& FilePictureCreator()
{
    static const TFilePictureCreator Creator;
    return Creator;
}

void AddFilePictureUnit(TStartupList& List)
{
    List.AddUnit("FilePictures", [] {
        const TFileType Type =
            RegisterFileType(&FilePictureCreator(), SPictureFileKind, SPictureFileKinds,
                             SPictureFileDialogTitle, SPictureFileSavePrefix, SPictureFileExt);
        FileManager().SetPictureFileType(Type);
    });
}

} // namespace ovl
