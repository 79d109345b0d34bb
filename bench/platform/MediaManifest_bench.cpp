// The media manifest's cost at start-up: the manifest read once, then every model file of the
// generated media (every Cal3D file under cal/ and every physics asset) read and checked against
// its line, as the model loaders do before a library sees the bytes. The game loads only some of
// them at start-up, so this is an upper bound; it must stay under 50 ms.

#include "platform/MediaManifest.h"
#include "utils/FileKind.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

bool isModelFile(const std::string& path)
{
    for (const char* ext : {".csf", ".cmf", ".caf", ".crf", ".pml"})
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ext) == 0)
            return true;
    return false;
}

void BM_MediaManifestModelFiles(benchmark::State& state)
{
    const std::string mediaDir = QB_MEDIA_DIR;
    std::string text, why;
    if (!readRegularFile(mediaDir + media::kManifestName, 64u << 20, text, "manifest")) {
        state.SkipWithError("no media manifest: generate the media first");
        return;
    }
    media::Manifest manifest;
    media::parseManifest(text, manifest);
    std::vector<std::string> files;
    for (const auto& entry : manifest)
        if (isModelFile(entry.first))
            files.push_back(mediaDir + entry.first);
    std::size_t bytes = 0;
    for (auto _ : state) {
        media::forgetManifests(); // the manifest is read again, as at every start
        bytes = 0;
        for (const std::string& file : files) {
            std::string content;
            if (media::readCheckedFile(mediaDir, file, content, why) != media::FileCheck::Matches) {
                state.SkipWithError((file + " " + why).c_str());
                return;
            }
            bytes += content.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_MediaManifestModelFiles)->Unit(benchmark::kMillisecond);

} // namespace
