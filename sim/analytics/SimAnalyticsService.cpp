/*
 * Runs a simulated analytics service on two HTTP hosts and records each request they receive for
 * tests to inspect. Each host's SimHttpLine installs its POST routes through installRoutes. Log
 * uploads go through handleLog: it checks the envelope without the lock, may wait while uploads
 * are held, then gives a verdict and records the request in one locked step. The JSON endpoints
 * only decode their "content=" body and return the stored reply. All settings, records, accepted
 * GUIDs and the hold flags share m_mutex, and m_released wakes held uploads when release() or
 * stop() runs.
 */
#include "sim/analytics/SimAnalyticsService.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "sim/core/SimHold.h"
#include "sim/core/SimHttpLine.h"

namespace {

// Cap on the announced inflated length of a log entry (4 MiB); inflate refuses larger sizes before
// allocating anything.
constexpr size_t kMaxEntryBytes = 0x400000;
// Byte length of both the GUID and the signature once hex-decoded, so each must be 64 hex digits.
constexpr size_t kGuidBytes = 32;
constexpr const char* kLogPath = "/app_logs";
constexpr const char* kConfigPath = "/check_config_update";
constexpr const char* kUpdatePath = "/api/check_app_update";
constexpr const char* kAdPath = "/api/get_ad_url";

// Thrift binary-protocol type codes, compared with a field's type in hasField.
enum FieldType { kI32 = 8, kString = 11 };

// Decodes pairs of hex digits into bytes. Odd lengths and non-hex characters give nullopt: "4a1"
// and "zz" both fail, "4a" gives one byte.
std::optional<std::string> fromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const std::string pair = hex.substr(i, 2);
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
            !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
            return std::nullopt;
        }
        // Both characters were checked as hex digits above, so stoi cannot throw here.
        bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
    }
    return bytes;
}

// Inflates a zlib stream and yields the output, or nullopt when the stream is bad or the size is
// over kMaxEntryBytes.
std::optional<std::string> inflate(const std::string& stream, size_t expected) {
    if (expected > kMaxEntryBytes) {
        return std::nullopt;
    }
    // One byte more than expected, so a stream that inflates to more than announced still yields a
    // size of expected + 1 and fails the caller's length check.
    std::string out(expected + 1, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                  reinterpret_cast<const Bytef*>(stream.data()),
                                  static_cast<uLong>(stream.size()));
    if (result != Z_OK) {
        return std::nullopt;
    }
    // uncompress wrote the real output length into size.
    out.resize(size);
    return out;
}

// Header lookup ignoring case, by a linear scan of the map. Returns "" when the header is absent,
// and the callers' comparisons then fail.
std::string headerValue(const std::map<std::string, std::string>& headers,
                        const std::string& name) {
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return value;
        }
    }
    return "";
}

// True only when the field exists and has the given wire type.
bool hasField(const SimThriftValue& value, int16_t id, int type) {
    const SimThriftValue* field = value.field(id);
    return field != nullptr && field->type == type;
}

}  // namespace

// Each host gets its own line; the lambda passes the host index so installRoutes can give host 0
// the extra ad route.
SimAnalyticsService::SimAnalyticsService() {
    for (int host = 0; host < kHosts; ++host) {
        m_lines[static_cast<size_t>(host)] = std::make_unique<SimHttpLine>(
            [this, host](httplib::Server& server) { installRoutes(host, &server); });
    }
}

SimAnalyticsService::~SimAnalyticsService() {
    stop();
}

// The fallback host starts only if the primary did, because && short-circuits.
bool SimAnalyticsService::start(int primaryPort, int fallbackPort) {
    return m_lines[0]->start(primaryPort) && m_lines[1]->start(fallbackPort);
}

// Releases held uploads first, so handlers blocked in handleLog return before their lines are
// stopped.
void SimAnalyticsService::stop() {
    release();
    for (auto& line : m_lines) {
        line->stop();
    }
}

std::string SimAnalyticsService::baseUrl(int host) const {
    return m_lines.at(static_cast<size_t>(host))->baseUrl();
}

void SimAnalyticsService::setLogAnswer(int host, SimLogAnswer answer) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_answers.at(static_cast<size_t>(host)) = answer;
}

void SimAnalyticsService::holdUploads() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_holding.fill(true);
}

void SimAnalyticsService::holdUploads(int host) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_holding.at(static_cast<size_t>(host)) = true;
}

// Clears every host's hold and wakes all waiting handlers. Each handler rechecks its own host's
// flag.
void SimAnalyticsService::release() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_holding.fill(false);
    SimHold::release(m_released);
}

