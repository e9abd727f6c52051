/*
 * Queries deposit and withdrawal records between two chosen days. The main view has two day
 * buttons that share one date panel, plus a done button. m_timeType decides which day the picker
 * writes. Done checks the range, marks the shown account and sends a query; a non-empty reply
 * replaces m_history, and a detail panel slides in from the right. That panel's list has a totals
 * section (rows from kTotals) and a records section (one block per record, lines from
 * kRecordLines). forgetAccount empties the history and slides the panel out.
 */
#include "trade/account/PXJYChuRuJinChaXunVC.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "trade/account/PXJYFundsLook.h"
#include "trade/account/PXJYFundsWire.h"
#include "trade/common/PXTradeDatePanel.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeQueryDay.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/TradeText.h"

namespace {
// Pitch of the two day rows; the day buttons sit 5 below each row top.
constexpr double kFlowRowHeight = 50;
constexpr double kTotalHeight = 45;

// Pairs a shown title with the record key whose value fills it.
struct Line {
    const char* title;
    const char* key;
    bool isTime = false;  // milliseconds since 1970, shown on the exchange's clock
};

// Section 0's rows come from this table, so kTotalCount is 2.
constexpr Line kTotals[] = {{"成功入金合计:", "IMS"}, {"成功出金合计:", "OMS"}};
// Seven lines, each 25 below the one before, from y 5: the last starts at 155.
constexpr Line kRecordLines[] = {
    {"流水号:", "MID"}, {"银行:", "BANK_NAME"},    {"金额:", "AM"}, {"方向:", "TT"},
    {"状态", "TS"},     {"操作时间:", "TD", true}, {"备注:", "REM"}};
constexpr int kTotalCount = sizeof(kTotals) / sizeof(kTotals[0]);

// Reads the key's text, and passes only the time line through replyTimeText.
std::string lineText(const JYDict& record, const Line& line) {
    const std::string value = TradeText::textAt(record, line.key);
    return line.isTime ? PXTradeQueryDay::replyTimeText(value) : value;
}

}  // namespace

PXJYChuRuJinChaXunVC::PXJYChuRuJinChaXunVC() {
    setTitle("出入金查询");
}

void PXJYChuRuJinChaXunVC::loadView() {
    setView(PXJYFundsLook::rootView());
}

void PXJYChuRuJinChaXunVC::viewDidLoad() {
    // Both days start as today, so a first query covers a single day.
    m_startDate = PXTradeQueryDay::today();
    m_endDate = m_startDate;
    View& root = *view();
    const Rect area = PXTradeViewKit::appViewRect();
    PXTradeViewKit::addNavigationBar(root, area.y, "出入金查询", this);
    const double top = area.y + 54;
    // Rows sit at top and top+50. The day buttons go over the field frames at top+5 and top+55.
    PXTradeViewKit::addTitledRows(root, top, {"开始日期:", "结束日期:"});
    for (int i = 0; i < 2; ++i) {
        const double rowTop = top + kFlowRowHeight * i;
        PXTradeViewKit::addFieldFrame(root, Rect(125, rowTop + 5, 150, 40));
    }
    m_startDateButton = root.addSubview(std::make_unique<Button>(Rect(125, top + 5, 150, 40)));
    m_startDateButton->setTitle(PXTradeQueryDay::dayText(m_startDate));
    m_startDateButton->addTarget(TouchUpInside, [this](Control&) { startDateButtonAction(); });
    m_endDateButton = root.addSubview(std::make_unique<Button>(Rect(125, top + 55, 150, 40)));
    m_endDateButton->setTitle(PXTradeQueryDay::dayText(m_endDate));
    m_endDateButton->addTarget(TouchUpInside, [this](Control&) { endDateButtonAction(); });

    // The done button starts at top+115, 15 below the second row's end at top+100.
    auto done = PXJYFundsLook::button(Rect(15, top + 115, 290, 43), "确  定", "anniuhong.png");
    done->addTarget(TouchUpInside, [this](Control&) { doneButtonAction(); });
    root.addSubview(std::move(done));

    setDatePickerView();
    initChuRuJinList();
}

void PXJYChuRuJinChaXunVC::setDatePickerView() {
    // The panel starts on the end day. Its callback parks it again.
    auto panel = std::make_unique<PXTradeDatePanel>(m_endDate, [this] { appearButtonAction(); });
    m_datePicker = panel->datePicker();
    m_datePicker->addTarget(ValueChanged, [this](Control&) { datePickerValueChanged(); });
    m_basisView = view()->addSubview(std::move(panel));
}

