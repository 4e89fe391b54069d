#pragma once
// A data kind of text files for the file manager's tests: the data are the
// file's text, written back on save.

#include "datafiles/FileManager.h"
#include "typelibs/documents/DataFileIntf.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ovl::test {

/// Text data of one file that answers every data interface.
class TTextData : public TObject, public IDataFile, public ILayerData, public IDataClientVariant {
public:
    TTextData(std::string fileName, std::string text, std::intptr_t variant = 0);

    std::string Text;
    std::intptr_t Variant = 0;
    std::string FileName;
    bool Modified = false;
    int NotifiedChanges = 0;

    HRESULT QueryInterface(const TGUID& iid, void** object) override;
    std::uint32_t AddRef() override { return 0xFFFFFFFFu; }
    std::uint32_t Release() override { return 0xFFFFFFFFu; }
    void Save() override;
    void SaveAsToFile(const std::string& AFileName) override;
    void SaveCopyTo(const std::string& AFileName) override;
    void SaveToStream(TStream& Stream) override;
    std::int32_t ImageIndex() override { return 7; }
    std::string GetFileName() override { return FileName; }
    bool GetModified() override { return Modified; }
    void SetModified(bool Value) override { Modified = Value; }
    void NotifyChanged() override { ++NotifiedChanges; }
    void SaveClientVariantTo(TPropertyStream& Stream, const std::string& RootPath) override;
};

/// The creator of TTextData; counts the files it loaded.
class TTextCreator : public TDataClientCreator {
public:
    std::unique_ptr<TObject> CreateFromFile(const std::string& FileName,
                                            const std::string& RootPath) const override;
    std::unique_ptr<TObject> CreateFromStream(TStream& Stream,
                                              const std::string& RootPath) const override;
    std::unique_ptr<TObject> CreateNewFile(const std::string& FileName,
                                           void* ClientVariant) const override;
    std::unique_ptr<TObject> CreateInMemory(void* ClientVariant) const override;
    std::unique_ptr<TObject> CreateCopy(TObject* Data, const std::string& RootPath) const override;
    void* LoadClientVariantFromStream(TStream& Stream, const std::string& RootPath) const override;
    void* LoadClientVariantFrom(TPropertyStream& Stream,
                                const std::string& RootPath) const override;
    mutable int Loads = 0;
};

/// The text of a client's data ("" for none).
std::string ClientText(const TDataClient* Client);

} // namespace ovl::test
