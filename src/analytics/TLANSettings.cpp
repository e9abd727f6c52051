/*
 * Holds one process-wide, immutable settings object behind a mutex. install swaps it, and a null
 * pointer puts back a default one. current hands out a shared pointer, so a caller keeps a
 * consistent snapshot even while another thread installs new settings.
 */
#include "analytics/TLANSettings.h"

#include <mutex>

namespace {

std::mutex& settingsLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<const TLANSettings>& installedSettings() {
    static std::shared_ptr<const TLANSettings> settings = std::make_shared<TLANSettings>();
    return settings;
}

}  // namespace

void TLANSettings::install(std::shared_ptr<const TLANSettings> settings) {
    std::lock_guard<std::mutex> guard(settingsLock());
    installedSettings() = settings ? std::move(settings) : std::make_shared<TLANSettings>();
}

std::shared_ptr<const TLANSettings> TLANSettings::current() {
    std::lock_guard<std::mutex> guard(settingsLock());
    return installedSettings();
}
