/*
 * A quick-trade panel that slides up over a quote screen and trades one quote commodity at the
 * live price, opening with type 1 or closing with type 2. addTradeViewCommodity stores the
 * commodity and kind, and goes through a pushed login screen when no one is logged in.
 * addFastTradeView then matches the trading code, and setTradeButtonInTradeView checks the kind
 * and sides, slides the panel in and starts the listeners. JYRefreshView refills price, range and
 * header from the shared trade store. The keypad edits m_editingField, and sendOrder sends through
 * managers tied to one relay, whose replies come back to dataAnalysisFinished and the failure
 * handlers. closeTradeView and endUnshown stop listening, detach the relay and hand the panel back
 * to its delegate. Variants override layout, buildRows, fillPanel, sendOrder and the reply hooks.
 */
#include "trade/quick/PXFastTradeViewController.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYFastTradeDelegate.h"
#include "shell/VKJYNormalAppKeyPropertyModel.h"
#include "trade/common/PXTradeClosingRules.h"
#include "trade/common/PXTradeFormat.h"
#include "trade/common/PXTradeMessage.h"
#include "trade/common/PXTradeRefusalAlert.h"
#include "trade/common/PXTradeReplyRelay.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/login/PXJYSwitchingAccountView.h"
#include "trade/login/PXJYTradeLoginVC.h"
#include "trade/open/PXJianCangAccountSwitch.h"
#include "trade/quick/PXFastTradeRules.h"

namespace {
// These are the request types of the market open and close orders; isOrderTag matches both.
const char* const kOpenTag = "PXShiJiaJianCang";
const char* const kCloseTag = "PXShiJiaPingCang";
// The twelve titles are laid out four to a row. Each key forwards its own title to
// setTextFieldText, and keyed decides what that title does to the field's text.
const char* const kKeyTitles[] = {"1", "2", "3", "X", "4", "5", "6", "0", "7", "8", "9", "."};
constexpr int kQuantityTag = 1112;

Color keyGrey() {
    return Color::rgb(204, 204, 204);
}

Color boxBlack() {
    return Color::rgb(0, 0, 0);
}
}  // namespace

PXFastTradeViewController::PXFastTradeViewController() {
    // Every manager from newManager reports to this one relay. Detaching it, in the destructor or
    // when closing, cuts off the replies of all of them together.
    m_relay = PXTradeReplyRelay::create(*this, *this);
    m_accountSwitch = std::make_unique<PXJianCangAccountSwitch>(*this);
}

PXFastTradeViewController::~PXFastTradeViewController() {
    m_relay->detach();
    // The login screen's delegate is cleared only while it still points here, so a login screen
    // that outlives the panel cannot call back into it.
    if (auto* login = m_loginScreen.get(); login && login->delegate() == this) {
        login->setDelegate(nullptr);
    }
}

PXTradeModule& PXFastTradeViewController::trade() {
    return PXTradeModule::shared();
}

bool PXFastTradeViewController::fourInch() const {
    return SystemInfo::screenMode() == SystemInfo::kFourInchScreen;
}

// Building.

PXFastTradeViewController::Layout PXFastTradeViewController::layout(bool fourInch) const {
    return {110, 25, fourInch ? 225.0 : 165.0, 5};
}

