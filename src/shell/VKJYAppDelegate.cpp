/*
 * Builds the delegate from Info.plist values, starts the optional analytics and installs the
 * shared quote state as current before launch. On launch it builds the window, log directory and
 * screen adapter. The trade-login flag is kept here until a trading side has started; after that,
 * reads and writes go through that side. Quote-server lines reach the shared quote state through a
 * resolver that holds the URL helper weakly.
 */
#include "shell/VKJYAppDelegate.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "quote/VKJYHangQingDataClass.h"
#include "shell/AppUncaughtExceptionHandler.h"
#include "shell/UIShiPeiClass.h"
#include "shell/VKJYDirectoryServerModel.h"
#include "shell/VKJYDirectoryUrlHelper.h"
#include "shell/VKJYHangQingUrlHelper.h"
#include "shell/VKJYLogDirectory.h"
#include "shell/VKJYMainViewController.h"
#include "shell/VKJYNormalAppKeyPropertyModel.h"
#include "shell/VKJYStartupAnalytics.h"
#include "shell/VKJYTabBarHelper.h"
#include "shell/VKJYTokenBManager.h"
#include "shell/VKJYTradeSide.h"

namespace {
// Every Info.plist read of the delegate goes through here, as text.
std::string infoString(const char* key) {
    return Bundle::objectForInfoDictionaryKey(key).toString();
}
}  // namespace

VKJYAppDelegate::VKJYAppDelegate(std::shared_ptr<VKJYStartupAnalytics> analytics)
    : m_vkAppName(infoString("VKAppName")),
      m_vkAppkey(infoString("VKAppkey")),
      m_appVersion(infoString("CFBundleShortVersionString")),
      m_analytics(std::move(analytics)),
      m_directoryUrlHelper(std::make_unique<VKJYDirectoryUrlHelper>(std::vector<std::string>{
          infoString("DirectoryServerUrl1"), infoString("DirectoryServerUrl2")})),
      m_tabBarHelper(std::make_unique<VKJYTabBarHelper>()) {
    // Analytics is optional. Without it, start-up skips the version report, the library start and
    // the update check.
    if (m_analytics) {
        m_analytics->setAppVersion(m_appVersion);
        m_analytics->startWithAppkey(infoString("TALLYAppkey"), kReportPolicy,
                                     infoString("TALLYChanelid"));
        m_analytics->checkUpdate(kUpdateTitle, "忽略", "更新");
    }
    m_normalAppProperty = std::make_unique<VKJYNormalAppKeyPropertyModel>();
    m_tokenBManager = std::make_unique<VKJYTokenBManager>();
    m_hqDataClass = std::make_shared<VKJYHangQingDataClass>();
    // Made current inside the constructor, so the quote client can reach it through
    // VKJYHangQingDataClass::current() before launching begins.
    VKJYHangQingDataClass::setCurrent(m_hqDataClass);
}

VKJYAppDelegate::~VKJYAppDelegate() {
    // The trading side is released first, while the shared quote state is still current.
    m_tradeSide.reset();
    // Clears the current state only if it is still this delegate's own, so a state installed by
    // someone else since then is left as it is.
    if (VKJYHangQingDataClass::current() == m_hqDataClass) {
        VKJYHangQingDataClass::setCurrent(nullptr);
    }
}

VKJYAppDelegate* VKJYAppDelegate::shared() {
    // Null when there is no application, or when its delegate is some other class, which makes the
    // dynamic_cast give null.
    auto* app = Application::shared();
    return app ? dynamic_cast<VKJYAppDelegate*>(app->delegate()) : nullptr;
}

bool VKJYAppDelegate::didFinishLaunching(Application& application) {
    // With no main screen, the window falls back to a 320 by 568 point rect.
    const Rect bounds = Screen::main() ? Screen::main()->bounds() : Rect(0, 0, 320, 568);
    m_window = std::make_unique<Window>(bounds);
    m_window->setBackgroundColor(Color::blackColor());
    m_window->setRootViewController(std::make_unique<VKJYMainViewController>());
    AppUncaughtExceptionHandler::setDefaultHandler();
    VKJYLogDirectory::prepare(DateFormat::now());
    m_uiShiPeiClass = std::make_unique<UIShiPeiClass>();
    // Goes through setTradeLogin, so a trading side that has already started is told as well.
    // Otherwise only the local flag is set.
    setTradeLogin(false);
    m_accountInfoFilePath = Paths::join(Paths::library(), kAccountsFileName);
    application.setIdleTimerDisabled(true);
    m_window->makeKeyAndVisible();
    return true;
}

void VKJYAppDelegate::willResignActive(Application&) {
    m_inBackground = true;
}

void VKJYAppDelegate::didBecomeActive(Application&) {
    // Only a return after willResignActive posts "widescreen". The first activation at launch
    // posts nothing.
    if (!m_inBackground) {
        return;
    }
    m_inBackground = false;
    NotificationCenter::defaultCenter().post("widescreen");
}

void VKJYAppDelegate::setTradeSide(std::unique_ptr<VKJYTradeSide> side) {
    m_tradeSide = std::move(side);
}

void VKJYAppDelegate::initPXTradeModule() {
    if (m_tradeSide) {
        // The local flag seeds the trading side's own login flag when it starts. Without a side,
        // nothing happens.
        m_tradeSide->initPXTradeModule(m_tradeLogin);
    }
}

bool VKJYAppDelegate::tradeModuleStarted() const {
    return m_tradeSide && m_tradeSide->started();
}

void VKJYAppDelegate::setDirectoryServerModel(std::shared_ptr<VKJYDirectoryServerModel> model) {
    m_directoryServerModel = std::move(model);
}

void VKJYAppDelegate::setHqUrlHelper(std::shared_ptr<VKJYHangQingUrlHelper> helper) {
    m_hqUrlHelper = std::move(helper);
    std::weak_ptr<VKJYHangQingUrlHelper> weak = m_hqUrlHelper;
    // The resolver captures the helper weakly, so the quote state does not keep it alive. Once the
    // helper is gone, every server index resolves to no lines. A later call replaces the resolver.
    m_hqDataClass->setLineResolver([weak](int serverIndex) {
        auto helper = weak.lock();
        return helper ? helper->linesForServer(serverIndex) : std::vector<std::string>();
    });
}

bool VKJYAppDelegate::tradeLogin() const {
    // Before the trading side starts, the local flag answers. After that, the side's own flag
    // answers, which may have changed there without passing through here.
    return tradeModuleStarted() ? m_tradeSide->tradeLogin() : m_tradeLogin;
}

void VKJYAppDelegate::setTradeLogin(bool login) {
    // The local flag is written even when the side is started, so it stays in step with what was
    // last set here.
    m_tradeLogin = login;
    if (tradeModuleStarted()) {
        m_tradeSide->setTradeLogin(login);
    }
}
