#pragma once

// The trading side as the application delegate holds it: the trading store, its configuration,
// the trading timer manager and the login flag. The shell starts it and reads and sets the
// flag; what it is made of is chosen where the application is put together, which hands it to
// the delegate. Main thread.

class VKJYTradeSide {
public:
    virtual ~VKJYTradeSide() = default;

    // Creates the trading objects with this login flag and starts them: the store's empty state,
    // the settings defaults, the timers. Once; a second call does nothing.
    virtual void initPXTradeModule(bool tradeLogin) = 0;
    virtual bool started() const = 0;
    // Only once started.
    virtual bool tradeLogin() const = 0;
    virtual void setTradeLogin(bool login) = 0;
};
