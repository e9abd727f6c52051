/*
 * Lists the trade lines that the host gives for the configured platform and environment codes and
 * business "1". Each row shows the line's name, its last measured time and a tick image if it is
 * the line in use. Tapping a row makes that line the trade link type and tells the timer manager.
 * The speed-test button raises a busy hold and starts the tester. PXCeSuFinished drops the hold,
 * keeps the times it got and redraws. viewWillAppear clears the times, so they show only after a
 * run made while the screen stays up.
 */
#include "trade/account/PXJYChangeLinkVC.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeTimerManger.h"

namespace {
// Used both as the table's row height and as the height of each row view, so the two stay in step.
constexpr double kLinkRowHeight = 50;
const char* const kTradeBusiness = "1";
}  // namespace

// Clears the tester's delegate so it keeps no pointer to a destroyed controller.
PXJYChangeLinkVC::~PXJYChangeLinkVC() {
    if (m_ceSuVC) {
        m_ceSuVC->setDelegate(nullptr);
    }
}

void PXJYChangeLinkVC::viewDidLoad() {
    View& root = *view();
    root.setBackgroundColor(PXTradeViewKit::background());
    const Rect app = PXTradeViewKit::appViewRect();
    PXTradeViewKit::addNavigationBar(root, app.y, "切换链路", this);

    // The table sits under the 44-point bar with a fixed height of 200, so four 50-point rows show
    // before it scrolls.
    auto table = std::make_unique<TableView>(Rect(app.x, app.y + 44, app.width, 200));
    table->setDataSource(this);
    table->setDelegate(this);
    table->setRowHeight(kLinkRowHeight);
    PXTradeViewKit::styleTable(*table);
    m_tableView = root.addSubview(std::move(table));

    auto test = std::make_unique<Button>(Rect(15, 300, 290, 50));
    test->setTitle("测速");
    test->setTitleColor(Color::whiteColor());
    test->setBackgroundImage(PXTradeViewKit::stretchable("anniuhong.png"));
    test->addTarget(TouchUpInside, [this](Control&) { ceSuButtonAction(); });
    root.addSubview(std::move(test));

    // The tester is made once per view load. Its delegate is this controller, so PXCeSuFinished
    // comes here.
    m_ceSuVC = PXJYCeSuVC::create();
    m_ceSuVC->setDelegate(this);
}

void PXJYChangeLinkVC::viewWillAppear(bool) {
    PXTradeModule& module = PXTradeModule::shared();
    const PXTradePeiZhi& peiZhi = module.PXJYPeiZhi();
    // With no lines on the host the list is an empty vector: the table shows no rows and the test
    // button refuses.
    m_tradeLinkArray = module.host()
                           .llArray(peiZhi.platformCODE(), peiZhi.environmentCODE(), kTradeBusiness)
                           .value_or(std::vector<PXTradeLine>{});
    // Times from an earlier run are dropped, since the line list may have changed.
    m_linkTimeDic.reset();
    m_tableView->reloadData();
}

// The tester never reports a run without lines, so none is started: the busy overlay would
// otherwise stay until the screen went.
void PXJYChangeLinkVC::ceSuButtonAction() {
    if (m_tradeLinkArray.empty()) {
        PXTradeMessage::show("没有可测速的交易链路");
        return;
    }
    // The hold lives in m_testing until PXCeSuFinished releases it.
    m_testing = VKJYActivityHold::raise();
    m_ceSuVC->shouDongCeSu();
}

void PXJYChangeLinkVC::PXCeSuFinished(const std::map<std::string, std::string>* timesDic) {
    // Released even when no times came, so a run without results still clears the overlay. A null
    // map keeps whatever times were already held.
    m_testing.release();
    if (timesDic) {
        m_linkTimeDic = *timesDic;
    }
    m_tableView->reloadData();
}

void PXJYChangeLinkVC::VKJYNavBackAction() {
    navigationController()->popViewController(true);
}

int PXJYChangeLinkVC::numberOfRows(TableView&, int) {
    return static_cast<int>(m_tradeLinkArray.size());
}

std::shared_ptr<TableViewCell> PXJYChangeLinkVC::cellForRow(TableView& table, IndexPath indexPath) {
    auto cell = PXTradeViewKit::blankCell(table);
    cell->setBackgroundColor(PXTradeViewKit::background());
    cell->contentView()->addSubview(
        setCellView(m_tradeLinkArray.at(static_cast<size_t>(indexPath.row))));
    return cell;
}

std::unique_ptr<View> PXJYChangeLinkVC::setCellView(const PXTradeLine& line) const {
    auto row = std::make_unique<View>(Rect(0, 0, 320, kLinkRowHeight));
    row->setBackgroundColor(PXTradeViewKit::background());
    row->addSubview(
        PXTradeViewKit::label(Rect(15, 5, 100, 40), line.llna, 14, Color::whiteColor()));
    std::string time;
    // Before any run, and for a line missing from the map, the time column is blank.
    if (m_linkTimeDic) {
        auto found = m_linkTimeDic->find(line.code);
        time = found == m_linkTimeDic->end() ? "" : found->second;
    }
    row->addSubview(PXTradeViewKit::label(Rect(150, 5, 100, 40), time, 14, Color::whiteColor(),
                                          TextAlignment::Center));
    // The tick follows the stored trade link type, which didSelectRow changes.
    const bool inUse = PXTradeModule::shared().PXJYData().tradeLinkType() == line.code;
    row->addSubview(std::make_unique<ImageView>(
        Rect(280, 15, 20, 20), Image::named(inUse ? "duihao.png" : "duihao2.png")));
    return row;
}

void PXJYChangeLinkVC::didSelectRow(TableView& table, IndexPath indexPath) {
    PXTradeModule& module = PXTradeModule::shared();
    // Stores the new code first and then tells the timer manager. The reload that follows moves
    // the tick.
    module.PXJYData().setTradeLinkType(
        m_tradeLinkArray.at(static_cast<size_t>(indexPath.row)).code);
    module.PXJYTimerManger().tradeLineChanged();
    table.reloadData();
}
