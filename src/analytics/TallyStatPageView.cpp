/*
 * Keeps the page views not yet uploaded, each with its name, whole seconds and session id, and
 * journals them so a later launch can recover them after a kill. Begin and end calls time a page
 * through a map of start times, and logPageViewTimeWindow lists and journals the result.
 * takePageViews hands a session its views when it ends, while recoverJournaled and adoptLeftViews
 * fold in views that earlier processes journaled. adoptJournal rereads the journal whenever folder
 * ownership changes, and one mutex guards the lists, the map and that state.
 */
#include "analytics/TallyStatPageView.h"

#include <algorithm>

#include "analytics/TallyLog.h"
#include "analytics/TallyStatInternal.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"

namespace {

// Drops the session ids, keeping names and seconds in their order.
std::vector<TallyStatPageView::PageView> namesAndSeconds(
    const std::vector<TLANJournal::PageView>& views) {
    std::vector<TallyStatPageView::PageView> out;
    for (const TLANJournal::PageView& view : views) {
        out.emplace_back(view.name, view.seconds);
    }
    return out;
}

}  // namespace

// Allocated once and never deleted, so it is still usable during static destruction.
TallyStatPageView& TallyStatPageView::sharedInstance() {
    static TallyStatPageView* instance = new TallyStatPageView();
    return *instance;
}

void TallyStatPageView::beginLogPageView(const std::string& pageName) {
    if (pageName.empty()) {
        return;
    }
    TallyStatPageView& pages = sharedInstance();
    std::lock_guard<std::mutex> guard(pages.m_mutex);
    // A second begin for the same name restarts that page's timer.
    pages.m_pageViewsHash[pageName] = Timer::now();
}

void TallyStatPageView::endLogPageView(const std::string& pageName) {
    TallyStatPageView& pages = sharedInstance();
    double started = 0;
    {
        std::lock_guard<std::mutex> guard(pages.m_mutex);
        // An end with no matching begin logs nothing.
        auto found = pages.m_pageViewsHash.find(pageName);
        if (found == pages.m_pageViewsHash.end()) {
            return;
        }
        started = found->second;
    }
    // The cast to int32_t drops any fraction, so 2.9 s becomes 2, and anything under a second
    // becomes 0 and is dropped by logPageViewTimeWindow.
    const auto seconds = static_cast<int32_t>(Text::truncated(Timer::now() - started));
    // Called outside the lock because logPageViewTimeWindow takes the same non-recursive mutex.
    logPageViewTimeWindow(pageName, seconds);
    std::lock_guard<std::mutex> guard(pages.m_mutex);
    pages.m_pageViewsHash.erase(pageName);
}

void TallyStatPageView::logPageView(const std::string& pageName, int32_t seconds) {
    logPageViewTimeWindow(pageName, seconds);
}

void TallyStatPageView::logPageViewTimeWindow(const std::string& pageName, int32_t seconds) {
    tallyLog("(logPageView) %@ %d ", pageName, seconds);
    // Blank names and views shorter than one second are not kept.
    if (Text::trimmed(pageName).empty() || seconds < 1) {
        return;
    }
    // Tagged with the current session so a later launch can tell which terminate record covers it.
    const TLANJournal::PageView view{TallyStatInternal::sharedInstance().sessionID(), pageName,
                                     seconds};
    TallyStatPageView& pages = sharedInstance();
    std::lock_guard<std::mutex> guard(pages.m_mutex);
    // Adopting first ensures m_earlier matches the journal before the view joins both lists.
    pages.adoptJournal();
    pages.m_waiting.push_back(view);
    TLANJournal::appendPageView(view);
}

void TallyStatPageView::resetToUnstarted() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_waiting.clear();
    m_earlier.clear();
    m_adoptedJournal.reset();
    m_pageViewsHash.clear();
}

std::vector<TallyStatPageView::PageView> TallyStatPageView::pageViews() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return namesAndSeconds(m_waiting);
}

