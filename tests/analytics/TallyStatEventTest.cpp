/*
 * Checks how the analytics library records plain, labelled, timed and key-value events, and how it
 * archives those records and writes or deletes its cache file. Each test builds its own
 * TallyTestRig and reads the process-wide TallyStatInternal directly, asserting on its events and
 * ekv lists through snapshot() rather than on an upload. Most tests call the public TallyStat
 * entry points and then inspect what landed in the cache. The first-launch test instead drives
 * Application activation and uses the session's before-launch hook and the journal's before-append
 * hook to force an upload to run in the middle of recording an event.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "TallyTestRig.h"
#include "analytics/TLANJournal.h"
#include "analytics/TallyStat.h"
#include "analytics/TallyStatEvent.h"
#include "analytics/TallyStatInternal.h"
#include "analytics/TallyStatJob.h"
#include "analytics/TallyStatSession.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/ui/Application.h"

namespace {

// Builds a dictionary of count text entries k0→v0, k1→v1 and so on; with a count of 12 it holds
// twelve keys, two more than the attribute tests expect to survive.
PropertyList attributes(int count) {
    PropertyList dictionary = PropertyList::dictionary();
    for (int i = 0; i < count; ++i) {
        dictionary.set("k" + std::to_string(i), "v" + std::to_string(i));
    }
    return dictionary;
}

class TallyStatEventTest : public ::testing::Test {
protected:
    TallyTestRig rig;
    // A reference to the singleton, not a copy, so the lists the tests read are the ones the
    // library itself writes.
    TallyStatInternal& cache = TallyStatInternal::sharedInstance();
};

}  // namespace

// Event IDs are limited by byte length, not character count, and blank IDs are refused: 128 ASCII
// letters pass and 129 fail.
TEST_F(TallyStatEventTest, shouldAcceptEventIdsUpTo128Bytes) {
    EXPECT_TRUE(TallyStatEvent::validEventID(std::string(128, 'a')));
    EXPECT_FALSE(TallyStatEvent::validEventID(std::string(129, 'a')));
    // Forty-three copies of a character that takes three bytes in UTF-8 make 129 bytes, so this ID
    // fails although it is far shorter than 128 characters.
    std::string wide;
    for (int i = 0; i < 43; ++i) {
        wide += "金";
    }
    EXPECT_FALSE(TallyStatEvent::validEventID(wide));
    // An ID made only of spaces is refused even though its length is within range.
    EXPECT_FALSE(TallyStatEvent::validEventID("   "));
}

// With no launch begun, the event goes into the events list and is also parked in tmpContainer; a
// plain event is counted once, so acc is 1.
TEST_F(TallyStatEventTest, shouldParkEventsRecordedBeforeTheFirstLaunch) {
    TallyStat::event("open", "market");
    ASSERT_EQ(cache.events.size(), 1u);
    ASSERT_EQ(cache.tmpContainer.size(), 1u);
    const auto event = cache.events.snapshot().front();
    EXPECT_EQ(event->event_id, "open");
    EXPECT_EQ(event->label, "market");
    EXPECT_EQ(event->acc, 1);
}

// The first launch may begin, upload an event made before it and let it go while the event is
// being recorded: an event listed there and parked only afterwards would be listed again by the
// next launch and sent twice.
TEST_F(TallyStatEventTest, shouldSendOnceAnEventTheFirstLaunchUploadsWhileItIsRecorded) {
    Application application;
    rig.start("3.0");
    // Holds the launch that activation triggers until the journal hook below has seen the event
    // listed, so the launch's upload runs while recording is still under way.
    std::atomic<bool> mayLaunch{false};
    TallyStatSession::setBeforeLaunchHook([&] {
        while (!mayLaunch) {
            std::this_thread::yield();
        }
    });
    // Idle means no job is running and the send queue holds no operations; the running flag is
    // read under the job's own lock.
    const auto idle = [] {
        TallyStatJob& job = TallyStatJob::sharedInstance();
        std::lock_guard<std::recursive_mutex> guard(job.lock());
        return !job.jobRunning() &&
               TallyStatInternal::sharedInstance().sendLogQueue().operationCount() == 0;
    };
    // Acts only on an event record that the cache already lists as the very same object, which is
    // the window between listing and parking.
    TLANJournal::setBeforeAppendHook([&](const TLANBaseEvent& record) {
        const auto listed = cache.events.snapshot();
        if (record.type != "event" ||
            std::ranges::none_of(listed, [&](const auto& each) { return each.get() == &record; })) {
            return;
        }
        // Listed already, about to be parked: the launch runs and its upload is taken meanwhile.
        mayLaunch = true;
        // Releases the launch and blocks inside the hook until the service has accepted the event
        // once and the upload work is idle, so recording resumes only after the upload.
        rig.runUntil([&] { return rig.acceptedEvents()["once"] == 1 && idle(); });
    });
    application.becomeActive();
    TallyStat::event("once");
    // Releases the launch even if the journal hook never fired; otherwise the before-launch hook
    // would spin forever.
    mayLaunch = true;
    // Removed before settling so that later records do not re-enter the hook.
    TLANJournal::setBeforeAppendHook({});
    ASSERT_TRUE(rig.settle());
    TallyStatSession::setBeforeLaunchHook({});
    // Two more foreground cycles give later launches the chance to resend the event; the accepted
    // count must stay at one.
    for (int launch = 0; launch < 2; ++launch) {
        application.resignActive();
        application.becomeActive();
        ASSERT_TRUE(rig.settle());
    }
    EXPECT_EQ(rig.acceptedEvents()["once"], 1);
}

// With acc 0 and no label, neither key appears in the attributes JSON, while the event ID is still
// carried under tag.
TEST_F(TallyStatEventTest, shouldLeaveCountAndLabelOutOfAttributesWhenAbsent) {
    TallyStat::eventAcc("tap", 0);
    const TLANJsonValue json = cache.events.snapshot().front()->attributes();
    EXPECT_EQ(json.find("acc"), nullptr);
    EXPECT_EQ(json.find("label"), nullptr);
    EXPECT_EQ(json["tag"], TLANJsonValue("tap"));
}

// The stored label keeps all 300 characters; the attributes built from it cut it to 256.
TEST_F(TallyStatEventTest, shouldCutALongLabelOnlyInTheAttributes) {
    TallyStat::event("tap", std::string(300, 'x'));
    const auto event = cache.events.snapshot().front();
    EXPECT_EQ(event->label.size(), 300u);
    EXPECT_EQ(event->attributes()["label"].string().size(), 256u);
}

// Both 0 and 7200000 are refused, while 7199999, one below the upper bound, is recorded unchanged
// as du.
TEST_F(TallyStatEventTest, shouldRecordLabelledDurationsOnlyWithinTheRange) {
    TallyStat::eventDurations("load", "quote", 0);
    TallyStat::eventDurations("load", "quote", 7200000);
    EXPECT_EQ(cache.events.size(), 0u);
    TallyStat::eventDurations("load", "quote", 7199999);
    ASSERT_EQ(cache.events.size(), 1u);
    EXPECT_EQ(cache.events.snapshot().front()->du, 7199999);
}

// Two begins under the same ID and label stack up. One end records a single event and leaves one
// pending begin under the key formed by joining ID and label, "loadchart", which can be popped
// once.
TEST_F(TallyStatEventTest, shouldEndTheMostRecentBeginFirst) {
    TallyStat::beginEvent("load", "chart");
    TallyStat::beginEvent("load", "chart");
    TallyStat::endEvent("load", "chart");
    EXPECT_EQ(cache.events.size(), 1u);
    EXPECT_NE(cache.popEventBegin("loadchart"), nullptr);
    EXPECT_EQ(cache.popEventBegin("loadchart"), nullptr);
}

// Twelve attributes are cut to ten; ten plus the __ct__ counter keep eleven, so the counter does
// not count toward the limit.
TEST_F(TallyStatEventTest, shouldKeepTenAttributesAndTheCounter) {
    TallyStat::eventAttributes("buy", attributes(12));
    PropertyList counted = attributes(10);
    counted.set("__ct__", "2");
    TallyStat::eventAttributes("sell", counted);
    const auto records = cache.ekv.snapshot();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->values.size(), 10u);
    EXPECT_EQ(records[1]->values.size(), 11u);
}

// Passing a count stores __ct__ as the text "5", while the caller's dictionary still has its two
// entries.
TEST_F(TallyStatEventTest, shouldAddTheCounterToACopyOfTheAttributes) {
    const PropertyList original = attributes(2);
    TallyStat::eventAttributes("buy", original, 5);
    EXPECT_EQ(original.size(), 2u);
    EXPECT_EQ(cache.ekv.snapshot().front()->values["__ct__"], PropertyList("5"));
}

// The numeric value is dropped and text values are kept; an over-long pair is cut, the
// 200-character key to 128 characters and the 300-character value to 256.
TEST_F(TallyStatEventTest, shouldDropAttributesThatAreNotTexts) {
    PropertyList mixed = PropertyList::dictionary();
    mixed.set("price", 3);
    mixed.set("code", "AG");
    mixed.set(std::string(200, 'k'), std::string(300, 'v'));
    TallyStat::eventAttributes("buy", mixed);
    const PropertyList values = cache.ekv.snapshot().front()->values;
    EXPECT_FALSE(values.contains("price"));
    EXPECT_EQ(values["code"], PropertyList("AG"));
    EXPECT_EQ(values[std::string(128, 'k')].toString().size(), 256u);
}

// A begin with a primary key and attributes records nothing until its end. The end records one
// key-value event keyed by that primary key, and a second end with nothing pending adds nothing.
TEST_F(TallyStatEventTest, shouldRecordATimedKeyValueEventAtItsEnd) {
    TallyStat::beginEvent("trade", "order-1", attributes(1));
    EXPECT_EQ(cache.ekv.size(), 0u);
    TallyStat::endEventPrimarykey("trade", "order-1");
    ASSERT_EQ(cache.ekv.size(), 1u);
    EXPECT_EQ(cache.ekv.snapshot().front()->key, "order-1");
    TallyStat::endEventPrimarykey("trade", "order-1");
    EXPECT_EQ(cache.ekv.size(), 1u);
}

TEST_F(TallyStatEventTest, shouldRestoreRecordsFromTheirKeyedArchive) {
    // The constructor argument becomes the duration, as the restored value of 42 shows.
    auto terminate = std::make_shared<TLANTerminate>(42);
    terminate->pageViews = {{"行情", 3}, {"交易", 1}};
    terminate->latitude = 31.2;
    terminate->longitude = 121.5;
    terminate->gps_time = 1700000000000;
    terminate->sendingFlag = true;
    // The archive round trip must carry page views, GPS fields and the sending flag, and the copy
    // must compare equal to the original.
    const Bytes archive =
        KeyedArchiver::archivedData(std::vector<std::shared_ptr<TLANTerminate>>{terminate});
    const auto restored = KeyedUnarchiver::unarchiveObjects<TLANTerminate>(archive);
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0]->duration, 42);
    EXPECT_EQ(restored[0]->pageViews, terminate->pageViews);
    EXPECT_EQ(restored[0]->session_id, terminate->session_id);
    EXPECT_TRUE(restored[0]->sendingFlag);
    EXPECT_TRUE(restored[0]->hasGPSInfo());
    EXPECT_TRUE(restored[0]->isEqualToEvent(*terminate));
}

// A cache file holding an archived error is loaded while no crash version is known: the error is
// discarded and the file can no longer be read back.
TEST_F(TallyStatEventTest, shouldDropCachedErrorsWhenNoCrashVersionIsKnown) {
    auto error = std::make_shared<TLANError>();
    error->context = "old crash";
    PropertyList body = PropertyList::dictionary();
    body.set("error", KeyedArchiver::archivedData(std::vector<std::shared_ptr<TLANError>>{error}));
    PropertyList file = PropertyList::dictionary();
    file.set("body", body);
    ASSERT_TRUE(file.writeFile(TallyStatInternal::cacheFilePath()));
    cache.loadCache();
    EXPECT_EQ(cache.errors.size(), 0u);
    EXPECT_FALSE(PropertyList::readFile(TallyStatInternal::cacheFilePath()));
}

// With an event recorded, the write leaves a file; once removeInstanceData has emptied the
// records, the next write leaves no readable file rather than an empty one.
TEST_F(TallyStatEventTest, shouldDeleteTheCacheFileWhenNothingIsLeftToKeep) {
    TallyStat::event("tap");
    cache.writeCacheFile();
    ASSERT_TRUE(PropertyList::readFile(TallyStatInternal::cacheFilePath()));
    cache.removeInstanceData();
    cache.writeCacheFile();
    EXPECT_FALSE(PropertyList::readFile(TallyStatInternal::cacheFilePath()));
}