size_t SimAnalyticsService::heldUploads() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_held;
}

std::vector<SimThriftValue> SimAnalyticsService::acceptedEntries() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_accepted;
}

std::vector<std::string> SimAnalyticsService::acceptedGuids() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_acceptedGuids;
}

void SimAnalyticsService::refuse(int host) {
    m_lines.at(static_cast<size_t>(host))->refuse();
}

bool SimAnalyticsService::resume(int host) {
    return m_lines.at(static_cast<size_t>(host))->resume();
}

void SimAnalyticsService::setImprint(const std::vector<SimThrift::ImprintEntry>& entries,
                                     int32_t version, bool validChecksum) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_imprint = entries;
    m_imprintVersion = version;
    m_imprintValid = validChecksum;
}

void SimAnalyticsService::setUpdateReply(const std::string& json) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_updateReply = json;
}

void SimAnalyticsService::setConfigReply(const std::string& json) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_configReply = json;
}

void SimAnalyticsService::setAdReply(const std::string& json) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_adReply = json;
}

std::vector<SimAnalyticsRequest> SimAnalyticsService::requests() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return {m_requests.begin(), m_requests.end()};
}

// Takes the locked snapshot from requests(), then filters it without the lock.
std::vector<SimAnalyticsRequest> SimAnalyticsService::requests(const std::string& path) const {
    std::vector<SimAnalyticsRequest> matching;
    for (const SimAnalyticsRequest& request : requests()) {
        if (request.path == path) {
            matching.push_back(request);
        }
    }
    return matching;
}

// Counts are not trimmed with the kept requests, so they cover every request since the last clear.
size_t SimAnalyticsService::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto found = m_counts.find(path);
    return found == m_counts.end() ? 0 : found->second;
}

// Resets what was recorded and accepted. Hold flags, answers, replies and the held count stay as
// they are.
void SimAnalyticsService::clearRequests() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_requests.clear();
    m_counts.clear();
    m_recordedBytes = 0;
    m_acceptedGuids.clear();
    m_accepted.clear();
}

// Caller holds m_mutex. Example: after a 20 MiB upload the loop drops older requests until only
// that one is left, because at least one request is always kept.
void SimAnalyticsService::recordLocked(SimAnalyticsRequest request) {
    ++m_counts[request.path];
    m_recordedBytes += request.body.size();
    m_requests.push_back(std::move(request));
    // Drops the oldest requests while there are more than kKeptRequests, or while the kept bodies
    // exceed kKeptBodyBytes and more than one request remains.
    while (m_requests.size() > kKeptRequests ||
           (m_requests.size() > 1 && m_recordedBytes > kKeptBodyBytes)) {
        m_recordedBytes -= m_requests.front().body.size();
        m_requests.pop_front();
    }
}

// The server comes in as void* so the header need not include httplib.
void SimAnalyticsService::installRoutes(int host, void* serverPointer) {
    auto& server = *static_cast<httplib::Server*>(serverPointer);
    std::vector<std::string> paths = {kLogPath, kConfigPath, kUpdatePath};
    // Only the primary host serves the ad endpoint.
    if (host == 0) {
        paths.push_back(kAdPath);
    }
    for (const std::string& path : paths) {
        // Copies the headers and body into a request record before handing it to the path's
        // handler.
        server.Post(path, [this, host, path](const httplib::Request& in, httplib::Response& out) {
            SimAnalyticsRequest request;
            request.host = host;
            request.path = path;
            for (const auto& [name, value] : in.headers) {
                request.headers[name] = value;
            }
            request.body = in.body;
            Answer answer;
            // Log uploads are recorded inside handleLog, together with their verdict, under one
            // lock.
            if (path == kLogPath) {
                answer = handleLog(host, std::move(request));
            } else {
                // handleJson takes and releases the lock itself; the request is recorded
                // afterwards under a fresh lock.
                answer = handleJson(path, request);
                std::lock_guard<std::mutex> guard(m_mutex);
                recordLocked(std::move(request));
            }
            out.status = answer.status;
            // An Empty200 answer has no body and no content type, so nothing is set and the
            // response goes out without a body.
            if (!answer.body.empty() || !answer.contentType.empty()) {
                out.set_content(answer.body, answer.contentType.empty()
                                                 ? "application/octet-stream"
                                                 : answer.contentType.c_str());
            }
        });
    }
}

