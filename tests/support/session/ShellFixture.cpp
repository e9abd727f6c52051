/*
 * Builds and tears down one shell case. The shared constructor clears process-wide screen
 * registrations, turns off animation, sets the screen mode and assembles a resources folder from
 * the source tree's resources. launchWithUrls writes an Info.plist naming the directory lines,
 * then makes the delegate and finishes launching. The destructor detaches and drops the delegate,
 * waits for outstanding requests, stops the simulator and restores the globals it changed.
 */
#include "support/session/ShellFixture.h"

#include <filesystem>

#include "VKJYAppAssembly.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "shell/VKJYFastTradeViewControllerFactory.h"
#include "shell/VKJYTabBarHelper.h"
#include "shell/VKJYTabRootFactory.h"
#include "support/RequestsEndWithTheirCase.h"
#include "trade/common/PXTradeScreenFactory.h"

namespace fs = std::filesystem;

namespace {
const std::string kRealResources = VKJY_SOURCE_RESOURCES;

// The screen registrations are process-wide: one case's would otherwise decide what the next
// case's tabs and menus open when the cases run in one program.
void forgetScreenRegistrations() {
    VKJYTabRootFactory::setMarketRootMaker(nullptr);
    VKJYTabRootFactory::setTradeRootMaker(nullptr);
    VKJYFastTradeViewControllerFactory::registerPanels(nullptr, nullptr);
    PXTradeScreenFactory::forgetAll();
}
}  // namespace

// The delegating call runs the shared set-up first; a failed start is recorded without ending the
// case.
ShellTest::ShellTest(Size screenSize) : ShellTest(screenSize, OutOfProcessSimulator{}) {
    EXPECT_TRUE(sim.start());
}

ShellTest::ShellTest(Size screenSize, OutOfProcessSimulator) : screen(screenSize, 1) {
    forgetScreenRegistrations();
    View::setAnimationSpeed(0);
    // Only heights above 480 choose the four-inch mode: 568 gives four-inch, 480 gives 3.5-inch.
    SystemInfo::setScreenMode(screenSize.height > 480 ? SystemInfo::kFourInchScreen
                                                      : SystemInfo::kThreeAndAHalfInchScreen);
    Image::setResourceDirectory(kRealResources + "/images");
    // These go into the folder that VKJY_RESOURCES names for the case.
    fs::create_directory_symlink(kRealResources + "/directory", resources.file("directory"));
    fs::create_directory_symlink(kRealResources + "/images", resources.file("images"));
    // Copied, not linked: resources are looked up below the folder without following links.
    fs::copy(kRealResources + "/trade", resources.file("trade"), fs::copy_options::recursive);
    // The code is kept instead of ending the process; -1 means the app never asked to end.
    app.setTerminateHandler([this](int code) { terminatedWith = code; });
}

ShellTest::~ShellTest() {
    // The app lets go of the delegate before the delegate is destroyed, and each settle lets
    // pending screen work run at that stage.
    driver.settle();
    app.setDelegate(nullptr);
    delegate.reset();
    driver.settle();
    // The quote managers live until answered, whoever asked.
    RequestsEndWithTheirCase::awaitRequests();
    // Else each line's stop waits for a connection the client opened and never used.
    HttpClient::closeIdleConnections();
    // Stopped only after the client's requests ended and its idle connections closed.
    sim.stop();
    forgetScreenRegistrations();
    SystemInfo::resetOverrides();
    View::setAnimationSpeed(1);
}

void ShellTest::launch(const std::string& vkAppName) {
    const auto urls = sim.directoryUrls();
    // at() throws std::out_of_range if the simulator gives fewer than two URLs.
    launchWithUrls(vkAppName, urls.at(0), urls.at(1));
}

void ShellTest::launchWithUrls(const std::string& vkAppName, const std::string& url1,
                               const std::string& url2) {
    auto info = PropertyList::readFile(kRealResources + "/Info.plist");
    // ASSERT_TRUE returns from this function on failure, so no delegate is made from a missing or
    // unwritten Info.plist.
    ASSERT_TRUE(info);
    info->set("VKAppName", vkAppName);
    info->set("DirectoryServerUrl1", url1);
    info->set("DirectoryServerUrl2", url2);
    ASSERT_TRUE(info->writeFile(resources.file("Info.plist")));
    // The file is written before the delegate is made and launching finishes.
    delegate = VKJYAppAssembly::makeAppDelegate(nullptr);
    app.setDelegate(delegate.get());
    app.finishLaunching();
}

void ShellTest::setGuideShown() {
    UserDefaults::standardUserDefaults().setBool(true, "hasShowGuidePage");
}

bool ShellTest::tabBarVisible() const {
    // Before launch() there is no delegate, and so no tab bar.
    if (!delegate) {
        return false;
    }
    auto* tabBar = delegate->tabBarHelper().tabBarController();
    return tabBar && driver.isVisible(tabBar->tabBar());
}

bool ShellTest::runUntilTabBar(double seconds) {
    return driver.runUntil([this] { return tabBarVisible(); }, seconds);
}

std::string ShellTest::snapshotPath(const std::string& name) const {
    const std::string folder = VKJY_SNAPSHOT_DIR;
    // Creates the folder on every call; one that already exists is left as it is.
    fs::create_directories(folder);
    return folder + "/" + name + ".png";
}
