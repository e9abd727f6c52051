#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

class RangesFollowTheBooks;
class ScreenDriver;
class SimProcess;
class View;
class ViewController;
class VKJYMarketChartController;
class VKJYMarketUIViewController;

// The exerciser event that carries the exchange's clock over its midnight while a quick panel and
// a query panel are on show: another device of the customer opens two lots of an order-book
// commodity of the market list and lists one of them for transfer and one lot to open, neither
// taken; the trade tab shows the holding's ticket on "持牌明细", the market tab the commodity's
// "速转" panel; then the exchange's day ends. Once the client has seen the new day and settled,
// RangesFollowTheBooks judges the panel, then the trade tab is shown for it to judge the query
// panel. One owner (the exerciser); main thread.
class PanelsOverMidnight {
public:
    struct Hands {
        // "jys=..&env=.." and the account logged in, when one is.
        std::function<std::optional<std::pair<std::string, std::string>>()> loggedIn;
        std::function<bool(View*, const std::string&)> tap;
        std::function<void(const std::string&)> showTab;
        std::function<void()> back;
        std::function<ViewController*()> topScreen;
        std::function<VKJYMarketChartController*()> quoteScreen;
        std::function<VKJYMarketUIViewController*()> marketList;
        std::function<bool(const std::string&)> openMenuEntry;
        std::function<void(const std::string&)> note;
    };

    PanelsOverMidnight(ScreenDriver& driver, SimProcess& exchange, RangesFollowTheBooks& rule,
                       Hands hands);

    // Nothing of the client on its way to the exchange, no busy overlay up.
    static bool settledLine();
    // The exchange's price of a commodity ("jys=..&env=.."), as its order requests take it.
    static std::optional<std::string> priceOf(SimProcess& exchange, const std::string& environment,
                                              const std::string& code);

    int weight() const;
    void act();
    // The trading code of an order-book commodity on the market list; empty when none.
    std::string orderBookCommodity();
    // Its "速转" panel, on the quote screen opened from the market list.
    bool showQuickPanel(const std::string& code);

private:
    void answerAlert();
    // The market list on show, the quote screens on it left.
    VKJYMarketUIViewController* marketListShown();
    void request(const std::string& name, const std::string& fields);
    // The holding another device opened, listed in part; its id, or none.
    std::optional<std::string> holdAndList(const std::string& code);
    bool showTicket(const std::string& id);
    void overMidnight();

    ScreenDriver& m_driver;
    SimProcess& m_exchange;
    RangesFollowTheBooks& m_rule;
    Hands m_hands;
    std::string m_environment;
    std::string m_account;
};
