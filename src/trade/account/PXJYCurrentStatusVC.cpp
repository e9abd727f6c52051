/*
 * Shows the logged-in account, its environment name, the market state from the last heartbeat
 * reply, and a clock that ticks every second from the heartbeat's server time. While visible, it
 * observes "Heartbeat" notifications to refresh the labels and holds a repeating timer;
 * viewDidDisappear drops both, so each viewWillAppear builds them again.
 */
#include "trade/account/PXJYCurrentStatusVC.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYDirectoryServerEnvModel.h"
#include "shell/VKJYDirectoryServerJysModel.h"
#include "shell/VKJYDirectoryServerModel.h"
#include "trade/account/PXJYMarketState.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeTimerManger.h"
#include "trade/core/TradeText.h"

namespace {
constexpr double kStatusRowHeight = 50;

// Empty when the app delegate or its directory model is missing, or when the platform code, and
// then the environment code, matches no model.
std::string environmentName() {
    auto* app = VKJYAppDelegate::shared();
    if (!app || !app->directoryServerModel()) {
        return {};
    }
    const PXTradePeiZhi& peiZhi = PXTradeModule::shared().PXJYPeiZhi();
    auto jys = app->directoryServerModel()->jysModelForCode(peiZhi.platformCODE());
    auto env = jys ? jys->envModelForCode(peiZhi.environmentCODE()) : nullptr;
    return env ? env->envN : std::string();
}

// The last heartbeat reply's server time in seconds, when it has one.
std::optional<double> heartbeatTime() {
    const JYDict& report = PXTradeModule::shared().PXJYTimerManger().transactionReporting();
    if (!report.is_object() || !TradeText::has(report, "Time")) {
        return std::nullopt;
    }
    // The reply gives milliseconds: a Time of 5000 yields 5.0 seconds.
    return Text::doubleValue(TradeText::textAt(report, "Time")) / 1000.0;
}
}  // namespace

PXJYCurrentStatusVC::~PXJYCurrentStatusVC() {
    NotificationCenter::defaultCenter().removeObserver(this);
}

void PXJYCurrentStatusVC::viewDidLoad() {
    View& root = *view();
    root.setBackgroundColor(PXTradeViewKit::background());
    const Rect app = PXTradeViewKit::appViewRect();
    PXTradeViewKit::addNavigationBar(root, app.y, "当前状态", this);
    const double top = app.y + 54;
    PXTradeViewKit::addTitledRows(root, top, {"登录账户:", "登录环境:", "当前状态:", "当前时间:"});
    Label* values[4];
    for (int i = 0; i < 4; ++i) {
        const double rowTop = top + kStatusRowHeight * i;
        // Value labels sit 5 below each row's top, in the order of the titles above: with app.y
        // 20, top is 74 and the labels start at 79, 129, 179 and 229.
        values[i] = root.addSubview(
            PXTradeViewKit::label(Rect(130, rowTop + 5, 175, kStatusRowHeight), "", 16,
                                  PXTradeViewKit::valueGrey(), TextAlignment::Right));
    }
    m_userName = values[0];
    m_environment = values[1];
    m_currentStatus = values[2];
    m_currentTime = values[3];
}

void PXJYCurrentStatusVC::viewWillAppear(bool) {
    ChuangJianTiemr();
    setValue();
    // Removing first keeps a second viewWillAppear from registering the observer twice.
    NotificationCenter::defaultCenter().removeObserver(this);
    NotificationCenter::defaultCenter().addObserver(
        this, "Heartbeat", nullptr,
        [this](const std::string&, const void*, const PropertyList&) { setValue(); });
}

void PXJYCurrentStatusVC::viewDidDisappear(bool) {
    m_timer.reset();
    NotificationCenter::defaultCenter().removeObserver(this);
}

void PXJYCurrentStatusVC::setValue() {
    PXTradeModule& module = PXTradeModule::shared();
    m_userName->setText(module.defaultString("JYUserName"));
    m_environment->setText(environmentName());
    const JYDict& report = module.PXJYTimerManger().transactionReporting();
    // A report that is not an object reads as state 0; a state with no text leaves the status
    // label as it was.
    const int state = report.is_object() ? Text::intValue(TradeText::textAt(report, "S_Type")) : 0;
    if (auto text = PXJYMarketState::text(state)) {
        m_currentStatus->setText(*text);
    }
}

void PXJYCurrentStatusVC::ChuangJianTiemr() {
    // True means no heartbeat time has been taken at a tick yet: each tick keeps asking until one
    // is there.
    m_DataType = true;
    m_localCounter = 0;
    // Shows the heartbeat time at once when there is one; the flag stays set, so the first tick
    // reads it again.
    if (auto time = heartbeatTime()) {
        m_timeDate = *time;
        showTime(m_timeDate);
    }
    m_timer = Timer::scheduledTimer(1.0, true, [this] { ShiShiGenXinShiJian(); });
}

void PXJYCurrentStatusVC::ShiShiGenXinShiJian() {
    if (m_DataType) {
        if (auto time = heartbeatTime()) {
            m_DataType = false;
            // A time read at a tick is shown one second ahead, and later ticks add the counter: a
            // reading T shows T+1, then T+2, then T+3. Later heartbeats refresh the other labels
            // through setValue but not this clock.
            m_timeDate = *time + 1;
            showTime(m_timeDate);
        }
        return;
    }
    ++m_localCounter;
    showTime(m_timeDate + m_localCounter);
}

void PXJYCurrentStatusVC::showTime(double seconds) {
    m_currentTime->setText(DateFormat("yyyy-MM-dd HH:mm:ss").format(seconds));
}

void PXJYCurrentStatusVC::VKJYNavBackAction() {
    navigationController()->popViewController(true);
}
