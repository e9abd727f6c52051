/*
 * Builds the upload payload, a TLTUALogEntry, from the cached records and the values kept in user
 * defaults, and decides how many records fit in one upload. The constructor fills device, app and
 * misc info, a first-activation message while none has been flagged, and identity tracking. Each
 * toData or entityData call then rebuilds client stats, sessions, instant messages and the imprint
 * under the recursive mutex, setting sendingFlag on every record it looks at. When the entry is
 * too large, the record limit is halved and the entry is rebuilt. isResponseOK merges a valid
 * server imprint into the stored one, and setActivateMsgFlag and saveIdTracking persist their
 * parts and strip them from the entry.
 */
#include "analytics/TallyStatThrift.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "analytics/TLANUtil.h"
#include "analytics/TLTResponse.h"
#include "analytics/TallyLog.h"
#include "analytics/TallyStatApp.h"
#include "analytics/TallyStatEnvelope.h"
#include "analytics/TallyStatInternal.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// User-defaults keys for the serialised identity tracking, the merged imprint, and the time of the
// first activation message once it has been flagged.
constexpr const char* kIdTrackingKey = "tlIDTracking";
constexpr const char* kImprintKey = "tlImprint";
constexpr const char* kActivateKey = "tlActivateMsg";

// An identity domain: its wire name and a function that reads the current identifier. An empty
// result means the domain is skipped for this entry.
struct Domain {
    const char* name;
    std::function<std::string()> identifier;
};

// Built once on first use. Its order is the order in which writeIdTracking and buildIdTracking
// walk the domains, so it is also the order of the journals they append.
const std::vector<Domain>& domains() {
    static const std::vector<Domain> all = {
        {"mc", [] { return TLANUtil::deviceMacAddressString(); }},
        {"idfa", [] { return TLANUtil::idfa(); }},
        {"idfv",
         [] {
             std::string idfv = TLANUtil::idfv();
             // An idfv equal to TLANUtil::kIdfvZero is treated as absent, so that domain is
             // skipped rather than tracked.
             return idfv == TLANUtil::kIdfvZero ? std::string() : idfv;
         }},
        {"oid", [] { return TLANUtil::sharedUDIDString(); }}};
    return all;
}

// The per-domain change counter key: the domain "idfa" gives "umidfaVersionNum".
std::string counterKey(const std::string& domain) {
    return Text::format("um%@VersionNum", domain);
}

// Whole seconds, truncated, used for identity timestamps. Record timestamps go out in milliseconds
// instead.
int64_t nowSeconds() {
    return static_cast<int64_t>(Timer::now());
}

// Truncates to whole milliseconds: 1.2345 seconds gives 1234.
int64_t milliseconds(double seconds) {
    return static_cast<int64_t>(seconds * 1000.0);
}

// Returns nullopt both when the key is absent and when its bytes fail to parse, so callers treat a
// corrupt stored record as missing.
template <class R>
std::optional<R> storedRecord(const char* key) {
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (!defaults.contains(key)) {
        return std::nullopt;
    }
    R record;
    if (!record.readBytes(defaults.dataForKey(key))) {
        return std::nullopt;
    }
    return record;
}

template <class R>
void storeRecord(const R& record, const char* key) {
    // When serialisation fails, the stored value is left as it was. Otherwise it is written and
    // synchronised at once.
    std::optional<std::vector<uint8_t>> bytes = record.toBytes();
    if (!bytes) {
        return;
    }
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setData(*bytes, key);
    defaults.synchronize();
}

TLTIdJournal journal(const std::string& domain, const std::optional<std::string>& oldId,
                     const std::string& newId, int64_t ts) {
    TLTIdJournal entry;
    entry.setDomain(domain);
    // On a first sighting there is no old id, so the field stays unset rather than empty.
    if (oldId) {
        entry.setOld_id(oldId);
    }
    entry.setNew_id(newId);
    entry.setTs(ts);
    return entry;
}

