/*
 * Builds the delegate first, because the trade host it then receives keeps a reference to that
 * same delegate.
 */
#include "VKJYAppAssembly.h"

#include "VKJYTradeHost.h"
#include "shell/VKJYAppDelegate.h"

std::unique_ptr<VKJYAppDelegate> VKJYAppAssembly::makeAppDelegate(
    std::shared_ptr<VKJYStartupAnalytics> analytics) {
    auto delegate = std::make_unique<VKJYAppDelegate>(std::move(analytics));
    delegate->setTradeSide(std::make_unique<VKJYTradeHost>(*delegate));
    return delegate;
}
