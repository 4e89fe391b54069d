/*
 * Runs the life of the macro system: the script engine with its bridge, the open projects, and the
 * editor window, which is made when first needed. Start sets this up and Finish takes it down;
 * calls that need a running engine either throw through CheckRunning or return without effect.
 * Macro code takes two steps, MakeFunction to compile a body and CallFunction to run it, and both
 * go through the script-side FRunner so that a thrown value comes back as data. Both also turn
 * reported line numbers back into those of the macro's own text.
 */
#include "platform/macro/MacroEngine.h"

#include "platform/macro/MacroEditor.h"
#include "platform/macro/MacroError.h"
#include "platform/macro/MacroHost.h"
#include "platform/macro/MacroProject.h"
#include "platform/macro/ScriptBridge.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJSEngine>
#include <QKeyEvent>
#include <QMessageBox>

#include <algorithm>

namespace ovl {

namespace {

/// Runs a script function and tells a thrown value apart from a result.
constexpr const char* SRunner = R"(
(function (f, args) {
    try {
        return { ok: true, value: f.apply(undefined, args) };
    } catch (e) {
        return { ok: false, error: e };
    }
})
)";

/// The filter as pairs; the text is parts each ended by a zero character,
/// and one more zero character ends it.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::string text = filter;
    // One final zero is dropped here, and the loop accepts a last part with or without its own.
    // "A\0*.a\0\0" and "A\0*.a\0" both give the parts "A" and "*.a", so one pair.
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\0', pos);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    if (parts.size() % 2 != 0)
        throw EMacroError(SBadProjectFilter);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < parts.size(); i += 2)
        pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

/// The line of the innermost frame of a script error outside the bridge's
/// own functions (0 when the error tells none).
int ScriptLineOf(const QJSValue& error)
{
    const QString stack = error.property(QStringLiteral("stack")).toString();
    // Frames come innermost first, with the line after the last colon: "f@name:12" gives 12. A
    // frame without a number there is passed over.
    for (const QString& frame : stack.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (frame.contains(QStringLiteral("@file:bridge:")))
            continue;
        bool ok = false;
        const int line = frame.mid(frame.lastIndexOf(QLatin1Char(':')) + 1).toInt(&ok);
        if (ok)
            return line;
    }
    return error.property(QStringLiteral("lineNumber")).toInt();
}

} // namespace

TMacroEngine::TMacroEngine() = default;

TMacroEngine::~TMacroEngine()
{
    Finish();
}

void TMacroEngine::Start(const TMacroHostSettings& Settings, ComPtr<IDispatch> Application,
                         IMacroHost* Host)
{
    if (Running())
        return;
    // The parts are built in locals and moved into the members only after the checks, so a throw
    // from these leaves the engine as it was. The locals then go in reverse order, script values
    // before the script engine.
    auto filters = SplitFilter(Settings.ProjectFileFilter);
    auto script = std::make_unique<QJSEngine>();
    auto bridge = std::make_unique<TScriptBridge>(*script);
    auto runner = std::make_unique<QJSValue>(script->evaluate(QString::fromUtf8(SRunner)));
    auto maker =
        std::make_unique<QJSValue>(script->globalObject().property(QStringLiteral("Function")));
    if (runner->isError() || !maker->isCallable())
        throw EMacroError(FromQString(runner->toString()));
    // Where the script engine puts the lines of a running function's body:
    // a fault on the body's third line.
    const QJSValue runProbe = maker->call({QStringLiteral("\n\nthrow new Error('')")}).call();
    FSettings = Settings;
    FFilters = std::move(filters);
    FApplication = std::move(Application);
    FHost = Host;
    FScript = std::move(script);
    FBridge = std::move(bridge);
    FRunner = std::move(runner);
    FFunctionMaker = std::move(maker);
    FRunLineOffset = ScriptLineOf(runProbe) - 3;
}