void PXJYChuRuJinChaXunVC::initChuRuJinList() {
    const Rect area = PXTradeViewKit::appViewRect();
    // Built at x equal to the area's width, off the right edge. addDetailView slides it to 0, and
    // detailViewbackAction returns it to its own width.
    auto panel = std::make_unique<View>(Rect(area.width, area.y, area.width, area.height));
    panel->setBackgroundColor(PXTradeViewKit::background());
    auto header = std::make_unique<View>(Rect(0, 0, 320, 44));
    header->setBackgroundColor(PXTradeViewKit::background());
    header->addSubview(
        std::make_unique<ImageView>(Rect(0, 43, 320, 1), Image::named("click@2x.png")));
    header->addSubview(
        std::make_unique<ImageView>(Rect(15, 7, 16, 27), Image::named("fanhui.png")));
    auto back = std::make_unique<Button>(Rect(5, 0, 60, 44));
    back->addTarget(TouchUpInside, [this](Control&) { detailViewbackAction(); });
    header->addSubview(std::move(back));
    header->addSubview(PXTradeViewKit::label(Rect(60, 5, 200, 34), "出入金详情", 20,
                                             Color::whiteColor(), TextAlignment::Center));
    panel->addSubview(std::move(header));

    auto list = std::make_unique<TableView>(Rect(0, 44, 320, area.height - 44));
    list->setDataSource(this);
    list->setDelegate(this);
    list->setShowsVerticalScrollIndicator(false);
    list->setBackgroundColor(PXTradeViewKit::background());
    list->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    list->setSeparatorColor(PXTradeViewKit::separator());
    m_list = panel->addSubview(std::move(list));
    m_detailView = view()->addSubview(std::move(panel));
}

void PXJYChuRuJinChaXunVC::viewWillAppear(bool) {
    // follow's result is not used here, unlike the password panel, which slides out on it.
    m_shownAccount.follow();
}

void PXJYChuRuJinChaXunVC::forgetAccount() {
    // Empties the history and reloads before sliding out, so the list holds no rows of the earlier
    // account.
    m_history.replace({});
    m_list->reloadData();
    detailViewbackAction();
}

void PXJYChuRuJinChaXunVC::startDateButtonAction() {
    raiseDatePanel(true);
}

void PXJYChuRuJinChaXunVC::endDateButtonAction() {
    raiseDatePanel(false);
}

void PXJYChuRuJinChaXunVC::raiseDatePanel(bool start) {
    // True means the start day is being chosen, and datePickerValueChanged writes to it.
    m_timeType = start;
    // The panel opens on the current value of the day being chosen.
    m_basisView->raise(start ? m_startDate : m_endDate);
}

void PXJYChuRuJinChaXunVC::appearButtonAction() {
    m_basisView->park();
}

void PXJYChuRuJinChaXunVC::datePickerValueChanged() {
    const double date = m_datePicker->date();
    (m_timeType ? m_startDate : m_endDate) = date;
    Button* button = m_timeType ? m_startDateButton : m_endDateButton;
    button->setTitle(PXTradeQueryDay::dayText(date));
}

void PXJYChuRuJinChaXunVC::doneButtonAction() {
    // checkRange returns a message only when the pair is refused; the query then goes nowhere.
    if (auto refusal = PXTradeQueryDay::checkRange(m_startDate, m_endDate)) {
        PXTradeMessage::show(*refusal);
        return;
    }
    // The list this query fills is of the account logged in now: showing again keeps it.
    m_shownAccount.filling();
    JYDict query = PXJYFundsWire::common();
    // The request times come from the button titles. These always hold dayText of the stored days,
    // since every change of a day rewrites its title.
    query["s_time"] = PXTradeQueryDay::requestTime(m_startDateButton->title());
    query["e_time"] = PXTradeQueryDay::requestTime(m_endDateButton->title());
    // start_num is set to PXJYTransferHistory::kEveryRow.
    query["start_num"] = std::to_string(PXJYTransferHistory::kEveryRow);
    auto manager = PXTradeReplyRelay::newManager(*this, *this);
    m_query.began(*manager);
    manager->getCheckGoldRecode(query);
}

