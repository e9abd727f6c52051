#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class ExerciseRandom;
class PXJianCangFormView;
class PXJYJianCangZYMSVC;
class RangesFollowTheBooks;
class ScreenDriver;
class SimProcess;
class View;
class ViewController;

// The exerciser event in which another firm takes the account's own listing while the delisting
// screen's "条件摘牌" form is on show: another device of the customer lists one to three lots of
// an order-book commodity to buy, the commodity is picked on the form (from the trade home, "摘牌"
// opened from its menu first) so that its open orders count the listing, and another firm takes
// it. RangesFollowTheBooks judges the form's range once the client has heard the deal and settled.
// One owner (the exerciser); main thread.
class ListingTakenUnderAForm {
public:
    struct Hands {
        // "jys=..&env=.." and the account logged in, when one is.
        std::function<std::optional<std::pair<std::string, std::string>>()> loggedIn;
        std::function<bool(View*, const std::string&)> tap;
        std::function<ViewController*()> topScreen;
        std::function<bool(const std::string&)> openMenuEntry;
        // No fault holds the trading lines back.
        std::function<bool()> lineSteady;
        std::function<void(const std::string&)> note;
    };

    ListingTakenUnderAForm(ScreenDriver& driver, SimProcess& exchange, RangesFollowTheBooks& rule,
                           Hands hands);

    int weight() const;
    void act(ExerciseRandom& random);

private:
    PXJYJianCangZYMSVC* delistingScreen() const;
    // The form whose picker leads to the conditional form: that form itself, or one of the
    // quote-mode opening screen's.
    PXJianCangFormView* pickingForm() const;
    // An order-book code the form offers; empty when none.
    std::string orderBookCode(PXJianCangFormView& form, ExerciseRandom& random) const;
    // The listing's number, or none when the exchange refused it.
    std::optional<int64_t> list(const std::string& code, int lots);
    bool pick(PXJianCangFormView& form, const std::string& code);
    // The conditional form of that commodity on show, its range drawn.
    bool rangeOnShow(const std::string& code);
    void take(int64_t listing);

    ScreenDriver& m_driver;
    SimProcess& m_exchange;
    RangesFollowTheBooks& m_rule;
    Hands m_hands;
    std::string m_environment;
    std::string m_account;
};