void TMacroEngine::Finish()
{
    if (!Running())
        return;
    // The order matters: the editor reads the projects, and the script values and the bridge
    // depend on the script engine, so each goes before what it uses.
    FEditor.reset();
    FProjects.clear();
    FRunner.reset();
    FFunctionMaker.reset();
    FBridge.reset();
    FScript.reset();
    FApplication.reset();
    FHost = nullptr;
    FFilters.clear();
    FItemPictures.clear(); // the host gives them again at the next start
}

void TMacroEngine::CheckRunning() const
{
    if (!Running())
        throw EMacroError("Подсистема макросов не запущена");
}

void TMacroEngine::SetHostPicture(const QImage& Picture, std::uint32_t Mask)
{
    FHostPicture = Picture;
    FHostPictureMask = Mask;
}

void TMacroEngine::RegisterItemPicture(TMacroItemPicture Picture)
{
    FItemPictures.push_back(std::move(Picture));
}

// The reference stays good while other projects are added or closed, as the list holds pointers;
// it ends with CloseProject or Finish.
TMacroProject& TMacroEngine::AddProject(const std::string& Name)
{
    CheckRunning();
    std::unique_ptr<TMacroProject> project(new TMacroProject(*this, Name));
    FProjects.push_back(std::move(project));
    if (FEditor)
        FEditor->Reload();
    return *FProjects.back();
}

TMacroProject& TMacroEngine::OpenProject(TStgStorage& Storage)
{
    CheckRunning();
    TMacroProjectImage image;
    // A storage that yields no image of this engine's own kind still gets an entry, empty and
    // marked foreign. The project joins the list only after Load, so a load that throws adds
    // nothing.
    const bool own = ReadMacroProjectImage(Storage, image);
    std::unique_ptr<TMacroProject> project(new TMacroProject(*this, ""));
    if (own)
        project->Load(image);
    else
        project->FForeign = true;
    FProjects.push_back(std::move(project));
    if (FEditor)
        FEditor->Reload();
    return *FProjects.back();
}

void TMacroEngine::CloseProject(TMacroProject& Project)
{
    auto it = std::find_if(FProjects.begin(), FProjects.end(),
                           [&](const auto& p) { return p.get() == &Project; });
    if (it == FProjects.end())
        return;
    // The project leaves the list but lives to the end of the method, so the editor reloads from
    // the shortened list before the project is destroyed.
    std::unique_ptr<TMacroProject> closing = std::move(*it);
    FProjects.erase(it);
    if (FEditor)
        FEditor->Reload();
}

void TMacroEngine::ShowEditor()
{
    if (!Running())
        return;
    if (!FEditor)
        FEditor = std::make_unique<TMacroEditor>(*this);
    FEditor->show();
    FEditor->raise();
}

void TMacroEngine::HideEditor()
{
    if (FEditor)
        FEditor->hide();
}

bool TMacroEngine::EditorVisible() const
{
    return FEditor && FEditor->isVisible();
}

bool TMacroEngine::PropertiesVisible() const
{
    return FEditor && FEditor->PropertiesVisible();
}

void TMacroEngine::SetPropertiesVisible(bool Value)
{
    if (!Running())
        return;
    if (!FEditor)
        FEditor = std::make_unique<TMacroEditor>(*this);
    FEditor->SetPropertiesVisible(Value);
}

void TMacroEngine::ShowModuleLine(TMacroProject& Project, const std::string& ModuleName, int Line)
{
    ShowEditor();
    if (FEditor)
        FEditor->ShowModuleLine(Project, ModuleName, Line);
}

