/*
 * Reads and edits the saved-accounts file, a three-level dictionary of platform, environment and
 * user name. Each query rereads the file at m_path through PXTradePeiZhi::readAccountsFile and
 * walks its levels with keysOf, so results follow the file as it is at the moment of the call; the
 * path is the only state kept. Each writer reads the file, gives up when it is not writable,
 * changes the dictionary in memory and writes the whole dictionary back to the same path. The
 * static loggedIn and ofApplication take their values from the trading module, user defaults and
 * the application delegate.
 */
#include "trade/login/PXJYSavedAccounts.h"

#include <filesystem>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/VKJYAppDelegate.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradePeiZhi.h"

namespace {
// Only the parsed values are kept here; the writable flag matters only to the writers, which call
// readAccountsFile themselves.
PropertyList readDictionary(const std::string& path) {
    return PXTradePeiZhi::readAccountsFile(path).values;
}

std::vector<std::string> keysOf(const PropertyList& entry) {
    // A level that is not a dictionary, such as a leaf account value, yields no keys, so callers
    // can chain lookups without checking types.
    return entry.isDictionary() ? entry.keys() : std::vector<std::string>();
}

// The entry under key, made an empty dictionary when it is missing or not one.
PropertyList& dictionaryEntry(PropertyList& parent, const std::string& key) {
    PropertyList* entry = parent.find(key);
    if (!entry || !entry->isDictionary()) {
        parent.set(key, PropertyList::dictionary());
        // Found again after set so that the returned reference is the newly stored dictionary, not
        // the old non-dictionary entry or a null pointer.
        entry = parent.find(key);
    }
    return *entry;
}
}  // namespace

PXJYSavedAccounts PXJYSavedAccounts::ofApplication() {
    auto* app = VKJYAppDelegate::shared();
    // Without an application delegate the object is built with an empty path.
    return PXJYSavedAccounts(app ? app->accountInfoFilePath() : std::string());
}

PXJYSavedAccount PXJYSavedAccounts::loggedIn() {
    const PXTradePeiZhi& peiZhi = PXTradeModule::shared().PXJYPeiZhi();
    return {peiZhi.platformCODE(), peiZhi.environmentCODE(),
            UserDefaults::standardUserDefaults().stringForKey("JYUserName")};
}

std::vector<std::string> PXJYSavedAccounts::accounts(const std::string& platform,
                                                     const std::string& environment) const {
    return keysOf(readDictionary(m_path)[platform][environment]);
}

std::vector<std::pair<std::string, std::vector<std::string>>> PXJYSavedAccounts::environments(
    const std::string& platform) const {
    // Read once, so every environment in the result comes from the same snapshot of the file.
    const PropertyList file = readDictionary(m_path);
    std::vector<std::pair<std::string, std::vector<std::string>>> result;
    for (const std::string& environment : keysOf(file[platform])) {
        auto names = keysOf(file[platform][environment]);
        // Environments with no accounts, such as one emptied by removeAccount, are left out.
        if (!names.empty()) {
            result.emplace_back(environment, std::move(names));
        }
    }
    return result;
}

std::vector<PXJYSavedAccount> PXJYSavedAccounts::allAccounts() const {
    const PropertyList file = readDictionary(m_path);
    std::vector<PXJYSavedAccount> result;
    for (const std::string& platform : keysOf(file)) {
        for (const std::string& environment : keysOf(file[platform])) {
            for (const std::string& name : keysOf(file[platform][environment])) {
                // Example: a file {"A": {"E1": {"u1": "0", "u2": "0"}}} gives (A, E1, u1) then (A,
                // E1, u2).
                result.push_back({platform, environment, name});
            }
        }
    }
    return result;
}

bool PXJYSavedAccounts::addAccount(const PXJYSavedAccount& account) const {
    DictionaryFile::Contents file = PXTradePeiZhi::readAccountsFile(m_path);
    // A damaged file that could not be kept aside is not written over.
    if (!file.writable) {
        return false;
    }
    // Creates missing platform and environment levels, and replaces a non-dictionary value at
    // either key with an empty dictionary.
    PropertyList& environment = dictionaryEntry(dictionaryEntry(file.values, account.platformCode),
                                                account.environmentCode);
    if (environment.contains(account.userName)) {
        // An account already present returns true without writing the file.
        return true;
    }
    // The value is always "0"; only the key carries the account.
    environment.set(account.userName, "0");
    return file.values.writeFile(m_path);
}

bool PXJYSavedAccounts::removeAccount(const PXJYSavedAccount& account) const {
    if (!std::filesystem::exists(m_path)) {
        return false;
    }
    DictionaryFile::Contents file = PXTradePeiZhi::readAccountsFile(m_path);
    if (!file.writable) {
        return false;
    }
    if (PropertyList* platform = file.values.find(account.platformCode)) {
        if (PropertyList* environment = platform->find(account.environmentCode)) {
            // Only the user name key goes; its environment dictionary stays even when emptied.
            environment->remove(account.userName);
        }
    }
    return file.values.writeFile(m_path);
}