void PXFastTradeViewController::loadView() {
    const Rect area = PXTradeViewKit::appViewRect();
    const double height = area.y + area.height;
    // The root starts below the visible area, at height + 20, and only slideTo brings it up. For
    // example, an area with y 20 and height 460 gives height 480, so the root starts at y 500.
    auto root = std::make_shared<View>(Rect{area.x, height + 20, area.width, height});
    root->setBackgroundColor(Color::clearColor());
    const bool four = fourInch();
    const Layout geometry = layout(four);
    auto background =
        std::make_unique<View>(Rect{0, area.y + geometry.backgroundTop, area.width, height});
    background->setBackgroundColor(PXTradeViewKit::background());
    m_backgroundView = root->addSubview(std::move(background));
    // The rows are built before the keypad through the virtual buildRows, so a variant's rows and
    // fields exist when the keypad's keys start editing them.
    buildRows(*m_backgroundView, four);
    buildKeypad(*m_backgroundView, geometry.keypadTop, four);
    // Added after the rows and the keypad, so its open list lies over them.
    const Rect bar{85, geometry.accountTop, 180, 30};
    m_switchingAccountView =
        m_backgroundView->addSubview(std::make_unique<PXJYSwitchingAccountView>(bar));
    m_switchingAccountView->initSwitchingAccountView(bar);
    // Registering the account bar with m_accountSwitch ties it to account switching.
    m_accountSwitch->add(m_switchingAccountView);
    closedHandle(geometry.handleTop);
    setView(root);
}

void PXFastTradeViewController::buildRows(View& background, bool four) {
    // On a four-inch screen y1 is 85 and y2 is 145. Otherwise the rows are scaled by 0.9: y1 is
    // 67.5 and y2 is (67.5 + 65) × 0.9 = 119.25.
    const double y1 = four ? 25 + 60 : (25 + 50) * 0.9;
    const double y2 = four ? y1 + 60 : (y1 + 65) * 0.9;
    addRowLabel(background, {15, 25, 75, 30}, "交易账户:");
    addRowLabel(background, {15, y1, 75, 30}, "方      式:");
    addSideButtons(background, four ? y1 - 5 : y1, four ? 40 : 32);
    addRowLabel(background, {15, y2, 75, 30}, "数      量:");
    const Rect box{100, y2 - 1, 80, four ? 35.0 : 30.0};
    m_shuLiangTextField = addField(background, box, kQuantityTag, "1");
    // The one field takes the keypad at once; no touch is needed first.
    m_editingField = m_shuLiangTextField;
    // The range label starts 10 points after the quantity box, at 100 + 80 + 10 = 190.
    auto range = std::make_unique<Label>(Rect{box.x + box.width + 5 + 5, y2 - 1, 165, 30});
    range->setFont(Font::named(PXTradeViewKit::kBoldFont, 14));
    range->setTextColor(Color::whiteColor());
    m_fanWei = background.addSubview(std::move(range));
}

Label* PXFastTradeViewController::addRowLabel(View& parent, const Rect& frame,
                                              const std::string& text) {
    return parent.addSubview(PXTradeViewKit::label(frame, text, 16, Color::whiteColor()));
}

// For a box of {100, y, 80, h}, the black view spans 100 to 185 and the field spans 105 to 180, so
// the field leaves 5 points of black on each side. The empty input view keeps the system keyboard
// away, which leaves the keypad as the only input.
TextField* PXFastTradeViewController::addField(View& parent, const Rect& box, int tag,
                                               const std::string& text) {
    // The black box is five points wider than asked, the field lies on it.
    auto black = std::make_unique<View>(Rect{box.x, box.y, box.width + 5, box.height});
    black->setBackgroundColor(boxBlack());
    parent.addSubview(std::move(black));
    auto field = std::make_unique<TextField>(Rect{box.x + 5, box.y, box.width - 5, box.height});
    field->setTag(tag);
    field->setText(text);
    field->setTextColor(keyGrey());
    field->setFont(Font::named(PXTradeViewKit::kBoldFont, 16));
    field->setInputView(std::make_shared<View>());
    field->setDelegate(this);
    return parent.addSubview(std::move(field));
}

