/*
 * Runs the announcement query: a form with a title field, a valid or expired filter and four dates
 * picked on a shared date panel, plus two panels that slide in from the right for the result list
 * and for one announcement. doneButtonAction clears the list and sends the first page; listArrived
 * appends each page, advances the start number and slides the list in, and load-more asks for the
 * next page from that number. Tapping a row fills the detail labels from the row and sends a
 * detail request whose reply fills the web view. Every reply first ends the busy state; list
 * replies count only when they come from the request in m_listInFlight, and all replies must then
 * pass the shown-account check.
 */
#include "trade/account/PXJYGongGaoViewController.h"

#include <algorithm>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WebView.h"
#include "shell/VKJYNavigationBarView.h"
#include "trade/common/PXTradeDatePanel.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradePagedRecords.h"
#include "trade/common/PXTradeQueryDay.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/TradeText.h"

namespace {
constexpr double kFormRowHeight = 50;
constexpr double kNoticeRowHeight = 50;
// Compared with each reply's typeNW to tell list replies from detail replies.
const char* const kListTag = "PXAnnouncementList";
const Color kPlainTitle = Color::rgb(19, 21, 26);
const Color kPanelGrey = Color::rgb(49, 49, 51);
const Color kDetailText = Color::rgb(132, 132, 132);

std::string timeText(const JYDict& record, const char* key, const char* pattern) {
    return PXTradeQueryDay::replyTimeText(TradeText::textAt(record, key), pattern);
}

// Null when there is no data, the index is past its end, or the element there is not a dictionary.
const JYDict* recordAt(const PXTradeResult* data, size_t index) {
    if (!data || data->size() <= index) {
        return nullptr;
    }
    return std::get_if<JYDict>(&(*data)[index]);
}

std::string userId() {
    return PXTradeModule::shared().defaultString("JYUserName");
}

std::string sessionId() {
    return PXTradeModule::shared().PXJYData().tradeSession()->JYsessionID;
}

// An untitled touch area over the left of a panel's bar, standing in for its back button.
void addPanelBack(View& panel, const std::string& title, VKJYNavigationBarViewDelegate* delegate,
                  std::function<void()> back) {
    // The bar's own back button is kept but made invisible; the button added after it sits above
    // it and takes the taps.
    auto* bar = PXTradeViewKit::addNavigationBar(panel, 0, title, delegate);
    bar->backButton()->setAlpha(0);
    auto button = std::make_unique<Button>(Rect(5, 0, 60, 44));
    button->addTarget(TouchUpInside, [back = std::move(back)](Control&) { back(); });
    bar->addSubview(std::move(button));
}
}  // namespace

void PXJYGongGaoViewController::viewDidLoad() {
    // Resetting the days comes first because setDatePickerView reads m_query.endDate as the
    // panel's limit.
    m_query.resetDays();
    buildForm();
    setDatePickerView();
    initAnnouncementListView();
    initAnnouncementDetailView();
}

void PXJYGongGaoViewController::viewWillAppear(bool) {
    // Each appearance resets the filter to valid announcements, which also resets the four dates.
    EffectiveButtonAction();
    m_shownAccount.follow();
}

void PXJYGongGaoViewController::forgetAccount() {
    // Empties the list and ends the load-more state, then slides the detail panel and the list
    // panel back off to the right.
    clearList();
    m_listTableView->setLoadMoreTableIsLoadingMore(false);
    detailViewbackAction();
    ListViewbackAction();
}

