/*
 * Rebuilds objects and plain values from a keyed archive: a property list whose objects array
 * holds every entry and whose top dictionary points at the root by UID reference. The constructor
 * keeps the parsed archive only if both parts have the expected types. Objects come from a
 * caller's factory and then decode themselves through the decode* methods, which read fields of
 * m_current, so object() swaps m_current in and out around each nested decode. Plain values are
 * expanded from references with memoization, cycle breaking, a depth cap and one node budget
 * shared by every read on the same unarchiver.
 */
#include "platform/foundation/KeyedUnarchiver.h"

#include <limits>

#include "platform/foundation/BinaryPropertyListReader.h"
#include "platform/foundation/KeyedArchiveFormat.h"

namespace {

// Nesting beyond this reads as empty instead of exhausting the stack.
constexpr int kMaxArchiveDepth = 200;

// Sets and ordered sets are flattened to arrays too, so their members come back as a list in the
// order they are stored.
bool isArrayClass(std::string_view name) {
    return name == "NSArray" || name == "NSMutableArray" || name == "NSSet" ||
           name == "NSMutableSet" || name == "NSOrderedSet" || name == "NSMutableOrderedSet";
}

// Only these two names are expanded as key-value pairs; any other class falls through to the later
// cases in storedValue.
bool isDictionaryClass(std::string_view name) {
    return name == "NSDictionary" || name == "NSMutableDictionary";
}

}  // namespace

// Value nodes an archive may hand out (shared references copied included), as many as its
// property list may expand to; beyond it values read as empty.
KeyedUnarchiver::KeyedUnarchiver(const Bytes& data)
    : m_maxValueNodes(BinaryPropertyListReader::nodeBudget(data.size())) {
    // Both checks must pass before the archive is kept; otherwise m_archive stays
    // default-constructed and there is no objects array for entry() to index.
    std::optional<PropertyList> archive = PropertyList::parse(data);
    if (!archive || !(*archive)[KeyedArchiveFormat::kObjectsKey].isArray() ||
        !(*archive)[KeyedArchiveFormat::kTopKey].isDictionary()) {
        return;
    }
    m_archive = std::move(*archive);
}

// Decodes whatever the root refers to: one object for a single entry, or each member when the root
// is an array or set class; members the factory refuses are left out.
std::vector<std::shared_ptr<Archivable>> KeyedUnarchiver::unarchiveObjects(const Bytes& data,
                                                                           const Factory& factory) {
    KeyedUnarchiver unarchiver(data);
    return unarchiver.objects(unarchiver.root(), factory);
}

// Expands the root reference into a plain value, starting at depth 0.
PropertyList KeyedUnarchiver::unarchiveValue(const Bytes& data) {
    KeyedUnarchiver unarchiver(data);
    return unarchiver.value(unarchiver.root(), 0);
}

// m_current is set only while object() runs an Archivable's decode, so outside of one this reports
// false.
bool KeyedUnarchiver::containsValue(std::string_view key) const {
    return m_current && m_current->contains(key);
}

