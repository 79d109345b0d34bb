// Building the modifier window (every one of its 27 looks parses editorskin.xml again, so the
// figure is dominated by that parsing), and a light file dialog listing a folder of 5,000 entries
// under a filter (listing, filter test, sort and the list's rows).

#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/MasterModifierHUD.h"

#include "support/BenchToolkit.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

void BM_MasterModifierHUD_Build(benchmark::State& state)
{
    qbbench::prepareToolkit(800, 600);
    qbbench::QuietStdout quiet;
    for (auto _ : state) {
        Frost::MasterModifierHUD modifier;
        modifier.build();
        benchmark::DoNotOptimize(modifier.positionWindow());
    }
}
BENCHMARK(BM_MasterModifierHUD_Build)->Unit(benchmark::kMillisecond);

// 5,000 entries: 500 folders, 2,250 playlists and 2,250 other files.
std::filesystem::path bigFolder()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qb_bench_filedialog_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "entry" + std::to_string(i);
        if (i % 10 == 0)
            std::filesystem::create_directory(folder / name);
        else
            std::ofstream(folder / (name + (i % 2 ? ".m3u" : ".wav")));
    }
    return folder;
}

void BM_FileDialogLight_List5000(benchmark::State& state)
{
    qbbench::prepareToolkit(800, 600);
    const std::filesystem::path folder = bigFolder();
    {
        qbbench::QuietStdout quiet;
        Frost::FileDialogLight dialog("", folder.string(), 0, {".m3u"});
        for (auto _ : state) {
            dialog.openDirectory(folder.string());
            benchmark::DoNotOptimize(dialog.listBox().itemCount());
        }
        state.counters["rows"] = static_cast<double>(dialog.listBox().itemCount());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FileDialogLight_List5000)->Unit(benchmark::kMillisecond);

} // namespace
