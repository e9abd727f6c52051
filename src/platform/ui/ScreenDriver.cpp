/*
 * Drives the key window the way a finger and keyboard would, for tests. Queries such as allViews,
 * isVisible, visibleRect and viewsWithText walk the key window's view tree after layout and decide
 * what a person could see. Gestures first check that the target is reached, then wait out screen
 * transitions and send synthetic touches through Screen. Their timestamps come from m_clock, which
 * only moves forward, so touches and keys keep a consistent order and spacing without the test
 * having to wait in real time.
 */
#include "platform/ui/ScreenDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace {

// Pre-order: each view comes before its subviews, so a later entry is either nested deeper or
// added later than an earlier one.
void collect(View* view, std::vector<View*>& out) {
    out.push_back(view);
    for (View* child : view->subviews()) {
        collect(child, out);
    }
}

constexpr double kStepSeconds = 0.016;
// If a transition is still running after five seconds, the gesture is sent anyway.
constexpr double kLongestTransition = 5;

// A touch made while a screen slides in or out reaches nothing: a gesture meant to land waits
// for the slide to end, as a person does.
void waitForTransition() {
    RunLoop::runUntil([] { return !Application::isInTransition(); }, kLongestTransition);
}

}  // namespace

ScreenDriver::ScreenDriver(Screen& screen) : m_screen(screen) {}

Window* ScreenDriver::window() const {
    Application* app = Application::shared();
    return app ? app->keyWindow() : nullptr;
}

// Layout runs first so that frames and subviews are current before the walk.
std::vector<View*> ScreenDriver::allViews() const {
    std::vector<View*> result;
    if (Window* w = window()) {
        w->layoutIfNeeded();
        collect(w, result);
    }
    return result;
}

// A view belongs only if it is in the current key window. Being hidden, or having an alpha below
// 0.01, on the view or on any ancestor makes it invisible, and so does a visible rect with no
// area.
bool ScreenDriver::isVisible(const View* view) const {
    if (!view || view->window() != window()) {
        return false;
    }
    window()->layoutIfNeeded();
    for (const View* v = view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() < 0.01) {
            return false;
        }
    }
    return !visibleRect(view).isEmpty();
}

// The view's bounds, cut to the screen and then to every ancestor that clips. A view scrolled out
// of a clipping table therefore comes out empty.
Rect ScreenDriver::visibleRect(const View* view) const {
    Rect shown = view->convertRect(view->bounds(), nullptr).intersected(m_screen.bounds());
    for (const View* v = view->superview(); v; v = v->superview()) {
        if (v->clipsToBounds()) {
            shown = shown.intersected(v->convertRect(v->bounds(), nullptr));
        }
    }
    return shown;
}

View* ScreenDriver::viewWithTag(int tag) const {
    Window* w = window();
    return w ? w->viewWithTag(tag) : nullptr;
}

// An empty text field reports its placeholder, matching what is drawn.
std::string ScreenDriver::textOf(const View* view) {
    if (auto* label = dynamic_cast<const Label*>(view)) {
        return label->text();
    }
    if (auto* field = dynamic_cast<const TextField*>(view)) {
        return field->text().empty() ? field->placeholder() : field->text();
    }
    return {};
}

// Starts at the view itself, so passing a cell returns that cell.
TableViewCell* ScreenDriver::cellAround(const View* view) {
    for (const View* up = view; up; up = up->superview()) {
        if (auto* cell = dynamic_cast<const TableViewCell*>(up)) {
            return const_cast<TableViewCell*>(cell);
        }
    }
    return nullptr;
}

std::vector<View*> ScreenDriver::viewsWithText(const std::string& text) const {
    std::vector<View*> result;
    for (View* v : allViews()) {
        // Buttons are not matched directly; their title label is matched below and replaced by the
        // button.
        if (isVisible(v) && !dynamic_cast<Button*>(v) && textOf(v) == text) {
            // A button's title label stands for the button.
            View* owner = v;
            if (auto* button = dynamic_cast<Button*>(v->superview());
                button && button->titleLabel() == v) {
                owner = button;
            }
            result.push_back(owner);
        }
    }
    return result;
}

View* ScreenDriver::viewWithText(const std::string& text) const {
    auto all = viewsWithText(text);
    // With duplicates, the last match in the tree walk wins: the one nested deepest or added last.
    return all.empty() ? nullptr : all.back();
}

std::vector<std::string> ScreenDriver::visibleTexts() const {
    std::vector<std::string> result;
    for (View* v : allViews()) {
        std::string t = textOf(v);
        if (!t.empty() && isVisible(v)) {
            result.push_back(t);
        }
    }
    return result;
}