void PXJYGongGaoViewController::buildForm() {
    View& root = *view();
    root.setBackgroundColor(PXTradeViewKit::background());
    const Rect app = PXTradeViewKit::appViewRect();
    PXTradeViewKit::addNavigationBar(root, app.y, "公告", this);
    // Layout chains down from here: with app.y 20, the title field is at 75, the filter buttons at
    // 127, the date rows at 177 and 227, and the confirm button at 287.
    const double top = app.y + 50;
    PXTradeViewKit::addTitledRows(root, top, {"公告主题:", "公告类型:", "发布时间:", "失效时间:"});
    const Rect titleFrame(100, top + 5, 200, 40);
    PXTradeViewKit::addFieldFrame(root, titleFrame);
    auto field = std::make_unique<TextField>(titleFrame);
    field->setDelegate(this);
    field->setTextColor(Color::whiteColor());
    field->setFont(Font::named("Helvetica-Bold", 14));
    field->setPlaceholder("  不填写为查询所有公告");
    field->setPlaceholderColor(Color::grayColor());
    field->setClearButtonMode(ClearButtonMode::WhileEditing);
    m_titleTextField = root.addSubview(std::move(field));

    const double filterY = titleFrame.y + 52;
    m_effective = addFilterButton(100, filterY, "有效公告", true);
    m_invalid = addFilterButton(210, filterY, "过期公告", false);
    const double publishedY = addDateRow(filterY + 50, kPublishedFrom, kPublishedTo);
    const double expiredY = addDateRow(publishedY + 50, kExpiredFrom, kExpiredTo);

    // A background-coloured cover, 60 high, over the expired-date row. showFilter shows it for
    // valid announcements and hides it for expired ones, so only the expired filter offers those
    // two dates.
    auto cover = std::make_unique<Label>(Rect(0, expiredY, 320, 60));
    cover->setBackgroundColor(PXTradeViewKit::background());
    m_appearLabel = root.addSubview(std::move(cover));

    // Below the cover, 60 under the last date row.
    auto done = std::make_unique<Button>(Rect(15, expiredY + 60, 290, 43));
    done->setTitle("确  定");
    done->setTitleColor(Color::whiteColor());
    done->setBackgroundImage(PXTradeViewKit::stretchable("anniuhong.png"));
    done->addTarget(TouchUpInside, [this](Control&) { doneButtonAction(); });
    root.addSubview(std::move(done));
}

Button* PXJYGongGaoViewController::addFilterButton(double x, double y, const std::string& title,
                                                   bool effective) {
    auto button = std::make_unique<Button>(Rect(x, y, 90, 35));
    button->setTitle(title);
    button->addTarget(TouchUpInside, [this, effective](Control&) {
        effective ? EffectiveButtonAction() : InvalidButtonAction();
    });
    return view()->addSubview(std::move(button));
}

// One framed field holds both buttons: the from button at x 115 and the to button at 220, each 80
// wide. Returns y unchanged, so callers add their own step to place the next row.
double PXJYGongGaoViewController::addDateRow(double y, Day from, Day to) {
    View& root = *view();
    PXTradeViewKit::addFieldFrame(root, Rect(100, y, 200, 40));
    root.addSubview(PXTradeViewKit::label(Rect(100, y, 15, 40), "从", 16, Color::whiteColor()));
    root.addSubview(PXTradeViewKit::label(Rect(198, y, 15, 40), "到", 16, Color::whiteColor()));
    for (Day which : {from, to}) {
        auto button = std::make_unique<Button>(Rect(which == from ? 115 : 220, y, 80, 40));
        button->titleLabel()->setFont(Font::named("Helvetica-Bold", 14));
        button->addTarget(TouchUpInside, [this, which](Control&) { openDatePanel(which); });
        // Indexed by Day, which datePickerValueChanged also uses to pick the button to retitle.
        m_dateButtons[which] = root.addSubview(std::move(button));
    }
    return y;
}

void PXJYGongGaoViewController::EffectiveButtonAction() {
    showFilter(true);
}

void PXJYGongGaoViewController::InvalidButtonAction() {
    showFilter(false);
}

