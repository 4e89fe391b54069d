/*
 * Loads a macro project from a storage and saves it back. Reading splits the header into lines,
 * checks the signature and names, then fetches the sources in the order the header lists them; the
 * result gathers in a local image that reaches the caller only once all of it has passed. Damage
 * found on the way goes through one helper that throws. Writing stores the modules first and then
 * the header that names them.
 */
#include "platform/macro/MacroProjectFile.h"

#include "platform/macro/MacroError.h"
#include "platform/macro/MacroSource.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "platform/storage/CompoundFile.h"

#include <unordered_set>

namespace ovl {

namespace {

constexpr const char* SProjectStream = "MacroProject";
constexpr const char* SModulesStorage = "Modules";
constexpr const char* SSignature = "Ostravelin macro project 1";
constexpr std::int64_t MaxModuleBytes = 16 * 1024 * 1024;

[[noreturn]] void Damaged(const std::string& where)
{
    throw EMacroError(Format(SMacroProjectDamaged, where));
}

// The size is checked before the buffer is made, so a stream over the limit costs no allocation.
// The limit holds for the header too, as it is read here like the modules. A short read counts as
// damage.
std::string ReadAll(TStgStorage& storage, const std::string& name)
{
    auto stream = storage.OpenStream(name);
    const std::int64_t size = stream->Size();
    if (size > MaxModuleBytes)
        Damaged("поток \"" + name + "\" слишком велик");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0 && stream->Read(bytes.data(), size) != size)
        Damaged("поток \"" + name + "\" прочитан не полностью");
    return bytes;
}

void WriteAll(TStgStorage& storage, const std::string& name, const std::string& bytes)
{
    auto stream = storage.CreateStream(name);
    if (!bytes.empty())
        stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
}

bool HasStream(TStgStorage& storage, const std::string& name)
{
    for (const TStatStg& element : storage.EnumElements()) {
        if (element.Type == stgtyStream && SameText(element.Name, name))
            return true;
    }
    return false;
}

/// The names of the streams in `storage` as SameText compares them.
std::unordered_set<std::string> StreamNames(TStgStorage& storage)
{
    std::unordered_set<std::string> names;
    for (const TStatStg& element : storage.EnumElements()) {
        if (element.Type == stgtyStream)
            names.insert(UpperCase(element.Name));
    }
    return names;
}

} // namespace

bool ReadMacroProjectImage(TStgStorage& Storage, TMacroProjectImage& Image)
{
    if (!HasStream(Storage, SProjectStream))
        return false;
    const std::string header = ReadAll(Storage, SProjectStream);
    TMacroProjectImage image;
    std::vector<std::string> moduleNames;
    // The names as SameText compares them.
    std::unordered_set<std::string> foldedNames;
    std::size_t pos = 0;
    bool hasSignature = false;
    // A last line without a line feed ends at header.size(); pos then becomes size + 1, which ends
    // the loop.
    while (pos < header.size()) {
        std::size_t end = header.find('\n', pos);
        if (end == std::string::npos)
            end = header.size();
        const std::string line = header.substr(pos, end - pos);
        pos = end + 1;
        // The first line must equal the signature whole, so even a blank line before it is damage.
        if (!hasSignature) {
            if (line != SSignature)
                Damaged("неизвестная подпись");
            hasSignature = true;
        } else if (line.starts_with("Name=")) {
            // 5 is the length of "Name=", so "Name=Stock" leaves "Stock". If the key comes twice,
            // the later line wins.
            image.Name = line.substr(5);
        } else if (line.starts_with("DisplayName=")) {
            image.DisplayName = line.substr(12);
        } else if (line.starts_with("Module=")) {
            const std::string name = line.substr(7);
            if (!IsMacroIdentifier(name))
                Damaged("недопустимое имя модуля \"" + name + "\"");
            // insert gives false in second for a key already there: "Main" followed by "MAIN" is
            // refused, as both fold to "MAIN".
            if (!foldedNames.insert(UpperCase(name)).second)
                Damaged("модуль \"" + name + "\" повторяется");
            moduleNames.push_back(name);
        } else if (!line.empty()) {
            Damaged("неизвестная строка заголовка");
        }
    }
    if (!hasSignature)
        Damaged("нет подписи");
    if (!image.Name.empty() && !IsMacroIdentifier(image.Name))
        Damaged("недопустимое имя проекта");
    // A project without modules is read without asking for the modules storage.
    if (!moduleNames.empty()) {
        std::unique_ptr<TStgStorage> modules;
        try {
            modules = Storage.OpenStorage(SModulesStorage);
        } catch (const EStgError&) {
            Damaged("нет хранилища модулей");
        }
        // Listing the names once keeps each check below to a set look-up.
        const std::unordered_set<std::string> streams = StreamNames(*modules);
        for (const std::string& name : moduleNames) {
            if (!streams.contains(UpperCase(name)))
                Damaged("нет текста модуля \"" + name + "\"");
            image.Modules.emplace_back(name, ReadAll(*modules, name));
        }
    }
    // Damaged may throw up to this point, so the caller's image changes only here.
    Image = std::move(image);
    return true;
}

void WriteMacroProjectImage(TStgStorage& Storage, const TMacroProjectImage& Image)
{
    // Values are written unescaped, so each must stay on one line to be read back.
    std::string header = std::string(SSignature) + "\nName=" + Image.Name +
                         "\nDisplayName=" + Image.DisplayName + "\n";
    for (const auto& [name, source] : Image.Modules)
        header += "Module=" + name + "\n";
    auto modules = Storage.CreateStorage(SModulesStorage);
    for (const auto& [name, source] : Image.Modules)
        WriteAll(*modules, name, source);
    WriteAll(Storage, SProjectStream, header);
}

} // namespace ovl