// m_clock never runs behind the platform clock or goes back. With m_clock at 10 and a gap of 0.5,
// the result is 10.5 while Timer::now() is 3, and 20 once it is 20.
double ScreenDriver::nextTime(double gap) {
    m_clock = std::max(m_clock + gap, Timer::now());
    return m_clock;
}

bool ScreenDriver::reaches(const View* view) const {
    Window* w = window();
    // Asks which view a touch at the centre of the visible part would hit; it counts only if that
    // view is the target or lies inside it.
    View* hit = w && view && isVisible(view) ? w->hitTest(visibleRect(view).center()) : nullptr;
    return hit && (hit == view || hit->isDescendantOf(view));
}

namespace {

// The hit view and those it lies in, innermost first.
std::string hitChain(const View* hit) {
    // Names are joined with " in ", innermost first; a miss reads "nothing".
    std::string chain = hit ? "" : "nothing";
    for (const View* v = hit; v; v = v->superview()) {
        chain += (chain.empty() ? "" : " in ") + v->className();
    }
    return chain;
}

}  // namespace

// On failure m_refusal records why: either not visible, or the view that would take the touch
// instead.
bool ScreenDriver::tap(View* view) {
    Window* w = window();
    if (!view || !w || !isVisible(view)) {
        m_refusal = "not on show";
        return false;
    }
    w->layoutIfNeeded();
    Point center = visibleRect(view).center();
    View* hit = w->hitTest(center);
    // An ancestor of the target taking the hit is also accepted, since a touch on it still lands
    // over the target.
    if (!hit || !(hit == view || hit->isDescendantOf(view) || view->isDescendantOf(hit))) {
        m_refusal = "covered by " + hitChain(hit);
        return false;
    }
    tapAt(center);
    return true;
}

bool ScreenDriver::tapText(const std::string& text) {
    return tap(viewWithText(text));
}

bool ScreenDriver::tapRow(TableView& table, IndexPath indexPath) {
    const std::optional<Point> at = rowPoint(table, indexPath);
    if (!at) {
        return false;
    }
    tapAt(*at);
    return true;
}

// The row is scrolled into view without animation before its rect is recomputed. It is then cut to
// the table's visible rect, so a row partly under a clipping edge is tapped at the centre of its
// shown part.
std::optional<Point> ScreenDriver::rowPoint(TableView& table, IndexPath indexPath) {
    Rect row = table.rectForRow(indexPath);
    if (row.isEmpty() || !isVisible(&table)) {
        return std::nullopt;
    }
    table.scrollToRow(indexPath, TableViewScrollPosition::None, false);
    Rect shown =
        table.convertRect(table.rectForRow(indexPath), nullptr).intersected(visibleRect(&table));
    if (shown.isEmpty()) {
        return std::nullopt;
    }
    return shown.center();
}

void ScreenDriver::tapAt(Point point, int taps) {
    waitForTransition();
    for (int i = 0; i < taps; ++i) {
        // The first tap comes 0.5 s after earlier input and each later one 0.1 s after the last
        // lift, each held 0.05 s. From a clock of 10, two taps run 10.5 to 10.55 and then 10.65 to
        // 10.7.
        double t = nextTime(i == 0 ? 0.5 : 0.1);
        m_screen.sendTouches({{1, TouchPhase::Began, point}}, t);
        m_clock = t + 0.05;
        m_screen.sendTouches({{1, TouchPhase::Ended, point}}, m_clock);
    }
}

void ScreenDriver::drag(Point from, Point to, int steps, double seconds) {
    strokeEnding(TouchPhase::Ended, from, to, steps, seconds);
}

void ScreenDriver::dragAndCancel(Point from, Point to, int steps, double seconds) {
    strokeEnding(TouchPhase::Cancelled, from, to, steps, seconds);
}

