/*
 * Owns the trading side's shared objects: the HTTP client, the store, the configuration and the
 * timers, each constructed with a reference to this module, plus the login flag and weak handles
 * to network managers whose requests belong to the current session. A process-wide pointer, set
 * through setShared, makes one module reachable through shared(). The remaining methods are thin
 * pass-throughs to the default notification center, the bundle, system sounds and the standard
 * user defaults.
 */
#include "trade/core/PXTradeModule.h"

#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SystemSound.h"
#include "platform/foundation/UserDefaults.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeHost.h"
#include "trade/core/PXTradeNetworkManger.h"
#include "trade/core/PXTradePeiZhi.h"
#include "trade/core/PXTradeTimerManger.h"

namespace {

// Not owned. The destructor clears it only when it still points at the module being destroyed.
PXTradeModule* g_shared = nullptr;

}  // namespace

// Members are built in declaration order: the client first, then the store, the configuration and
// the timers. After the destructor body they are destroyed in reverse.
PXTradeModule::PXTradeModule(PXTradeHost& host)
    : m_host(host),
      m_httpClient(std::make_unique<HttpClient>()),
      m_data(std::make_unique<PXTradeData>(*this)),
      m_peiZhi(std::make_unique<PXTradePeiZhi>(*this)),
      m_timers(std::make_unique<PXTradeTimerManger>(*this)) {}

PXTradeModule::~PXTradeModule() {
    // No reply may reach the store or the timers while they go.
    m_httpClient->cancelAll();
    NotificationCenter::defaultCenter().removeObserver(this);
    if (g_shared == this) {
        g_shared = nullptr;
    }
}

PXTradeModule& PXTradeModule::shared() {
    // Dereferences without a check; callers that cannot be sure a module is registered test
    // hasShared() first.
    return *g_shared;
}

bool PXTradeModule::hasShared() {
    return g_shared != nullptr;
}

void PXTradeModule::setShared(PXTradeModule* module) {
    g_shared = module;
}

bool PXTradeModule::tradeLogin() const {
    // The flag alone is not enough: a session whose ending the store has begun already counts as
    // logged out.
    return m_tradeLogin && !m_data->sessions().ending();
}

void PXTradeModule::setTradeLogin(bool value) {
    // A logon always puts a new session in force; a logout ends the one in force, if any.
    const bool changed = value || m_tradeLogin;
    // The timers run on whatever the login state: each tick tests it.
    m_tradeLogin = value;
    if (changed) {
        post(kLoginChangedNotification);
    }
}

void PXTradeModule::sessionRequestOut(const std::shared_ptr<PXTradeNetworkManger>& manager) {
    // Managers that are already gone are dropped before each addition, so the list does not grow
    // with dead entries.
    std::erase_if(m_sessionRequestsOut, [](const auto& out) { return out.expired(); });
    m_sessionRequestsOut.push_back(manager);
}

void PXTradeModule::sessionEnded() {
    // The list is emptied before any manager is called, so requests recorded while this loop runs
    // belong to the next session.
    for (const auto& out : std::exchange(m_sessionRequestsOut, {})) {
        if (const auto manager = out.lock()) {
            manager->sessionEnded();
        }
    }
}

void PXTradeModule::initPXTradeModule() {
    m_data->initGongGongShuJu();
    m_peiZhi->setJiaoYiMoRenPeiZhi();
    m_timers->setTimerManger();
}

// Returns the observer token's id; the handler receives only the posted object.
uint64_t PXTradeModule::observe(const std::string& name, std::function<void(const void*)> handler) {
    return NotificationCenter::defaultCenter()
        .addObserver(this, name, nullptr,
                     [handler = std::move(handler)](const std::string&, const void* object,
                                                    const PropertyList&) { handler(object); })
        .id;
}

void PXTradeModule::stopObserving(uint64_t token) {
    // A token of 0 is ignored, so a stored token that was never set can be passed safely.
    if (token != 0) {
        NotificationCenter::defaultCenter().removeObserver(
            NotificationCenter::ObserverToken{token});
    }
}

void PXTradeModule::post(const std::string& name, const void* object) {
    NotificationCenter::defaultCenter().post(name, object);
}

std::string PXTradeModule::resourceText(const std::string& name) const {
    const auto bytes = Bundle::contentsOfResource(name);
    // A missing resource gives an empty string.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void PXTradeModule::playSystemSound(int soundId) {
    SystemSound::play(static_cast<uint32_t>(soundId));
}

std::string PXTradeModule::defaultString(const std::string& key) const {
    return UserDefaults::standardUserDefaults().stringForKey(key);
}

bool PXTradeModule::hasDefault(const std::string& key) const {
    return UserDefaults::standardUserDefaults().contains(key);
}

void PXTradeModule::setDefaultString(const std::string& key, const std::string& value) {
    UserDefaults::standardUserDefaults().setString(value, key);
}

void PXTradeModule::synchronizeDefaults() {
    UserDefaults::standardUserDefaults().synchronize();
}
