/*
 * Adds the transfer to the position summary detail screen. " 转让" slides in a panel from just past
 * the right edge: a back header, the commodity board, and a transfer form fixed to the summary's
 * commodity under a locked account switcher. The form can also bring in a picker of holding
 * numbers. A transfer goes out as the PXShiJiaPingCang order. When the reverse sign was set, its
 * success sends a reverse delisting order, and success of the last step pops the screen with a
 * message. Replies come through m_relay and are told apart by manager->typeNW() against the three
 * tags.
 */
#include "trade/quick/PXJYXiangQingVC.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/close/PXShiJiaZhuanRangFill.h"
#include "trade/common/PXCommodityInformationView.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeRecords.h"
#include "trade/open/PXJianCangAccountSwitch.h"
#include "trade/quick/PXQuickScreenKit.h"

namespace {
const char* const kTransferTag = "PXShiJiaPingCang";
const char* const kReverseTag = "PXShiJiaJianCang";
const char* const kDetailTag = "PXchiCangMingXi";
const char* const kReverseFailed = "转让成功， 反向摘牌失败 ";
constexpr double kHeaderHeight = 44;
constexpr double kBoardHeight = 110;

PXTradeData& store() {
    return PXTradeModule::shared().PXJYData();
}
}  // namespace

PXJYXiangQingVC::PXJYXiangQingVC() {
    // The relay is made with this screen in both roles. It is detached here in the destructor, and
    // also in leaveWith before the pop.
    m_relay = PXTradeReplyRelay::create(*this, *this);
    m_accountSwitch = std::make_unique<PXJianCangAccountSwitch>(*this);
}

PXJYXiangQingVC::~PXJYXiangQingVC() {
    m_relay->detach();
}

void PXJYXiangQingVC::addButtons(View& root, double top) {
    // Two 140-point buttons at x 15 and 165 leave a 10-point gap between them.
    m_transferButton = addButton(root, Rect{15, top, 140, 43}, " 转让");
    m_transferButton->addTarget(TouchUpInside, [this](Control&) { HZSJPingCangButtonAction(); });
    Button* detail = addButton(root, Rect{165, top, 140, 43}, "查看明细");
    detail->addTarget(TouchUpInside, [this](Control&) { detialButtonAction(); });
    setDetailButton(detail);
    buildPanel(root);
    const Rect area = PXTradeViewKit::appViewRect();
    // Like the transfer panel, the picker starts at x = area.width, just past the right edge and
    // out of view.
    m_danHaoList = root.addSubview(std::make_unique<PXJYChiCangDanHaoListView>(
        Rect{area.width, area.y, area.width, area.height}));
    m_danHaoList->setDelegate(this);
    m_danHaoList->navigationBarView()->title()->setText("持牌明细");
}

void PXJYXiangQingVC::buildPanel(View& root) {
    const Rect area = PXTradeViewKit::appViewRect();
    auto panel = std::make_unique<View>(Rect{area.width, area.y, area.width, area.height});
    panel->setBackgroundColor(PXTradeViewKit::background());
    auto header = std::make_unique<View>(Rect{0, 0, 320, kHeaderHeight});
    header->setBackgroundColor(PXTradeViewKit::background());
    header->addSubview(std::make_unique<ImageView>(Rect{0, kHeaderHeight - 1, 320, 1},
                                                   Image::named("click@2x.png")));
    header->addSubview(
        std::make_unique<ImageView>(Rect{15, 7, 16, 27}, Image::named("fanhui.png")));
    auto back = std::make_unique<Button>(Rect{5, 0, 60, kHeaderHeight});
    // The back button covers the arrow image (x 5 to 65) and slides the panel out, emptying the
    // form.
    back->addTarget(TouchUpInside, [this](Control&) { removePingCangView(); });
    m_panelBackButton = header->addSubview(std::move(back));
    header->addSubview(PXTradeViewKit::label(Rect{60, 5, 200, 34}, " 转让", 20, Color::whiteColor(),
                                             TextAlignment::Center));
    panel->addSubview(std::move(header));
    m_board = panel->addSubview(std::make_unique<PXCommodityInformationView>(
        Rect{0, kHeaderHeight, area.width, kBoardHeight}));
    const double formTop = kHeaderHeight + kBoardHeight;
    // The form fills what the header and board leave: area.height - 154 points.
    m_SJPCView = panel->addSubview(std::make_unique<PXJYShiJiaZhuanRangView>(
        Rect{0, formTop, area.width, area.height - formTop}));
    m_SJPCView->setDelegate(this);
    m_SJPCView->setShownAccount(&shownAccount());
    // The form keeps the summary's commodity: its name button is off and its account switcher is
    // locked. m_accountSwitch reloads that switcher at each showing through showAccount.
    m_SJPCView->setCommodityNameButtonEnabled(false);
    m_SJPCView->fixCommodity();
    PXQuickScreenKit::lockAccount(m_SJPCView->switchingAccountView());
    m_accountSwitch->add(m_SJPCView->switchingAccountView());
    m_pingCangView = root.addSubview(std::move(panel));
}