std::vector<TallyStatPageView::PageView> TallyStatPageView::takePageViews(
    const std::string& session) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // A kill after the session's end is journaled but before the journal lets its views go
    // leaves them in both. The next launch drops only those journaled under the session whose
    // end it finds, so a view made in an earlier session must be journaled as this one's first,
    // or it would go out again with the next end.
    std::vector<TLANJournal::PageView> claimed = m_waiting;
    bool foreign = false;
    for (TLANJournal::PageView& view : claimed) {
        foreign = foreign || view.sessionId != session;
        view.sessionId = session;
    }
    if (foreign) {
        adoptJournal();
        std::vector<TLANJournal::PageView> journal = m_earlier;
        journal.insert(journal.end(), claimed.begin(), claimed.end());
        // Relabelled views replace m_waiting only if the rewrite succeeds. With waiting {A:s1,
        // B:s2} and session s2, both are taken; if the rewrite fails, only B is taken and A waits.
        if (TLANJournal::replacePageViews(journal)) {
            m_waiting = std::move(claimed);
        }
    }
    // Views of other sessions stay in front in their order, and this session's views move to the
    // tail, where they are copied out and erased.
    const auto ours = std::stable_partition(
        m_waiting.begin(), m_waiting.end(),
        [&](const TLANJournal::PageView& view) { return view.sessionId != session; });
    const std::vector<TLANJournal::PageView> taken(ours, m_waiting.end());
    m_waiting.erase(ours, m_waiting.end());
    return namesAndSeconds(taken);
}

std::vector<TallyStatPageView::PageView> TallyStatPageView::recoverJournaled(
    const std::string& endedSession) {
    std::lock_guard<std::mutex> guard(m_mutex);
    adoptJournal();
    std::vector<TLANJournal::PageView> ended;
    std::vector<TLANJournal::PageView> others;
    // With an empty endedSession every view counts as another session's and none is returned.
    for (TLANJournal::PageView& view : m_earlier) {
        if (!endedSession.empty() && view.sessionId == endedSession) {
            ended.push_back(view);
        } else {
            others.push_back(std::move(view));
        }
    }
    m_earlier.clear();
    // Views from earlier processes go ahead of those made in this one; the adopted file stays set,
    // so the journal is not reread.
    m_waiting.insert(m_waiting.begin(), others.begin(), others.end());
    return namesAndSeconds(ended);
}

bool TallyStatPageView::journalWaiting() {
    std::lock_guard<std::mutex> guard(m_mutex);
    adoptJournal();
    std::vector<TLANJournal::PageView> journal = m_earlier;
    journal.insert(journal.end(), m_waiting.begin(), m_waiting.end());
    // Rewrites the whole journal as earlier views followed by waiting ones and reports whether the
    // write succeeded.
    return TLANJournal::writePageViews(journal);
}

void TallyStatPageView::adoptJournal() {
    const std::optional<std::string> file =
        TLANJournal::ownsFolder() ? std::optional(TLANJournal::pageViewFile()) : std::nullopt;
    // Unchanged ownership means nothing is reread.
    if (file == m_adoptedJournal) {
        return;
    }
    m_adoptedJournal = file;
    m_earlier = TLANJournal::readPageViews();
    // Those made as a guest were kept by this process's own journal, which goes now that the
    // folder is ours.
    if (!file) {
        return;
    }
    // On becoming the folder's owner, this process's waiting views are appended to the shared file
    // so it holds them too.
    for (const TLANJournal::PageView& view : m_waiting) {
        TLANJournal::appendPageView(view);
    }
}

void TallyStatPageView::adoptLeftViews(const std::vector<TLANJournal::PageView>& views) {
    std::lock_guard<std::mutex> guard(m_mutex);
    adoptJournal();
    // A launch killed after it took them and before their journal went finds them again: each
    // view counts once however often it was found.
    std::vector<TLANJournal::PageView> known = m_earlier;
    known.insert(known.end(), m_waiting.begin(), m_waiting.end());
    for (const TLANJournal::PageView& view : views) {
        // Each match is consumed, so two identical found views against one known copy skip the
        // first and list the second.
        const auto found = std::find(known.begin(), known.end(), view);
        if (found != known.end()) {
            known.erase(found);
            continue;
        }
        m_waiting.push_back(view);
        TLANJournal::appendPageView(view);
    }
}
