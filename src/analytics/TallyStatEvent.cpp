/*
 * Records counted, timed and key-value events into the record cache. Each public call validates
 * the id, builds a TLANEvent or TLANEkv and hands it to eventJob or storeKeyValue, which pass it
 * to keep() and, in the foreground, prepare an Event job. Timed events take two calls: a begin
 * pushes an open record under id plus label or primary key, and the matching end pops it, sets its
 * duration and stores it unless it reaches kMaxDurationMs. Ended keyed events and game events skip
 * keep() and go straight onto the ekv list.
 */
#include "analytics/TallyStatEvent.h"

#include "analytics/TLANJournal.h"
#include "analytics/TLANRecords.h"
#include "analytics/TLANUtils.h"
#include "analytics/TallyStatInternal.h"
#include "analytics/TallyStatJob.h"
#include "analytics/TallyStatSession.h"
#include "platform/foundation/Text.h"

namespace {

constexpr const char* kCounterKey = "__ct__";

// Open records are found by plain concatenation: id "buy" with label "x" gives "buyx".
std::string beginKey(const std::string& eventId, const std::string& second) {
    return eventId + second;
}

// A record goes to its list in the foreground, and is parked for the next launch in the
// background or before the first launch began. Both in one journal step: a launch could otherwise
// upload it from its list and let it go before it was parked, and the next launch would list it
// again and send it twice.
template <class T>
void keep(TLANRecordList<T>& list, const std::shared_ptr<T>& made, bool listed, bool parked) {
    TLANRecordList<TLANBaseEvent>& parking = TallyStatInternal::sharedInstance().tmpContainer;
    // Foreground before the first launch began: listed and parked in one journal step.
    if (listed && parked) {
        TLANJournal::append(*made, [&] {
            list.append({made});
            parking.append({made});
        });
    } else if (listed) {
        // Foreground after launch: listed only.
        list.add(made);
    } else {
        // Background: parked only.
        parking.add(made);
    }
}

}  // namespace

bool TallyStatEvent::validEventID(const std::string& eventId) {
    // Empty or whitespace-only ids fail, and the limit counts bytes, so a character that takes
    // three bytes in a multibyte encoding uses three.
    if (!Text::trimmed(eventId).empty() && static_cast<int>(eventId.size()) <= kMaxEventIdBytes) {
        return true;
    }
    TLANUtils::systemLog(Text::format("(Warning) Tally event_id (%@) max bytes length > %d",
                                      eventId, kMaxEventIdBytes));
    return false;
}

// Plain counts use acc 1 and du 0; the acc overloads set the count, and the duration overloads set
// the time in milliseconds.
void TallyStatEvent::event(const std::string& eventId) {
    eventJob(eventId, "", 1, 0);
}

void TallyStatEvent::event(const std::string& eventId, const std::string& label) {
    eventJob(eventId, label, 1, 0);
}

void TallyStatEvent::eventAcc(const std::string& eventId, int32_t acc) {
    eventJob(eventId, "", acc, 0);
}

void TallyStatEvent::event(const std::string& eventId, const std::string& label, int32_t acc) {
    eventJob(eventId, label, acc, 0);
}

void TallyStatEvent::eventDurations(const std::string& eventId, int32_t milliseconds) {
    eventJob(eventId, "", 1, milliseconds);
}

void TallyStatEvent::eventLabelDurations(const std::string& eventId, const std::string& label,
                                         int32_t milliseconds) {
    eventJob(eventId, label, 1, milliseconds);
}

void TallyStatEvent::eventJob(const std::string& eventId, const std::string& label, int32_t acc,
                              int32_t du) {
    if (!validEventID(eventId)) {
        return;
    }
    auto record = std::make_shared<TLANEvent>();
    record->event_id = eventId;
    record->label = label;
    record->acc = acc;
    record->du = du;
    // A duration at or over kMaxDurationMs drops the record without a log.
    if (du < kMaxDurationMs) {
        eventJob(record);
    }
}

void TallyStatEvent::eventJob(std::shared_ptr<TLANEvent> record) {
    TallyStatSession& session = TallyStatSession::sharedInstance();
    TallyStatInternal& cache = TallyStatInternal::sharedInstance();
    const bool background = session.appInBackGround();
    // Trace: in the background listed is false and parked true; in the foreground before
    // launchHasBegan both are true; afterwards only listed.
    keep(cache.events, record, !background, background || !session.launchHasBegan());
    if (!background) {
        TallyStatJob::preparePerformJob(TallyStatJob::Event);
    }
}

void TallyStatEvent::beginEvent(const std::string& eventId, const std::string& label) {
    if (!validEventID(eventId)) {
        return;
    }
    auto record = std::make_shared<TLANEvent>();
    record->event_id = eventId;
    record->label = label;
    record->acc = 0;
    // Pushed to the front and popped from the front, so nested begins on the same key end newest
    // first.
    TallyStatInternal::sharedInstance().pushEventBegin(beginKey(eventId, label), record);
}

