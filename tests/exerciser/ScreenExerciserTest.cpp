#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "ScreenExerciser.h"

namespace {
// Each fixed seed plays five short runs from a fresh start, within a tenth of the whole test run;
// the long runs are scripts/exercise's. The first run of a seed is its own stream; the others
// take seed * 1000 + run, which scripts/exercise replays as any seed.
constexpr int kRunsPerSeed = 5;
constexpr int kEventsPerRun = 40;

uint64_t runSeed(uint64_t seed, int run) {
    return run == 0 ? seed : seed * 1000 + static_cast<uint64_t>(run);
}

// Seeds whose first run once found a fault early (a failed login of the account in use, a line
// switched in a login's first beats): played once each, so that the fault stays found.
const uint64_t kSeedsThatFoundAFault[] = {1, 2};

std::vector<uint64_t> fixedRuns() {
    std::vector<uint64_t> seeds;
    for (uint64_t seed : {11, 161, 173}) {
        for (int run = 0; run < kRunsPerSeed; ++run) {
            seeds.push_back(runSeed(seed, run));
        }
    }
    seeds.insert(seeds.end(), std::begin(kSeedsThatFoundAFault), std::end(kSeedsThatFoundAFault));
    return seeds;
}

class ScreenExerciserTest : public ScreenExerciser,
                            public ::testing::WithParamInterface<uint64_t> {};

TEST_P(ScreenExerciserTest, shouldKeepEveryRuleThroughRandomEventsAndFaults) {
    exercise(GetParam(), kEventsPerRun);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, ScreenExerciserTest, ::testing::ValuesIn(fixedRuns()),
                         [](const ::testing::TestParamInfo<uint64_t>& info) {
                             return "seed" + std::to_string(info.param);
                         });

// scripts/exercise: one seed and event count from the environment, registered only when given.
class SeedOfTheCommandLine : public ScreenExerciser {
public:
    SeedOfTheCommandLine(uint64_t seed, int events) : m_seed(seed), m_events(events) {}
    void TestBody() override { exercise(m_seed, m_events); }

private:
    uint64_t m_seed;
    int m_events;
};

const bool kRegistered = [] {
    const char* seed = std::getenv("VKJY_EXERCISE_SEED");
    const char* events = std::getenv("VKJY_EXERCISE_EVENTS");
    if (!seed || !events) {
        return false;
    }
    const uint64_t chosenSeed = std::strtoull(seed, nullptr, 10);
    const int chosenEvents = std::atoi(events);
    ::testing::RegisterTest("ScreenExerciserRun", ("seed" + std::string(seed)).c_str(), nullptr,
                            nullptr, __FILE__, __LINE__, [=]() -> ScreenExerciser* {
                                return new SeedOfTheCommandLine(chosenSeed, chosenEvents);
                            });
    return true;
}();
}  // namespace
