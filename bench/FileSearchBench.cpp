// The walk of the find-file dialog's search against findutils' `find` on the
// same generated tree: 10^5 empty files in 10^4 folders (100 folders of 100
// folders of 10 files), searched for the one name that lies in the last
// folder. Ours is the search as the dialog's thread runs it (likely places,
// then the walk of the disk, a locked check between entries), over a mount
// table that lists the tree as the only disk; the peer is `find ROOT -name
// NAME` and, for the letter case ours ignores, `find ROOT -iname NAME`, run
// as users run it, output to /dev/null.
//
// Method: each iteration is a round of the three sides, the side that goes
// first moving on from round to round; each side is timed by processor time
// (user + system), ours by the thread's clock, find by the child's usage as
// wait4 reports it (process start included, about a millisecond). The
// counters hold each side's median ("ns:<side>") and the median over rounds
// of ours / peer ("ratio:<peer>"). The tree is made once per process and the
// first round warms the kernel's caches for both. Run pinned to one core
// (taskset -c N) so that find and ours share it; the machine may be loaded.

#include "bench/PairedRounds.h"
#include "datafiles/FileSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ovl::bench::file_search_bench {

namespace {

constexpr int kTop = 100;
constexpr int kSub = 100;
constexpr int kFiles = 10;
constexpr const char* kTarget = "wanted.shp";

// The generated tree, removed when the process ends.
class TTree {
public:
    TTree()
    {
        std::string Pattern =
            (std::filesystem::temp_directory_path() / "ovl-search-bench.XXXXXX").string();
        if (!::mkdtemp(Pattern.data()))
            throw std::runtime_error("no temporary folder");
        FRoot = Pattern;
        for (int T = 0; T < kTop; ++T) {
            const std::string Top = FRoot + "/t" + std::to_string(T);
            ::mkdir(Top.c_str(), 0755);
            for (int S = 0; S < kSub; ++S) {
                const std::string Sub = Top + "/s" + std::to_string(S);
                ::mkdir(Sub.c_str(), 0755);
                for (int F = 0; F < kFiles; ++F) {
                    const bool Last = T == kTop - 1 && S == kSub - 1 && F == kFiles - 1;
                    const std::string Name =
                        Sub + "/" +
                        (Last ? std::string(kTarget) : "f" + std::to_string(F) + ".dat");
                    ::close(::open(Name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
                }
            }
        }
    }
    ~TTree() { std::filesystem::remove_all(FRoot); }
    const std::string& Root() const { return FRoot; }

private:
    std::string FRoot;
};

const TTree& Tree()
{
    static const TTree Made;
    return Made;
}

// What the dialog's thread does per entry: a locked look at its pause flag.
class TCountingSink : public TFileSearchSink {
public:
    bool Check() override
    {
        const std::lock_guard Lock(FMutex);
        return !FPaused;
    }
    void FolderShown(const std::string& Folder) override
    {
        const std::lock_guard Lock(FMutex);
        FCurPath = Folder;
    }
    void FileFound(const TFoundFile&) override { ++Found; }
    int Found = 0;

private:
    std::mutex FMutex;
    bool FPaused = false;
    std::string FCurPath;
};

double Ours()
{
    const std::string& Root = Tree().Root();
    TFileSearchRequest Request;
    Request.FileName = kTarget;
    Request.StartFilePath = Root + "/moved/away";
    Request.Mounts =
        TMountTable::FromText("20 1 8:1 / " + Root + " rw - ext4 /dev/sda1 rw\n", Root + "/nosys");
    const double Start = ThreadSeconds();
    TFileSearch Search(std::move(Request));
    TCountingSink Sink;
    Search.Run(Sink);
    const double Spent = ThreadSeconds() - Start;
    if (Sink.Found != 1)
        throw std::logic_error("ours did not find the one file");
    return Spent;
}

double Find(const char* Test)
{
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string Root = Tree().Root();
    std::vector<char*> Args = {const_cast<char*>("find"), const_cast<char*>(Root.c_str()),
                               const_cast<char*>(Test), const_cast<char*>(kTarget), nullptr};
    pid_t Child = 0;
    const int Failed = posix_spawnp(&Child, "find", &Actions, nullptr, Args.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Failed)
        throw std::logic_error("find (findutils) is missing");
    int Status = 0;
    rusage Usage{};
    wait4(Child, &Status, 0, &Usage);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        throw std::logic_error("find failed");
    return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
           static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) * 1e-6;
}

void FindOneName(benchmark::State& State)
{
    try {
        // Warm the caches of both sides' first look.
        Ours();
        Find("-name");
    } catch (const std::exception& Error) {
        State.SkipWithError(Error.what());
        return;
    }
    RunPairedRounds(State, {"ovl", "find", "findiname"},
                    {Ours, [] { return Find("-name"); }, [] { return Find("-iname"); }},
                    kTop * kSub * kFiles);
}

} // namespace

BENCHMARK(FindOneName)->Name("FileSearchOneName/paired")->UseManualTime()->Iterations(9);

} // namespace ovl::bench::file_search_bench
