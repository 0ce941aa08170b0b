// Memory kept per action, through the real main window against the panel simulator, for the
// four actions a working day repeats: a regulator view click (R1, R2, R3 in turn, each view
// filled from the panel), a reconnection through the port menu, a choice in a live editor (the
// logic gates, each choice reading its record) and a configuration dialog opened and closed
// (the analog inputs, read from the panel). Each kind is warmed up first (the toolkit's and the
// program's caches fill), then repeated N times; after each action the program's own event loop
// runs (idle time deletes what is left for it) and the heap in use (mallinfo2's uordblks and
// hblkhd after malloc_trim) and the resident size are sampled. The figures are the least-squares
// slopes in bytes per action. Goal: the heap in use grows by less than 1 kB per action for each
// kind. GLib's slice allocator keeps freed blocks in caches of its own and gives them back on a
// timer, which moves the heap by hundreds of kB at random points: the benchmark starts itself
// again with G_SLICE=always-malloc (read by GLib before main), so that the figures follow what
// the program holds.
// Exit status 0 when every goal is met. Run under a display.
//
//   gui_memory_bench [--actions N] [--warmup W] [--only K] [--leave-heap]
// N defaults to 200, W to 40. For a heap profiler: --only runs kind K alone (1 view click,
// 2 reconnection, 3 editor choice, 4 dialog), --leave-heap ends the process right after the
// last action of the first kind run, so that everything still held shows as not freed (two
// runs with different N then tell what each action keeps, also what the editor or the window
// would free on closing).
#include <malloc.h>
#include <unistd.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "app/DlgComPort.h"
#include "app/FrameIds.h"
#include "app/MyFrame.h"
#include "sim/PanelSimulator.h"
#include "support/core_EventWait.h"
#include "support/core_SysfsFixture.h"
#include "support/gui_BenchProgram.h"
#include "support/gui_ConnectedProgram.h"
#include "support/gui_SelectorClick.h"
#include "support/gui_ModalAnswer.h"

namespace {

struct Memory {
    double heap;  // bytes in use: in the arenas' chunks and in blocks mapped on their own
    double rss;   // bytes resident
};

Memory Measure() {
    malloc_trim(0);
    const struct mallinfo2 heap = mallinfo2();
    Memory memory{static_cast<double>(heap.uordblks + heap.hblkhd), 0};
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    memory.rss = static_cast<double>(resident) * sysconf(_SC_PAGESIZE);
    return memory;
}

// Least-squares slope of values over their index.
double Slope(const std::vector<double>& values) {
    const double n = static_cast<double>(values.size());
    double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        sumX += i;
        sumY += values[i];
        sumXY += i * values[i];
        sumXX += static_cast<double>(i) * i;
    }
    const double denominator = n * sumXX - sumX * sumX;
    return denominator > 0 ? (n * sumXY - sumX * sumY) / denominator : 0;
}

constexpr double kGoalBytes = 1024;
bool leaveHeap = false;

struct Result {
    const char* name = "";
    double heapSlope = 0;
    double rssSlope = 0;
    double heapGrowth = 0;
    bool done = false;
};

