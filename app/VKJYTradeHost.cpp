/*
 * Hosts the trading module for the application. It makes the module on the first start and
 * registers it as the shared module, and it unregisters it before destroying it. It answers the
 * module's host calls by reaching into the delegate's directory model, URL helper, token manager
 * and tab bar. The module's alerts go through a callback view. Those that end with the session are
 * kept as weak links, pruned on each show, trimmed by tag in keepPastSession and dismissed
 * together in sessionEnded. Directory look-ups give empty results when any level is missing, or no
 * value in the case of line lists.
 */
#include "VKJYTradeHost.h"

#include <functional>

#include "platform/ui/NavigationController.h"
#include "shell/AppUncaughtExceptionHandler.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYCommonViewUtil.h"
#include "shell/VKJYDirectoryServerModel.h"
#include "shell/VKJYDirectoryUrlHelper.h"
#include "shell/VKJYTabBarHelper.h"
#include "shell/VKJYTokenBManager.h"
#include "shell/VKJYTradeCommodityListReceiver.h"
#include "trade/core/PXTradeModule.h"
#include "widgets/GlossAlertView.h"

namespace {
// The screens' all-white alert reporting its button to a callback; the window owns it while
// it shows.
class CallbackAlertView : public GlossAlertView, public AlertViewDelegate {
public:
    // With no buttons the alert gets one default label. Otherwise the first button goes in the
    // base's fourth argument and the rest follow as the others, so three buttons give one plus a
    // two-item list.
    CallbackAlertView(const PXTradeAlert& alert, std::function<void(int)> onButton)
        : GlossAlertView(
              alert.title, alert.message, nullptr,
              alert.buttons.empty() ? std::string("确定") : alert.buttons.front(),
              alert.buttons.size() > 1
                  ? std::vector<std::string>(alert.buttons.begin() + 1, alert.buttons.end())
                  : std::vector<std::string>{}),
          m_onButton(std::move(onButton)) {
        // keepPastSession finds alerts by this tag.
        setTag(alert.tag);
        setStyle(kStyleAllWhite);
        // Passed as null to the base above and set here, once this object is fully built, so that
        // clicks reach alertViewClickedButtonAtIndex.
        setDelegate(this);
    }

    void alertViewClickedButtonAtIndex(AlertView&, int buttonIndex) override {
        // An empty callback leaves clicks unreported.
        if (m_onButton) {
            m_onButton(buttonIndex);
        }
    }

private:
    std::function<void(int)> m_onButton;
};
}  // namespace

VKJYTradeHost::VKJYTradeHost(VKJYAppDelegate& app) : m_app(app) {}

VKJYTradeHost::~VKJYTradeHost() {
    if (m_module) {
        // The shared registration is cleared before the module is destroyed, so the shared pointer
        // does not outlive the module it points to.
        PXTradeModule::setShared(nullptr);
        m_module.reset();
    }
}

void VKJYTradeHost::initPXTradeModule(bool tradeLogin) {
    // Later calls keep the first module and ignore their tradeLogin value.
    if (m_module) {
        return;
    }
    m_module = std::make_unique<PXTradeModule>(*this);
    m_module->setTradeLogin(tradeLogin);
    // Registered as shared before its own init runs, so the shared module is already this one
    // during init.
    PXTradeModule::setShared(m_module.get());
    m_module->initPXTradeModule();
}

bool VKJYTradeHost::tradeLogin() const {
    // False until the module exists; setTradeLogin is likewise dropped before that.
    return m_module && m_module->tradeLogin();
}

void VKJYTradeHost::setTradeLogin(bool login) {
    if (m_module) {
        m_module->setTradeLogin(login);
    }
}

std::vector<std::string> VKJYTradeHost::allJysCodeWithEnvAndLL() {
    const auto& model = m_app.directoryServerModel();
    // Empty when the directory model has not been loaded.
    return model ? model->ywsys()->allJysCodeWithEnvAndLL() : std::vector<std::string>();
}

std::vector<std::string> VKJYTradeHost::allEnvCodeWithLL(const std::string& platform) {
    const auto& model = m_app.directoryServerModel();
    // Each level may be missing, and any gap gives an empty list.
    auto jys = model ? model->jysModelForCode(platform) : nullptr;
    return jys ? jys->allEnvCodeWithLL() : std::vector<std::string>();
}