// Both buttons are 85 wide, at x 100 and 200. The arrow sits at x 42.5 − 15 − 8.8 = 18.7 and is
// centred vertically, and the title is pushed right past it. Calling setSide(m_side) at the end
// paints the side already chosen.
void PXFastTradeViewController::addSideButtons(View& parent, double y, double height) {
    auto make = [&](const std::string& title, const std::string& arrow, double x) {
        auto button = std::make_unique<Button>(Rect{x, y, 85, height});
        button->setTitle(title);
        button->setTitleColor(Color::whiteColor());
        button->titleLabel()->setFont(Font::named(PXTradeViewKit::kBoldFont, 16));
        button->setContentHorizontalAlignment(ContentAlignment::Right);
        button->setTitleEdgeInsets({0, -12, 0, 12});
        button->addSubview(std::make_unique<ImageView>(
            Rect{85 / 2.0 - 15 - 8.8, height / 2 - 5.6, 17.6, 11.2}, Image::named(arrow)));
        return parent.addSubview(std::move(button));
    };
    m_buyButton = make("购入", "mairu_press.png", 100);
    m_buyButton->addTarget(TouchUpInside, [this](Control&) { buyButtonActionFT(); });
    m_sellButton = make("售出", "maichu_press.png", 200);
    m_sellButton->addTarget(TouchUpInside, [this](Control&) { sellButtonActionFT(); });
    setSide(m_side);
}

void PXFastTradeViewController::buildKeypad(View& background, double top, bool four) {
    auto pad = std::make_unique<View>(Rect{10, top, 300, 175});
    pad->setBackgroundColor(Color::clearColor());
    View& area = *background.addSubview(std::move(pad));
    const double rowStep = four ? 45 : 38;
    const double keyHeight = four ? 40 : 37;
    for (int i = 0; i < 12; ++i) {
        // The keys form four columns 76 apart, each key 71 wide, with rows rowStep apart. For
        // example, i = 5 lands in column 1 at x 76 and row 1 at y rowStep.
        auto key = std::make_unique<Button>(Rect{(i % 4) * 76.0, (i / 4) * rowStep, 71, keyHeight});
        key->setTag(i);
        key->setTitle(kKeyTitles[i]);
        key->setTitleColor(keyGrey());
        key->titleLabel()->setFont(Font::named(PXTradeViewKit::kBoldFont, 20));
        key->setBackgroundImage(PXTradeViewKit::stretchable("anniu.png"));
        const std::string title = kKeyTitles[i];
        key->addTarget(TouchUpInside, [this, title](Control&) { setTextFieldText(title); });
        m_keys.push_back(area.addSubview(std::move(key)));
    }
    auto lower = [&](double x) {
        // The two wide buttons sit under the key rows, at y 135 or 115. They are 147 wide, at x 0
        // and 152, which together span the keypad's width.
        auto button = std::make_unique<Button>(Rect{x, four ? 135.0 : 115.0, 147, keyHeight});
        button->setTitleColor(Color::whiteColor());
        button->titleLabel()->setFont(Font::named(PXTradeViewKit::kBoldFont, 14));
        button->setBackgroundImage(PXTradeViewKit::stretchable("anniuhong.png"));
        return area.addSubview(std::move(button));
    };
    m_more = lower(0);
    m_more->addTarget(TouchUpInside, [this](Control&) { moreButtonAction(); });
    m_xiaDan = lower(152);
    m_xiaDan->addTarget(TouchUpInside, [this](Control&) { xiaDanButtonAction(); });
}

void PXFastTradeViewController::closedHandle(double top) {
    m_backgroundView->addSubview(
        std::make_unique<ImageView>(Rect{145, top, 40, 12}, Image::named("xiasanjiao.png")));
    // The button starts at y −5 and spans the little arrow drawn at top, giving a larger touch
    // area that closes the panel.
    auto handle = std::make_unique<Button>(Rect{145, -5, 40, 25});
    handle->addTarget(TouchUpInside, [this](Control&) { closeTradeView(); });
    m_closeButton = m_backgroundView->addSubview(std::move(handle));
}

// Looks a key up by its current title; returns null when no key has it.
Button* PXFastTradeViewController::key(const std::string& title) const {
    for (Button* button : m_keys) {
        if (button->currentTitle() == title) {
            return button;
        }
    }
    return nullptr;
}