// Runs action warmup times, then actions times with a sample after each; action returns false
// when it did not complete.
Result Run(const char* name, int warmup, int actions, sim::PanelSimulator& panel,
           const std::function<bool(int)>& action) {
    Result result;
    result.name = name;
    std::vector<double> heap, rss;
    for (int i = 0; i < warmup + actions; ++i) {
        // The simulator's record of requests would grow with every action: it is not the program's.
        panel.ClearRequests();
        if (!action(i)) {
            std::fprintf(stderr, "%s: action %d did not complete\n", name, i);
            return result;
        }
        // The program's own loop runs, idle time included (windows closed are deleted then).
        RunEventLoopFor(20);
        if (i < warmup) continue;
        const Memory memory = Measure();
        heap.push_back(memory.heap);
        rss.push_back(memory.rss);
    }
    result.heapSlope = Slope(heap);
    result.rssSlope = Slope(rss);
    result.heapGrowth = heap.back() - heap.front();
    result.done = true;
    if (leaveHeap) {
        std::printf("%s: heap in use %+.0f B/action; ended with the heap as it is\n", name, result.heapSlope);
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return result;
}

// Chooses an entry of the editor's list as the user does.
bool Choose(wxDialog* dialog, int index) {
    wxListBox* list = nullptr;
    for (wxWindow* child : dialog->GetChildren())
        if ((list = dynamic_cast<wxListBox*>(child))) break;
    if (!list || index >= static_cast<int>(list->GetCount())) return false;
    list->SetSelection(index);
    wxCommandEvent chosen(wxEVT_LISTBOX, list->GetId());
    chosen.SetEventObject(list);
    chosen.SetInt(index);
    list->GetEventHandler()->ProcessEvent(chosen);
    return true;
}

bool RunMenu(MyFrame* frame, int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    return frame->GetEventHandler()->ProcessEvent(command);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("G_SLICE")) {
        setenv("G_SLICE", "always-malloc", 1);
        execv("/proc/self/exe", argv);
        std::perror("cannot start again with G_SLICE=always-malloc");
        return 1;
    }
    int actions = 200, warmup = 40, only = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--actions") == 0 && i + 1 < argc) actions = std::max(10, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--warmup") == 0 && i + 1 < argc) warmup = std::max(0, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--leave-heap") == 0) leaveHeap = true;
    }
    return RunWindowBenchmark(argc, argv, [actions, warmup, only] {
        // The port dialog lists no ports of this machine: its OK keeps the simulator's port.
        SysfsFixture noPorts;
        DlgComPort::PortRoots roots;
        roots.sysfs = noPorts.SysRoot();
        roots.proc = noPorts.ProcRoot();
        roots.dev = noPorts.DevRoot();
        DlgComPort::SetPortRoots(roots);
        ConnectedProgram program;
        if (!program.Connect(5000)) {
            std::fprintf(stderr, "the program did not connect\n");
            return 1;
        }
        sim::PanelSimulator& panel = program.Panel();
        MyFrame* frame = program.Frame();
        auto run = [&](const char* name, const std::function<bool(int)>& action) {
            return Run(name, warmup, actions, panel, action);
        };

        const std::vector<std::function<Result()>> kinds = {
            [&] {
                Result result = run("regulator view click", [frame](int i) {
                    ClickRegulatorSelector(frame, ID_REG_1 + i % 3);
                    return frame->GetRegulatorView() != nullptr;
                });
                ClickRegulatorSelector(frame, ID_REG_NONE);
                return result;
            },
            [&] {
                return run("reconnection", [&panel, frame](int) {
                    ModalAnswer answer;
                    answer.Expect(wxID_OK);
                    RunMenu(frame, ID_PORT);
                    // Left the panel (reports off), then connected again: identification,
                    // slot configuration and the seven input settings read, the menus back.
                    return answer.Records().size() == 1 && RunLoopUntil(
                                                               [&panel, frame] {
                                                                   return panel.Requests().size() >= 11 &&
                                                                          frame->IsConnected();
                                                               },
                                                               5000) &&
                           frame->GetMenuBar()->IsEnabled(ID_ANALOG_INP);
                });
            },
            [&] {
                // The whole run inside one editor: its choices are the actions.
                Result result;
                result.name = "live-editor choice";
                ModalAnswer inside;
                inside.Expect([&](wxDialog* dialog) {
                    result = run(result.name, [dialog](int i) { return Choose(dialog, i % 16); });
                    return wxID_CANCEL;
                });
                RunMenu(frame, ID_LOGIC_CONF);
                if (inside.Records().size() != 1) result.done = false;  // no editor, or a message in it
                return result;
            },
            [&] {
                return run("configuration dialog open and close", [frame](int) {
                    ModalAnswer answer;
                    answer.Expect(wxID_CANCEL);
                    RunMenu(frame, ID_ANALOG_INP);
                    return answer.Records().size() == 1;
                });
            },
        };
        std::vector<Result> results;
        for (size_t kind = 0; kind < kinds.size(); ++kind)
            if (only == 0 || only == static_cast<int>(kind) + 1) results.push_back(kinds[kind]());

        bool met = !results.empty();
        std::printf("memory kept per action after %d warm-up actions, over %d actions:\n", warmup, actions);
        for (const Result& result : results) {
            const bool ok = result.done && result.heapSlope < kGoalBytes;
            met = met && ok;
            std::printf("  %-36s heap in use %+8.0f B/action (%+.0f kB in all), resident %+8.0f B/action "
                        "(goal: heap < %.0f B/action): %s\n",
                        result.name, result.heapSlope, result.heapGrowth / 1024, result.rssSlope, kGoalBytes,
                        ok ? "met" : "NOT met");
        }
        return met ? 0 : 1;
    });
}