void PXJYChuRuJinChaXunVC::dataAnalysisFinished(PXTradeNetworkManger* manager,
                                                const PXTradeResult* data) {
    // Drops replies from other managers and ones that PXTradeShownAccount::takes turns down for
    // the manager.
    if (!m_query.endedBy(*manager) || !PXTradeShownAccount::takes(*manager)) {
        return;
    }
    std::vector<JYDict> records = PXJYFundsWire::records(data);
    // An empty result shows the not-found message and leaves the previous history and the panel as
    // they were.
    if (records.empty()) {
        PXTradeMessage::show("记录未找到");
        return;
    }
    m_history.replace(std::move(records));
    m_list->reloadData();
    // New results start at the top of the list.
    m_list->setContentOffset(Point{0, 0});
    addDetailView();
}

void PXJYChuRuJinChaXunVC::requestFailed(PXTradeNetworkManger* manager, int) {
    if (m_query.endedBy(*manager)) {
        PXTradeRefusalAlert::showNetworkFailed(*manager);
    }
}

void PXJYChuRuJinChaXunVC::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    if (m_query.endedBy(*manager)) {
        PXTradeRefusalAlert::show(*manager);
    }
}

void PXJYChuRuJinChaXunVC::addDetailView() {
    PXTradeViewKit::slide(*m_detailView, 0);
}

void PXJYChuRuJinChaXunVC::detailViewbackAction() {
    PXTradeViewKit::slide(*m_detailView, m_detailView->frame().width);
}

int PXJYChuRuJinChaXunVC::numberOfRows(TableView&, int section) {
    // Section 0 always has two rows, even with no records; cellForRow leaves them blank in that
    // case.
    return section == 0 ? kTotalCount : static_cast<int>(m_history.records().size());
}

std::optional<double> PXJYChuRuJinChaXunVC::heightForRow(TableView&, IndexPath indexPath) {
    return indexPath.section == 0 ? kTotalHeight : kRecordHeight;
}

std::shared_ptr<View> PXJYChuRuJinChaXunVC::viewForHeader(TableView&, int section) {
    return PXJYFundsLook::sectionHeader(section == 0 ? "总计" : "流水");
}

std::shared_ptr<TableViewCell> PXJYChuRuJinChaXunVC::cellForRow(TableView& table,
                                                                IndexPath indexPath) {
    auto cell = PXTradeViewKit::blankCell(table);
    const auto& records = m_history.records();
    // With no records, the total rows stay blank and section 1 has no rows.
    if (records.empty()) {
        return cell;
    }
    if (indexPath.section == 0) {
        fillTotal(*cell, indexPath.row);
    } else if (static_cast<std::size_t>(indexPath.row) < records.size()) {
        cell->contentView()->addSubview(recordView(records[indexPath.row]));
    }
    return cell;
}

void PXJYChuRuJinChaXunVC::fillTotal(TableViewCell& cell, int row) const {
    // Title on the left, with the value from m_history.total for the key at x 120.
    cell.contentView()->addSubview(PXTradeViewKit::label(
        Rect(10, 0, 120, kTotalHeight), kTotals[row].title, 16, PXJYFundsLook::labelGrey()));
    cell.contentView()->addSubview(PXTradeViewKit::label(Rect(120, 0, 160, kTotalHeight),
                                                         m_history.total(kTotals[row].key), 14,
                                                         PXTradeViewKit::valueGrey()));
}

std::shared_ptr<View> PXJYChuRuJinChaXunVC::recordView(const JYDict& record) const {
    auto block = std::make_shared<View>(Rect(0, 0, 320, kRecordHeight));
    double y = 5;
    for (const Line& line : kRecordLines) {
        block->addSubview(PXTradeViewKit::label(Rect(10, y, 150, 25), line.title, 16,
                                                PXJYFundsLook::labelGrey()));
        auto value = PXTradeViewKit::label(Rect(120, y, 200, 25), lineText(record, line), 14,
                                           PXTradeViewKit::valueGrey());
        // The value may wrap onto any number of lines. Its frame height comes from sizeThatFits
        // within 200 by 1000.
        value->setNumberOfLines(0);
        value->setLineBreakMode(LineBreakMode::WordWrap);
        const Size fits = value->sizeThatFits(Size{200, 1000});
        value->setFrame(Rect(120, y, 200, fits.height));
        block->addSubview(std::move(value));
        y += 25;
    }
    return block;
}

void PXJYChuRuJinChaXunVC::VKJYNavBackAction() {
    // navigationController may be null; the pop runs only when one is there.
    if (NavigationController* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