void PXJYGongGaoViewController::showFilter(bool effective) {
    // The chosen button gets the anniuhong.png image and a white title; the other gets anniu.png
    // and the dark title.
    Button* on = effective ? m_effective : m_invalid;
    Button* off = effective ? m_invalid : m_effective;
    on->setBackgroundImage(PXTradeViewKit::stretchable("anniuhong.png"));
    on->setTitleColor(Color::whiteColor());
    off->setBackgroundImage(PXTradeViewKit::stretchable("anniu.png"));
    off->setTitleColor(kPlainTitle);
    // Valid is sent as "1" and expired as "2".
    m_query.setEffective(effective ? "1" : "2");
    m_appearLabel->setAlpha(effective ? 1 : 0);
    // Switching filters also drops any dates picked so far.
    initDate();
}

void PXJYGongGaoViewController::initDate() {
    m_query.resetDays();
    for (Day which : {kPublishedFrom, kPublishedTo, kExpiredFrom, kExpiredTo}) {
        m_dateButtons[which]->setTitle(PXTradeQueryDay::dayText(day(which)));
    }
}

// Maps each Day to its field in m_query; kExpiredTo and any value not named above land on
// endDateInvalid.
double& PXJYGongGaoViewController::day(Day which) {
    switch (which) {
        case kPublishedFrom:
            return m_query.startDate;
        case kPublishedTo:
            return m_query.endDate;
        case kExpiredFrom:
            return m_query.startDateInvalid;
        default:
            return m_query.endDateInvalid;
    }
}

void PXJYGongGaoViewController::setDatePickerView() {
    // No day after the one the screen was built on, in any of the four ranges.
    auto panel =
        std::make_unique<PXTradeDatePanel>(m_query.endDate, [this] { appearButtonAction(); });
    // The picker stays owned by the panel; the pointer is kept to read its date on each change.
    m_datePicker = panel->datePicker();
    m_datePicker->addTarget(ValueChanged, [this](Control&) { datePickerValueChanged(); });
    m_basisView = view()->addSubview(std::move(panel));
}

void PXJYGongGaoViewController::openDatePanel(Day which) {
    // Drops the title field's keyboard before the panel rises.
    m_titleTextField->resignFirstResponder();
    m_editedDay = which;
    // The panel opens on the chosen day's current value.
    m_basisView->raise(day(which));
}

void PXJYGongGaoViewController::datePickerValueChanged() {
    // Writes to the day remembered at opening, so the four buttons share one picker.
    day(m_editedDay) = m_datePicker->date();
    m_dateButtons[m_editedDay]->setTitle(PXTradeQueryDay::dayText(m_datePicker->date()));
}

void PXJYGongGaoViewController::appearButtonAction() {
    // Parking the panel is also the panel's own close callback.
    m_basisView->park();
}

void PXJYGongGaoViewController::doneButtonAction() {
    // The list this query fills is of the account logged in now: its next page goes.
    m_shownAccount.filling();
    clearList();
    if (auto refusal = m_query.check()) {
        PXTradeMessage::show(*refusal);
        return;
    }
    // A fresh query always starts at record 1.
    sendList(1);
}

// Before any check, so a refused query shows no rows of an earlier one.
void PXJYGongGaoViewController::clearList() {
    // With no request in flight, takeListReply turns away the reply to any earlier list request,
    // so its rows cannot land in the new list.
    m_listInFlight = nullptr;
    m_query.setStartNum(1);
    // Back to the top before the emptied table reloads.
    m_listTableView->setContentOffset({0, 0});
    m_dataList.clear();
    m_listTableView->reloadData();
}

void PXJYGongGaoViewController::loadMore() {
    if (m_shownAccount.refusesTap()) {
        return;
    }
    // startNum has been advanced by listArrived past the records already shown.
    sendList(m_query.startNum());
}

void PXJYGongGaoViewController::sendList(int startNum) {
    const JYDict query =
        m_query.listRequest(userId(), sessionId(), m_titleTextField->text(), startNum);
    // The manager's replies come back to this controller through the callbacks below.
    auto manager = PXTradeReplyRelay::newManager(*this, *this);
    // Only the newest list request is kept; a later send makes replies to the one before it count
    // for nothing.
    m_listInFlight = manager.get();
    m_busy.began(manager.get());
    manager->getAnnouncementList(query);
}