// Clamps rather than wraps: a stored 5000000000 reads as 2147483647, and -5000000000 reads as the
// int32 minimum.
std::int32_t KeyedUnarchiver::decodeInt(std::string_view key) const {
    std::int64_t value = decodeInt64(key);
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// asBool() tests that the value is a boolean, not that it is true, so numbers and booleans of
// either value convert (true gives 1, false gives 0). Anything else, strings included, reads as 0.
std::int64_t KeyedUnarchiver::decodeInt64(std::string_view key) const {
    const PropertyList& stored = field(key);
    return stored.isNumber() || stored.asBool() ? stored.toInteger() : 0;
}

double KeyedUnarchiver::decodeDouble(std::string_view key) const {
    const PropertyList& stored = field(key);
    return stored.isNumber() || stored.asBool() ? stored.toDouble() : 0;
}

// Same type gate as decodeInt64, so a stored string is never parsed here; it reads as false.
bool KeyedUnarchiver::decodeBool(std::string_view key) const {
    const PropertyList& stored = field(key);
    return stored.isNumber() || stored.asBool() ? stored.toBool() : false;
}

// Goes through value(), so a string stored by reference or inside a string-class wrapper is
// resolved; any non-string reads as empty.
std::string KeyedUnarchiver::decodeString(std::string_view key) const {
    return decodeValue(key).asString().value_or(std::string());
}

Bytes KeyedUnarchiver::decodeData(std::string_view key) const {
    return decodeValue(key).toData();
}

// Passes the current nesting depth, so values read inside nested objects still count toward
// kMaxArchiveDepth.
PropertyList KeyedUnarchiver::decodeValue(std::string_view key) const {
    return value(field(key), m_depth);
}

std::vector<std::shared_ptr<Archivable>> KeyedUnarchiver::decodeObjects(
    std::string_view key, const Factory& factory) const {
    return objects(field(key), factory);
}

const PropertyList& KeyedUnarchiver::root() const {
    return m_archive[KeyedArchiveFormat::kTopKey][KeyedArchiveFormat::kRootKey];
}

// Returns a reference to a static null when no object is being decoded, so callers can always bind
// the result.
const PropertyList& KeyedUnarchiver::field(std::string_view key) const {
    static const PropertyList absent;
    return m_current ? m_current->value(key) : absent;
}

const PropertyList& KeyedUnarchiver::entry(const PropertyList& reference) const {
    static const PropertyList absent;
    std::optional<std::uint64_t> index = reference.asUid();
    // Entry 0 is the nil marker.
    if (!index || *index == 0) {
        return absent;
    }
    // An index past the end of the objects array also yields null, through PropertyList::at.
    return m_archive[KeyedArchiveFormat::kObjectsKey].at(static_cast<std::size_t>(*index));
}

// Follows the entry's class reference to a second entry and reads its name there. A missing step
// anywhere gives an empty name, which callers take to mean "not an object".
std::string KeyedUnarchiver::className(const PropertyList& objectEntry) const {
    const PropertyList& classEntry = entry(objectEntry[KeyedArchiveFormat::kClass]);
    return classEntry[KeyedArchiveFormat::kClassName].asString().value_or(std::string());
}

std::shared_ptr<Archivable> KeyedUnarchiver::object(const PropertyList& reference,
                                                    const Factory& factory) const {
    const PropertyList& stored = entry(reference);
    std::string name = className(stored);
    // An empty name also covers a null reference and entry 0. The depth cap applies before any
    // factory call.
    if (name.empty() || m_depth >= kMaxArchiveDepth) {
        return nullptr;
    }
    // asUid() has a value here, because entry() returns a real entry only for a UID reference.
    std::uint64_t index = *reference.asUid();
    // A shared reference returns the same instance each time it is met, so the decoded graph keeps
    // its identity.
    if (auto known = m_decoded.find(index); known != m_decoded.end()) {
        return known->second;
    }
    // An object that refers back to itself while it is still decoding gets null at the inner
    // reference instead of recursing.
    if (m_reading.count(index)) {
        return nullptr;
    }
    std::shared_ptr<Archivable> made = factory ? factory(name) : nullptr;
    if (!made) {
        return nullptr;
    }
    // Mark, swap in this entry and one more depth level, decode, then restore in reverse order.
    // decode* calls inside made->decode then read this entry's fields, and the outer decode
    // resumes on its own entry.
    m_reading.insert(index);
    const PropertyList* outer = m_current;
    m_current = &stored;
    ++m_depth;
    made->decode(*this);
    --m_depth;
    m_current = outer;
    m_reading.erase(index);
    // Cached only after decode completes; during a cycle the index is still in m_reading, so no
    // half-built object is handed out.
    m_decoded[index] = made;
    return made;
}

std::vector<std::shared_ptr<Archivable>> KeyedUnarchiver::objects(const PropertyList& reference,
                                                                  const Factory& factory) const {
    std::vector<std::shared_ptr<Archivable>> found;
    const PropertyList& stored = entry(reference);
    // A reference that is not a collection is treated as a one-element list. Collection members
    // are decoded one by one, and any that come back null are skipped.
    if (!isArrayClass(className(stored))) {
        if (auto single = object(reference, factory)) {
            found.push_back(std::move(single));
        }
        return found;
    }
    for (const PropertyList& item : stored[KeyedArchiveFormat::kObjects].items()) {
        if (auto made = object(item, factory)) {
            found.push_back(std::move(made));
        }
    }
    return found;
}

PropertyList KeyedUnarchiver::value(const PropertyList& reference, int depth) const {
    // Once the budget is spent, every further value reads as null. This bounds how far a small
    // archive with many shared references can expand.
    if (m_valueNodes >= m_maxValueNodes) {
        return PropertyList();
    }
    std::optional<std::uint64_t> index = reference.asUid();
    if (!index) {
        // Scalars are stored in place; containers never are.
        if (reference.isArray() || reference.isDictionary()) {
            return PropertyList();
        }
        // Each scalar stored in place costs one node.
        ++m_valueNodes;
        return reference;
    }
    if (auto known = m_values.find(*index); known != m_values.end()) {
        // A memoized value is charged its full node count every time it is handed out, because
        // each copy expands again. Example: with a maximum of 100 and 90 used, a cached 15-node
        // value sets the count to 100 and returns null.
        if (known->second.nodes > m_maxValueNodes - m_valueNodes) {
            m_valueNodes = m_maxValueNodes;
            return PropertyList();
        }
        m_valueNodes += known->second.nodes;
        return known->second.value;
    }
    // A value that holds itself reads as null where it recurs.
    if (m_readingValues.count(*index)) {
        return PropertyList();
    }
    m_readingValues.insert(*index);
    // The count taken here lets the memo record the nodes charged by nested reads plus this one.
    const std::size_t before = m_valueNodes;
    PropertyList read = storedValue(entry(reference), depth);
    m_readingValues.erase(*index);
    // A read that ran out of budget partway is neither returned nor cached, so a truncated value
    // is never reused.
    if (m_valueNodes >= m_maxValueNodes) {
        return PropertyList();
    }
    // One node for this value itself. Example: an array of two scalar references charges 2 inside
    // storedValue and 1 here, so 3 is remembered.
    ++m_valueNodes;
    m_values[*index] = ReadValue{read, m_valueNodes - before};
    return read;
}

PropertyList KeyedUnarchiver::storedValue(const PropertyList& stored, int depth) const {
    // A null entry, an entry that is itself a bare UID, or a depth at the cap all give null.
    if (depth >= kMaxArchiveDepth || stored.isNull() || stored.asUid()) {
        return PropertyList();
    }
    // A plain scalar in the objects array is returned as is; a raw array is not an archived entry
    // form and reads as null.
    if (!stored.isDictionary()) {
        return stored.isArray() ? PropertyList() : stored;
    }
    std::string name = className(stored);
    if (isArrayClass(name)) {
        PropertyList array = PropertyList::array();
        for (const PropertyList& item : stored[KeyedArchiveFormat::kObjects].items()) {
            array.append(value(item, depth + 1));
        }
        return array;
    }
    if (isDictionaryClass(name)) {
        const PropertyList& keys = stored[KeyedArchiveFormat::kKeys];
        const PropertyList& objects = stored[KeyedArchiveFormat::kObjects];
        PropertyList::Dictionary entries;
        // Pairs stop at the shorter of the two lists. A key that does not resolve to a string
        // drops its pair, and fromEntries keeps the last value of a repeated key.
        for (std::size_t i = 0; i < keys.size() && i < objects.size(); ++i) {
            std::optional<std::string> key = value(keys.at(i), depth + 1).asString();
            if (key) {
                entries.emplace_back(std::move(*key), value(objects.at(i), depth + 1));
            }
        }
        return PropertyList::fromEntries(std::move(entries));
    }
    if (name == KeyedArchiveFormat::kDateClass) {
        const PropertyList& time = stored[KeyedArchiveFormat::kTime];
        // The stored time is shifted by kReferenceDateSince1970 onto the seconds-since-1970 scale
        // that PropertyList::date holds; a non-numeric time reads as null.
        return time.isNumber() ? PropertyList::date(time.toDouble() +
                                                    KeyedArchiveFormat::kReferenceDateSince1970)
                               : PropertyList();
    }
    // String and data wrappers unwrap one level into their stored field, which may itself be a
    // reference that value() resolves.
    if (name == "NSString" || name == "NSMutableString") {
        return value(stored[KeyedArchiveFormat::kString], depth + 1);
    }
    if (name == "NSData" || name == "NSMutableData") {
        return value(stored[KeyedArchiveFormat::kData], depth + 1);
    }
    // Any other class, including ones a factory could build, has no plain-value form here.
    return PropertyList();
}
