#pragma once

// The trading module as the application hosts it: the application delegate's trading side,
// which makes, registers and owns the module, and the module's host, which serves it the
// directory look-ups, token B, the tab selector, alerts, toasts, the busy overlay and the day
// log through the application delegate, and hands the held commodities to the market list.
// Main thread.

#include <memory>
#include <vector>

#include "platform/foundation/WeakLink.h"
#include "shell/VKJYTradeSide.h"
#include "trade/core/PXTradeHost.h"

class AlertView;
class PXTradeModule;
class VKJYAppDelegate;

class VKJYTradeHost : public PXTradeHost, public VKJYTradeSide {
public:
    explicit VKJYTradeHost(VKJYAppDelegate& app);
    ~VKJYTradeHost() override;

    // Makes the module with this host and registers it as the shared one.
    void initPXTradeModule(bool tradeLogin) override;
    bool started() const override { return m_module != nullptr; }
    bool tradeLogin() const override;
    void setTradeLogin(bool login) override;

    std::vector<std::string> allJysCodeWithEnvAndLL() override;
    std::vector<std::string> allEnvCodeWithLL(const std::string& platform) override;
    std::optional<std::vector<PXTradeLine>> llArray(const std::string& platform,
                                                    const std::string& environment,
                                                    const std::string& ywType) override;
    std::string directoryAvailableUrl() override;
    std::string serviceFirstZuLLUrl(const std::string& type) override;
    std::string accountInfoFilePath() override;
    void saveTokenB(const std::string& token) override;
    bool hasSelectedTradeTab() override;
    void selectTradeTab() override;
    void selectHangQingTab() override;
    void popSelectedTabToRoot(bool tellWillAppear) override;
    void showAlert(const PXTradeAlert& alert, std::function<void(int)> onButton) override;
    void sessionEnded() override;
    void keepPastSession(int tag) override;
    void showToast(const std::string& text, double seconds) override;
    void writeDataToNSLogFile(const std::string& text, const std::string& file,
                              const std::string& directory) override;
    void setTradeCommodityList(const void* marketList,
                               const std::vector<std::shared_ptr<commodityInfo>>& list) override;

private:
    VKJYAppDelegate& m_app;
    std::vector<WeakLink<AlertView>> m_sessionAlerts;
    std::unique_ptr<PXTradeModule> m_module;
};
