/*
 * Follows uploads end to end against the rig's simulated service: serial numbers and envelope
 * fields, fallback to the second host, keeping and resending the envelope file on failure,
 * imprints echoed back, and what is on disk when the application terminates. The fixture drives
 * the library through Application activation changes and reads persisted state from user defaults,
 * the cache file and the record journal. Several tests use the before-launch and before-append
 * hooks to run an upload or another record at an exact point inside a launch or a recording, then
 * check that each event is counted once between the service and the disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

#include "TallyEntryFields.h"
#include "TallyTestRig.h"
#include "analytics/TLANJournal.h"
#include "analytics/TLANWorkGate.h"
#include "analytics/TallyStat.h"
#include "analytics/TallyStatInternal.h"
#include "analytics/TallyStatJob.h"
#include "analytics/TallyStatSession.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Application.h"

namespace {

// Field numbers read from the decoded envelope, entry and tracking structures.
constexpr int16_t kEnvelopeSerial = 4;
constexpr int16_t kEnvelopeLength = 6;
constexpr int16_t kEntryActivate = 5;
constexpr int16_t kEntryImprint = 8;
constexpr int16_t kEntryIdTracking = 9;
constexpr int16_t kTrackingJournals = 2;

class TallyStatUploadTest : public ::testing::Test {
protected:
    TallyTestRig rig;
    Application application;

    // Waits for the n-th upload request and for the job it belongs to.
    void waitForUploads(size_t count) {
        ASSERT_TRUE(rig.runUntil([&] { return rig.uploads().size() >= count; }));
        ASSERT_TRUE(rig.settle());
    }

    // Ends the session and begins the next one, as the platform tells the application.
    void deactivateAndReactivate() {
        application.resignActive();
        application.becomeActive();
    }

    // The terminate records in the cache file.
    static std::vector<std::shared_ptr<TLANTerminate>> cachedTerminates() {
        std::optional<PropertyList> cache =
            PropertyList::readFile(TallyStatInternal::cacheFilePath());
        std::optional<Bytes> archive;
        if (cache) {
            archive = (*cache)["body"]["terminate"].asData();
        }
        // A missing file or missing terminate data yields an empty list.
        return archive ? KeyedUnarchiver::unarchiveObjects<TLANTerminate>(*archive)
                       : std::vector<std::shared_ptr<TLANTerminate>>{};
    }

    // The events a process killed now would leave: in the cache file or in the record journal.
    static std::set<std::string> eventsOnDisk() {
        std::set<std::string> ids;
        std::optional<PropertyList> cache =
            PropertyList::readFile(TallyStatInternal::cacheFilePath());
        std::optional<Bytes> archive;
        if (cache) {
            archive = (*cache)["body"]["event"].asData();
        }
        if (archive) {
            for (const auto& event : KeyedUnarchiver::unarchiveObjects<TLANEvent>(*archive)) {
                ids.insert(event->event_id);
            }
        }
        for (const auto& event : TLANJournal::read().events) {
            ids.insert(event->event_id);
        }
        return ids;
    }

    // Holds the upload of the first launch, with an event in it.
    void holdTheFirstUpload() {
        rig.sim().holdUploads();
        rig.start();
        TallyStat::event("sent");
        application.becomeActive();
        ASSERT_TRUE(rig.runUntil([&] { return rig.sim().heldUploads() == 1; }));
    }

    // Runs before the rig and application members are destroyed; waiting for launches before
    // clearing the hooks keeps a launch from calling a hook that captured this test's locals.
    ~TallyStatUploadTest() override {
        TallyStatSession::sharedInstance().waitForLaunches();
        TallyStatSession::setBeforeLaunchHook({});
        TLANJournal::setBeforeAppendHook({});
    }
};

}  // namespace

// The first start sends one upload to host 0 with serial 1, an activate field and a non-empty
// journal list; its acceptance advances the stored serial to 2, removes the envelope file and
// records no failure.
TEST_F(TallyStatUploadTest, shouldUploadOnceWithSerialOneAtFirstStart) {
    rig.start();
    waitForUploads(1);
    ASSERT_TRUE(rig.runUntil([&] { return rig.defaultInteger("tlSuccessfulRequests") == 1; }));

    const std::vector<SimAnalyticsRequest> uploads = rig.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const SimAnalyticsRequest& upload = uploads.front();
    EXPECT_EQ(upload.host, 0);
    EXPECT_EQ(upload.problem, "");
    ASSERT_TRUE(upload.envelope && upload.entry);
    EXPECT_EQ(upload.envelope->integerAt(kEnvelopeSerial), 1);
    EXPECT_GT(upload.envelope->integerAt(kEnvelopeLength), 0);
    EXPECT_NE(upload.entry->field(kEntryActivate), nullptr);
    const SimThriftValue* tracking = upload.entry->field(kEntryIdTracking);
    ASSERT_NE(tracking, nullptr);
    EXPECT_FALSE(tracking->listAt(kTrackingJournals).empty());

    EXPECT_EQ(rig.defaultInteger("tlSerialNum"), 2);
    EXPECT_FALSE(rig.envelopeFileExists());
    EXPECT_EQ(rig.defaultInteger("tlFailedRequests"), 0);
}

TEST_F(TallyStatUploadTest, shouldCarryThePageOfTheEndedSessionInTheNextUpload) {
    rig.start();
    waitForUploads(1);
    // The library reads the clock inside each call: the reads around them bound what it saw.
    const double beforeShown = Timer::now();
    TallyStat::beginLogPageView("行情");
    const double shown = Timer::now();
    // Half-way between three and four seconds, so that a quiet machine records exactly three.
    ASSERT_TRUE(rig.runUntil([&] { return Timer::now() - shown >= 3.5; }));
    const double hiding = Timer::now();
    TallyStat::endLogPageView("行情");
    const double hidden = Timer::now();
    // Ending the session produces the second upload, which carries the ended session and its
    // single page.
    deactivateAndReactivate();
    waitForUploads(2);

    const SimAnalyticsRequest second = rig.uploads().at(1);
    EXPECT_EQ(second.problem, "");
    ASSERT_TRUE(second.entry);
    EXPECT_EQ(second.envelope->integerAt(kEnvelopeSerial), 2);
    // Only the first upload carries the activate field.
    EXPECT_EQ(second.entry->field(kEntryActivate), nullptr);
    const std::vector<SimThriftValue>& sessions = second.entry->listAt(kEntrySessions);
    ASSERT_EQ(sessions.size(), 1u);
    // Field 5 of the session is its page list; each page has its name at field 1 and its
    // milliseconds at field 2.
    const std::vector<SimThriftValue>& pages = sessions.front().listAt(5);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages.front().textAt(1), "行情");
    // Whole seconds in milliseconds: 3000 unless the machine was slow around the calls.
    const int64_t milliseconds = pages.front().integerAt(2);
    EXPECT_EQ(milliseconds % 1000, 0) << milliseconds;
    EXPECT_GE(milliseconds, static_cast<int64_t>(std::floor(hiding - shown)) * 1000);
    // If shown-to-hiding took 3.6 s and the whole window 3.7 s, both bounds are 3000, so only 3000
    // passes.
    EXPECT_LE(milliseconds, static_cast<int64_t>(std::floor(hidden - beforeShown)) * 1000);
    // Journals went out with the first accepted upload and are not repeated.
    EXPECT_TRUE(second.entry->field(kEntryIdTracking)->listAt(kTrackingJournals).empty());
}

// Host 0 answering 500 sends the same body to host 1, which accepts it: one failure, one success
// and no envelope left.
TEST_F(TallyStatUploadTest, shouldSendIdenticalBytesToFallbackWhenPrimaryAnswers500) {
    rig.sim().setLogAnswer(0, SimLogAnswer::Status500);
    rig.start();
    waitForUploads(2);

    const std::vector<SimAnalyticsRequest> uploads = rig.uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].host, 0);
    EXPECT_EQ(uploads[1].host, 1);
    EXPECT_EQ(uploads[0].body, uploads[1].body);
    EXPECT_EQ(uploads[1].problem, "");
    EXPECT_EQ(rig.defaultInteger("tlFailedRequests"), 1);
    EXPECT_EQ(rig.defaultInteger("tlSuccessfulRequests"), 1);
    EXPECT_FALSE(rig.envelopeFileExists());
}

// Both hosts refusing gives two failures, keeps the envelope file and leaves the serial at 1.
// After they resume, the next activation sends the kept bytes unchanged and only then advances the
// serial to 2.
TEST_F(TallyStatUploadTest, shouldKeepEnvelopeWhenBothHostsAreDownAndResendItByteForByte) {
    rig.sim().refuse(0);
    rig.sim().refuse(1);
    rig.start();
    ASSERT_TRUE(rig.runUntil([&] { return rig.defaultInteger("tlFailedRequests") == 2; }));
    ASSERT_TRUE(rig.settle());
    ASSERT_TRUE(rig.envelopeFileExists());
    const std::optional<Bytes> kept = rig.envelopeFileBytes();
    ASSERT_TRUE(kept);
    EXPECT_EQ(rig.defaultInteger("tlSerialNum"), 1);

    ASSERT_TRUE(rig.sim().resume(0));
    ASSERT_TRUE(rig.sim().resume(1));
    deactivateAndReactivate();
    waitForUploads(1);

    const SimAnalyticsRequest resent = rig.uploads().front();
    EXPECT_EQ(resent.body, std::string(kept->begin(), kept->end()));
    EXPECT_EQ(resent.problem, "");
    EXPECT_FALSE(rig.envelopeFileExists());
    EXPECT_EQ(rig.defaultInteger("tlSerialNum"), 2);
}

// An empty 200 counts as a failure on each host, so the envelope is kept and the serial stays at
// 1.
TEST_F(TallyStatUploadTest, shouldCountEmptyAnswerAsFailureAndKeepTheEnvelope) {
    rig.sim().setLogAnswer(0, SimLogAnswer::Empty200);
    rig.sim().setLogAnswer(1, SimLogAnswer::Empty200);
    rig.start();
    waitForUploads(2);
    EXPECT_EQ(rig.defaultInteger("tlFailedRequests"), 2);
    EXPECT_TRUE(rig.envelopeFileExists());
    EXPECT_EQ(rig.defaultInteger("tlSerialNum"), 1);
}

// A response code of zero from both hosts drops the envelope instead of keeping it, and the serial
// goes from 1 to 3. The next upload is therefore newly built, with serial 3 and bytes different
// from the first.
TEST_F(TallyStatUploadTest, shouldGiveUpARefusedEnvelopeAndBuildANewOneNextTime) {
    rig.sim().setLogAnswer(0, SimLogAnswer::RespCodeZero);
    rig.sim().setLogAnswer(1, SimLogAnswer::RespCodeZero);
    rig.start();
    waitForUploads(2);
    EXPECT_FALSE(rig.envelopeFileExists());
    EXPECT_EQ(rig.defaultInteger("tlSerialNum"), 3);

    rig.sim().setLogAnswer(0, SimLogAnswer::Accept);
    deactivateAndReactivate();
    waitForUploads(3);
    const SimAnalyticsRequest fresh = rig.uploads().at(2);
    EXPECT_EQ(fresh.problem, "");
    EXPECT_EQ(fresh.envelope->integerAt(kEnvelopeSerial), 3);
    EXPECT_NE(fresh.body, rig.uploads().at(0).body);
}

// The primary refuses, the fallback keeps the same bytes past the upload's time-out and then
// takes them: the envelope stays kept meanwhile (a kill then would leave it), and goes again as
// it is, so its records are counted once.
TEST_F(TallyStatUploadTest, shouldKeepARefusedEnvelopeWhileTheFallbackMayHoldItsBytes) {
    rig.sim().setLogAnswer(0, SimLogAnswer::RespCodeZero);
    rig.sim().holdUploads(1);
    rig.start();
    TallyStat::event("once");
    application.becomeActive();
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim().heldUploads() == 1; }));
    EXPECT_TRUE(rig.envelopeFileExists());
    // Both hosts count as failed while the fallback still holds the bytes, yet the envelope file
    // stays.
    ASSERT_TRUE(rig.runUntil([&] { return rig.defaultInteger("tlFailedRequests") == 2; }));
    ASSERT_TRUE(rig.settle());
    EXPECT_TRUE(rig.envelopeFileExists());

    rig.sim().release();
    // Once released, the fallback accepts the held entry.
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim().acceptedEntries().size() == 1; }));
    deactivateAndReactivate();
    waitForUploads(3);
    const std::vector<SimAnalyticsRequest> uploads = rig.uploads();
    // Resending the identical bytes leaves the simulator with one accepted entry, so the records
    // inside are counted once.
    EXPECT_TRUE(uploads.at(2).body == uploads.at(0).body) << "a new envelope went instead";
    EXPECT_EQ(rig.sim().acceptedEntries().size(), 1u);
    EXPECT_FALSE(rig.envelopeFileExists());
}

// A cut-short answer from each host counts as two failures and no success.
TEST_F(TallyStatUploadTest, shouldTreatACutShortAnswerAsRefused) {
    rig.sim().setLogAnswer(0, SimLogAnswer::Truncated);
    rig.sim().setLogAnswer(1, SimLogAnswer::Truncated);
    rig.start();
    waitForUploads(2);
    EXPECT_EQ(rig.defaultInteger("tlSuccessfulRequests"), 0);
    EXPECT_EQ(rig.defaultInteger("tlFailedRequests"), 2);
}

// Imprint entries given out of order come back in the next upload with the number 7 passed
// alongside them, and with a checksum over the entries in key order, which puts A_level before
// b_flag.
TEST_F(TallyStatUploadTest, shouldEchoTheImprintOfAnAcceptedAnswer) {
    rig.sim().setImprint({{"b_flag", "on", 1700000000000, "g-1"}, {"A_level", "3", 5, "g-2"}}, 7);
    rig.start();
    waitForUploads(1);
    deactivateAndReactivate();
    waitForUploads(2);

    const SimAnalyticsRequest second = rig.uploads().at(1);
    const SimThriftValue* imprint = second.entry->field(kEntryImprint);
    ASSERT_NE(imprint, nullptr);
    EXPECT_EQ(imprint->integerAt(2), 7);
    EXPECT_EQ(imprint->field(1)->entries.size(), 2u);
    EXPECT_EQ(imprint->textAt(3),
              SimThrift::imprintChecksum(
                  {{"A_level", "3", 5, "g-2"}, {"b_flag", "on", 1700000000000, "g-1"}}, 7));
}

// An imprint whose checksum is flagged wrong is not stored, although the upload itself counts as
// accepted; the next upload has no imprint field.
TEST_F(TallyStatUploadTest, shouldNotStoreAnImprintWithAWrongChecksum) {
    rig.sim().setImprint({{"flag", "on", 1, "g"}}, 2, false);
    rig.start();
    waitForUploads(1);
    EXPECT_EQ(rig.defaultInteger("tlSuccessfulRequests"), 1);
    deactivateAndReactivate();
    waitForUploads(2);
    EXPECT_EQ(rig.uploads().at(1).entry->field(kEntryImprint), nullptr);
}

// Terminating without resigning first must still write the session, with its page, and the event
// to the cache file.
TEST_F(TallyStatUploadTest, shouldSaveTheSessionWhenTerminatingStraightFromTheForeground) {
    rig.start();
    waitForUploads(1);
    TallyStat::logPageView("行情", 3);
    TallyStat::event("quit");
    // Replaces the terminate handler with one that does nothing.
    application.setTerminateHandler([](int) {});
    application.terminate();

    std::optional<PropertyList> cache = PropertyList::readFile(TallyStatInternal::cacheFilePath());
    ASSERT_TRUE(cache);
    const std::optional<Bytes> terminated = (*cache)["body"]["terminate"].asData();
    ASSERT_TRUE(terminated);
    const auto terminates = KeyedUnarchiver::unarchiveObjects<TLANTerminate>(*terminated);
    ASSERT_EQ(terminates.size(), 1u);
    EXPECT_EQ(terminates.front()->pageViews, (std::vector<TLANTerminate::PageView>{{"行情", 3}}));
    const std::optional<Bytes> recorded = (*cache)["body"]["event"].asData();
    ASSERT_TRUE(recorded);
    const auto events = KeyedUnarchiver::unarchiveObjects<TLANEvent>(*recorded);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front()->event_id, "quit");
}

// After resigning and then terminating, the session holding the logged page is on disk and the
// session reports that the app is being killed.
TEST_F(TallyStatUploadTest, shouldHaveTheSessionOnDiskWhenTheApplicationTerminates) {
    rig.start();
    waitForUploads(1);
    TallyStat::logPageView("交易", 2);
    application.setTerminateHandler([](int) {});
    application.resignActive();
    application.terminate();

    std::optional<PropertyList> cache = PropertyList::readFile(TallyStatInternal::cacheFilePath());
    ASSERT_TRUE(cache);
    const std::optional<Bytes> archive = (*cache)["body"]["terminate"].asData();
    ASSERT_TRUE(archive);
    const auto terminates = KeyedUnarchiver::unarchiveObjects<TLANTerminate>(*archive);
    // Leaving the foreground and terminating each close the session; only the first has pages.
    ASSERT_GE(terminates.size(), 1u);
    EXPECT_EQ(terminates.front()->pageViews, (std::vector<TLANTerminate::PageView>{{"交易", 2}}));
    EXPECT_TRUE(terminates.back() == terminates.front() || terminates.back()->pageViews.empty());
    EXPECT_TRUE(TallyStatSession::sharedInstance().appBeKilling());
}

// The process ends right after: an upload still sending would run on into its tear-down.
TEST_F(TallyStatUploadTest, shouldHaveEndedTheUploadUnderWayWhenTheTerminateReturns) {
    holdTheFirstUpload();
    application.setTerminateHandler([](int) {});
    application.terminate();
    // No HTTP exchange is left in flight once terminate has returned.
    EXPECT_EQ(HttpClient::exchangesInFlight(), 0u);
    // The next test finds the upload ended, as a new process would.
    rig.sim().release();
    // Reopening the gate lets the released work run again, so that settle can finish.
    TLANWorkGate::reopen();
    EXPECT_TRUE(rig.settle());
}

TEST_F(TallyStatUploadTest, shouldReportNoSessionWhenMinimisedAndClosedBeforeTheFirstLaunch) {
    const double began = Timer::now();
    rig.start();
    application.setTerminateHandler([](int) {});
    application.resignActive();
    // The first launch's second comes while the window is minimised.
    TallyStatSession& session = TallyStatSession::sharedInstance();
    // Forces the first launch's moment now, while in the background, and waits for it; no session
    // may begin from it.
    session.ensureFirstLaunch();
    session.waitForLaunches();
    EXPECT_FALSE(session.launchHasBegan());

    application.becomeActive();
    waitForUploads(1);
    // The first upload after returning to the foreground therefore carries no session.
    EXPECT_TRUE(rig.uploads().front().entry->listAt(kEntrySessions).empty());
    // Closing the window leaves the foreground, then terminates: one session, as long as it was
    // (the upload's wait takes as long as the machine needs).
    application.resignActive();
    application.terminate();
    const double lasted = Timer::now() - began;
    const auto terminates = cachedTerminates();
    ASSERT_EQ(terminates.size(), 1u);
    // The single terminate lasts no longer than the whole test run plus one second of rounding.
    EXPECT_LE(terminates.front()->duration, lasted + 1);
}

TEST_F(TallyStatUploadTest, shouldKeepTheRecordsWhenTheUploadEndsBeforeANewSessionReadsTheCache) {
    holdTheFirstUpload();
    TallyStat::event("late");
    application.resignActive();
    // The upload ends after the return to the foreground, before the launch reads the cache.
    TallyStatSession::setBeforeLaunchHook([&] {
        rig.sim().release();
        TallyStatJob& job = TallyStatJob::sharedInstance();
        const auto ended = [&] {
            std::lock_guard<std::recursive_mutex> guard(job.lock());
            return !job.jobRunning();
        };
        while (!ended()) {
            std::this_thread::yield();
        }
    });
    application.becomeActive();
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim().acceptedEntries().size() == 2; }));
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.acceptedEvents(), (std::map<std::string, int>{{"late", 1}, {"sent", 1}}));
    EXPECT_EQ(rig.acceptedSessionMs().size(), 1u);
}

// After backgrounding, two events are parked. At each journal append during the next launch the
// cache is saved and the disk is read, and each read must hold both events.
TEST_F(TallyStatUploadTest, shouldKeepOnDiskTheEventsOfTheBackgroundWhileTheLaunchListsThem) {
    rig.start();
    application.becomeActive();
    waitForUploads(1);
    application.resignActive();
    ASSERT_TRUE(rig.settle());
    TallyStat::event("parked-1");
    TallyStat::event("parked-2");
    // A save (an upload ending on its own thread) lands whenever a record is journaled during
    // the launch; a kill right after it must find both events on disk.
    std::vector<std::set<std::string>> onDisk;
    TLANJournal::setBeforeAppendHook([&](const TLANBaseEvent&) {
        TallyStatInternal::sharedInstance().writeCacheFile();
        onDisk.push_back(eventsOnDisk());
    });
    application.becomeActive();
    TallyStatSession::sharedInstance().waitForLaunches();
    TLANJournal::setBeforeAppendHook({});
    ASSERT_FALSE(onDisk.empty());
    for (const std::set<std::string>& ids : onDisk) {
        EXPECT_EQ(ids, (std::set<std::string>{"parked-1", "parked-2"}));
    }
    waitForUploads(2);
    EXPECT_EQ(rig.acceptedEvents(), (std::map<std::string, int>{{"parked-1", 1}, {"parked-2", 1}}));
}

TEST_F(TallyStatUploadTest, shouldLeaveNoFrameOfAnEventThatAnUploadSentAsItWasRecorded) {
    rig.start();
    application.becomeActive();
    waitForUploads(1);
    // An upload runs to its acceptance just as the event is being recorded.
    bool uploaded = false;
    TLANJournal::setBeforeAppendHook([&](const TLANBaseEvent&) {
        // Acts only on the first append: it starts an upload and lets it finish while the event is
        // being recorded.
        if (std::exchange(uploaded, true)) {
            return;
        }
        TallyStatInternal::sharedInstance().beginPerformJob();
        ASSERT_TRUE(rig.settle());
    });
    TallyStat::event("racing");
    ASSERT_TRUE(uploaded);
    // A kill now: what the service holds and what the next start would send, once in all.
    EXPECT_EQ(rig.acceptedEvents()["racing"] + eventsOnDisk().count("racing"), 1u);
}

TEST_F(TallyStatUploadTest, shouldSendOnceAnEventRecordedAsTheFirstLaunchListsItsRecords) {
    // Recorded once the launch has taken the parked records, before its start is marked.
    bool recorded = false;
    TLANJournal::setBeforeAppendHook([&](const TLANBaseEvent&) {
        // Records a second event from inside the hook, once, so that it lands while the first
        // launch is listing its records.
        if (!std::exchange(recorded, true)) {
            TallyStat::event("during");
        }
    });
    rig.start();
    application.becomeActive();
    waitForUploads(1);
    TLANJournal::setBeforeAppendHook({});
    ASSERT_TRUE(recorded);
    EXPECT_EQ(rig.acceptedEvents()["during"] + eventsOnDisk().count("during"), 1u);
    // The next launch must not send the event again.
    deactivateAndReactivate();
    waitForUploads(2);
    EXPECT_EQ(rig.acceptedEvents()["during"], 1);
}

// An event recorded from the before-launch hook is accepted exactly once, in the first upload.
TEST_F(TallyStatUploadTest, shouldCountOnceAnEventRecordedAsTheFirstLaunchBegins) {
    TallyStatSession::setBeforeLaunchHook([] { TallyStat::event("early"); });
    rig.start();
    application.becomeActive();
    waitForUploads(1);
    EXPECT_EQ(rig.acceptedEvents(), (std::map<std::string, int>{{"early", 1}}));
}
