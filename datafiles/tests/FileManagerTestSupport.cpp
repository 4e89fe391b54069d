/*
 * Implements a text-only data kind whose whole state is a string, so the file manager's tests can
 * compare plain text after a load or save. The creator builds the data from a file, a stream,
 * another object or nothing but a variant. The data write the string back byte for byte. The
 * variant is a plain integer carried inside a pointer value and is never dereferenced.
 */
#include "datafiles/tests/FileManagerTestSupport.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "platform/io/FileStream.h"

#include <vector>

namespace ovl::test {

namespace {

std::string ReadAll(TStream& Stream)
{
    // Sized by what remains after the current position: a stream of 10 bytes read up to 4 yields
    // the last 6.
    std::string Text(static_cast<std::size_t>(Stream.Size() - Stream.Position()), '\0');
    Stream.ReadBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
    return Text;
}

void WriteAll(const std::string& FileName, const std::string& Text)
{
    TFileStream File(FileName, fmCreate);
    File.WriteBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
}

} // namespace

TTextData::TTextData(std::string fileName, std::string text, std::intptr_t variant)
    : Text(std::move(text)), Variant(variant), FileName(std::move(fileName))
{
}

HRESULT TTextData::QueryInterface(const TGUID&, void** object)
{
    *object = nullptr;
    return E_NOINTERFACE;
}

void TTextData::Save()
{
    WriteAll(FileName, Text);
}

void TTextData::SaveAsToFile(const std::string& AFileName)
{
    WriteAll(AFileName, Text);
    // The name changes only after the write, so a write that throws leaves the data under the old
    // name.
    FileName = AFileName;
}

void TTextData::SaveCopyTo(const std::string& AFileName)
{
    WriteAll(AFileName, Text);
}

void TTextData::SaveToStream(TStream& Stream)
{
    Stream.WriteBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
}

void TTextData::SaveClientVariantTo(TPropertyStream& Stream, const std::string&)
{
    Stream.WriteInteger("Variant", static_cast<std::int32_t>(Variant), 0);
}

std::unique_ptr<TObject> TTextCreator::CreateFromFile(const std::string& FileName,
                                                      const std::string&) const
{
    TFileStream File(FileName, fmOpenRead | fmShareDenyNone);
    // Counted once the file is open, so an open that throws does not count.
    ++Loads;
    return std::make_unique<TTextData>(FileName, ReadAll(File));
}

std::unique_ptr<TObject> TTextCreator::CreateFromStream(TStream& Stream, const std::string&) const
{
    return std::make_unique<TTextData>("", ReadAll(Stream));
}

std::unique_ptr<TObject> TTextCreator::CreateNewFile(const std::string& FileName,
                                                     void* ClientVariant) const
{
    return std::make_unique<TTextData>(FileName, "",
                                       reinterpret_cast<std::intptr_t>(ClientVariant));
}

std::unique_ptr<TObject> TTextCreator::CreateInMemory(void* ClientVariant) const
{
    return std::make_unique<TTextData>("", "", reinterpret_cast<std::intptr_t>(ClientVariant));
}

std::unique_ptr<TObject> TTextCreator::CreateCopy(TObject* Data, const std::string&) const
{
    // Data must be a TTextData, as the cast is dereferenced at once. The copy also takes over the
    // file name, Modified and NotifiedChanges.
    return std::make_unique<TTextData>(*dynamic_cast<TTextData*>(Data));
}

void* TTextCreator::LoadClientVariantFromStream(TStream& Stream, const std::string&) const
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(ReadStreamInteger(Stream)));
}

void* TTextCreator::LoadClientVariantFrom(TPropertyStream& Stream, const std::string&) const
{
    // Same key and default as SaveClientVariantTo, so a stored 5 comes back as 5.
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(Stream.ReadInteger("Variant", 0)));
}

std::string ClientText(const TDataClient* Client)
{
    // No client, a client without data and data of another class all give "".
    const auto* Data = Client ? dynamic_cast<const TTextData*>(Client->Data()) : nullptr;
    return Data ? Data->Text : std::string();
}

} // namespace ovl::test