// Opening.

void PXFastTradeViewController::addTradeViewCommodity(bool isShanJian,
                                                      std::shared_ptr<commodityInfo> commodity,
                                                      MarketAndDisk marketandDiskDic) {
    // view() forces the view to load, so the buttons, fields and account bar exist before
    // setTradeButtonInTradeView or its failure paths touch them. isShanJian selects type 1 and
    // anything else type 2.
    view();
    m_HQSelectedCommodity = std::move(commodity);
    m_marketandDiskDic = std::move(marketandDiskDic);
    m_xiaDanType = isShanJian ? 1 : 2;
    if (trade().tradeLogin()) {
        addFastTradeView();
        return;
    }
    addTradeLoginView();
}

void PXFastTradeViewController::addTradeLoginView() {
    NavigationController* navigation = navigationController();
    // Without a navigation controller no login screen can be shown, so the panel ends without ever
    // appearing. After login, success continues to addFastTradeView and the back action ends the
    // panel.
    if (!navigation) {
        endUnshown();
        return;
    }
    auto login = std::make_unique<PXJYTradeLoginVC>();
    login->setDelegate(this);
    m_loginScreen = navigation->pushViewController(std::move(login), true);
}

void PXFastTradeViewController::PXJYLoginSuccess() {
    addFastTradeView();
}

void PXFastTradeViewController::PXJYLoginBackAction() {
    endUnshown();
}

void PXFastTradeViewController::addFastTradeView() {
    // A quote commodity with no trading counterpart for the current platform and environment
    // cannot be traded, so the user is told and the panel never shows.
    if (!findTradeCommodity()) {
        PXTradeMessage::show(kNotTradable);
        endUnshown();
        return;
    }
    m_switchingAccountView->reloadTableView();
    setTradeButtonInTradeView();
    commodityMatched();
}

bool PXFastTradeViewController::findTradeCommodity() {
    if (!m_HQSelectedCommodity) {
        return false;
    }
    const PXTradePeiZhi& peiZhi = trade().PXJYPeiZhi();
    // The rules map the quote commodity to a trading code using the platform and environment
    // codes. m_commodityCode changes only on a match, so a failed match leaves the previous code
    // in place.
    const auto code = PXFastTradeRules::findTradeCommodity(
        trade().PXJYData(), peiZhi.platformCODE(), peiZhi.environmentCODE(), *m_HQSelectedCommodity,
        m_marketandDiskDic);
    if (!code) {
        return false;
    }
    m_commodityCode = *code;
    return true;
}

void PXFastTradeViewController::setTradeButtonInTradeView() {
    // This runs on opening and again after each kind switch. Each failed check ends the panel
    // unshown, while a pass runs titles, slide-in, panelShown, refresh and listeners in that
    // order.
    if (!kindAllowed()) {
        endUnshown();
        return;
    }
    if (m_xiaDanType == 1) {
        m_buyButton->setEnabled(true);
        m_sellButton->setEnabled(true);
    } else if (!prepareTransferSides()) {
        PXTradeMessage::show(kNothingHeld);
        endUnshown();
        return;
    }
    m_xiaDan->setTitle(orderTitle());
    m_more->setTitle(switchTitle());
    const double top = PXTradeViewKit::appViewRect().y;
    slideTo(top, nullptr);
    m_shown = true;
    panelShown();
    JYRefreshView();
    fastViewDidAppear();
}

std::string PXFastTradeViewController::orderTitle() const {
    return m_xiaDanType == 1 ? "速摘" : "速转";
}

std::string PXFastTradeViewController::switchTitle() const {
    return m_xiaDanType == 1 ? "去速转" : "去速摘";
}