void PXJYGongGaoViewController::initAnnouncementListView() {
    const Rect app = PXTradeViewKit::appViewRect();
    // Starts one screen width to the right, out of view; addListView slides it to x 0.
    auto panel = std::make_unique<View>(Rect(app.width, app.y, app.width, app.height));
    panel->setBackgroundColor(PXTradeViewKit::background());
    m_listView = view()->addSubview(std::move(panel));
    addPanelBack(*m_listView, "公告列表", this, [this] { ListViewbackAction(); });
    // Below the panel's 44-high bar.
    auto table = std::make_unique<LoadMoreTableView>(Rect(0, 44, 320, app.height - 44));
    table->setDelegate(this);
    table->setDataSource(this);
    table->setPullDelegate(this);
    PXTradeViewKit::styleTable(*table);
    m_listTableView = m_listView->addSubview(std::move(table));
}

void PXJYGongGaoViewController::addListView() {
    PXTradeViewKit::slide(*m_listView, 0);
}

void PXJYGongGaoViewController::ListViewbackAction() {
    // Slides the panel back out by its own width.
    PXTradeViewKit::slide(*m_listView, m_listView->frame().width);
}

void PXJYGongGaoViewController::addDetailView() {
    PXTradeViewKit::slide(*m_detailView, 0);
}

void PXJYGongGaoViewController::detailViewbackAction() {
    PXTradeViewKit::slide(*m_detailView, m_detailView->frame().width);
}

int PXJYGongGaoViewController::numberOfRows(TableView&, int) {
    return static_cast<int>(m_dataList.size());
}

std::optional<double> PXJYGongGaoViewController::heightForRow(TableView&, IndexPath) {
    return kNoticeRowHeight;
}

std::shared_ptr<TableViewCell> PXJYGongGaoViewController::cellForRow(TableView& table,
                                                                     IndexPath indexPath) {
    auto cell = PXTradeViewKit::blankCell(table);
    cell->contentView()->addSubview(getCellJYView(indexPath.row));
    return cell;
}

std::unique_ptr<View> PXJYGongGaoViewController::getCellJYView(int row) const {
    const JYDict& record = m_dataList.at(static_cast<size_t>(row));
    auto content = std::make_unique<View>(Rect(0, 0, 320, kNoticeRowHeight));
    content->addSubview(PXTradeViewKit::label(Rect(15, 0, 290, 20),
                                              timeText(record, "SEND_TIME", "yyyy-MM-dd HH:mm:ss"),
                                              12, PXTradeViewKit::valueGrey()));
    content->addSubview(PXTradeViewKit::label(Rect(15, 20, 270, 30),
                                              TradeText::textAt(record, "TITLE"), 14,
                                              PXTradeViewKit::valueGrey()));
    content->addSubview(
        std::make_unique<ImageView>(Rect(290, 15, 14, 21.2), Image::named("Arrow.png")));
    return content;
}

// The row's fields show at once; the announcement body arrives later through contentArrived.
void PXJYGongGaoViewController::didSelectRow(TableView&, IndexPath indexPath) {
    const JYDict record = m_dataList.at(static_cast<size_t>(indexPath.row));
    getAnnouncementDetail(record);
    setDetailViewValue(record);
}

void PXJYGongGaoViewController::getAnnouncementDetail(const JYDict& record) {
    // Unlike list requests, detail requests are not tracked: every detail reply that passes the
    // account check fills the web view.
    auto manager = PXTradeReplyRelay::newManager(*this, *this);
    m_busy.began(manager.get());
    manager->getAnnouncementDetail(m_query.detailRequest(record, userId(), sessionId()));
}