TLTIdSnapshot snapshot(const std::string& identity, int32_t version, int64_t ts) {
    TLTIdSnapshot entry;
    entry.setIdentity(identity);
    entry.setVersion(version);
    entry.setTs(ts);
    return entry;
}

// The last message of the session, or a new one at the end of the list.
TLTInstantMsg& messageFor(std::vector<TLTInstantMsg>& messages, const std::string& sessionId) {
    // Searching from the back finds the newest message with this id, so an event joins that
    // session's latest message. This includes an errors-only message pushed earlier.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->id() == sessionId) {
            return *it;
        }
    }
    TLTInstantMsg message;
    message.setId(sessionId);
    // The returned reference points into the vector, so the next push_back invalidates it. Callers
    // use it at once.
    messages.push_back(message);
    return messages.back();
}

void appendEvent(TLTInstantMsg& message, const TLTEvent& event) {
    // The events come out as an optional copy, so the list is copied, extended and set back.
    std::vector<TLTEvent> list = message.events().value_or(std::vector<TLTEvent>{});
    list.push_back(event);
    message.setEvents(list);
}

// A plain event carries its label as one string property keyed by the event id: event "buy" with
// label "red" gives {buy: "red"}.
TLTEvent wireEvent(const TLANEvent& record) {
    TLTEvent event;
    event.setName(record.event_id);
    TLTPropertyValue label;
    label.setString_value(record.label);
    event.setProperties(TLTMap<TLTPropertyValue>{{record.event_id, label}});
    event.setDuration(record.du);
    event.setAcc(record.acc);
    event.setTs(milliseconds(record.ts));
    return event;
}

TLTEvent wireEvent(const TLANEkv& record) {
    TLTEvent event;
    event.setName(record.id);
    TLTMap<TLTPropertyValue> properties;
    // String values stay strings and numbers become integers through toInteger. A value of any
    // other kind still adds its key, with a property that has neither field set.
    for (const auto& [key, value] : record.values.entries()) {
        TLTPropertyValue property;
        if (value.isString()) {
            property.setString_value(*value.asString());
        } else if (value.isNumber()) {
            property.setLong_value(value.toInteger());
        }
        properties.set(key, property);
    }
    event.setProperties(properties);
    event.setDuration(record.du);
    event.setTs(milliseconds(record.ts));
    return event;
}

}  // namespace

// Each builder fills only its own part of m_entry. Stats, sessions, messages and the imprint are
// added for each upload by entryBytes.
TallyStatThrift::TallyStatThrift() {
    buildLogEntry();
    buildActivateMsg();
    buildIdTracking();
}

TallyStatThrift*& TallyStatThrift::instanceSlot() {
    // Never destroyed at exit: uploads may still be running on other threads.
    static TallyStatThrift* instance = nullptr;
    return instance;
}

std::mutex& TallyStatThrift::instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Deleting under the same mutex makes the next sharedInstance build a fresh entry from the current
// settings and stored values.
void TallyStatThrift::resetToUnstarted() {
    std::lock_guard<std::mutex> guard(instanceMutex());
    delete std::exchange(instanceSlot(), nullptr);
}

TallyStatThrift& TallyStatThrift::sharedInstance() {
    std::lock_guard<std::mutex> guard(instanceMutex());
    TallyStatThrift*& instance = instanceSlot();
    if (instance == nullptr) {
        // The entry reads the settings and identity of the started library.
        instance = new TallyStatThrift();
    }
    return *instance;
}

