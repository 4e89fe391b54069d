// Stored macro projects read from untrusted bytes: the compound file is
// opened, the project read; a project that reads is written again and must
// read back the same.

#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/SharedChains.h"
#include "platform/macro/MacroError.h"
#include "platform/macro/MacroProjectFile.h"
#include "platform/macro/MacroStorage.h"

#include <string>

namespace ovl::fuzz {

void FuzzMacroProject(TFuzzInput Data)
{
    TMacroStorage Storage(std::vector(Data.begin(), Data.end()));
    TMacroProjectImage Image;
    if (!ReadMacroProjectImage(Storage.Root(), Image)) {
        // Another system's project: its bytes come back as they were.
        FuzzCheck(Storage.Bytes() == std::vector(Data.begin(), Data.end()),
                  "a foreign project's bytes change without an edit");
        return;
    }
    TMacroStorage Copy;
    WriteMacroProjectImage(Copy.Root(), Image);
    TMacroStorage Again(Copy.Bytes());
    TMacroProjectImage Reread;
    FuzzCheck(ReadMacroProjectImage(Again.Root(), Reread), "a written project is not found");
    FuzzCheck(Reread.Name == Image.Name && Reread.Modules == Image.Modules,
              "a written project reads back otherwise");
}

void SeedMacroProject(TFuzzSeeds& Seeds)
{
    TMacroStorage Empty;
    WriteMacroProjectImage(Empty.Root(), {"Project", "", {}});
    Seeds.Add("empty", Empty.Bytes());

    TMacroStorage Modules;
    WriteMacroProjectImage(Modules.Root(), {"Reports",
                                            "Отчёты",
                                            {{"Module1", "function A() {\n  return 'Ж';\n}\n"},
                                             {"Tools", ""},
                                             {"Long", std::string(5000, 'x')}}});
    Modules.Root().CreateStream("Depository")->Write("Count=0", 7);
    Seeds.Add("modules", Modules.Bytes());

    // Module streams that share one chain, and a header of many names.
    TMacroProjectImage Shared{"Shared", "", {}};
    std::vector<std::string> Names;
    for (int I = 0; I < 5; ++I) {
        Names.push_back("M" + std::to_string(I));
        Shared.Modules.emplace_back(Names.back(), std::string(5000, char('a' + I)));
    }
    TMacroStorage SharedStorage;
    WriteMacroProjectImage(SharedStorage.Root(), Shared);
    Seeds.Add("shared-modules",
              SharedChains(SharedStorage.Bytes(), {Names.begin() + 1, Names.end()}, "M0"));
    TMacroProjectImage Many{"Many", "", {}};
    for (int I = 0; I < 300; ++I)
        Many.Modules.emplace_back("Module" + std::to_string(I), "");
    TMacroStorage ManyStorage;
    WriteMacroProjectImage(ManyStorage.Root(), Many);
    Seeds.Add("many-modules", ManyStorage.Bytes());

    TMacroStorage Foreign;
    Foreign.Root().CreateStorage("VBA")->CreateStream("dir")->Write("\x01\x02", 2);
    Seeds.Add("foreign", Foreign.Bytes());
}

} // namespace ovl::fuzz