// Runs on the host's server thread and may block here until release().
SimAnalyticsService::Answer SimAnalyticsService::handleLog(int host, SimAnalyticsRequest request) {
    // Checked before taking the lock, so a slow check does not block the other handlers or the
    // test controls.
    request.problem = checkEnvelope(request.headers, request.body, request.envelope, request.entry);
    std::unique_lock<std::mutex> guard(m_mutex);
    // Answered as the host was set when the upload came: a test sets the hosts of its next step
    // once it released the uploads of this one.
    const SimLogAnswer mode = m_answers.at(static_cast<size_t>(host));
    // m_held counts the handlers currently between this line and the decrement, which
    // heldUploads() reports.
    ++m_held;
    // Waits on m_released until this host's hold flag is cleared. If the flag is already false, it
    // returns at once.
    SimHold::wait(m_released, guard,
                  [this, host] { return !m_holding.at(static_cast<size_t>(host)); });
    --m_held;
    // Recorded with its verdict in one step: a test that clears the requests once it saw an
    // envelope accepted must not find that envelope's request recorded after the clear.
    Answer answer = judgeLogLocked(mode, request);
    recordLocked(std::move(request));
    return answer;
}

SimAnalyticsService::Answer SimAnalyticsService::judgeLogLocked(
    SimLogAnswer mode, const SimAnalyticsRequest& request) {
    // Field 8 holds the GUID hex. An envelope whose GUID was accepted before counts as already
    // held.
    const bool held =
        request.envelope && std::find(m_acceptedGuids.begin(), m_acceptedGuids.end(),
                                      request.envelope->textAt(8)) != m_acceptedGuids.end();
    // An envelope the service already holds is acknowledged again, never refused.
    if (held && mode == SimLogAnswer::RespCodeZero) {
        mode = SimLogAnswer::Accept;
    }
    switch (mode) {
        case SimLogAnswer::Status500:
            return {500, "internal error", "text/plain"};
        case SimLogAnswer::Empty200:
            return {200, "", ""};
        case SimLogAnswer::RespCodeZero:
            return {200, SimThrift::response(0, "refused", {}, 0, true), ""};
        // Three bytes are cut from the end of a full reply.
        case SimLogAnswer::Truncated: {
            std::string whole = SimThrift::response(1, "ok", m_imprint, m_imprintVersion, true);
            return {200, whole.substr(0, whole.size() - 3), ""};
        }
        case SimLogAnswer::Accept:
            break;
    }
    // Only the Accept mode looks at the check result; the other modes answer the same whether or
    // not the envelope was sound.
    if (!request.problem.empty()) {
        return {400, request.problem, "text/plain"};
    }
    // A repeated GUID is acknowledged but stored only once, so acceptedEntries keeps one entry per
    // GUID.
    if (!held) {
        m_acceptedGuids.push_back(request.envelope->textAt(8));
        m_accepted.push_back(*request.entry);
    }
    // Accepted uploads get the current imprint; m_imprintValid selects a good or a bad checksum in
    // the reply.
    return {200, SimThrift::response(1, "ok", m_imprint, m_imprintVersion, m_imprintValid), ""};
}