// The holdings check compares with the matched trading code: it is the code the range and the
// order use, so a quote code written in another letter case still finds its holdings.
bool PXFastTradeViewController::prepareTransferSides() {
    const auto holdings =
        PXFastTradeRules::holdingsOf(trade().PXJYData().chiCangHuiZongXinXi(), m_commodityCode);
    // With nothing held there is nothing to transfer. With one side held, both buttons are
    // disabled and the side is forced to the opposite one: a held buy gives side 2, a held sell
    // gives side 1.
    if (!holdings.buy && !holdings.sell) {
        return false;
    }
    const bool bothSides = holdings.buy && holdings.sell;
    m_buyButton->setEnabled(bothSides);
    m_sellButton->setEnabled(bothSides);
    if (!bothSides) {
        setSide(holdings.buy ? 2 : 1);
    }
    // Remembering the account lets followLogin prepare the sides again only when another account
    // comes into force.
    m_sidesAccount = accountInForce();
    return true;
}

std::string PXFastTradeViewController::accountInForce() const {
    return trade().PXJYData().accountInForce();
}

void PXFastTradeViewController::slideTo(double y, std::function<void()> done) {
    View* panel = view();
    WeakLink<Responder> self(this);
    // Only the panel's y is animated. The completion runs done only while the panel is still
    // alive, and the TransitionHold lives as long as the completion.
    View::animate(
        kSlideSeconds,
        [panel, y] {
            Rect moved = panel->frame();
            moved.y = y;
            panel->setFrame(moved);
        },
        // The panel comes and goes over the quote screen as a presented screen does: a touch
        // made while it slides (a double tap's second on 买入) reaches nothing.
        [self, done = std::move(done),
         hold = std::make_shared<Application::TransitionHold>()](bool) {
            if (self && done) {
                done();
            }
        });
}

void PXFastTradeViewController::fastViewDidAppear() {
    m_switchingAccountView->reloadTableView();
    // Open until it closes: out of sight during a kind switch it still follows the prices.
    m_listening.start({{"cancellationNotification",
                        [this] {
                            if (!underOwnScreen()) {
                                closeTradeView();
                            }
                        }},
                       {"JYRefreshTimer", [this] { JYRefreshView(); }},
                       {PXTradeModule::kLoginChangedNotification, [this] { followLogin(false); }}});
}

void PXFastTradeViewController::viewWillAppear(bool animated) {
    VKJYFastTradePanel::viewWillAppear(animated);
    // Coming back into view, for example after a pushed login screen is popped, rechecks the login
    // and shows the open panel again.
    followLogin(true);
}

// An open panel trades for the login in force: without one it feeds nothing and sends nothing,
// and for an account that does not list the commodity it would trade another platform's; either
// way it closes and the quote screen takes its header back. A transfer's sides are prepared
// again, as on opening, only for another account: for the one they were prepared for, the side
// stays the user's and a side left with nothing to close shows so. Under a login screen of its
// own it waits for the quote screen to show again: that screen answers to the panel, and a
// switch of account ends one login on the way to the next.
void PXFastTradeViewController::followLogin(bool appearing) {
    if (!m_listening.isListening() || underOwnScreen()) {
        return;
    }
    if (!trade().tradeLogin()) {
        return closeTradeView();
    }
    const bool onShow =
        appearing || (parentViewController() && parentViewController()->isAppeared());
    if (!findTradeCommodity()) {
        return closeSaying(onShow ? kNotTradable : "");
    }
    if (m_xiaDanType == 2 && accountInForce() != m_sidesAccount && !prepareTransferSides()) {
        return closeSaying(onShow ? kNothingHeld : "");
    }
    if (appearing) {
        panelShown();
    }
    JYRefreshView();
}

void PXFastTradeViewController::closeSaying(const std::string& message) {
    if (!message.empty()) {
        PXTradeMessage::show(message);
    }
    closeTradeView();
}

bool PXFastTradeViewController::underOwnScreen() const {
    // True only when the host's navigation stack has something other than the host on top. With no
    // host or no stack, the answer is false.
    const ViewController* host = parentViewController();
    const NavigationController* stack = host ? host->navigationController() : nullptr;
    return stack && stack->topViewController() != host;
}

