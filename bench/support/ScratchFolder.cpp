// Every benchmark's scratch files go below this build folder's "bench-scratch": the benchmarks
// name their folders from the temporary directory, and two checkouts benchmarking at once on one
// machine must not share (or delete) each other's files.
#include <cstdlib>
#include <filesystem>

namespace {

struct ScratchFolder {
    ScratchFolder()
    {
        const std::filesystem::path folder = QB_BENCH_SCRATCH_DIR;
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        setenv("TMPDIR", folder.c_str(), 1);
    }
};

const ScratchFolder scratchFolder;

} // namespace
