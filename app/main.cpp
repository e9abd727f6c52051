/*
 * Starts the client. It parses options and exits early for bad arguments, help or a resource
 * problem. It then sets the environment that the home folder and Qt's platform choice depend on,
 * before the Qt application exists. Next it claims the home folder for one client and registers
 * the trade and market screens. Finally it builds the screen and a delegate with library
 * analytics, launches the application, shows the window and hands control to the run loop.
 */
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "TallyStatStartupAnalytics.h"
#include "VKJYAppAssembly.h"
#include "VkjyOptions.h"
#include "market/VKJYMarketScreens.h"
#include "market/VKJYMarketUIViewController.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SingleLaunch.h"
#include "shell/CUIApplication.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYResourcesCheck.h"
#include "trade/account/PXTradeAccountScreens.h"
#include "trade/close/PXTradeCloseScreens.h"
#include "trade/login/PXTradeLoginScreens.h"
#include "trade/open/PXTradeOpenScreens.h"
#include "trade/query/PXTradeQueryScreens.h"
#include "trade/quick/PXTradeQuickPanels.h"
#include "trade/quick/PXTradeQuickScreens.h"

namespace {
bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

// A launch on a home another client has: that client is left as it is.
int endSecondLaunch(SingleLaunch::State state, const std::string& home) {
    // Raised means the running client came to the front, a successful end; any other non-Running
    // state is an error exit.
    if (state == SingleLaunch::State::Raised) {
        std::printf("vkjy: brought the client running on %s to the front\n", home.c_str());
        return 0;
    }
    std::fprintf(stderr,
                 "vkjy: a client is running on %s and has no window to bring to the front; "
                 "--home PATH starts another on another folder\n",
                 home.c_str());
    return 1;
}
}  // namespace

// vkjy: the client. Runs the application shell in a phone-sized desktop window, or offscreen
// when there is no display or --headless is given.
int main(int argc, char** argv) {
    std::string error;
    auto options = VkjyOptions::parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        // Bad arguments exit with 2, distinct from the 1 of a failed start.
        std::fprintf(stderr, "vkjy: %s\n%s\n", error.c_str(), VkjyOptions::usage());
        return 2;
    }
    if (options->help) {
        // Help is answered before the resources are checked, so it works without them.
        std::printf("%s\n\nStarts the client against the servers its Info.plist names.\n\n%s\n",
                    VkjyOptions::usage(), VkjyOptions::optionsText());
        return 0;
    }
    if (auto problem = VKJYResourcesCheck::problem()) {
        std::fprintf(stderr, "vkjy: %s\n", problem->c_str());
        return 1;
    }
    if (!options->home.empty()) {
        // --home takes effect by setting VKJY_HOME, the variable the help text names as the home's
        // default, before Paths::home is first called below.
        setenv("VKJY_HOME", options->home.c_str(), 1);
    }
    const bool offscreen = options->headless || !hasDisplay();
    if (offscreen) {
        // Qt reads the platform variable when the application object is made, so this must come
        // before the next line.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication qt(argc, argv);
    // Before anything in the home is read or written.
    SingleLaunch launch(Paths::home());
    if (launch.state() != SingleLaunch::State::Running) {
        return endSecondLaunch(launch.state(), Paths::home());
    }
    if (offscreen) {
        std::printf("vkjy: no display, running offscreen (stop with Ctrl-C)\n");
        std::fflush(stdout);
    }
    // Set before the screens register and the window is built.
    SystemInfo::setScreenMode(options->fourInch ? SystemInfo::kFourInchScreen
                                                : SystemInfo::kThreeAndAHalfInchScreen);
    registerPXTradeLoginScreens();
    registerPXTradeOpenScreens();
    registerPXTradeCloseScreens();
    registerPXTradeQuickScreens();
    registerPXTradeAccountScreens();
    registerPXTradeQueryScreens();
    registerPXTradeQuickPanels();
    CUIApplication application;
    VKJYMarketUIViewController::registerAsMarketRoot();
    registerVKJYMarketScreens();
    // Points match the chosen phone, 320x568 or 320x480, and --scale turns them into window
    // pixels.
    Screen screen(options->fourInch ? Size{320, 568} : Size{320, 480}, options->scale);
    auto delegate = VKJYAppAssembly::makeAppDelegate(std::make_shared<TallyStatStartupAnalytics>());
    application.setDelegate(delegate.get());
    application.finishLaunching();
    screen.showWindow("澜石金银");
    // The run loop's result becomes the exit status.
    return RunLoop::run();
}