// Filling.

void PXFastTradeViewController::JYRefreshView() {
    // Nothing is filled without a login or before a trading code has been matched.
    if (!trade().tradeLogin() || m_commodityCode.empty()) {
        return;
    }
    setAllObjectForTradeView();
    refreshYiKouJiaView();
}

void PXFastTradeViewController::setAllObjectForTradeView() {
    const auto commodity = tradeCommodity();
    // The name is cleared when the commodity has no trading data, so sendOrder never reuses
    // another commodity's name.
    m_commodityName = commodity ? commodity->commodityName : std::string();
    fillPanel();
    m_switchingAccountView->setSwitchingAccountViewValue();
}

void PXFastTradeViewController::fillPanel() {
    const PXTradeData& store = trade().PXJYData();
    const auto found = store.zuiXinYiKouJia().find(m_commodityCode);
    const PXTradeYiKouJia* prices =
        found != store.zuiXinYiKouJia().end() ? found->second.get() : nullptr;
    // Side 1 takes commodityBuyPrice and any other side takes commoditySellPrice. A missing quote
    // gives 0, which "%f" formats as "0.000000".
    const double price =
        !prices ? 0 : (m_side == 1 ? prices->commodityBuyPrice : prices->commoditySellPrice);
    m_price = Text::format("%f", price);
    if (m_xiaDanType == 1) {
        const auto commodity = tradeCommodity();
        // Type 1 shows the commodity's minimum and maximum order quantities, or a free range of 0
        // when the commodity has no trading data.
        m_fanWei->setText(commodity
                              ? PXTradeFormat::quantityRangeText(commodity->DBZuiXiaoKeWeiTuoLiang,
                                                                 commodity->DBZuiDaKeWeiTuoLiang)
                              : PXTradeClosingRules::freeRangeText(0));
        return;
    }
    m_fanWei->setText(PXFastTradeRules::transferRangeText(
        PXFastTradeRules::holdingsOf(store.chiCangHuiZongXinXi(), m_commodityCode), m_side));
}

void PXFastTradeViewController::refreshYiKouJiaView() {
    // Without a quote of its own the header keeps the quote screen's.
    auto quote = trade().PXJYData().getHQYiKouJia(m_commodityCode);
    if (quote && delegate()) {
        delegate()->refreshYikoujiaViewFromJiaoYi(std::move(quote));
    }
}

std::shared_ptr<PXTradeCommodity> PXFastTradeViewController::tradeCommodity() const {
    const auto& all = trade().PXJYData().shangPinXinXi();
    const auto found = all.find(m_commodityCode);
    return found != all.end() ? found->second : nullptr;
}

// Editing.

void PXFastTradeViewController::buyButtonActionFT() {
    setSide(1);
    setAllObjectForTradeView();
}

void PXFastTradeViewController::sellButtonActionFT() {
    setSide(2);
    setAllObjectForTradeView();
}

void PXFastTradeViewController::setSide(int side) {
    m_side = side;
    // The chosen side gets the highlighted background image and the other side gets the plain one.
    m_buyButton->setBackgroundImage(
        PXTradeViewKit::stretchable(side == 1 ? "anniuhong.png" : "anniu.png"));
    m_sellButton->setBackgroundImage(
        PXTradeViewKit::stretchable(side == 1 ? "anniu.png" : "anniuhong.png"));
}

bool PXFastTradeViewController::textFieldShouldBeginEditing(TextField& field) {
    // Whichever field the user touches takes the keypad; buildRows has already given the quantity
    // field the keypad at first.
    m_editingField = &field;
    return true;
}

bool PXFastTradeViewController::isPriceField(const TextField&) const {
    return false;
}

void PXFastTradeViewController::setTextFieldText(const std::string& key) {
    // With no field to edit, the keys do nothing.
    if (!m_editingField) {
        return;
    }
    m_editingField->setText(
        PXFastTradeRules::keyed(m_editingField->text(), key, isPriceField(*m_editingField)));
}