void PXJYGongGaoViewController::loadMoreTableViewDidTriggerLoadMore(LoadMoreTableView&) {
    loadMore();
}

void PXJYGongGaoViewController::initAnnouncementDetailView() {
    const Rect app = PXTradeViewKit::appViewRect();
    auto panel = std::make_unique<View>(Rect(app.width, app.y, app.width, app.height));
    panel->setBackgroundColor(PXTradeViewKit::background());
    m_detailView = view()->addSubview(std::move(panel));
    // The scroll area spans the whole panel, under the bar added after it, so its content keeps
    // the panel's coordinates.
    auto scroll = std::make_unique<ScrollView>(Rect(0, 0, app.width, app.height));
    scroll->setShowsVerticalScrollIndicator(false);
    m_detailScroll = m_detailView->addSubview(std::move(scroll));
    addPanelBack(*m_detailView, "公告详情", this, [this] { detailViewbackAction(); });
    // Rows are 45 high from 49: the separators fall at 94, 139 and 184, and the labels start at
    // 49, 94, 139 and 184.
    const double top = 44 + 5;
    for (int i = 1; i <= 3; ++i) {
        auto line = std::make_unique<View>(Rect(0, top + 45 * i, 320, 1));
        line->setBackgroundColor(Color::blackColor());
        m_detailScroll->addSubview(std::move(line));
    }
    Label* labels[4];
    for (int i = 0; i < 4; ++i) {
        labels[i] = m_detailScroll->addSubview(
            PXTradeViewKit::label(Rect(15, top + 45 * i, 290, 45), "", 16, kDetailText));
    }
    m_releaseMechanism = labels[0];
    m_published = labels[1];
    m_failureTime = labels[2];
    m_title = labels[3];
    // Only the title wraps; setDetailViewValue grows its frame to fit.
    m_title->setNumberOfLines(0);
    m_title->setLineBreakMode(LineBreakMode::WordWrap);
    auto content =
        PXTradeViewKit::label(Rect(0, top + 180, 320, 45), "   公告内容:", 16, kDetailText);
    content->setBackgroundColor(kPanelGrey);
    m_content = m_detailScroll->addSubview(std::move(content));
    // Framed only when a record is shown, in setDetailViewValue.
    auto web = std::make_unique<WebView>();
    web->setBackgroundColor(kPanelGrey);
    m_webView = m_detailScroll->addSubview(std::move(web));
}

void PXJYGongGaoViewController::setDetailViewValue(const JYDict& record) {
    m_releaseMechanism->setText("发布机构:  " + TradeText::textAt(record, "PUBLISH"));
    m_published->setText("发布时间:  " + timeText(record, "SEND_TIME", "yyyy-MM-dd HH:mm:ss"));
    m_failureTime->setText("失效时间:  " + timeText(record, "EXPIRY_TIME", "yyyy-MM-dd"));
    m_title->setText("公告主题:  " + TradeText::textAt(record, "TITLE"));
    // The title sits one 45-high row under the expiry label, so with that label at 139 the title
    // starts at 184.
    const double titleTop = m_failureTime->frame().y + 45;
    const double titleHeight = titleLineHeight(m_title->text()) + 10;
    m_title->setFrame(Rect(15, titleTop, 290, titleHeight));
    Rect content = m_content->frame();
    content.y = titleTop + titleHeight;
    m_content->setFrame(content);
    const double webTop = content.y + content.height;
    const double panel = m_detailView->frame().height;
    // A title too long for the panel keeps the content the room a one-line title leaves it,
    // below the panel's end: the panel scrolls down to it.
    const double oneLine = titleTop + titleLineHeight("公告主题:") + 10 + content.height;
    // With a 416-high panel, a one-line title 20 high gives titleHeight 30, webTop 259 and a web
    // view 152 high. A title 60 high pushes webTop to 299, yet the height stays 152, so the
    // content is 456 tall and scrolls.
    const double webHeight = std::max(panel - webTop - 5, panel - oneLine - 5);
    m_webView->setFrame(Rect(0, webTop, 320, webHeight));
    m_detailScroll->setContentSize({m_detailScroll->bounds().width, webTop + webHeight + 5});
    // Each record opens scrolled to the top.
    m_detailScroll->setContentOffset({0, 0});
}

