/*
 * Keeps a project's modules as plain source text and turns that text into a script function when
 * it is run or checked. Changes to the name, the module list or a module's text end in Changed,
 * which sets the modified flag and tells the owner through Notify. A run scans the module for
 * procedure names, builds a function whose parameters are `Application` and the host items, calls
 * it to get an object of procedures, and then calls the wanted one. Nothing compiled is kept, so a
 * run executes the module's top-level code again and its variables do not survive from one run to
 * the next.
 */
#include "platform/macro/MacroProject.h"

#include "platform/macro/MacroEngine.h"
#include "platform/macro/MacroError.h"
#include "platform/macro/MacroHost.h"
#include "platform/macro/ScriptBridge.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

#include <QJSEngine>
#include <QJSValue>

#include <algorithm>

namespace ovl {

namespace {

/// The body that declares a module's procedures and hands them out.
std::string ModuleBody(const TMacroModule& module)
{
    // The source comes first so that line numbers in the body equal lines in the module. The line
    // feed ends a trailing // comment that would swallow the return, and the semicolon ends an
    // open statement. The source `function A() {}` is followed by `;return {A: typeof A ===
    // 'function' ? A : undefined, };`. typeof does not raise for an undeclared name, so a scanned
    // name that is no function at the top level becomes undefined.
    std::string body = module.Source + "\n;return {";
    for (const TMacroProcedure& p : ScanMacroProcedures(module.Source))
        body += p.Name + ": typeof " + p.Name + " === 'function' ? " + p.Name + " : undefined, ";
    return body + "};";
}

// Counts the piece after the last line feed as a line too: "a\n" gives 2 and empty text gives 1.
// For text ending in a line feed this is the line where appended text will start.
int LineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

} // namespace

TMacroProject::TMacroProject(TMacroEngine& Engine, std::string Name)
    : FEngine(Engine), FName(std::move(Name))
{
}

// Events are dropped, not queued, while frozen: a change made then is not reported after the thaw.
template <class F> void TMacroProject::Notify(F&& Call) const
{
    if (FEvents && !FEventsFrozen)
        (void)Call(*FEvents); // a refusing owner changes nothing here
}

void TMacroProject::CheckOwn() const
{
    if (FForeign)
        throw EMacroError(SForeignMacroProject);
}

void TMacroProject::SetName(const std::string& Value)
{
    CheckOwn();
    if (!IsMacroIdentifier(Value))
        throw EMacroError(Format(SBadMacroName, Value));
    // The comparison is exact, so a change of letter case alone counts as a rename.
    if (Value == FName)
        return;
    FName = Value;
    Changed();
    Notify([](IMacroProjectEvents& e) { return e.NameChanged(); });
}

std::string TMacroProject::DisplayName() const
{
    return FDisplayName.empty() ? FName : FDisplayName;
}

void TMacroProject::SetDisplayName(const std::string& Value)
{
    std::string text = Value;
    // A caption stays on one line. Each character is replaced by itself, so "A\r\nB" gets two
    // spaces.
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    FDisplayName = text;
}

void TMacroProject::SetModified(bool Value)
{
    // The owner hears of transitions only; a second edit of an already modified project raises no
    // event.
    if (FModified == Value)
        return;
    FModified = Value;
    Notify([Value](IMacroProjectEvents& e) { return e.ModifiedChanged(Value); });
}

void TMacroProject::Changed()
{
    SetModified(true);
}

// The pointer leads into FModules and is valid only until a module is added or removed.
const TMacroModule* TMacroProject::FindModule(const std::string& Name) const
{
    for (const TMacroModule& m : FModules) {
        if (SameText(m.Name, Name))
            return &m;
    }
    return nullptr;
}

TMacroModule* TMacroProject::FindModuleMutable(const std::string& Name)
{
    return const_cast<TMacroModule*>(FindModule(Name));
}

// Modules and host items share one set of names, compared without regard to letter case.
bool TMacroProject::NameTaken(const std::string& Name) const
{
    if (FindModule(Name))
        return true;
    return std::any_of(FHostItems.begin(), FHostItems.end(),
                       [&](const TMacroHostItem& i) { return SameText(i.Name, Name); });
}

const TMacroModule& TMacroProject::AddModule(const std::string& Name)
{
    CheckOwn();
    if (!IsMacroIdentifier(Name))
        throw EMacroError(Format(SBadMacroName, Name));
    if (NameTaken(Name))
        throw EMacroError(Format(SModuleExists, Name));
    // Modules and host items draw ids from one counter that never goes back, so an id given to
    // ItemRemoved names one item and is not reused after a removal.
    FModules.push_back({FNextItemId++, Name, {}});
    Changed();
    return FModules.back();
}

void TMacroProject::SetModuleSource(const std::string& Name, std::string Source)
{
    CheckOwn();
    TMacroModule* module = FindModuleMutable(Name);
    if (!module)
        throw EMacroError(Format(SNoMacroModule, Name));
    if (module->Source == Source)
        return;
    module->Source = std::move(Source);
    Changed();
}

void TMacroProject::RemoveModule(const std::string& Name)
{
    const TMacroModule* module = FindModule(Name);
    if (!module)
        return;
    // Taken before the erase, after which `module` no longer points at the removed module.
    const int id = module->Id;
    FModules.erase(FModules.begin() + (module - FModules.data()));
    Changed();
    Notify([id](IMacroProjectEvents& e) { return e.ItemRemoved(id); });
}

int TMacroProject::AddHostItem(const std::string& Name, const std::string& Key)
{
    // `Application` is already the first parameter of the script function; a second parameter of
    // that name would hide the application object. Host items are not written by Save, so adding
    // one leaves the modified flag alone.
    if (!IsMacroIdentifier(Name) || Name == "Application")
        throw EMacroError(Format(SBadMacroName, Name));
    if (NameTaken(Name))
        throw EMacroError(Format(SModuleExists, Name));
    FHostItems.push_back({FNextItemId++, Name, Key});
    return FHostItems.back().Id;
}

void TMacroProject::RemoveHostItem(int ItemId)
{
    auto it = std::find_if(FHostItems.begin(), FHostItems.end(),
                           [&](const TMacroHostItem& i) { return i.Id == ItemId; });
    if (it == FHostItems.end())
        return;
    FHostItems.erase(it);
    Notify([ItemId](IMacroProjectEvents& e) { return e.ItemRemoved(ItemId); });
}

std::vector<TMacroProcedure> TMacroProject::Procedures(const std::string& ModuleName) const
{
    CheckOwn();
    const TMacroModule* module = FindModule(ModuleName);
    if (!module)
        throw EMacroError(Format(SNoMacroModule, ModuleName));
    return ScanMacroProcedures(module->Source);
}

int TMacroProject::AddProcedure(const std::string& ModuleName, const std::string& Name,
                                const std::vector<std::string>& Comment)
{
    CheckOwn();
    if (!IsMacroIdentifier(Name))
        throw EMacroError(Format(SBadMacroName, Name));
    std::string moduleName = ModuleName;
    // The name was checked above, so a bad one does not leave a new empty module behind. Making
    // "Module1" raises when a host item already has that name.
    if (moduleName.empty())
        moduleName = FModules.empty() ? AddModule("Module1").Name : FModules.front().Name;
    TMacroModule* module = FindModuleMutable(moduleName);
    if (!module)
        throw EMacroError(Format(SNoMacroModule, moduleName));
    // Works on a copy, so the module changes in one step through SetModuleSource, which also sets
    // the modified flag.
    std::string source = module->Source;
    if (!source.empty() && source.back() != '\n')
        source += '\n';
    if (!source.empty())
        source += '\n';
    const int line = source.empty() ? 1 : LineCount(source);
    source += "function " + Name + "() {\n";
    // The lines go into the body as they are, so they must be valid script there, comment marks
    // included.
    for (const std::string& c : Comment)
        source += c + "\n";
    source += "}\n";
    SetModuleSource(moduleName, std::move(source));
    return line;
}

void TMacroProject::DeleteProcedure(const std::string& ModuleName, const std::string& Name)
{
    CheckOwn();
    const TMacroModule* module = FindModule(ModuleName);
    if (!module)
        throw EMacroError(Format(SNoMacroModule, ModuleName));
    const auto procedures = ScanMacroProcedures(module->Source);
    auto it = std::find_if(procedures.begin(), procedures.end(),
                           [&](const TMacroProcedure& p) { return p.Name == Name; });
    if (it == procedures.end())
        throw EMacroError(Format(SNoMacroProcedure, Name, module->Name));
    // From the declaration's line to the line before the next procedure (or
    // the end): a procedure's text is what follows its declaration.
    const std::string& source = module->Source;
    std::size_t from = 0;
    for (int line = 1; line < it->Line; ++line)
        from = source.find('\n', from) + 1;
    std::size_t to = source.size();
    // Relies on the scan listing procedures in source order. Top-level code between this procedure
    // and the next goes with it; for the last procedure, everything to the end of the source goes.
    if (std::next(it) != procedures.end()) {
        to = 0;
        for (int line = 1; line < std::next(it)->Line; ++line)
            to = source.find('\n', to) + 1;
    }
    std::string changed = source.substr(0, from) + source.substr(to);
    SetModuleSource(module->Name, std::move(changed));
}

// Making the function parses the text without calling it. No parameters are needed, since free
// names are looked up only when the code runs.
void TMacroProject::ParseLine(const std::string& Line) const
{
    CheckOwn();
    (void)FEngine.MakeFunction({}, Line);
}

void TMacroProject::ExecuteLine(const std::string& Line)
{
    CheckOwn();
    // Names and values run in parallel: the value at an index is the argument for the parameter at
    // the same index.
    std::vector<std::string> names{"Application"};
    std::vector<QJSValue> values{FEngine.Bridge().Wrap(FEngine.Application())};
    // The owner is asked directly, not through Notify, so frozen events do not hide host objects.
    // Without an owner the items are null in the script.
    for (const TMacroHostItem& item : FHostItems) {
        names.push_back(item.Name);
        values.push_back(FEngine.Bridge().ToScript(FEvents ? FEvents->HostObject(item.Key).Value()
                                                           : Variant::Null()));
    }
    const QJSValue function = FEngine.MakeFunction(names, Line);
    // A count, not a flag, so that a nested run ending does not switch Mode back to mmDesign while
    // the outer one goes on.
    ++FRunning;
    int line = 0;
    try {
        (void)FEngine.CallFunction(function, values, line);
    } catch (...) {
        --FRunning;
        throw;
    }
    --FRunning;
}

Variant TMacroProject::Run(const std::string& ModuleName, const std::string& Procedure,
                           const std::vector<Variant>& Arguments)
{
    CheckOwn();
    const TMacroModule* module = FindModule(ModuleName);
    if (!module)
        throw EMacroError(Format(SNoMacroModule, ModuleName));
    const auto procedures = ScanMacroProcedures(module->Source);
    if (std::none_of(procedures.begin(), procedures.end(),
                     [&](const TMacroProcedure& p) { return p.Name == Procedure; }))
        throw EMacroError(Format(SNoMacroProcedure, Procedure, module->Name));
    FLastErrorModule.clear();
    FLastErrorLine = 0;
    TScriptBridge& bridge = FEngine.Bridge();
    std::vector<std::string> names{"Application"};
    std::vector<QJSValue> values{bridge.Wrap(FEngine.Application())};
    for (const TMacroHostItem& item : FHostItems) {
        names.push_back(item.Name);
        values.push_back(
            bridge.ToScript(FEvents ? FEvents->HostObject(item.Key).Value() : Variant::Null()));
    }
    // Copied because `module` points into FModules and would dangle if the list changed while the
    // script runs; the error record below still needs the name.
    const std::string moduleName = module->Name;
    QJSValue function;
    try {
        function = FEngine.MakeFunction(names, ModuleBody(*module));
    } catch (const EMacroSyntaxError& e) {
        FLastErrorModule = moduleName;
        FLastErrorLine = e.Line();
        throw;
    }
    std::vector<QJSValue> args;
    for (const Variant& a : Arguments)
        args.push_back(bridge.ToScript(a));
    ++FRunning;
    int line = 0;
    try {
        // The first call runs the module's top-level code and returns the object of procedures;
        // the second calls the chosen one. Both were parsed from the same body, so `line` counts
        // module lines in either case.
        const QJSValue procs = FEngine.CallFunction(function, values, line);
        const QJSValue result =
            FEngine.CallFunction(procs.property(QString::fromStdString(Procedure)), args, line);
        --FRunning;
        return bridge.ToVariant(result);
    } catch (...) {
        --FRunning;
        FLastErrorModule = moduleName;
        FLastErrorLine = line;
        if (FEngine.DebugMode())
            FEngine.ShowModuleLine(*this, moduleName, line);
        throw;
    }
}

void TMacroProject::Compile() const
{
    CheckOwn();
    for (const TMacroModule& module : FModules) {
        try {
            (void)FEngine.MakeFunction({}, ModuleBody(module));
        } catch (const EMacroSyntaxError& e) {
            // Stops at the first module that does not parse. The module's name goes before the
            // message, and the line is passed on unchanged because it already counts within the
            // module.
            throw EMacroSyntaxError(module.Name + ": " + e.Message(), e.Line());
        }
    }
}

void TMacroProject::Load(const TMacroProjectImage& Image)
{
    FName = Image.Name;
    FDisplayName = Image.DisplayName;
    FModules.clear();
    for (const auto& [name, source] : Image.Modules)
        FModules.push_back({FNextItemId++, name, source});
    // Set directly, not through SetModified, so loading raises no event.
    FModified = false;
}

void TMacroProject::Save(TStgStorage& Storage)
{
    if (!FForeign) {
        TMacroProjectImage image{FName, FDisplayName, {}};
        for (const TMacroModule& m : FModules)
            image.Modules.emplace_back(m.Name, m.Source);
        WriteMacroProjectImage(Storage, image);
    }
    // Comes after the write, so a write that raises leaves the project modified and the owner
    // untold. A foreign project skips the write but still clears the flag and reports Saved.
    SetModified(false);
    Notify([](IMacroProjectEvents& e) { return e.Saved(); });
}

} // namespace ovl
