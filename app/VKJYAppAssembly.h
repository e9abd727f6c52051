#pragma once

// What the client is put together from: the application delegate with the trading side it hosts
// and the analytics its start-up reports to. The client's main makes its delegate here, and so
// does the tests' launched shell. Main thread.

#include <memory>

class VKJYAppDelegate;
class VKJYStartupAnalytics;

class VKJYAppAssembly {
public:
    // The delegate, made with these analytics (none: the start-up reports nowhere) and holding
    // the trading module, hosted by the shell, as its trading side.
    static std::unique_ptr<VKJYAppDelegate> makeAppDelegate(
        std::shared_ptr<VKJYStartupAnalytics> analytics);
};