void TallyStatThrift::buildLogEntry() {
    TLTDeviceInfo device;
    device.setDevice_id(TLANUtil::sharedUDIDString());
    device.setMac_address(TLANUtil::deviceMacAddressString());
    device.setModel(TLANUtil::deviceModelString());
    device.setOs(TLANUtil::osString());
    device.setOs_version(TLANUtil::osVersionString());
    // TLTResolution is given the height first, then the width.
    device.setResolution(TLTResolution(TLANUtil::resolutionHeight(), TLANUtil::resolutionWidth()));

    TallyStatApp& settings = TallyStatApp::sharedInstance();
    TLTAppInfo app;
    app.setKey(settings.appid());
    app.setVersion(TLANUtil::appVersionString());
    app.setPackage_name(TLANUtil::appPackageNameString());
    app.setSdk_type(1);
    app.setSdk_version(TLANUtil::sdkVersionString());
    app.setChannel(settings.channel());

    TLTMiscInfo misc;
    misc.setTime_zone(TLANUtil::timezone());
    misc.setLanguage(TLANUtil::languageString());
    misc.setCountry(TLANUtil::countryString());
    misc.setCarrier(TLANUtil::carrierString());
    misc.setDisplay_name(TLANUtil::appDisplayNameString());
    const std::string access = TLANUtil::accessString();
    // "WiFi" maps to 2, "CellNetwork" to 1, and anything else, including an empty string, to 0.
    misc.setAccess_type(access == "WiFi" ? 2 : access == "CellNetwork" ? 1 : 0);

    m_entry.setApp_info(app);
    m_entry.setDevice_info(device);
    m_entry.setMisc_info(misc);
}

void TallyStatThrift::buildActivateMsg() {
    // Once the activation time is stored, no later process builds this message again.
    if (UserDefaults::standardUserDefaults().contains(kActivateKey)) {
        return;
    }
    TLTActivateMsg message;
    message.setTs(milliseconds(Timer::now()));
    m_entry.setActivate_msg(message);
}

void TallyStatThrift::setActivateMsgFlag() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // Only an entry that still carries the message records it, and a stored time is never
    // overwritten. The message is then removed, so later entries from this instance omit it.
    if (!m_entry.activate_msg()) {
        return;
    }
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (!defaults.contains(kActivateKey)) {
        defaults.setInteger(m_entry.activate_msg()->ts(), kActivateKey);
        defaults.synchronize();
    }
    m_entry.unsetActivate_msg();
}

// First-run tracking: each domain with an identifier gets a version 1 snapshot and a journal with
// no old id, all sharing one timestamp. The result, journals included, is stored at once.
TLTIdTracking TallyStatThrift::writeIdTracking() {
    TLTIdTracking tracking;
    TLTMap<TLTIdSnapshot> snapshots;
    std::vector<TLTIdJournal> journals;
    const int64_t now = nowSeconds();
    for (const Domain& domain : domains()) {
        const std::string identifier = domain.identifier();
        if (identifier.empty()) {
            continue;
        }
        snapshots.set(domain.name, snapshot(identifier, 1, now));
        journals.push_back(journal(domain.name, std::nullopt, identifier, now));
    }
    tracking.setSnapshots(snapshots);
    tracking.setJournals(journals);
    tracking.setChecksum("checksum");
    storeRecord(tracking, kIdTrackingKey);
    return tracking;
}

void TallyStatThrift::buildIdTracking() {
    std::optional<TLTIdTracking> stored = storedRecord<TLTIdTracking>(kIdTrackingKey);
    if (!stored) {
        m_entry.setId_tracking(writeIdTracking());
        return;
    }
    TLTIdTracking tracking = *stored;
    std::vector<TLTIdJournal> journals;
    TLTMap<TLTIdSnapshot> snapshots = tracking.snapshots().value_or(TLTMap<TLTIdSnapshot>{});
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    for (const Domain& domain : domains()) {
        // A missing counter reads as 0 and is taken as 1, the first identity. Once a domain's
        // count exceeds kMaxIdentityChanges, it is neither snapshotted nor journaled again.
        int64_t changes = defaults.integerForKey(counterKey(domain.name));
        if (changes == 0) {
            changes = 1;
        }
        if (changes > kMaxIdentityChanges) {
            continue;
        }
        const std::string current = domain.identifier();
        if (current.empty()) {
            continue;
        }
        const int64_t now = nowSeconds();
        // find returns a pointer into snapshots, so the updates below change the map in place
        // before it is set back on the tracking.
        TLTIdSnapshot* known = snapshots.find(domain.name);
        if (known == nullptr) {
            // A domain first seen after the first run starts with its change count as the version.
            snapshots.set(domain.name, snapshot(current, static_cast<int32_t>(changes), now));
            journals.push_back(journal(domain.name, std::nullopt, current, now));
            continue;
        }
        // An unchanged identity adds no journal and leaves the counter alone.
        if (known->identity() == current) {
            continue;
        }
        journals.push_back(journal(domain.name, known->identity(), current, now));
        known->setIdentity(current);
        known->setVersion(known->version() + 1);
        known->setTs(now);
        // With no counter stored and a changed idfa, the count is taken as 1 and 2 is stored,
        // while the snapshot version goes up by one.
        defaults.setInteger(changes + 1, counterKey(domain.name));
    }
    // One synchronise covers every counter written in the loop.
    defaults.synchronize();
    tracking.setSnapshots(snapshots);
    tracking.setJournals(journals);
    tracking.setChecksum("checksum");
    m_entry.setId_tracking(tracking);
}

