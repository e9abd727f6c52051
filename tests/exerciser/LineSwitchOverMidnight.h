#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class RangesFollowTheBooks;
class ExerciseRandom;
class PanelsOverMidnight;
class ScreenDriver;
class SimProcess;
class View;
class ViewController;

// The exerciser event of a line switch made across the exchange's midnight: another device of the
// customer opens two lots of an order-book commodity of the market list and lists both for
// transfer; the commodity's "速转" panel shows. The trading line in use fails, the exchange's clock
// passes its midnight, and the user picks a line, either of them, from 更多 → 切换链路; the line
// that failed comes back. Once the client has seen the new day and settled, RangesFollowTheBooks
// judges the panel: the day end freed the listed lots whichever line carried the news. One owner
// (the exerciser); main thread.
class LineSwitchOverMidnight {
public:
    struct Hands {
        // "jys=..&env=.." and the account logged in, when one is.
        std::function<std::optional<std::pair<std::string, std::string>>()> loggedIn;
        std::function<void(const std::string&)> showTab;
        std::function<void()> back;
        std::function<ViewController*()> topScreen;
        std::function<bool(const std::string&)> openMenuEntry;
        std::function<bool(View*, const std::string&)> tap;
        std::function<void(const std::string&)> note;
    };

    LineSwitchOverMidnight(ScreenDriver& driver, SimProcess& exchange, PanelsOverMidnight& panels,
                           RangesFollowTheBooks& rule, Hands hands);

    int weight() const;
    void act(ExerciseRandom& random);

private:
    // Two lots of an order-book commodity held and both listed for transfer, its "速转" panel on
    // show.
    bool panelOverListedLots();
    bool holdAndListBoth(const std::string& code);
    // One second past the exchange's midnight; the rule reads the books either side.
    void passMidnight();
    // How long the exchange keeps an idle session.
    void setIdleMs(int64_t ms);
    // The line the client trades on, as the simulator numbers the environment's lines; none when
    // its address is not one of them.
    std::optional<int> lineInUse() const;
    void setLine(int line, const std::string& state);
    // From the trade home, 更多 → 切换链路 → a line chosen at random.
    void pickALine(ExerciseRandom& random);
    void judgeTheNewDay();

    ScreenDriver& m_driver;
    SimProcess& m_exchange;
    PanelsOverMidnight& m_panels;
    RangesFollowTheBooks& m_rule;
    Hands m_hands;
    std::string m_environment;
    std::string m_account;
};