std::optional<std::vector<PXTradeLine>> VKJYTradeHost::llArray(const std::string& platform,
                                                               const std::string& environment,
                                                               const std::string& ywType) {
    const auto& model = m_app.directoryServerModel();
    auto jys = model ? model->jysModelForCode(platform) : nullptr;
    auto env = jys ? jys->envModelForCode(environment) : nullptr;
    auto yw = env ? env->ywModelForType(ywType) : nullptr;
    // No value means the platform, environment or type was not found. A found type with no lines
    // gives an empty vector instead.
    if (!yw) {
        return std::nullopt;
    }
    std::vector<PXTradeLine> lines;
    for (const auto& line : yw->llArray) {
        // Copies each line's code, llna and url into the module's own line type.
        lines.push_back({line->code, line->llna, line->url});
    }
    return lines;
}

std::string VKJYTradeHost::directoryAvailableUrl() {
    return m_app.directoryUrlHelper().availableUrl();
}

std::string VKJYTradeHost::serviceFirstZuLLUrl(const std::string& type) {
    const auto& model = m_app.directoryServerModel();
    auto service = model ? model->ywsys()->serviceModelForType(type) : nullptr;
    // Empty when there is no model or no service of that type.
    return service ? service->firstZuLLUrl() : std::string();
}

std::string VKJYTradeHost::accountInfoFilePath() {
    return m_app.accountInfoFilePath();
}

void VKJYTradeHost::saveTokenB(const std::string& token) {
    m_app.tokenBManager().saveTokenB(token);
}

bool VKJYTradeHost::hasSelectedTradeTab() {
    return m_app.tabBarHelper().hasSelectedTradeTab();
}

void VKJYTradeHost::selectTradeTab() {
    m_app.tabBarHelper().selectTradeTab();
}

void VKJYTradeHost::selectHangQingTab() {
    m_app.tabBarHelper().selectHangQingTab();
}

void VKJYTradeHost::popSelectedTabToRoot(bool tellWillAppear) {
    auto* stack =
        dynamic_cast<NavigationController*>(m_app.tabBarHelper().selectedViewController());
    // Does nothing when the selected tab is not a navigation stack.
    if (!stack) {
        return;
    }
    stack->popToRootViewController(false);
    // The pop is unanimated. The root, first in the stack after the pop, is told it will appear
    // only when asked.
    if (tellWillAppear && !stack->viewControllers().empty()) {
        stack->viewControllers().front()->viewWillAppear(false);
    }
}

void VKJYTradeHost::showAlert(const PXTradeAlert& alert, std::function<void(int)> onButton) {
    // The window takes ownership; shown is kept only as a weak link.
    AlertView* shown =
        AlertView::show(std::make_unique<CallbackAlertView>(alert, std::move(onButton)));
    // Drops links to alerts already gone on every show, so the list holds live alerts only, plus
    // at most the new one.
    std::erase_if(m_sessionAlerts, [](const WeakLink<AlertView>& gone) { return !gone; });
    // Only alerts marked to end with the session are kept for sessionEnded.
    if (shown && alert.endsWithSession) {
        m_sessionAlerts.emplace_back(shown);
    }
}

void VKJYTradeHost::sessionEnded() {
    // Dismissing can run an alert's callback, which may call into this host again. Walking a
    // moved-out copy keeps such calls off the list being iterated, and clear() leaves the
    // moved-from member in a known empty state.
    auto alerts = std::move(m_sessionAlerts);
    m_sessionAlerts.clear();
    for (const auto& alert : alerts) {
        if (alert) {
            // Each alert is dismissed as if its cancel button were pressed.
            alert->dismiss(alert->cancelButtonIndex());
        }
    }
}

void VKJYTradeHost::keepPastSession(int tag) {
    // Every alert with this tag, and any dead link, leaves the list, so sessionEnded will not
    // dismiss them; duplicate tags all go.
    std::erase_if(m_sessionAlerts, [tag](const WeakLink<AlertView>& alert) {
        return !alert || alert->tag() == tag;
    });
}

void VKJYTradeHost::showToast(const std::string& text, double seconds) {
    VKJYCommonViewUtil::showToast(text, seconds);
}

void VKJYTradeHost::writeDataToNSLogFile(const std::string& text, const std::string& file,
                                         const std::string& directory) {
    AppUncaughtExceptionHandler::writeDataToNSLogFile(text, file, directory);
}

void VKJYTradeHost::setTradeCommodityList(const void* marketList,
                                          const std::vector<std::shared_ptr<commodityInfo>>& list) {
    // The opaque market-list pointer is passed through unchanged with the commodity list.
    VKJYTradeCommodityListReceiver::deliver(marketList, list);
}