std::string SimAnalyticsService::checkEnvelope(const std::map<std::string, std::string>& headers,
                                               const std::string& body,
                                               std::optional<SimThriftValue>& envelope,
                                               std::optional<SimThriftValue>& entry) {
    // Checks run in order and the first failure is returned as text. The envelope and entry are
    // filled only as far as the checks got.
    if (headerValue(headers, "Msg-Type") != "envelope" ||
        headerValue(headers, "Content-Type") != "envelope") {
        return "headers: Msg-Type and Content-Type must be envelope";
    }
    // The header's last 32 characters are compared further down, once field 2 is read.
    const std::string sdk = headerValue(headers, "X-Tally-Sdk");
    if (sdk.empty()) {
        return "headers: X-Tally-Sdk missing";
    }
    // The body must be exactly one struct, with no trailing bytes.
    if (!SimThrift::isExactStruct(body)) {
        return "envelope: not one binary-protocol struct";
    }
    envelope = SimThrift::readStruct(body);
    const SimThriftValue& e = *envelope;
    // String fields 1, 2, 3, 7, 8 and 9 are required; fields 4, 5 and 6 must be i32.
    for (int16_t id : {1, 2, 3, 7, 8, 9}) {
        if (!hasField(e, id, kString)) {
            return "envelope: field " + std::to_string(id) + " missing or not a string";
        }
    }
    for (int16_t id : {4, 5, 6}) {
        if (!hasField(e, id, kI32)) {
            return "envelope: field " + std::to_string(id) + " missing or not an i32";
        }
    }
    if (e.textAt(1) != "V1.0") {
        return "envelope: version is not V1.0";
    }
    // Shorter headers are refused before substr, which would otherwise throw.
    if (sdk.size() < 32 || sdk.substr(sdk.size() - 32) != SimThrift::md5Hex(e.textAt(2), true)) {
        return "headers: X-Tally-Sdk does not end with the key's digest";
    }
    const std::string signature = e.textAt(3);
    const std::string guidHex = e.textAt(8);
    // Field 9 must be the MD5 hex of field 3 followed by the decimal text of fields 4, 5 and 6 and
    // then field 8.
    const std::string expected = SimThrift::md5Hex(signature + std::to_string(e.integerAt(4)) +
                                                   std::to_string(e.integerAt(5)) +
                                                   std::to_string(e.integerAt(6)) + guidHex);
    if (e.textAt(9) != expected) {
        return "envelope: checksum mismatch";
    }
    const std::string entity = e.textAt(7);
    // Field 6 is the announced inflated length. A negative value is clamped to 0 for the
    // allocation, but the size check below still compares against it cast to size_t, so it fails.
    std::optional<std::string> inflated =
        inflate(entity, static_cast<size_t>(std::max<int64_t>(0, e.integerAt(6))));
    if (!inflated || inflated->size() != static_cast<size_t>(e.integerAt(6))) {
        return "entity: does not inflate to the announced length";
    }
    // Parsed only after the checksum, which uses the raw hex texts.
    std::optional<std::string> guid = fromHex(guidHex);
    std::optional<std::string> sign = fromHex(signature);
    if (!guid || !sign || guid->size() != kGuidBytes || sign->size() != kGuidBytes) {
        return "envelope: guid or signature is not 64 hex digits";
    }
    // Bytes of field 5 (little-endian) mask the GUID: GUID byte i is XORed with byte i % 4 of the
    // value. Example: i = 5 uses time >> 8.
    const auto time = static_cast<uint32_t>(e.integerAt(5));
    auto unmasked = [&](size_t i) {
        return static_cast<uint8_t>(static_cast<uint8_t>((*guid)[i]) ^
                                    static_cast<uint8_t>(time >> (8 * (i % 4))));
    };
    // MD5 of the compressed entity text, as 16 bytes.
    const std::optional<std::string> entityDigest = fromHex(SimThrift::md5Hex(entity));
    // GUID bytes 4, 6, …, 26, unmasked, must equal digest bytes 2 through 13.
    for (size_t k = 2; k < 14; ++k) {
        if (unmasked(2 * k) != static_cast<uint8_t>((*entityDigest)[k])) {
            return "envelope: guid does not carry the entity digest";
        }
    }
    // Unmasked GUID bytes 0, 1, 30 and 31 must equal the signature's bytes at the same positions.
    for (size_t i : {size_t{0}, size_t{1}, size_t{30}, size_t{31}}) {
        if (unmasked(i) != static_cast<uint8_t>((*sign)[i])) {
            return "envelope: guid does not carry the signature bytes";
        }
    }
    // The inflated entity must itself be exactly one struct, the log entry.
    if (!SimThrift::isExactStruct(*inflated)) {
        return "entity: not one log-entry struct";
    }
    entry = SimThrift::readStruct(*inflated);
    return "";
}

// On a malformed body it records the problem on the request and answers 400. Otherwise it stores
// the decoded content and returns the reply set for that path.
SimAnalyticsService::Answer SimAnalyticsService::handleJson(const std::string& path,
                                                            SimAnalyticsRequest& request) {
    const std::string prefix = "content=";
    // rfind at position 0 is a prefix test.
    if (request.body.rfind(prefix, 0) != 0) {
        request.problem = "body does not start with content=";
        return {400, request.problem, "text/plain"};
    }
    std::optional<std::string> content = urlDecode(request.body.substr(prefix.size()));
    if (!content) {
        request.problem = "content is not URL-encoded";
        return {400, request.problem, "text/plain"};
    }
    request.content = *content;
    std::lock_guard<std::mutex> guard(m_mutex);
    // Paths other than the update and config paths get the ad reply; only host 0 routes the ad
    // path here.
    const std::string& reply = path == kUpdatePath   ? m_updateReply
                               : path == kConfigPath ? m_configReply
                                                     : m_adReply;
    return {200, reply, "application/json"};
}

// Form decoding: '+' becomes a space and "%hh" becomes one byte. Example: "a+b%21" gives "a b!". A
// '%' without two following characters, or with non-hex ones, gives nullopt.
std::optional<std::string> SimAnalyticsService::urlDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            std::optional<std::string> byte = fromHex(text.substr(i + 1, 2));
            if (!byte) {
                return std::nullopt;
            }
            out += *byte;
            // Skips the two hex digits just consumed.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