void PXJYXiangQingVC::showAccount() {
    m_accountSwitch->reloadTableView();
}

// The transfer panel and the picker held another account's holding: nothing of it is sendable.
void PXJYXiangQingVC::forgetAccount() {
    PXHuiZongXiangQingScreen::forgetAccount();
    m_transferHolding.forget();
    m_newDanHao.clear();
    removePingCangView();
    m_SJPCView->forgetNumber();
    m_board->fill(store(), "");
    m_danHaoList->forgetRows();
}

void PXJYXiangQingVC::selectedAnCommodity(std::shared_ptr<PXJYChiCangHuiZong> summary) {
    // The transfer holding is chosen first because the base call refills through the override
    // below, which hands m_transferHolding to the form. The detail query then brings the holding
    // numbers for the picker.
    m_transferHolding.choose(summary, store());
    PXHuiZongXiangQingScreen::selectedAnCommodity(std::move(summary));
    getChiCangMingXi();
}

void PXJYXiangQingVC::setHuiZongDetailValue() {
    // This is read before the base refill, which may find the holding gone and forget the summary.
    // In that case chiCangCommodity() is null below and the board gets an empty code. A screen
    // that held nothing before leaves the panel untouched.
    const bool held = chiCangCommodity() != nullptr;
    PXHuiZongXiangQingScreen::setHuiZongDetailValue();
    if (!held) {
        return;
    }
    // At the look that finds the holding gone, the panel forgets it too.
    const auto& summary = chiCangCommodity();
    m_board->fill(store(), summary ? summary->commodityCode : "");
    PXShiJiaZhuanRangFill::refresh(*m_SJPCView, store(), m_transferHolding, m_newDanHao);
}

std::shared_ptr<PXTradeNetworkManger> PXJYXiangQingVC::newManager() {
    return PXTradeReplyRelay::newManager(m_relay);
}

void PXJYXiangQingVC::getChiCangMingXi() {
    if (!chiCangCommodity()) {
        return;
    }
    auto manager = newManager();
    m_busy.began(manager.get());
    // The query is by commodity only; numbersOfSummary filters by side afterwards.
    manager->getJYChiCangMingXi(chiCangCommodity()->commodityCode);
}

