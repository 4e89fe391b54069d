#pragma once
// The one application object of a benchmark binary, shared by every
// benchmark in it. It is made on the heap and kept until the process ends:
// a function's static one was destroyed at exit after Qt SQL's own statics,
// and its post routines then crashed the database benchmarks at their end.

#include <QCoreApplication>

#include <cstdlib>

namespace ovl::bench {

/// Makes an application object of class TApp (QCoreApplication,
/// QGuiApplication or QApplication), on the offscreen platform unless one is
/// set, when there is none yet.
template <class TApp> void EnsureBenchApplication()
{
    if (QCoreApplication::instance())
        return;
    static int Argc = 1;
    static char Name[] = "bench";
    static char* Argv[] = {Name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Reachable to the end, so no leak checker counts it.
    static TApp* App = new TApp(Argc, Argv);
    (void)App;
}

} // namespace ovl::bench
