// The course overview over 1000 local courses (made in memory, no files): listing all of them
// and picking the ten rated highest, each with the list dialog refilled; and filling the
// highscore list with the 100 entries of one course.

#include "data/CourseIO.h"
#include "services/MessageQueue.h"
#include "ui/menus/GeneralRaceMenu.h"
#include "ui/menus/HighscoreListHUD.h"

#include "support/BenchToolkit.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCourses = 1000;

// A library of 1000 courses of scattered ratings and the menu over it.
struct Overview {
    Overview()
    {
        qbbench::prepareToolkit(1024, 768);
        qbbench::QuietStdout quiet;
        for (int i = 0; i < kCourses; ++i) {
            const int c = library->createCourse("Bench" + std::to_string(i));
            library->getCourse(c)->rating = (i * 7919) % 1009;
            library->getCourse(c)->setCourseType(1 + i % 7);
        }
        menu = std::make_unique<GeneralRaceMenu>(queue);
    }
    ~Overview()
    {
        qbbench::QuietStdout quiet;
        menu.reset();
        library.reset();
    }
    MessageQueue queue;
    std::unique_ptr<CourseIO> library = std::make_unique<CourseIO>();
    std::unique_ptr<GeneralRaceMenu> menu;
};

void BM_ShowAllCourses(benchmark::State& state)
{
    Overview o;
    for (auto _ : state) {
        o.menu->showAllCourses();
        benchmark::DoNotOptimize(o.menu->getRowCourses().data());
    }
}
BENCHMARK(BM_ShowAllCourses)->Unit(benchmark::kMillisecond);

void BM_ShowTopCourses(benchmark::State& state)
{
    Overview o;
    for (auto _ : state) {
        o.menu->showTopCourses();
        benchmark::DoNotOptimize(o.menu->getRowCourses().data());
    }
}
BENCHMARK(BM_ShowTopCourses)->Unit(benchmark::kMillisecond);

void BM_FillHighscoreList(benchmark::State& state)
{
    qbbench::prepareToolkit(1024, 768);
    qbbench::QuietStdout quiet; // the course's farewell line too
    CourseIO library;
    const int c = library.createCourse("Scores");
    library.getCourse(c)->setCourseType(4); // a free race: times
    for (int i = 0; i < 100; ++i)
        library.insertHighscore(c, HighscoreStruct("Rider" + std::to_string(i), 60000 + i * 137, 0));
    HighscoreListHUD list;
    list.build();
    for (auto _ : state) {
        list.showCourseHighscores(c, GeneralRaceMenu::kHighscoreRow);
        benchmark::DoNotOptimize(list.list());
    }
    state.counters["rows"] = static_cast<double>(list.list()->itemCount());
}
BENCHMARK(BM_FillHighscoreList)->Unit(benchmark::kMillisecond);

} // namespace