// Wrapped height at the labels' 290 width, measured within at most 1000 of height.
double PXJYGongGaoViewController::titleLineHeight(const std::string& text) const {
    return TextLayout::measure(text, m_title->font(), Size{290, 1000}, LineBreakMode::WordWrap)
        .height;
}

void PXJYGongGaoViewController::VKJYNavBackAction() {
    navigationController()->popViewController(true);
}

bool PXJYGongGaoViewController::textFieldShouldBeginEditing(TextField&) {
    // The date panel goes away when typing begins, so the two never show together.
    appearButtonAction();
    return true;
}

bool PXJYGongGaoViewController::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    return true;
}

void PXJYGongGaoViewController::dataAnalysisFinished(PXTradeNetworkManger* manager,
                                                     const PXTradeResult* data) {
    // Ends the busy state for every reply, before any reply is turned away.
    m_busy.ended(manager);
    const bool list = manager->typeNW() == kListTag;
    // A list reply from an older request is dropped here. The current one also ends the load-more
    // state, even when the account check below refuses it.
    if (list && !takeListReply(*manager)) {
        return;
    }
    if (!PXTradeShownAccount::takes(*manager)) {
        return;
    }
    if (list) {
        listArrived(data);
    } else {
        contentArrived(data);
    }
}

bool PXJYGongGaoViewController::takeListReply(const PXTradeNetworkManger& manager) {
    if (&manager != m_listInFlight) {
        return false;
    }
    m_listInFlight = nullptr;
    m_listTableView->setLoadMoreTableIsLoadingMore(false);
    return true;
}

void PXJYGongGaoViewController::listArrived(const PXTradeResult* data) {
    // Counts every element, whether it is a dictionary or not.
    const size_t count = data ? data->size() : 0;
    if (count == 0) {
        // An empty page leaves the list panel where it is and the start number unchanged.
        PXTradeMessage::show("记录未找到");
        return;
    }
    std::vector<JYDict> page;
    for (size_t i = 0; i < count; ++i) {
        if (const JYDict* record = recordAt(data, i)) {
            page.push_back(*record);
        }
    }
    // Records are appended through PXTradePagedRecords, keyed on "ID".
    PXTradePagedRecords::appendNew(m_dataList, page, "ID");
    // Advances by the elements the server sent: a page of 20 from startNum 1 makes the next page
    // start at 21.
    m_query.setStartNum(m_query.startNum() + static_cast<int>(count));
    m_listTableView->reloadData();
    addListView();
}

void PXJYGongGaoViewController::contentArrived(const PXTradeResult* data) {
    const JYDict* record = recordAt(data, 0);
    // A reply with no record shows an empty body.
    const std::string content = record ? TradeText::textAt(*record, "CONTENT") : std::string();
    // No base address: the server's markup reaches neither the application's files nor the
    // network.
    m_webView->loadHTMLString("<div style='font-size:14px;color:white'>" + content + "</div>");
    addDetailView();
}

void PXJYGongGaoViewController::requestFailed(PXTradeNetworkManger* manager, int) {
    m_busy.ended(manager);
    // A failed list request is reported only if it is still the current one; a failed detail
    // request always is.
    if (manager->typeNW() != kListTag || takeListReply(*manager)) {
        PXTradeRefusalAlert::showNetworkFailed(*manager);
    }
}

void PXJYGongGaoViewController::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    m_busy.ended(manager);
    // Same rule as requestFailed, with the refusal alert instead of the network one.
    if (manager->typeNW() != kListTag || takeListReply(*manager)) {
        PXTradeRefusalAlert::show(*manager);
    }
}
