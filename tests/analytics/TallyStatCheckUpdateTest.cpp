/*
 * Tests update checks, online configuration and ad addresses against the rig's simulated service,
 * driving a real alert through a screen driver. The fixture starts the rig, asks for a check and
 * waits for the alert or for the request to land. Addresses the app would open are captured by the
 * application's open handler, so each test reads them from `opened`. The callback and ad tests
 * read the reply directly instead.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "TallyTestRig.h"
#include "analytics/TallyStat.h"
#include "analytics/TallyStatCheckUpdate.h"
#include "analytics/TallyStatOnlineConfig.h"
#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenDriver.h"
#include "platform/ui/Window.h"

namespace {

// A reply with an upper-case "YES" and an http path, so the alert appears and its update button
// opens that path.
constexpr const char* kUpdateReply =
    R"({"update":"YES","version":"2.1","update_log":"修复若干问题","path":"http://127.0.0.1/app/2.1"})";

class TallyStatCheckUpdateTest : public ::testing::Test {
protected:
    // The window takes the screen's bounds, so `screen` must stay declared before `window` and
    // `driver`, which are built in declaration order.
    TallyStatCheckUpdateTest() : window(screen.bounds()), driver(screen) {
        window.makeKeyAndVisible();
        // Addresses are recorded rather than opened; returning true reports the open as handled.
        application.setOpenURLHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }

    // The rig is started first, so the check runs at once instead of being held until start.
    void startAndCheck() {
        rig.start();
        TallyStat::checkUpdate("澜石金银", "忽略", "更新");
    }

    // The answer comes through the library's workers, which a loaded machine may keep waiting
    // far longer than the main thread: the rig's guard, not a screen's.
    bool alertShown() {
        // False when the deadline passes with no alert, so the ASSERT fails instead of hanging.
        return driver.runUntil([&] { return driver.visibleAlert() != nullptr; },
                               TallyTestRig::kDeadline);
    }

    // Settling after the request is seen lets the reply be fully handled before a test asserts
    // that no alert came.
    bool waitForUpdateRequest() {
        return rig.runUntil([&] { return rig.sim().requestCount("/api/check_app_update") > 0; }) &&
               rig.settle();
    }

    TallyTestRig rig;
    Application application;
    Screen screen;
    Window window;
    ScreenDriver driver;
    std::vector<std::string> opened;
};

}  // namespace

// The title is the app name followed by the reply's version: "澜石金银" and "2.1" give "澜石金银2.1". The
// buttons keep the order they were passed in.
TEST_F(TallyStatCheckUpdateTest, shouldShowTheNewVersionAndOpenItsAddressOnUpdate) {
    rig.sim().setUpdateReply(kUpdateReply);
    startAndCheck();
    ASSERT_TRUE(alertShown());

    AlertView* alert = driver.visibleAlert();
    EXPECT_EQ(alert->title(), "澜石金银2.1");
    EXPECT_EQ(alert->message(), "修复若干问题");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "忽略");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "更新");
    ASSERT_TRUE(driver.tapAlertButton("更新"));
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1/app/2.1"});

    // Host 0 is the primary. The body carries the request type, the running version "2.0" and the
    // app key.
    const SimAnalyticsRequest request = rig.sim().requests("/api/check_app_update").front();
    EXPECT_EQ(request.host, 0);
    EXPECT_NE(request.content.find(R"("type":"update")"), std::string::npos);
    EXPECT_NE(request.content.find(R"("current_version":"2.0")"), std::string::npos);
    EXPECT_NE(request.content.find(R"("appkey":"5f2c9a7e01d34b8c")"), std::string::npos);
}

TEST_F(TallyStatCheckUpdateTest, shouldOpenNothingWhenTheUserIgnoresTheUpdate) {
    rig.sim().setUpdateReply(kUpdateReply);
    startAndCheck();
    ASSERT_TRUE(alertShown());
    ASSERT_TRUE(driver.tapAlertButton("忽略"));
    EXPECT_TRUE(opened.empty());
}

// Only an exact "YES" raises the alert, yet the sent fields are still kept in updateInfo.
TEST_F(TallyStatCheckUpdateTest, shouldShowNoAlertForALowerCaseYes) {
    rig.sim().setUpdateReply(R"({"update":"yes","version":"2.1","path":"http://x/"})");
    startAndCheck();
    ASSERT_TRUE(waitForUpdateRequest());
    // The main thread is settled too, so an alert queued there would already be visible.
    driver.settle();
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_EQ(TallyStatCheckUpdate::sharedInstance().updateInfo()["current_version"],
              TLANJsonValue("2.0"));
}

// The alert still shows, but tapping update opens nothing for a file path. The scheme check
// ignores case and rejects an http address with no host.
TEST_F(TallyStatCheckUpdateTest, shouldRefuseToOpenAnAddressThatIsNotHttp) {
    rig.sim().setUpdateReply(R"({"update":"YES","version":"2.1","path":"file:///etc/passwd"})");
    startAndCheck();
    ASSERT_TRUE(alertShown());
    ASSERT_TRUE(driver.tapAlertButton("更新"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(TallyStatCheckUpdate::isOpenableAddress("HTTPS://example.test/app"));
    EXPECT_FALSE(TallyStatCheckUpdate::isOpenableAddress("javascript:alert(1)"));
    EXPECT_FALSE(TallyStatCheckUpdate::isOpenableAddress("http://"));
}

// With host 0 refusing, the first recorded request is on the fallback host 1.
TEST_F(TallyStatCheckUpdateTest, shouldTryTheFallbackHostWhenThePrimaryIsDown) {
    rig.sim().setUpdateReply(kUpdateReply);
    rig.sim().refuse(0);
    startAndCheck();
    ASSERT_TRUE(alertShown());
    EXPECT_EQ(rig.sim().requests("/api/check_app_update").front().host, 1);
}

// A check asked before start only sets the job flag, and start runs it and clears the flag.
TEST_F(TallyStatCheckUpdateTest, shouldRunACheckAskedForBeforeTheKeyOnceTheKeyArrives) {
    rig.sim().setUpdateReply(kUpdateReply);
    TallyStat::checkUpdate("澜石金银", "忽略", "更新");
    EXPECT_TRUE(TallyStatCheckUpdate::sharedInstance().checkUpdateJobFlag());
    rig.start();
    ASSERT_TRUE(alertShown());
    EXPECT_FALSE(TallyStatCheckUpdate::sharedInstance().checkUpdateJobFlag());
}

// Waiting for any upload shows the start has finished. Settling then lets a deferred check send,
// if it were going to.
TEST_F(TallyStatCheckUpdateTest, shouldLetTwoChecksBeforeTheKeyCancelEachOther) {
    TallyStat::checkUpdate();
    TallyStat::checkUpdate();
    rig.start();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.uploads().empty(); }));
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(rig.sim().requestCount("/api/check_app_update"), 0u);
}

// With a callback, the reply, including the current version, goes to the caller and no alert is
// raised.
TEST_F(TallyStatCheckUpdateTest, shouldHandTheReplyToTheCallerInsteadOfAnAlert) {
    rig.sim().setUpdateReply(kUpdateReply);
    rig.start();
    std::optional<PropertyList> reply;
    auto callback = std::make_shared<TallyStat::UpdateCallback>(
        [&](const PropertyList& info) { reply = info; });
    TallyStat::checkUpdateWithDelegate(callback);
    ASSERT_TRUE(rig.runUntil([&] { return reply.has_value(); }));
    EXPECT_EQ((*reply)["version"].toString(), "2.1");
    EXPECT_EQ((*reply)["current_version"].toString(), "2.0");
    EXPECT_EQ(driver.visibleAlert(), nullptr);
}

// Once the caller drops its shared callback, a plain check raises the alert again. The dropped
// callback is not called a second time.
TEST_F(TallyStatCheckUpdateTest, shouldRaiseTheAlertAgainOnceTheCallerHasLetItsCallbackGo) {
    rig.sim().setUpdateReply(kUpdateReply);
    rig.start();
    int replies = 0;
    auto callback =
        std::make_shared<TallyStat::UpdateCallback>([&](const PropertyList&) { ++replies; });
    TallyStat::checkUpdateWithDelegate(callback);
    ASSERT_TRUE(rig.runUntil([&] { return replies == 1; }));
    callback.reset();

    TallyStat::checkUpdate("澜石金银", "忽略", "更新");
    ASSERT_TRUE(alertShown());
    EXPECT_EQ(driver.visibleAlert()->title(), "澜石金银2.1");
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(rig.sim().requestCount("/api/check_app_update"), 2u);
}

// A report_interval of 5 is stored as 10 under tally_report_interval. Numeric online parameters
// read back as strings, and an absent one gives nullopt.
TEST_F(TallyStatCheckUpdateTest, shouldStoreTheServicesConfigurationAndPostWhenDone) {
    rig.sim().setConfigReply(
        R"({"report_policy":4,"report_interval":5,"ad_request":0,"config_update":"Yes",)"
        R"("last_config_time":"20261206","online_params":{"level":3,"name":"金"}})");
    rig.start();
    bool finished = false;
    NotificationCenter::defaultCenter().addObserver(
        this, TallyStatOnlineConfig::kDidFinishNotification, nullptr,
        [&](const std::string&, const void*, const PropertyList&) { finished = true; });
    TallyStat::updateOnlineConfig();
    ASSERT_TRUE(rig.runUntil([&] { return finished; }));
    // The observer captures the local `finished` by reference, so it is removed before the test
    // returns.
    NotificationCenter::defaultCenter().removeObserver(this);

    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.integerForKey("report_policy"), 4);
    EXPECT_EQ(defaults.integerForKey("tally_report_interval"), 10);
    EXPECT_EQ(defaults.stringForKey("last_config_time"), "20261206");
    EXPECT_EQ(TallyStat::getConfigParams("level"), std::optional<std::string>("3"));
    EXPECT_EQ(TallyStat::getConfigParams("name"), std::optional<std::string>("金"));
    EXPECT_EQ(TallyStat::getConfigParams("missing"), std::nullopt);
    const std::string content = rig.sim().requests("/check_config_update").front().content;
    EXPECT_NE(content.find(R"("type":"online_config")"), std::string::npos);
}

// With config_update "No", the stored parameters ("1") stay over the reply's "9", and the interval
// stays 10.
TEST_F(TallyStatCheckUpdateTest, shouldKeepTheParametersWhenTheConfigurationIsNotNew) {
    UserDefaults::standardUserDefaults().setObject(
        PropertyList(PropertyList::Dictionary{{"level", PropertyList("1")}}), "online_params");
    rig.sim().setConfigReply(
        R"({"report_interval":100000,"config_update":"No","online_params":{"level":"9"}})");
    rig.start();
    TallyStat::updateOnlineConfig();
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim().requestCount("/check_config_update") > 0; }));
    ASSERT_TRUE(rig.settle());
    EXPECT_EQ(TallyStat::getConfigParams("level"), std::optional<std::string>("1"));
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey("tally_report_interval"), 10);
}

// The address is fetched on a worker while this thread turns the rig's loop. The main thread is
// never the one waiting for the reply.
TEST_F(TallyStatCheckUpdateTest, shouldFetchTheFirstAdAddressOnAWorkerThread) {
    rig.sim().setConfigReply(R"({"ad_request":1})");
    // An ad_request of 1 in the configuration enables the ad request. The first of the ad_urls is
    // the answer.
    rig.sim().setAdReply(R"({"status":0,"count":2,"ad_urls":["http://a/1.png","http://a/2.png"]})");
    rig.start();
    std::atomic<bool> done{false};
    std::string address;
    GlobalQueue::post([&] {
        address = TallyStat::getAdURL();
        done = true;
    });
    ASSERT_TRUE(rig.runUntil([&] { return done.load(); }));
    EXPECT_EQ(address, "http://a/1.png");
    const std::string content = rig.sim().requests("/api/get_ad_url").front().content;
    EXPECT_NE(content.find(R"("protocol_version":"1")"), std::string::npos);
}

TEST_F(TallyStatCheckUpdateTest, shouldGiveNoAdAddressWhenTheServiceHasNone) {
    rig.sim().setConfigReply(R"({"ad_request":1})");
    rig.sim().setAdReply(R"({"status":0,"count":0,"ad_urls":[]})");
    rig.start();
    std::atomic<bool> done{false};
    // Starting from "unset" shows the empty answer was really written.
    std::string address = "unset";
    GlobalQueue::post([&] {
        address = TallyStat::getAdURL();
        done = true;
    });
    ASSERT_TRUE(rig.runUntil([&] { return done.load(); }));
    EXPECT_EQ(address, "");
}

// Before the library starts, the answer is empty even though the service has an address.
TEST(TallyStatAdWithoutKey, shouldGiveAnEmptyAdAddressBeforeTheLibraryStarts) {
    TallyTestRig rig;
    rig.sim().setAdReply(R"({"status":0,"count":1,"ad_urls":["http://a/1.png"]})");
    // Called on the test thread with no loop turning, so this returns without waiting for the
    // service.
    EXPECT_EQ(TallyStat::getAdURL(), "");
}
