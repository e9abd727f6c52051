/*
 * Uploads one envelope: postData tries each log URL in turn. postDataToServer builds the POST,
 * sends it blocking, and sorts the reply into no answer, a non-200 status or a Thrift answer. On
 * an accepted answer the record cache marks the job done and drops the sent records; a refusal
 * sets m_refused, and any transport error that may have delivered the bytes sets m_mayBeHeld.
 * After the last try, postData drops the kept envelope only when it was refused and never possibly
 * held, then clears the request JSON, ends the job under the job lock and rewrites the cache file.
 */
#include "analytics/TLANWorker.h"

#include "analytics/TLANUtil.h"
#include "analytics/TLANWorkGate.h"
#include "analytics/TallyLog.h"
#include "analytics/TallyStatApp.h"
#include "analytics/TallyStatHosts.h"
#include "analytics/TallyStatInternal.h"
#include "analytics/TallyStatJob.h"
#include "analytics/TallyStatThrift.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"

namespace {

constexpr int kHttpOk = 200;

// Seconds from Timer::now as whole milliseconds, truncated: 12.3456 s gives 12345.
int64_t nowMs() {
    return static_cast<int64_t>(Timer::now() * 1000.0);
}

}  // namespace

// The app id goes out only as its MD5 digest; name and version are URL-encoded so that a space or
// slash in them cannot split the space- and slash-separated fields.
std::string TLANWorker::sdkHeader() {
    return Text::format(
        "%@/%@ %@/%@ %@/%@ %@", TLANUtil::sdkTypeString(), TLANUtil::sdkVersionString(),
        TLANUtil::urlEncode(TLANUtil::appDisplayNameString()),
        TLANUtil::urlEncode(TLANUtil::appVersionString()), TLANUtil::deviceModelString(),
        TLANUtil::osVersionString(), TLANUtil::md5(TallyStatApp::sharedInstance().appid()));
}

void TLANWorker::main() {
    if (m_body.empty()) {
        return;
    }
    postData();
}

void TLANWorker::postData() {
    bool accepted = false;
    // Primary first, then fallback; the first accepting endpoint ends the loop, so the fallback
    // sees the bytes only after a failure or a refusal.
    for (const std::string& url : TallyStatHosts::urls(TallyStatHosts::kLogPath)) {
        if (postDataToServer(url)) {
            accepted = true;
            break;
        }
    }
    TallyStatInternal& cache = TallyStatInternal::sharedInstance();
    // The same bytes go on to the fallback after a refusal, so the kept envelope stays until
    // they are on their way nowhere: an endpoint that took them unheard, or while a kill cut
    // the upload short, acknowledges them again, where their records in a new envelope would
    // be counted twice.
    if (!accepted && m_refused && !m_mayBeHeld) {
        cache.removeEnvelopeData();
    }
    cache.removeJSONData();
    TallyStatJob& job = TallyStatJob::sharedInstance();
    // This is the same lock beginPerformJob holds while it checks and sets the running flag, so a
    // new job cannot start halfway through this reset.
    std::lock_guard<std::recursive_mutex> guard(job.lock());
    job.setJobRunning(false);
    // The cache file mirrors the lists, in the background as well.
    cache.writeCacheFile();
}

HttpRequest TLANWorker::setupRequest(const std::string& url) const {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {
        {"Msg-Type", "envelope"}, {"Content-Type", "envelope"}, {"X-Tally-Sdk", sdkHeader()}};
    request.body = m_body;
    request.timeoutSeconds = kTimeoutSeconds;
    return request;
}

bool TLANWorker::postDataToServer(const std::string& url) {
    const int64_t started = nowMs();
    const HttpRequest request = setupRequest(url);
    HttpResponse response;
    {
        TLANWorkGate::Outside sending;
        response = HttpClient::sendSynchronously(request);
    }
    // Covers building the request as well as the blocking send.
    const auto usedMs = static_cast<int32_t>(nowMs() - started);
    // A transport error and an empty body both count as no answer, so a 200 with no body goes to
    // noResponse too.
    if (response.failed() || response.body.empty()) {
        return noResponse(response, usedMs);
    }
    // A non-200 status counts as a failed request but leaves m_refused unset, so the envelope is
    // kept for a later job.
    if (response.statusCode != kHttpOk) {
        tallyLog("(Response Applog) {\"fail\": \"error\"}");
        TallyStatInternal::incrementRequest(false, usedMs);
        return false;
    }
    return hasThriftResponse(response.body, usedMs);
}

bool TLANWorker::hasThriftResponse(const Bytes& response, int32_t usedMs) {
    TallyStatThrift& thrift = TallyStatThrift::sharedInstance();
    TallyStatInternal& cache = TallyStatInternal::sharedInstance();
    if (thrift.isResponseOK(response)) {
        tallyLog("(Response Applog) {\"success\": \"ok\"}");
        TallyStatInternal::incrementRequest(true, usedMs);
        cache.markJobDone();
        thrift.setActivateMsgFlag();
        return true;
    }
    tallyLog("(Response Applog) {\"fail\": \"error\"}");
    TallyStatInternal::incrementRequest(false, usedMs);
    TallyStatInternal::updateSerialNum(1);
    // Lets postData drop the kept envelope, unless an earlier try may have left the bytes at an
    // endpoint.
    m_refused = true;
    // Under report policy 2 the refused records leave the cache as they would after acceptance.
    if (TallyStatApp::sharedInstance().reportPolicy() == 2) {
        cache.removeSentData();
    }
    return false;
}

// Only these three errors prove the request never left; any other, such as a timeout, may have
// delivered it.
bool TLANWorker::mayHaveArrived(const HttpResponse& response) {
    return response.error != UrlError::CannotConnectToHost &&
           response.error != UrlError::CannotFindHost &&
           response.error != UrlError::UnsupportedUrl;
}

bool TLANWorker::noResponse(const HttpResponse& response, int32_t usedMs) {
    TallyStatInternal::incrementRequest(false, usedMs);
    // Sticky across URLs: a primary that timed out keeps the envelope even when the fallback then
    // refuses it.
    m_mayBeHeld = m_mayBeHeld || mayHaveArrived(response);
    if (response.failed()) {
        tallyLog("(Error   Applog) %@", Text::format("%d %@", response.error, response.errorText));
    }
    return false;
}

bool TLANWorker::hasJsonResponse(const Bytes& response, int32_t usedMs) {
    const std::string text(response.begin(), response.end());
    tallyLog("(Response Applog) %@", text);
    std::optional<TLANJsonValue> json = TLANUtil::JSONValue(text);
    // Accepts only an object with exactly one entry, success "ok"; {"success":"ok","n":1} counts
    // as failed.
    const bool success =
        json && json->entries().size() == 1 && (*json)["success"] == TLANJsonValue("ok");
    TallyStatInternal::incrementRequest(success, usedMs);
    if (success) {
        TallyStatInternal::sharedInstance().markJobDone();
    }
    return success;
}