// Keeps the snapshots but empties the journals, both in the entry and in user defaults, so later
// entries from this instance do not repeat changes already journaled. Nothing is saved while there
// are no snapshots.
void TallyStatThrift::saveIdTracking() {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!m_entry.id_tracking() || !m_entry.id_tracking()->snapshots() ||
        m_entry.id_tracking()->snapshots()->empty()) {
        return;
    }
    TLTIdTracking tracking = *m_entry.id_tracking();
    tracking.setJournals(std::vector<TLTIdJournal>{});
    m_entry.setId_tracking(tracking);
    storeRecord(tracking, kIdTrackingKey);
}

// Property names are sorted case-insensitively. Each name then contributes its name, value, ts and
// guid, followed by the version, and the md5 is lowercased. For example, names "B" and "a" are
// hashed in the order a, B.
std::string TallyStatThrift::generateImprintChecksum(const TLTImprint& imprint) {
    std::vector<std::string> names;
    if (imprint.property()) {
        for (const auto& entry : *imprint.property()) {
            names.push_back(entry.first);
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Text::compareCaseInsensitive(a, b) < 0;
    });
    std::string text;
    for (const std::string& name : names) {
        // This find cannot miss, because every name came from the same map.
        const TLTImprintValue& value = *imprint.property()->find(name);
        text += Text::format("%@%@%qi%@", name, value.value(), value.ts(), value.guid());
    }
    text += Text::format("%d", imprint.version());
    std::string digest = TLANUtil::md5(text);
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return digest;
}

// An imprint with no properties never validates, whatever its checksum says.
bool TallyStatThrift::validateImprintChecksum(const std::optional<TLTImprint>& imprint) {
    if (!imprint || !imprint->property()) {
        return false;
    }
    return imprint->checksum() == generateImprintChecksum(*imprint);
}

void TallyStatThrift::buildImprint() {
    std::optional<TLTImprint> stored = storedRecord<TLTImprint>(kImprintKey);
    // Only a stored imprint whose checksum still matches is put in the entry. Otherwise the entry
    // keeps the imprint it already had.
    if (stored && validateImprintChecksum(stored)) {
        m_entry.setImprint(stored);
    }
}

// Incoming properties replace stored ones of the same name, and other stored ones remain. The
// version is taken from the incoming imprint and the checksum is recomputed over the merged set,
// so the stored record validates on its own.
void TallyStatThrift::updateImprint(const TLTImprint& imprint) {
    TLTImprint merged = storedRecord<TLTImprint>(kImprintKey).value_or(TLTImprint{});
    TLTMap<TLTImprintValue> properties = merged.property().value_or(TLTMap<TLTImprintValue>{});
    if (imprint.property()) {
        for (const auto& [name, value] : *imprint.property()) {
            properties.set(name, value);
        }
    }
    merged.setProperty(properties);
    merged.setVersion(imprint.version());
    merged.setChecksum(generateImprintChecksum(merged));
    storeRecord(merged, kImprintKey);
}