void TallyStatEvent::endEvent(const std::string& eventId, const std::string& label) {
    // Only an empty id is turned away; an end without a matching begin finds nothing and returns.
    if (eventId.empty()) {
        return;
    }
    std::shared_ptr<TLANEvent> record =
        TallyStatInternal::sharedInstance().popEventBegin(beginKey(eventId, label));
    if (!record) {
        return;
    }
    // The begin is consumed even when the duration then reaches the cap and the record is dropped.
    record->updateDu();
    if (record->du < kMaxDurationMs) {
        eventJob(record);
    }
}

void TallyStatEvent::beginEvent(const std::string& eventId, const std::string& primaryKey,
                                const PropertyList& attributes) {
    // A keyed begin needs a primary key and at least one attribute; its attributes are not trimmed
    // to the cap.
    if (!validEventID(eventId) || primaryKey.empty() || attributes.size() == 0) {
        return;
    }
    auto record = std::make_shared<TLANEkv>(eventId, primaryKey, attributes);
    TallyStatInternal::sharedInstance().pushEkvBegin(beginKey(eventId, primaryKey), record);
}

void TallyStatEvent::endEventPrimarykey(const std::string& eventId, const std::string& primaryKey) {
    if (eventId.empty() || primaryKey.empty()) {
        return;
    }
    TallyStatInternal& cache = TallyStatInternal::sharedInstance();
    std::shared_ptr<TLANEkv> record = cache.popEkvBegin(beginKey(eventId, primaryKey));
    if (!record) {
        return;
    }
    record->updateDu();
    if (record->du < kMaxDurationMs) {
        // Listed directly, in background or foreground, with no parking.
        cache.ekv.add(record);
    }
    // The job is prepared even when the record was dropped for its duration.
    ekvPerformJob();
}

void TallyStatEvent::eventAttributes(const std::string& eventId, const PropertyList& attributes) {
    eventAttributesDurations(eventId, attributes, 0);
}

PropertyList TallyStatEvent::limitedAttributes(const PropertyList& attributes) {
    const bool hasCounter = attributes.contains(kCounterKey);
    // Returned unchanged when within the cap, with the counter key not counted: when the counter
    // is present, up to kMaxEntries + 1 entries pass as they are.
    if (attributes.size() <= static_cast<size_t>(TLANEkv::kMaxEntries + (hasCounter ? 1 : 0))) {
        return attributes;
    }
    PropertyList limited = PropertyList::dictionary();
    if (hasCounter) {
        limited.set(kCounterKey, attributes[kCounterKey]);
    }
    // Otherwise the counter is kept, followed by the first kMaxEntries other keys in entries()
    // order.
    int taken = 0;
    for (const auto& [key, value] : attributes.entries()) {
        if (taken == TLANEkv::kMaxEntries) {
            break;
        }
        if (key != kCounterKey) {
            limited.set(key, value);
            ++taken;
        }
    }
    return limited;
}

void TallyStatEvent::eventAttributesDurations(const std::string& eventId,
                                              const PropertyList& attributes,
                                              int32_t milliseconds) {
    if (!validEventID(eventId) || !attributes.isDictionary() || attributes.size() == 0) {
        return;
    }
    auto record = std::make_shared<TLANEkv>(eventId, "", limitedAttributes(attributes));
    if (milliseconds >= 1) {
        record->du = milliseconds;
    }
    storeKeyValue(record);
}

void TallyStatEvent::storeKeyValue(std::shared_ptr<TLANEkv> record) {
    TallyStatSession& session = TallyStatSession::sharedInstance();
    TallyStatInternal& cache = TallyStatInternal::sharedInstance();
    const bool background = session.appInBackGround();
    keep(cache.ekv, record, !background, background || !session.launchHasBegan());
    if (!background) {
        ekvPerformJob();
    }
}

void TallyStatEvent::gameEvent(const std::string& eventId, const PropertyList& attributes,
                               int32_t milliseconds) {
    if (!validEventID(eventId) || !attributes.isDictionary() || attributes.size() == 0) {
        return;
    }
    PropertyList used = attributes;
    // Game events are trimmed once they have 11 or more attributes, to the first kMaxEntries in
    // entries() order, with no separate place for the counter key.
    if (attributes.size() >= 11) {
        used = PropertyList::dictionary();
        for (const auto& [key, value] : attributes.entries()) {
            if (used.size() == static_cast<size_t>(TLANEkv::kMaxEntries)) {
                break;
            }
            used.set(key, value);
        }
    }
    auto record = std::make_shared<TLANEkv>(eventId, "", used);
    // Marks the record for the gkv group, which the upload builds apart from ekv.
    record->type = "gkv";
    if (milliseconds >= 1) {
        record->du = milliseconds;
    }
    TallyStatInternal::sharedInstance().ekv.add(record);
    ekvPerformJob();
}

void TallyStatEvent::ekvPerformJob() {
    TallyStatJob::preparePerformJob(TallyStatJob::Event);
}