// Switching the kind.

void PXFastTradeViewController::emptyFieldsForSwitch() {
    // Only the quantity field is emptied, so the other kind never inherits the previous quantity.
    m_shuLiangTextField->setText("");
}

void PXFastTradeViewController::moreButtonAction() {
    emptyFieldsForSwitch();
    m_shown = false;
    // The panel slides out of sight, and when it arrives the kind flips and
    // setTradeButtonInTradeView brings it back in.
    slideTo(view()->frame().height + 20, [this] { bounce1AnimationStopped(); });
}

void PXFastTradeViewController::bounce1AnimationStopped() {
    // Closed while it was out of sight: it stays out.
    if (m_ending) {
        return;
    }
    // The kind flips between 1 and 2.
    m_xiaDanType = m_xiaDanType == 1 ? 2 : 1;
    setTradeButtonInTradeView();
}

// Sending.

void PXFastTradeViewController::xiaDanButtonAction() {
    sendOrder();
}

void PXFastTradeViewController::sendOrder() {
    const int quantity = Text::intValue(m_shuLiangTextField->text());
    // The quantity is checked against the range label's current text, so an empty range rejects
    // every quantity.
    if (quantity < 1 || !PXTradeFormat::quantityInRange(quantity, m_fanWei->text())) {
        PXTradeMessage::show(PXFastTradeRules::kWrongQuantity);
        return;
    }
    // Without a live price the order would go out at "0.000000".
    if (!PXTradeClosingRules::isPriceSet(m_price)) {
        PXTradeMessage::show(PXFastTradeRules::kWrongPrice);
        return;
    }
    const auto commodity = tradeCommodity();
    // An order still outstanding blocks a new one. m_orderOutstanding is set in orderSent, not
    // here.
    if (!commodity || m_orderOutstanding) {
        return;
    }
    JYDict order = JYDict::object();
    order["userid"] = userName();
    // sign carries the side, 1 or 2, and tradeType carries the kind, which also decides between
    // SJJianCang and SJPingCang below.
    order["sign"] = std::to_string(m_side);
    order["commodityid"] = m_commodityCode;
    order["price"] = m_price;
    order["number"] = m_shuLiangTextField->text();
    order["diff"] = commodity->YHBJDianChaMoRenZhi;
    order["closeMode"] = "1";
    order["holdId"] = "";
    order["firmid"] = trade().PXJYData().firmID();
    order["session_id"] = sessionId();
    order["commodityName"] = m_commodityName;
    order["tradeType"] = std::to_string(m_xiaDanType);
    auto manager = newManager();
    if (m_xiaDanType == 1) {
        manager->SJJianCang(order, true);
    } else {
        manager->SJPingCang(order, true);
    }
}

std::string PXFastTradeViewController::userName() const {
    // The stored defaults are synchronized before reading "JYUserName", so a login saved elsewhere
    // is seen.
    trade().synchronizeDefaults();
    return trade().defaultString("JYUserName");
}

std::string PXFastTradeViewController::sessionId() const {
    return trade().PXJYData().tradeSessionID();
}

bool PXFastTradeViewController::isCuoHeCommodity() const {
    const VKJYAppDelegate* app = VKJYAppDelegate::shared();
    // The answer is false when there is no app delegate.
    return app && app->normalAppPropertyModel().isCuoHeCommodity(m_commodityCode);
}

std::shared_ptr<PXTradeNetworkManger> PXFastTradeViewController::newManager() {
    // One relay for every request, so a closing panel lets go of all their replies at once.
    return PXTradeReplyRelay::newManager(m_relay);
}

void PXFastTradeViewController::beginOrder(const PXTradeNetworkManger& manager) {
    // This flag blocks sendOrder and the variant's send until orderEnded clears it.
    m_orderOutstanding = true;
    m_busy.began(&manager);
}