std::vector<std::string> PXJYXiangQingVC::numbersOfSummary() const {
    std::vector<std::string> numbers;
    const auto& summary = chiCangCommodity();
    if (!summary) {
        return numbers;
    }
    // Keeps the number of each non-null ticket whose commodity and side both match the summary, in
    // the store's order. With no summary the result is empty.
    for (const auto& [number, ticket] : store().chiCangMingXiXinXi()) {
        if (ticket && ticket->commodityCode == summary->commodityCode &&
            ticket->buySellSign == summary->buySellSign) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

bool PXJYXiangQingVC::isPanelShown() const {
    // The panel is as wide as the app area, so it is in view once its x is left of its width: slid
    // in at area.x, hidden at area.width.
    return m_pingCangView->frame().x < m_pingCangView->frame().width;
}

void PXJYXiangQingVC::HZSJPingCangButtonAction() {
    PXTradeViewKit::slide(*m_pingCangView, PXTradeViewKit::appViewRect().x);
}

void PXJYXiangQingVC::removePingCangView() {
    m_SJPCView->cleanView();
    PXTradeViewKit::slide(*m_pingCangView, PXTradeViewKit::appViewRect().width);
}

void PXJYXiangQingVC::PXSJPCAddChiCangDanHaoListView() {
    // The picker is filled at once from the tickets the store holds, and again when the detail
    // reply arrives.
    getChiCangMingXi();
    m_danHaoList->setAllChiCangDanHaoID(numbersOfSummary());
    m_danHaoList->chicangDanHaoListViewreloadView();
    m_danHaoList->slideIn();
}

void PXJYXiangQingVC::PXSJPCRefreshShiJiaPingCangView() {
    setHuiZongDetailValue();
}

void PXJYXiangQingVC::PXChangeAnDanHao(const std::string& number) {
    // The form is cleared before the new number is kept. The refill after closing the picker puts
    // that number into the form.
    m_SJPCView->cleanView();
    m_newDanHao = number;
    m_danHaoList->VKJYNavBackAction();
    setHuiZongDetailValue();
}

void PXJYXiangQingVC::PXShiJiaPingCangClick(const JYDict& order, bool fanXiangJianCangSign) {
    // One order at a time: a second tap while one travels sends nothing.
    if (m_orderOutstanding || refusesTap()) {
        return;
    }
    // The sign and the order are kept for the reverse step, which is built from this same order
    // once the transfer succeeds. The busy overlay and m_orderOutstanding are set in orderSent.
    m_fanShou = fanXiangJianCangSign;
    m_postDic = order;
    newManager()->SJPingCang(order, false);
}

void PXJYXiangQingVC::fanShouJianCangClick() {
    auto manager = newManager();
    m_busy.began(manager.get());
    manager->SJJianCangNetwork(PXShiJiaZhuanRangFill::reverseDelistingOrder(
        m_postDic, PXTradeModule::shared().PXJYPeiZhi().getCurrentDateWith()));
}

void PXJYXiangQingVC::orderSent(PXTradeNetworkManger* manager) {
    m_orderOutstanding = true;
    m_busy.began(manager);
}

void PXJYXiangQingVC::leaveWith(const std::string& message) {
    m_orderOutstanding = false;
    m_newDanHao.clear();
    removePingCangView();
    // The relay is detached, as in the destructor, before the screen is popped.
    m_relay->detach();
    VKJYNavBackAction();
    PXTradeMessage::show(message);
}

void PXJYXiangQingVC::reverseFailed(const std::string& reason) {
    // The transfer itself went through: say so; the panel stays for what is left.
    m_orderOutstanding = false;
    // The reason is appended: the network failure text for a failed request, or the manager's
    // error message for a refused one.
    PXTradeMessage::show(kReverseFailed + reason);
    setHuiZongDetailValue();
}

void PXJYXiangQingVC::dataAnalysisFinished(PXTradeNetworkManger* manager, const PXTradeResult*) {
    m_busy.ended(manager);
    const std::string& kind = manager->typeNW();
    if (kind == kTransferTag) {
        // m_orderOutstanding is not cleared on this path, so no new transfer can go out before the
        // reverse reply.
        if (m_fanShou) {
            fanShouJianCangClick();
            return;
        }
        leaveWith("转让成功");
    } else if (kind == kReverseTag) {
        leaveWith("转让成功， 反向摘牌成功");
    } else if (kind == kDetailTag) {
        m_danHaoList->setAllChiCangDanHaoID(numbersOfSummary());
        m_danHaoList->chicangDanHaoListViewreloadView();
    }
}

void PXJYXiangQingVC::requestFailed(PXTradeNetworkManger* manager, int) {
    m_busy.ended(manager);
    const std::string& kind = manager->typeNW();
    // Only the two orders report failures. A failed detail query only ends its busy state and
    // leaves the picker as it was.
    if (kind == kTransferTag) {
        m_orderOutstanding = false;
        PXTradeRefusalAlert::showNetworkFailed(*manager);
    } else if (kind == kReverseTag) {
        reverseFailed(PXTradeMessage::kNetworkFailed);
    }
}

void PXJYXiangQingVC::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    m_busy.ended(manager);
    const std::string& kind = manager->typeNW();
    if (kind == kTransferTag) {
        m_orderOutstanding = false;
        PXTradeRefusalAlert::show(*manager);
    } else if (kind == kReverseTag) {
        reverseFailed(manager->JY_ErrorMessage());
    }
}
