/*
 * Tests the library's reporting rules: capping long sessions, the minimum page-view length, when
 * each report policy and network lets an upload start, one upload at a time across threads,
 * recovery from a damaged kept envelope, and trimming an entry that is too large. The fixture
 * starts the rig and waits for the first upload and its job to finish, so each test begins with
 * nothing in flight. Network conditions come from FakeFacts installed as the device facts and
 * cleared in TearDown. uploadedEvents counts events across every captured upload by walking each
 * entry's instant messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <filesystem>
#include <latch>
#include <set>
#include <thread>

#include "FakeDeviceFacts.h"
#include "TallyEntryFields.h"
#include "TallyTestRig.h"
#include "analytics/TallyStat.h"
#include "analytics/TallyStatApp.h"
#include "analytics/TallyStatEnvelope.h"
#include "analytics/TallyStatInternal.h"
#include "analytics/TallyStatJob.h"
#include "analytics/TallyStatPageView.h"
#include "analytics/TallyStatSession.h"
#include "analytics/TallyStatThrift.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

namespace {

// Started with its first upload done; the device facts are the test's own until it ends.
class TallyStatRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.start();
        ASSERT_TRUE(rig.runUntil([&] { return !rig.uploads().empty(); }));
        ASSERT_TRUE(rig.settle());
    }
    // Clears the installed facts so no fake carries over into the next test.
    void TearDown() override { TLANDeviceFacts::install(nullptr); }

    // Stores the policy under report_policy and applies it to the running app as well, so both
    // sources agree.
    void usePolicy(int policy) {
        UserDefaults::standardUserDefaults().setInteger(policy, "report_policy");
        TallyStatApp::sharedInstance().setReportPolicy(policy);
    }
    // std::nullopt gives the fake no interface list at all, which the offline test relies on.
    std::shared_ptr<FakeFacts> phoneWith(std::optional<std::vector<TLANNetworkInterface>> list) {
        auto facts = std::make_shared<FakeFacts>();
        facts->interfaces = std::move(list);
        TLANDeviceFacts::install(facts);
        return facts;
    }
    // Adds up the event lists of every instant message in every captured upload; an upload without
    // a decoded entry adds nothing.
    size_t uploadedEvents() const {
        size_t count = 0;
        for (const SimAnalyticsRequest& upload : rig.uploads()) {
            for (const SimThriftValue& message : upload.entry
                                                     ? upload.entry->listAt(kEntryInstantMessages)
                                                     : std::vector<SimThriftValue>{}) {
                count += message.listAt(kMessageEvents).size();
            }
        }
        return count;
    }

    TallyTestRig rig;
    Application application;
};

}  // namespace

TEST_F(TallyStatRulesTest, shouldCapASessionLongerThan7200SecondsAt3600) {
    TallyStatSession& session = TallyStatSession::sharedInstance();
    TallyStatInternal& cache = TallyStatInternal::sharedInstance();
    // What a session of exactly `seconds` reports.
    const std::pair<double, double> cases[] = {{7200.5, 7200}, {7201.5, 3600}, {0.4, 0}};
    // Each case fakes a session by moving the last launch time back by `seconds` and then
    // resigning.
    for (const auto& [seconds, reported] : cases) {
        // Lets any launch from the previous activation finish before the launch time is set.
        session.waitForLaunches();
        const double set = Timer::now();
        cache.setLastLaunchTime(set - seconds);
        application.resignActive();
        // The session's end reads the clock once, after `set`: a slow machine may have let it
        // reach later whole seconds, each reported by the same rule.
        const double longest = seconds + (Timer::now() - set);
        std::set<double> allowed = {reported};
        // For 7200.5 s with 0.7 s of delay, longest is 7201.2, so 7201 is allowed as well and is
        // reported as 3600 because it exceeds 7200.
        for (double whole = std::floor(seconds) + 1; whole <= std::floor(longest); ++whole) {
            allowed.insert(whole > 7200 ? 3600 : whole);
        }
        EXPECT_TRUE(allowed.contains(session.duration()))
            << seconds << " reported " << session.duration() << ", up to " << longest;
        application.becomeActive();
    }
    // Only whole seconds count toward the cap: 7200.99 still reports 7200.
    EXPECT_EQ(TallyStatSession::cappedDuration(7200.99), 7200);
}

// Views shorter than a whole second are dropped: a 0-second logPageView is not kept, while a
// 1-second one is.
TEST_F(TallyStatRulesTest, shouldRecordOnlyPageViewsOfAWholeSecondOrMore) {
    using PageView = TallyStatPageView::PageView;
    TallyStatPageView& pages = TallyStatPageView::sharedInstance();
    const std::string session = TallyStatInternal::sharedInstance().sessionID();
    // Drains the views already held for this session so that only the views logged here come back.
    pages.takePageViews(session);
    // The library reads the clock inside each call: the reads around them bound what it saw.
    const double beforeQuick = Timer::now();
    TallyStatPageView::beginLogPageView("快");
    TallyStatPageView::endLogPageView("快");
    const double afterQuick = Timer::now();
    TallyStatPageView::logPageView("零", 0);
    TallyStatPageView::logPageView("一", 1);
    const double beforeSlow = Timer::now();
    TallyStatPageView::beginLogPageView("慢");
    const double slowShown = Timer::now();
    // Half-way between one and two seconds, so that a quiet machine records exactly one.
    ASSERT_TRUE(rig.runUntil([&] { return Timer::now() - slowShown >= 1.5; }));
    const double slowHiding = Timer::now();
    TallyStatPageView::endLogPageView("慢");
    const double afterSlow = Timer::now();

    std::vector<PageView> views = pages.takePageViews(session);
    // The quick view lasts a whole second only on a machine that slow around its two calls.
    if (!views.empty() && views.front().first == "快") {
        EXPECT_GE(views.front().second, 1);
        EXPECT_LE(views.front().second, static_cast<int32_t>(std::floor(afterQuick - beforeQuick)))
            << "a view under a second was kept";
        views.erase(views.begin());
    }
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0], (PageView{"一", 1}));
    EXPECT_EQ(views[1].first, "慢");
    // The slow view lasts at least floor(slowHiding − slowShown), for example floor(1.5) = 1, and
    // at most the whole seconds between the reads taken around both calls.
    EXPECT_GE(views[1].second, static_cast<int32_t>(std::floor(slowHiding - slowShown)));
    EXPECT_LE(views[1].second, static_cast<int32_t>(std::floor(afterSlow - beforeSlow)));
}

// Under policy 7, an event in the foreground does not start an upload; leaving the foreground
// sends one that carries the single event.
TEST_F(TallyStatRulesTest, shouldUploadUnderPolicySevenOnlyOnceInTheBackground) {
    usePolicy(7);
    rig.sim().clearRequests();
    TallyStat::event("foreground");
    EXPECT_FALSE(TallyStatJob::shouldCommitJob(TallyStatJob::Event));
    application.resignActive();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.uploads().empty(); }));
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(uploadedEvents(), 1u);
}

// With policy 0 and no interface list, no launch upload is allowed, and the event sends nothing
// but stays in the cache.
TEST_F(TallyStatRulesTest, shouldSendNothingWithoutANetworkAndKeepTheRecords) {
    usePolicy(0);
    phoneWith(std::nullopt);
    rig.sim().clearRequests();
    EXPECT_FALSE(TallyStatJob::shouldCommitJob(TallyStatJob::Launch));
    TallyStat::event("offline");
    ASSERT_TRUE(rig.settle());
    EXPECT_TRUE(rig.uploads().empty());
    EXPECT_EQ(TallyStatInternal::sharedInstance().events.size(), 1u);

    // An interface list of lo plus an en1 whose flags are both false still does not allow an event
    // upload.
    phoneWith(std::vector<TLANNetworkInterface>{{"lo", true, true}, {"en1", false, false}});
    EXPECT_FALSE(TallyStatJob::shouldCommitJob(TallyStatJob::Event));
}

// On pdp_ip0, policy 4 refuses both launch and event uploads while policy 0 allows them; on en0,
// policy 4 allows the launch upload.
TEST_F(TallyStatRulesTest, shouldSendOnCellularExceptUnderTheWiFiPolicy) {
    phoneWith(std::vector<TLANNetworkInterface>{{"pdp_ip0", true, false}});
    usePolicy(4);
    EXPECT_FALSE(TallyStatJob::shouldCommitJob(TallyStatJob::Launch));
    EXPECT_FALSE(TallyStatJob::shouldCommitJob(TallyStatJob::Event));
    usePolicy(0);
    EXPECT_TRUE(TallyStatJob::shouldCommitJob(TallyStatJob::Event));
    phoneWith(std::vector<TLANNetworkInterface>{{"en0", true, false}});
    usePolicy(4);
    EXPECT_TRUE(TallyStatJob::shouldCommitJob(TallyStatJob::Launch));
}

// A phone on Wi-Fi whose first look at the network from another thread than the test's waits
// until the test lets it go: that thread is then between deciding to upload and starting.
class GatedFacts : public FakeFacts {
public:
    GatedFacts() { interfaces = std::vector<TLANNetworkInterface>{{"en0", true, false}}; }
    // Only the first call from a thread other than the constructing one blocks. exchange marks the
    // gate as taken, counts down `entered` and waits on `letGo`; every later call returns at once.
    std::optional<std::vector<TLANNetworkInterface>> networkInterfaces() const override {
        if (std::this_thread::get_id() != m_owner && !m_taken.exchange(true)) {
            entered.count_down();
            letGo.wait();
        }
        return interfaces;
    }
    mutable std::latch entered{1};
    mutable std::latch letGo{1};

private:
    // The constructing thread, which the gate does not block.
    std::thread::id m_owner = std::this_thread::get_id();
    // Set by the first call from another thread, so the gate blocks at most once.
    mutable std::atomic<bool> m_taken{false};
};

// The other thread stops inside its network check, and the test's own call starts the upload,
// which the simulator holds. Once let go, the other thread must start nothing, so one upload
// carries the single event.
TEST_F(TallyStatRulesTest, shouldRunOneUploadAtATimeWhenTwoThreadsStartOneTogether) {
    usePolicy(1);
    TallyStat::event("racing");
    usePolicy(0);
    auto facts = std::make_shared<GatedFacts>();
    TLANDeviceFacts::install(facts);
    rig.sim().holdUploads();
    rig.sim().clearRequests();
    std::thread other([] { TallyStatJob::preparePerformJob(TallyStatJob::Event); });
    facts->entered.wait();
    TallyStatJob::preparePerformJob(TallyStatJob::Event);
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim().heldUploads() == 1; }));
    facts->letGo.count_down();
    other.join();
    rig.sim().release();
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.uploads().size(), 1u);
    EXPECT_EQ(uploadedEvents(), 1u);
}

// An envelope file that cannot be parsed is discarded: the next upload is built fresh, is accepted
// without a problem, carries the one new event and leaves no envelope file behind.
TEST_F(TallyStatRulesTest, shouldDropAnUnreadableKeptEnvelopeAndUploadAfresh) {
    // The directory must exist for the damaged file to be written.
    std::filesystem::create_directories(
        std::filesystem::path(TallyStatEnvelope::envelopeFile()).parent_path());
    ASSERT_TRUE(
        AtomicFile::write(TallyStatEnvelope::envelopeFile(), std::string_view("\xff\xfe garbage")));
    rig.sim().clearRequests();
    TallyStat::event("after-damage");
    application.resignActive();
    application.becomeActive();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.uploads().empty(); }));
    ASSERT_TRUE(rig.settle());
    const SimAnalyticsRequest upload = rig.uploads().front();
    EXPECT_EQ(upload.problem, "");
    ASSERT_TRUE(upload.entry);
    EXPECT_EQ(uploadedEvents(), 1u);
    EXPECT_FALSE(rig.envelopeFileExists());
}

TEST_F(TallyStatRulesTest, shouldSendWhatFitsOfAnOversizedEntryAndKeepTheRest) {
    TallyStatInternal& cache = TallyStatInternal::sharedInstance();
    cache.removeInstanceData();
    // Labels that do not compress, so the entry's size is the labels' size.
    uint32_t seed = 12345;
    // A linear congruential step whose higher bits pick one of 90 printable characters starting at
    // '!', so the output is repeatable and hard to compress.
    const auto noise = [&seed](size_t length) {
        std::string text;
        for (size_t i = 0; i < length; ++i) {
            seed = seed * 1103515245 + 12345;
            text.push_back(static_cast<char>('!' + (seed >> 16) % 90));
        }
        return text;
    };
    // Eighty labels of 4000 characters hold more than one entity may carry, so only some records
    // are marked as sending and the entity stays under kMaxEntityBytes.
    constexpr size_t kRecords = 80;
    for (size_t i = 0; i < kRecords; ++i) {
        auto record = std::make_shared<TLANEvent>();
        record->event_id = "big";
        record->label = noise(4000);
        cache.events.add(record);
    }
    std::optional<Bytes> entity = TallyStatThrift::sharedInstance().entityData();
    ASSERT_TRUE(entity);
    EXPECT_LT(entity->size(), TallyStatThrift::kMaxEntityBytes);
    size_t marked = 0;
    for (const auto& record : cache.events.snapshot()) {
        marked += record->sendingFlag ? 1 : 0;
    }
    EXPECT_GT(marked, 0u);
    EXPECT_LT(marked, kRecords);
    // Drops the marked records; the unsent ones stay for a later upload.
    cache.removeMarkedRecords();
    EXPECT_EQ(cache.events.size(), kRecords - marked);

    // One record too large on its own goes; the others stay.
    auto huge = std::make_shared<TLANEvent>();
    huge->event_id = "huge";
    // A label twice the entity limit cannot fit even alone: building the entity discards that
    // record, keeps the small one and marks it as sending.
    huge->label = noise(TallyStatThrift::kMaxEntityBytes * 2);
    cache.removeInstanceData();
    cache.events.add(huge);
    auto small = std::make_shared<TLANEvent>();
    small->event_id = "small";
    cache.events.add(small);
    entity = TallyStatThrift::sharedInstance().entityData();
    ASSERT_TRUE(entity);
    ASSERT_EQ(cache.events.size(), 1u);
    EXPECT_EQ(cache.events.snapshot().front()->event_id, "small");
    EXPECT_TRUE(cache.events.snapshot().front()->sendingFlag);
}

// Without activation, the library begins the first session on its own: launchHasBegan is false
// right after start and becomes true no earlier than about 0.9 s later, followed by an upload.
TEST(TallyStatFirstLaunch, shouldBeginTheFirstSessionOneSecondAfterTheStartWhenNothingElseDoes) {
    TallyTestRig rig;
    const double started = Timer::now();
    rig.start();
    EXPECT_FALSE(TallyStatSession::sharedInstance().launchHasBegan());
    ASSERT_TRUE(rig.runUntil([] { return TallyStatSession::sharedInstance().launchHasBegan(); }));
    EXPECT_GE(Timer::now() - started, 0.9);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.uploads().empty(); }));
}