void ScreenDriver::strokeEnding(TouchPhase end, Point from, Point to, int steps, double seconds) {
    // A step count below one is raised to one, so there is always a move before the end.
    steps = std::max(1, steps);
    waitForTransition();
    double t = nextTime();
    m_screen.sendTouches({{1, TouchPhase::Began, from}}, t);
    for (int i = 1; i <= steps; ++i) {
        // Moves are spread evenly in place and time. With 5 steps over 0.15 s they come at t +
        // 0.03 up to t + 0.15, and the last of them is already at `to`.
        double f = static_cast<double>(i) / steps;
        Point p{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
        m_screen.sendTouches({{1, TouchPhase::Moved, p}}, t + seconds * f);
    }
    m_clock = t + seconds;
    m_screen.sendTouches({{1, end, to}}, m_clock);
}

void ScreenDriver::swipe(Point from, Point to) {
    drag(from, to, 5, 0.15);
}

void ScreenDriver::longPress(Point point, double seconds,
                             const std::function<void()>& beforeLifting) {
    waitForTransition();
    double t = nextTime();
    m_screen.sendTouches({{1, TouchPhase::Began, point}}, t);
    // Unlike the other gestures, this one really runs the run loop while the finger is down, so
    // hold timers can fire. beforeLifting runs while the finger is still down.
    RunLoop::runFor(seconds);
    if (beforeLifting) {
        beforeLifting();
    }
    m_clock = t + seconds;
    m_screen.sendTouches({{1, TouchPhase::Ended, point}}, m_clock);
}

void ScreenDriver::pinch(Point center, double startDistance, double endDistance, int steps) {
    steps = std::max(1, steps);
    // Two fingers, ids 1 and 2, sit level with the centre on either side of it, half the distance
    // each way.
    auto fingers = [center](double d) {
        return std::pair<Point, Point>{{center.x - d / 2, center.y}, {center.x + d / 2, center.y}};
    };
    waitForTransition();
    double t = nextTime();
    auto [a0, b0] = fingers(startDistance);
    m_screen.sendTouches({{1, TouchPhase::Began, a0}, {2, TouchPhase::Began, b0}}, t);
    for (int i = 1; i <= steps; ++i) {
        // Distances move in even steps. From 100 to 200 in 4 steps the fingers are 125, 150, 175
        // and 200 apart, each step 16 ms after the last.
        double d = startDistance + (endDistance - startDistance) * i / steps;
        auto [a, b] = fingers(d);
        t += kStepSeconds;
        m_screen.sendTouches({{1, TouchPhase::Moved, a}, {2, TouchPhase::Moved, b}}, t);
    }
    auto [a1, b1] = fingers(endDistance);
    m_clock = t + kStepSeconds;
    m_screen.sendTouches({{1, TouchPhase::Ended, a1}, {2, TouchPhase::Ended, b1}}, m_clock);
}

void ScreenDriver::typeText(const std::string& text) {
    m_screen.sendKey(text, Key::None, nextTime(0.05));
}

void ScreenDriver::pressBackspace() {
    m_screen.sendKey("", Key::Backspace, nextTime(0.05));
}

void ScreenDriver::pressReturn() {
    m_screen.sendKey("", Key::Return, nextTime(0.05));
}

// The first visible key with that title in the keyboard's tree is tapped; tap can still refuse it
// if something covers it.
bool ScreenDriver::pressKey(const std::string& title) {
    Window* w = window();
    View* keyboard = w ? w->keyboardView() : nullptr;
    if (!keyboard) {
        return false;
    }
    std::vector<View*> keys;
    collect(keyboard, keys);
    for (View* v : keys) {
        auto* button = dynamic_cast<Button*>(v);
        if (button && button->currentTitle() == title && isVisible(button)) {
            return tap(button);
        }
    }
    return false;
}

AlertView* ScreenDriver::visibleAlert() const {
    auto alerts = viewsOfClass<AlertView>();
    // Searches from the end of the walk, so the alert nested deepest or added last is the one
    // chosen.
    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
        if ((*it)->isVisible()) {
            return *it;
        }
    }
    return nullptr;
}

bool ScreenDriver::tapAlertButton(const std::string& title) {
    AlertView* alert = visibleAlert();
    if (!alert) {
        return false;
    }
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        // When several buttons share a title, the first index is used.
        if (alert->buttonTitleAtIndex(i) == title) {
            return tap(alert->buttonAtIndex(i));
        }
    }
    return false;
}

bool ScreenDriver::runUntil(const std::function<bool()>& condition, double seconds) {
    return RunLoop::runUntil(condition, seconds);
}

bool ScreenDriver::runFor(double seconds, const std::function<bool()>& condition) {
    return RunLoop::runFor(seconds, condition);
}

void ScreenDriver::settle() {
    // Waits up to five seconds for animations to finish.
    RunLoop::runUntil([]() { return !View::hasRunningAnimations(); }, 5);
    // Everything posted before the marker (completion handlers, releases) runs first.
    bool reached = false;
    MainQueue::post([&reached]() { reached = true; });
    RunLoop::runUntil([&reached]() { return reached; }, 5);
}

bool ScreenDriver::saveSnapshot(const std::string& path) const {
    return m_screen.saveSnapshot(path);
}

Color ScreenDriver::colorAt(Point point) const {
    return m_screen.colorAt(point);
}