void PXFastTradeViewController::orderEnded(const PXTradeNetworkManger& manager) {
    m_orderOutstanding = false;
    m_busy.ended(&manager);
}

void PXFastTradeViewController::getChiCangHuiZong() {
    // After a successful order the holdings are fetched again, so transfer sides and ranges follow
    // the new position.
    newManager()->getJYChiCangHuiZong("");
}

// Replies.

bool PXFastTradeViewController::isOrderTag(const std::string& typeNW) const {
    return typeNW == kOpenTag || typeNW == kCloseTag;
}

void PXFastTradeViewController::orderSent(PXTradeNetworkManger* manager) {
    // Only order requests mark the panel busy and outstanding; other requests pass through.
    if (isOrderTag(manager->requestType())) {
        beginOrder(*manager);
    }
}

bool PXFastTradeViewController::handleReply(PXTradeNetworkManger&, const PXTradeResult*) {
    // The base claims no reply; variants return true for the replies they consume.
    return false;
}

void PXFastTradeViewController::dataAnalysisFinished(PXTradeNetworkManger* manager,
                                                     const PXTradeResult* data) {
    // The variant hook goes first. Non-order replies are ignored, and an order reply ends the
    // order, refreshes the holdings and shows the success message.
    if (handleReply(*manager, data) || !isOrderTag(manager->typeNW())) {
        return;
    }
    orderEnded(*manager);
    getChiCangHuiZong();
    PXTradeMessage::show("下单成功");
}

// The panel's orders and its open-orders query report failures; other requests as the panel
// decides (the quote panel's holdings refresh waits for the next one).
bool PXFastTradeViewController::failureEnds(const PXTradeNetworkManger& manager) {
    // A true answer makes the caller show the failure alert. Order failures also end the order, so
    // the user can send again.
    if (isOrderTag(manager.typeNW())) {
        orderEnded(manager);
        return true;
    }
    if (manager.typeNW() == "PXweiTuoChaXun") {
        m_busy.ended(&manager);
        queryFailed(manager);
        return true;
    }
    return reportsFailureOf(manager.typeNW());
}

void PXFastTradeViewController::requestFailed(PXTradeNetworkManger* manager, int) {
    // Shows the network-failure alert only for requests that failureEnds reports.
    if (failureEnds(*manager)) {
        PXTradeRefusalAlert::showNetworkFailed(*manager);
    }
}

void PXFastTradeViewController::dataAnalysisFailed(PXTradeNetworkManger* manager, int) {
    // Shows the refusal alert only for requests that failureEnds reports.
    if (failureEnds(*manager)) {
        PXTradeRefusalAlert::show(*manager);
    }
}

// Closing.

void PXFastTradeViewController::closeTradeView() {
    // m_ending makes closing happen once. Listening stops and the relay is detached before the
    // slide, so no refresh or reply lands while the panel leaves.
    if (m_ending) {
        return;
    }
    m_ending = true;
    m_shown = false;
    m_listening.stop();
    m_relay->detach();
    slideTo(view()->frame().height + 20, [this] {
        if (VKJYFastTradeDelegate* host = delegate()) {
            // The host drops this panel here; nothing may touch it afterwards.
            host->closedFastTradeView();
            return;
        }
        removeFromParentViewController();
    });
}

void PXFastTradeViewController::endUnshown() {
    // This is for a panel that never slid in. The post lets the current caller, such as
    // addTradeViewCommodity or a login callback, return before the host drops the panel, and the
    // weak link skips the work if the panel is already gone.
    if (m_ending) {
        return;
    }
    m_ending = true;
    m_listening.stop();
    m_relay->detach();
    WeakLink<Responder> self(this);
    MainQueue::post([self, this] {
        if (!self) {
            return;
        }
        if (VKJYFastTradeDelegate* host = delegate()) {
            host->closedFastTradeView();
            return;
        }
        removeFromParentViewController();
    });
}