bool TMacroEngine::PreTranslate(QObject* Receiver, QEvent* Event)
{
    if (!FEditor || !Event || Event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(Receiver);
    // Comparing the top-level window catches F5 pressed in a child of the editor too. True tells
    // the caller that the key is used up.
    if (!widget || widget->window() != FEditor.get())
        return false;
    if (static_cast<QKeyEvent*>(Event)->key() != Qt::Key_F5)
        return false;
    FEditor->RunAtCursor();
    return true;
}

bool TMacroEngine::Idle(int Flags)
{
    // The only deferred work is the editor's list of procedures, refreshed
    // in the periodic step.
    if ((Flags & 1) != 0 && FEditor)
        FEditor->RefreshProcedures();
    return false;
}

void TMacroEngine::WaitStep()
{
    // Nothing runs in the background: the engine works only when called.
}

void TMacroEngine::Modal(const std::string& Text, bool Error)
{
    CheckRunning();
    // If Check throws, no box is shown and the modal state is not ended. The inner scope destroys
    // the box before the host hears that the state is over.
    if (FHost)
        FHost->ModalStateBegin().Check();
    {
        QMessageBox box(Error ? QMessageBox::Critical : QMessageBox::Information,
                        ToQString(SMacroEngineCaption), ToQString(Text), QMessageBox::Ok,
                        FSettings.MainWindow);
        box.exec();
    }
    if (FHost)
        (void)FHost->ModalStateEnd();
}

void TMacroEngine::ShowError(HRESULT Code)
{
    // The cast keeps the sign out of the text: -2147352567 becomes 80020009.
    Modal(Format(SMacroErrorCode, IntToHex(static_cast<std::uint32_t>(Code), 8)), true);
}

void TMacroEngine::ShowSecurityDialog()
{
    Modal(SMacroSecurityText, false);
}

QJSValue TMacroEngine::MakeFunction(const std::vector<std::string>& Parameters,
                                    const std::string& Body) const
{
    CheckRunning();
    // The parser's own words and line: the body parsed as a program that
    // throws before anything in it could run.
    const QJSValue check = FScript->evaluate(QStringLiteral("throw 0;(function () {\n") +
                                                 ToQString(Body) + QStringLiteral("\n})"),
                                             QStringLiteral("check"), 1);
    if (check.isError() && check.property(QStringLiteral("name")).toString() == "SyntaxError") {
        const int lines = static_cast<int>(std::count(Body.begin(), Body.end(), '\n')) + 1;
        const int line = check.property(QStringLiteral("lineNumber")).toInt() - 1;
        throw EMacroSyntaxError(FromQString(check.toString()), std::clamp(line, 1, lines));
    }
    // The function itself: the body alone, whatever it holds, is its body.
    QJSValueList args;
    for (const std::string& p : Parameters)
        args.append(ToQString(p));
    args.append(ToQString(Body));
    // This amounts to Function(p1, ..., body) inside the runner's try. Parameter names are first
    // parsed here, not in the check above, so a bad one ends in the error below, with 0 for no
    // known line.
    QJSValue made = FRunner->call({*FFunctionMaker, FScript->toScriptValue(args)});
    if (!made.property(QStringLiteral("ok")).toBool())
        throw EMacroSyntaxError(FromQString(made.property(QStringLiteral("error")).toString()), 0);
    return made.property(QStringLiteral("value"));
}

QJSValue TMacroEngine::CallFunction(const QJSValue& Function,
                                    const std::vector<QJSValue>& Arguments, int& Line) const
{
    CheckRunning();
    // Line is set before the throw, so the caller can read it in its handler; 0 means a normal
    // return or an error that tells no line.
    Line = 0;
    QJSValue args = FScript->newArray(static_cast<uint>(Arguments.size()));
    for (std::size_t i = 0; i < Arguments.size(); ++i)
        args.setProperty(static_cast<quint32>(i), Arguments[i]);
    QJSValue result = FRunner->call({Function, args});
    if (result.property(QStringLiteral("ok")).toBool())
        return result.property(QStringLiteral("value"));
    const QJSValue error = result.property(QStringLiteral("error"));
    Line = std::max(0, ScriptLineOf(error) - FRunLineOffset);
    const TComError failure = FBridge->ErrorOf(error);
    throw EOleException(failure.Message, failure.Code);
}

} // namespace ovl