bool TallyStatThrift::isResponseOK(const Bytes& response) {
    TLTResponse answer;
    // A response cut short counts as a failure even when its code was read.
    if (!answer.readBytes(response) || answer.resp_code() != 1) {
        return false;
    }
    // A valid imprint in an accepted response is merged. An invalid one is ignored without failing
    // the response.
    if (answer.imprint() && validateImprintChecksum(answer.imprint())) {
        updateImprint(*answer.imprint());
    }
    return true;
}

// Each counter is set only when its key exists, so absent ones stay unset rather than zero. Values
// are narrowed to 32 bits.
void TallyStatThrift::buildClientStats() {
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    TLTClientStats stats;
    if (defaults.contains("tlSuccessfulRequests")) {
        stats.setSuccessful_requests(
            static_cast<int32_t>(defaults.integerForKey("tlSuccessfulRequests")));
    }
    if (defaults.contains("tlFailedRequests")) {
        stats.setFailed_requests(static_cast<int32_t>(defaults.integerForKey("tlFailedRequests")));
    }
    if (defaults.contains("tlLastRequestSpentMS")) {
        stats.setLast_request_spent_ms(
            static_cast<int32_t>(defaults.integerForKey("tlLastRequestSpentMS")));
    }
    m_entry.setClient_stats(stats);
}

// Marks the terminate as carried and derives start = end − duration. For example, ts 1000.5 and
// duration 30 give start 970500 and end 1000500 ms.
TLTSession TallyStatThrift::buildSessionFrom(TLANTerminate& terminate) {
    terminate.sendingFlag = true;
    TLTSession session;
    session.setId(terminate.session_id);
    session.setEnd_time(milliseconds(terminate.ts));
    session.setStart_time(milliseconds(terminate.ts - terminate.duration));
    session.setDuration(milliseconds(terminate.duration));
    if (!terminate.pageViews.empty()) {
        std::vector<TLTPage> pages;
        for (const auto& [name, seconds] : terminate.pageViews) {
            TLTPage page;
            page.setPage_name(name);
            // Widened before multiplying, so a long view cannot overflow 32 bits.
            page.setDuration(static_cast<int64_t>(seconds) * 1000);
            pages.push_back(page);
        }
        session.setPages(pages);
    }
    if (terminate.hasGPSInfo()) {
        TLTLocation location;
        location.setLat(terminate.latitude);
        location.setLng(terminate.longitude);
        location.setTs(terminate.gps_time);  // the record keeps it in milliseconds
        session.setLocations(std::vector<TLTLocation>{location});
    }
    return session;
}

void TallyStatThrift::buildSessions() {
    TallyStatInternal& cache = TallyStatInternal::sharedInstance();
    std::vector<TLTSession> sessions;
    // take is checked on every terminate, so records past the limit get their mark cleared rather
    // than left from an earlier build.
    for (const auto& terminate : cache.terminates.snapshot()) {
        if (!take(*terminate)) {
            continue;
        }
        sessions.push_back(buildSessionFrom(*terminate));
        // Launch records are never sent: a session stands for them.
        cache.launches.clear();
    }
    m_entry.setSessions(sessions);
}

// Events and key-value events join their session's latest message, and each error gets a message
// of its own. One record limit is shared, used first by terminates, then events, errors and ekv,
// so when it is reached the later kinds wait for the next upload.
void TallyStatThrift::buildInstantMessages() {
    TallyStatInternal& cache = TallyStatInternal::sharedInstance();
    std::vector<TLTInstantMsg> messages;
    for (const auto& record : cache.events.snapshot()) {
        if (!take(*record)) {
            continue;
        }
        appendEvent(messageFor(messages, record->session_id), wireEvent(*record));
    }
    for (const auto& record : cache.errors.snapshot()) {
        if (!take(*record)) {
            continue;
        }
        TLTError error;
        error.setTs(milliseconds(record->ts));
        error.setContext(record->context);
        TLTInstantMsg message;
        message.setId(record->session_id);
        message.setErrors(std::vector<TLTError>{error});
        messages.push_back(message);
    }
    for (const auto& record : cache.ekv.snapshot()) {
        if (!take(*record)) {
            continue;
        }
        appendEvent(messageFor(messages, record->session_id), wireEvent(*record));
    }
    m_entry.setInstant_msgs(messages);
}

