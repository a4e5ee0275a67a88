// The longest time the window's event loop waits while an export runs. The export runs in
// the window's open handler on the Qt back end, as the program runs it; a timer asks to fire
// every millisecond, and the gaps between its ticks are what a user sees as the window not
// answering. The goal is a longest gap under 100 ms.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/framework/qt/QtUserInterface.h"
#include "samplestore/SampleStore.h"
#include "shell/WatchedExport.h"
#include "store/PastelloDB.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class ExportWindow : public framework::Window {
public:
    ExportWindow(std::string store, std::string destination)
        : mStore(std::move(store)), mDestination(std::move(destination)) {}

    void Event_Open() override {
        PastelloDB db;
        db.SetStorePath(mStore);
        std::string msg;
        if (!db.Open(msg)) throw std::runtime_error(msg);
        exporting = true;
        const auto outcome =
            WatchedExport(db, framework::Ref<framework::FolderItem>::Make(mDestination), msg);
        exporting = false;
        if (!outcome.exported) throw std::runtime_error("Export failed: " + msg);
        framework::Quit(0);
    }

    bool exporting = false;

private:
    std::string mStore, mDestination;
};

void EventLoopGap(benchmark::State& state) {
    const fs::path work =
        fs::temp_directory_path() / ("event-loop-gap-" + std::to_string(::getpid()));
    const std::string store = (work / "store.pl5").string();
    fs::create_directories(work);
    samplestore::Options options;
    options.clippings = static_cast<int>(state.range(0));
    samplestore::WriteSampleStore(store, options);

    auto ui = std::make_shared<framework::QtUserInterface>();
    framework::SetUserInterface(ui);
    double longest = 0;
    long ticks = 0;
    for (auto _ : state) {
        const fs::path destination = work / "out";
        fs::remove_all(destination);
        fs::create_directories(destination);
        ExportWindow window(store, destination.string());
        Clock::time_point last{};
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            if (window.exporting && last != Clock::time_point{}) {
                longest = std::max(longest,
                                   std::chrono::duration<double, std::milli>(now - last).count());
                ++ticks;
            }
            last = now;
        });
        ticker.start(1);
        framework::Application app;
        ui->Run(app, window);
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["ticks"] = static_cast<double>(ticks);
    fs::remove_all(work);
}

BENCHMARK(EventLoopGap)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