void TallyStatThrift::buildSessionsAndInstantMessages() {
    buildSessions();
    buildInstantMessages();
}

// Every record seen is marked: true while fewer than m_recordLimit have been taken, false after. A
// rebuild with a lower limit therefore unmarks the records it drops. With limit 2, the first two
// records get true and the third false.
bool TallyStatThrift::take(TLANBaseEvent& record) {
    record.sendingFlag = m_taken < m_recordLimit;
    m_taken += record.sendingFlag ? 1 : 0;
    return record.sendingFlag;
}

// Removes the records still marked as carried, which at this point is the single oversized one.
void TallyStatThrift::dropOversizedRecords() {
    tallyLog("a record too large to upload on its own is dropped");
    TallyStatInternal::sharedInstance().removeMarkedRecords();
}

// Resetting the count makes every call rebuild the whole entry from the cache and remark each
// record under the new limit.
std::optional<Bytes> TallyStatThrift::entryBytes(size_t limit) {
    m_recordLimit = limit;
    m_taken = 0;
    buildClientStats();
    buildSessionsAndInstantMessages();
    buildImprint();
    return m_entry.toBytes();
}

// With 10 records that are too large, the limit goes 5, then 2, then 1. A lone record that is
// still too large is dropped, and the loop starts over without a limit while work remains.
std::optional<Bytes> TallyStatThrift::fittingEntry(bool compressed) {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    size_t limit = std::numeric_limits<size_t>::max();
    while (true) {
        std::optional<Bytes> bytes = entryBytes(limit);
        // Compression runs only when requested. A failed serialisation or compression returns
        // nullopt.
        std::optional<Bytes> out = bytes && compressed ? TLANUtil::deflatedData(*bytes) : bytes;
        if (!out) {
            return std::nullopt;
        }
        // The uncompressed size is always checked against kMaxEntryBytes, and when compressing,
        // the compressed size against kMaxEntityBytes. The envelope is given the uncompressed
        // length.
        if (bytes->size() < kMaxEntryBytes && (!compressed || out->size() < kMaxEntityBytes)) {
            TallyStatEnvelope::sharedInstance().setLength(static_cast<int32_t>(bytes->size()));
            return out;
        }
        // Too large: send the first half of the records now and keep the rest for the next
        // upload (their marks are cleared).
        if (m_taken > 1) {
            limit = m_taken / 2;
            continue;
        }
        TallyStatInternal::updateSerialNum(1);
        // Nothing was taken, yet the entry is too large: its fixed parts alone exceed the limit,
        // so no upload is built.
        if (m_taken == 0) {
            return std::nullopt;
        }
        // A single record too large on its own can never be sent: only it goes.
        dropOversizedRecords();
        // After the oversized record is removed, the entry is rebuilt without a limit only if work
        // remains.
        if (!TallyStatInternal::sharedInstance().hasJob()) {
            return std::nullopt;
        }
        limit = std::numeric_limits<size_t>::max();
    }
}

std::optional<Bytes> TallyStatThrift::toData() {
    return fittingEntry(false);
}

std::optional<Bytes> TallyStatThrift::entityData() {
    return fittingEntry(true);
}

// Returns nullopt when the bytes do not parse as a whole entry.
std::optional<TLTUALogEntry> TallyStatThrift::fromData(const Bytes& bytes) const {
    TLTUALogEntry entry;
    if (!entry.readBytes(bytes)) {
        return std::nullopt;
    }
    return entry;
}

// Returns a copy taken under the lock, so callers never read m_entry while an upload rebuilds it.
TLTUALogEntry TallyStatThrift::logEntry() const {
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_entry;
}

std::string TallyStatThrift::description() const {
    return Text::format("<%@: _UALogEntry=%@>", "TallyStatThrift", logEntry().description());
}
