/*
 * Implements the view tree. Each view owns its subviews through shared pointers and keeps a plain
 * back pointer to its superview. Geometry is held as centre, bounds and transform; frame and every
 * point conversion are derived from these. Layout is lazy: setNeedsLayout marks the view and all
 * its ancestors, and layoutIfNeeded walks down only through marked branches. Animation is
 * implicit: animate() opens a recording frame, each setter called inside it captures the view's
 * on-screen state once, and afterwards each captured view interpolates from that state to its
 * current model values until a timer ends it. Every visible change goes to one shared display
 * callback.
 */
#include "platform/ui/View.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/WeakLink.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/KeptDrawing.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// Only the start values live here. The end values are the view's model fields, so setting a
// property again while it animates moves the target. start and duration are on the Timer::now()
// clock.
struct View::Animation {
    Point fromCenter;
    Rect fromBounds;
    double fromAlpha = 1;
    AffineTransform fromTransform;
    double start = 0;
    double duration = 0;

    // Smoothstep easing. At t = 0.25 this gives 0.0625 × 2.5 = 0.15625, and at t = 0.5 it gives
    // 0.5. Before a delayed start the clamp holds it at 0. A zero or negative duration counts as
    // finished.
    double progress() const {
        if (duration <= 0) {
            return 1;
        }
        double t = std::clamp((Timer::now() - start) / duration, 0.0, 1.0);
        return t * t * (3 - 2 * t);
    }
};

namespace {

// The on-screen state of a view at its first animatable change inside an animate block. The weak
// link lets a view destroyed before the block ends be skipped.
struct PendingCapture {
    WeakLink<View> view;
    Point center;
    Rect bounds;
    double alpha;
    AffineTransform transform;
};

// One frame per nested animate call. Captures go only to the innermost frame.
std::vector<std::vector<PendingCapture>>& recording() {
    static std::vector<std::vector<PendingCapture>> stack;
    return stack;
}

// Owns the end timers of running animations. A timer removes its own entry when it fires, and
// hasRunningAnimations drops timers that are no longer valid.
std::vector<std::unique_ptr<Timer>>& runningAnimations() {
    static std::vector<std::unique_ptr<Timer>> timers;
    return timers;
}

// Divides every animation's duration and delay. A value of zero or below makes every animation
// instant.
double& speedFactor() {
    static double speed = 1;
    return speed;
}

// One callback for the whole process, shared by all views.
std::function<void()>& displayHandler() {
    static std::function<void()> handler;
    return handler;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Keeps a detached view alive until the current event has been handled.
void releaseLater(std::shared_ptr<View> view) {
    // The posted closure holds a reference until the main queue runs it. Only then does it let go.
    MainQueue::post([keep = std::move(view)]() mutable { keep.reset(); });
}

}  // namespace

View::View() = default;

View::View(const Rect& frame) {
    setFrame(frame);
}

// Clears the back pointers, so a child kept alive elsewhere does not point at a destroyed parent.
// Children get no move notifications here.
View::~View() {
    for (auto& child : m_subviews) {
        child->m_superview = nullptr;
    }
}

// Takes the bounds size centred on the origin, transforms it, then moves it to the centre. With a
// rotation the result is the axis-aligned box around the rotated bounds. Example: bounds 100×50,
// centre (200,100), identity transform gives frame (150,75,100,50).
Rect View::frame() const {
    Rect local{-m_bounds.width / 2, -m_bounds.height / 2, m_bounds.width, m_bounds.height};
    Rect box = m_transform.isIdentity() ? local : m_transform.applyToRect(local);
    return box.offsetBy(m_center.x, m_center.y);
}

void View::setFrame(const Rect& frame) {
    captureForAnimation();
    Size size{frame.width, frame.height};
    // The transform is kept and the bounds size solved for. With a scale of 2 (a = d = 2, det =
    // 4), a frame 200 wide gives bounds (2·200)/4 = 100 wide. At 45° rotation det is 0, so the
    // frame size is used as the bounds size.
    if (!m_transform.isIdentity()) {
        // Solve for the bounds size whose transformed box has the frame's size.
        double a = std::fabs(m_transform.a), b = std::fabs(m_transform.b);
        double c = std::fabs(m_transform.c), d = std::fabs(m_transform.d);
        double det = a * d - b * c;
        if (std::fabs(det) > 1e-9) {
            size = {(d * frame.width - c * frame.height) / det,
                    (a * frame.height - b * frame.width) / det};
        }
    }
    // Only a size change triggers layout; moving the view does not. The bounds origin is left as
    // it was.
    bool resized = size.width != m_bounds.width || size.height != m_bounds.height;
    m_center = {frame.x + frame.width / 2, frame.y + frame.height / 2};
    m_bounds.width = size.width;
    m_bounds.height = size.height;
    if (resized) {
        setNeedsLayout();
    }
    displayChanged();
}

// The centre stays, so a new size grows or shrinks the view about its middle. A new origin shifts
// the content through toSuperview.
void View::setBounds(const Rect& bounds) {
    captureForAnimation();
    bool resized = bounds.width != m_bounds.width || bounds.height != m_bounds.height;
    m_bounds = bounds;
    if (resized) {
        setNeedsLayout();
    }
    displayChanged();
}

void View::setCenter(Point center) {
    captureForAnimation();
    m_center = center;
    displayChanged();
}

void View::setTransform(const AffineTransform& transform) {
    captureForAnimation();
    m_transform = transform;
    displayChanged();
}

void View::setAlpha(double alpha) {
    captureForAnimation();
    // Alpha is stored clamped to 0–1, and that clamped value is what animations interpolate.
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    displayChanged();
}

// This setter and the style setters below do not call captureForAnimation, so their changes are
// never animated.
void View::setHidden(bool hidden) {
    m_hidden = hidden;
    displayChanged();
}

void View::setBackgroundColor(const Color& color) {
    m_backgroundColor = color;
    displayChanged();
}

void View::setClipsToBounds(bool clips) {
    m_clipsToBounds = clips;
    displayChanged();
}

void View::setCornerRadius(double radius) {
    m_cornerRadius = radius;
    displayChanged();
}

void View::setBorderWidth(double width) {
    m_borderWidth = width;
    displayChanged();
}

void View::setBorderColor(const Color& color) {
    m_borderColor = color;
    displayChanged();
}

// Demangles the dynamic type's name. If demangling fails, it answers "View".
std::string View::className() const {
    int failed = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &failed), &std::free);
    return failed == 0 && name ? name.get() : "View";
}

std::string View::description() const {
    const Rect box = frame();
    std::string text =
        Text::format("<%@: %p; frame = (%g %g; %g %g)", className(),
                     static_cast<const void*>(this), box.x, box.y, box.width, box.height);
    if (m_hidden) {
        text += "; hidden = YES";
    }
    if (m_tag != 0) {
        text += Text::format("; tag = %d", m_tag);
    }
    return text + ">";
}

std::vector<View*> View::subviews() const {
    std::vector<View*> result;
    result.reserve(m_subviews.size());
    for (const auto& child : m_subviews) {
        result.push_back(child.get());
    }
    return result;
}

// Null input and the view itself are ignored. When the view moves within this parent from a
// position before index, the erase shifts later entries down, so index drops by one. Example:
// [A,B,C] with A inserted at 2 gives index 1, then [B,C], then [B,A,C]. An index past the end
// appends.
void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view || view.get() == this) {
        return;
    }
    // Read before the move, so a change of window can be detected afterwards.
    Window* oldWindow = view->window();
    if (view->m_superview) {
        View* old = view->m_superview;
        auto it = std::find(old->m_subviews.begin(), old->m_subviews.end(), view);
        if (it != old->m_subviews.end()) {
            if (old == this && static_cast<std::size_t>(it - m_subviews.begin()) < index) {
                --index;
            }
            old->willRemoveSubview(view.get());
            old->m_subviews.erase(it);
        }
    }
    index = std::min(index, m_subviews.size());
    view->m_superview = this;
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    // A view that arrives still marked for layout needs its new ancestors marked too. Otherwise a
    // pass from the top would stop before reaching it.
    if (view->m_needsLayout || view->m_subviewsNeedLayout) {
        markSubviewsNeedLayoutUpwards();
    }
    view->didMoveToSuperview();
    didAddSubview(view.get());
    // Only a real change sends didMoveToWindow. A move between two views of the same window sends
    // none.
    if (view->window() != oldWindow) {
        view->notifyMovedToWindow();
    }
    displayChanged();
}

void View::insertSubviewAbove(std::shared_ptr<View> view, View* sibling) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
                           [sibling](const auto& v) { return v.get() == sibling; });
    // If the sibling is not a subview, the view goes to the front.
    std::size_t index = it == m_subviews.end()
                            ? m_subviews.size()
                            : static_cast<std::size_t>(it - m_subviews.begin()) + 1;
    insertSubview(std::move(view), index);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, View* sibling) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
                           [sibling](const auto& v) { return v.get() == sibling; });
    // If the sibling is not a subview, the view goes to the back.
    std::size_t index =
        it == m_subviews.end() ? 0 : static_cast<std::size_t>(it - m_subviews.begin());
    insertSubview(std::move(view), index);
}

// Returns the strong reference, or empty when the view has no parent or its parent does not list
// it. The window check comes before detaching. The first responder inside the subtree is resigned,
// and then every view in the subtree is told it left the window. releaseLater keeps the view alive
// until queued work runs, even if the caller drops the result.
std::shared_ptr<View> View::removeFromSuperview() {
    View* parent = m_superview;
    if (!parent) {
        return {};
    }
    auto it = std::find_if(parent->m_subviews.begin(), parent->m_subviews.end(),
                           [this](const auto& v) { return v.get() == this; });
    if (it == parent->m_subviews.end()) {
        return {};
    }
    std::shared_ptr<View> self = *it;
    bool hadWindow = window() != nullptr;
    parent->willRemoveSubview(this);
    parent->m_subviews.erase(it);
    m_superview = nullptr;
    if (hadWindow) {
        endEditing();
        notifyMovedToWindow();
    }
    didMoveToSuperview();
    releaseLater(self);
    displayChanged();
    return self;
}

void View::bringSubviewToFront(View* view) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
                           [view](const auto& v) { return v.get() == view; });
    if (it == m_subviews.end()) {
        return;
    }
    // Holds ownership across the erase, so the view cannot be destroyed between removal and
    // reinsertion.
    std::shared_ptr<View> keep = *it;
    m_subviews.erase(it);
    m_subviews.push_back(keep);
    displayChanged();
}

void View::sendSubviewToBack(View* view) {
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
                           [view](const auto& v) { return v.get() == view; });
    if (it == m_subviews.end()) {
        return;
    }
    std::shared_ptr<View> keep = *it;
    m_subviews.erase(it);
    m_subviews.insert(m_subviews.begin(), keep);
    displayChanged();
}

// Searches depth first in pre-order, checking this view before its children. Siblings are searched
// back to front.
View* View::viewWithTag(int tag) {
    if (m_tag == tag) {
        return this;
    }
    for (const auto& child : m_subviews) {
        if (View* found = child->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v; v = v->m_superview) {
        if (v == view) {
            return true;
        }
    }
    return false;
}

// Returns the root of the tree when it is a Window, and null for a tree that is not in a window.
Window* View::window() const {
    const View* top = this;
    while (top->m_superview) {
        top = top->m_superview;
    }
    return const_cast<Window*>(dynamic_cast<const Window*>(top));
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    for (const auto& child : m_subviews) {
        child->notifyMovedToWindow();
    }
}

void View::setNeedsLayout() {
    m_needsLayout = true;
    if (m_superview) {
        m_superview->markSubviewsNeedLayoutUpwards();
    }
    displayChanged();
}

// All the way up, whatever a view on the way says: a pass clears its own mark before it walks
// its subviews, and one of them may be marked again meanwhile.
void View::markSubviewsNeedLayoutUpwards() {
    for (View* v = this; v; v = v->m_superview) {
        v->m_subviewsNeedLayout = true;
    }
}

// The view's own mark is cleared before layoutSubviews runs. A layoutSubviews that calls
// setNeedsLayout on itself leaves the mark set for the next pass rather than looping. Children are
// visited only when the subviews mark is set.
void View::layoutIfNeeded() {
    if (m_needsLayout) {
        m_needsLayout = false;
        layoutSubviews();
    }
    if (!m_subviewsNeedLayout) {
        return;
    }
    m_subviewsNeedLayout = false;
    // Copy: layout may add or remove subviews.
    std::vector<std::shared_ptr<View>> children = m_subviews;
    for (const auto& child : children) {
        child->layoutIfNeeded();
    }
}

void View::setNeedsDisplay() {
    m_needsDisplay = true;
    displayChanged();
}

void View::setKeepsDrawing(bool keeps) {
    m_keepsDrawing = keeps;
    if (!keeps) {
        m_kept.reset();
    }
}

// Storing a kept drawing clears the redraw request. setKeepsDrawing(false) drops the stored
// drawing.
void View::keepDrawing(std::unique_ptr<KeptDrawing> kept) {
    m_kept = std::move(kept);
    m_needsDisplay = false;
}

void View::draw(GraphicsContext&, const Rect&) {}

// The default answer ignores the offered size and returns the current bounds size. sizeToFit keeps
// the frame's origin.
Size View::sizeThatFits(Size) const {
    return {m_bounds.width, m_bounds.height};
}

void View::sizeToFit() {
    Size size = sizeThatFits({0, 0});
    Rect f = frame();
    setFrame({f.x, f.y, size.width, size.height});
}

// Example: bounds (0,0,100,50), identity, centre (200,100). The point (0,0) goes to (−50,−25),
// then to (150,75). A bounds origin of (0,20) moves the content up by 20.
AffineTransform View::toSuperview() const {
    // Bounds point -> relative to the centre -> transformed -> placed at the centre.
    return AffineTransform::translation(-m_bounds.x - m_bounds.width / 2,
                                        -m_bounds.y - m_bounds.height / 2)
        .concat(m_transform)
        .concat(AffineTransform::translation(m_center.x, m_center.y));
}

Point View::pointToSuperview(Point p) const {
    return toSuperview().apply(p);
}

Point View::pointFromSuperview(Point p) const {
    return toSuperview().inverted().apply(p);
}

// The top of the tree (normally the window) defines the window coordinates.
Point View::convertPointToWindow(Point p) const {
    for (const View* v = this; v->m_superview; v = v->m_superview) {
        p = v->pointToSuperview(p);
    }
    return p;
}

// Collects every view below the root and undoes their mappings from the top down, the reverse of
// convertPointToWindow. The root's own mapping is applied in neither direction.
Point View::convertPointFromWindow(Point p) const {
    std::vector<const View*> chain;
    for (const View* v = this; v->m_superview; v = v->m_superview) {
        chain.push_back(v);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        p = (*it)->pointFromSuperview(p);
    }
    return p;
}

// A null `to` means window coordinates. convertPointFrom treats a null `from` the same way.
Point View::convertPoint(Point p, const View* to) const {
    Point inWindow = convertPointToWindow(p);
    return to ? to->convertPointFromWindow(inWindow) : inWindow;
}

Point View::convertPointFrom(Point p, const View* from) const {
    Point inWindow = from ? from->convertPointToWindow(p) : p;
    return convertPointFromWindow(inWindow);
}

// Converts the four corners and takes their bounding box, so a rotated rectangle comes back
// larger.
Rect View::convertRect(const Rect& r, const View* to) const {
    return boundingRect(
        {convertPoint({r.minX(), r.minY()}, to), convertPoint({r.maxX(), r.minY()}, to),
         convertPoint({r.minX(), r.maxY()}, to), convertPoint({r.maxX(), r.maxY()}, to)});
}

// An alpha below 0.01 counts as transparent to touches.
bool View::takesTouches() const {
    return !m_hidden && m_userInteractionEnabled && m_alpha >= 0.01;
}

bool View::pointInside(Point p) const {
    return m_bounds.contains(p);
}

// p is in this view's bounds coordinates. Children are tried front to back, and the last subview
// is the front-most. A point outside the bounds rejects the whole subtree, so children that reach
// past the bounds cannot be hit there. Model geometry is used, not presentation values.
View* View::hitTest(Point p) {
    if (!takesTouches() || !pointInside(p)) {
        return nullptr;
    }
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        View* child = it->get();
        if (View* hit = child->hitTest(child->pointFromSuperview(p))) {
            return hit;
        }
    }
    return this;
}

// The recognizer becomes owned by this view and learns its view. Null yields null.
GestureRecognizer* View::addGestureRecognizer(std::unique_ptr<GestureRecognizer> recognizer) {
    GestureRecognizer* raw = recognizer.get();
    if (!raw) {
        return nullptr;
    }
    raw->setView(this);
    m_recognizers.push_back(std::move(recognizer));
    return raw;
}

// An unknown recognizer is ignored. Otherwise the recognizer is detached before release, and the
// empty posted closure keeps it alive until the queue runs.
void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
    auto it = std::find_if(m_recognizers.begin(), m_recognizers.end(),
                           [recognizer](const auto& r) { return r.get() == recognizer; });
    if (it == m_recognizers.end()) {
        return;
    }
    std::shared_ptr<GestureRecognizer> keep(std::move(*it));
    m_recognizers.erase(it);
    keep->setView(nullptr);
    // A recognizer may remove itself from inside its own action.
    MainQueue::post([keep]() {});
}

std::vector<GestureRecognizer*> View::gestureRecognizers() const {
    std::vector<GestureRecognizer*> result;
    for (const auto& r : m_recognizers) {
        result.push_back(r.get());
    }
    return result;
}

// The view's controller comes before its superview in the responder chain.
Responder* View::nextResponder() const {
    if (m_viewController) {
        return m_viewController;
    }
    return m_superview;
}

// Without an application it reports true. It resigns only a first responder that is this view or
// inside it, and returns whether that resign succeeded.
bool View::endEditing() {
    Application* app = Application::shared();
    if (!app) {
        return true;
    }
    Responder* first = app->firstResponder();
    auto* firstView = dynamic_cast<View*>(first);
    if (firstView && firstView->isDescendantOf(this)) {
        return firstView->resignFirstResponder();
    }
    return true;
}

// Does nothing outside animate. Only the first change per view in a frame is recorded, which holds
// the state from before the block. Presentation values are used, so an animation started mid-way
// continues from where the view appears.
void View::captureForAnimation() {
    if (recording().empty()) {
        return;
    }
    auto& pending = recording().back();
    for (const PendingCapture& c : pending) {
        if (c.view.get() == this) {
            return;
        }
    }
    pending.push_back({this, presentationCenter(), presentationBounds(), presentationAlpha(),
                       presentationTransform()});
}

void View::animate(double duration, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    animate(duration, 0, changes, std::move(completion));
}

void View::animate(double duration, double delay, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    recording().emplace_back();
    if (changes) {
        changes();
    }
    std::vector<PendingCapture> captured = std::move(recording().back());
    recording().pop_back();
    double speed = speedFactor();
    bool instant = speed <= 0 || duration + delay <= 0;
    double now = Timer::now();
    for (const PendingCapture& c : captured) {
        View* v = c.view.get();
        if (!v) {
            continue;
        }
        if (instant) {
            v->m_animation.reset();
            continue;
        }
        auto animation = std::make_unique<Animation>();
        animation->fromCenter = c.center;
        animation->fromBounds = c.bounds;
        animation->fromAlpha = c.alpha;
        animation->fromTransform = c.transform;
        animation->start = now + delay / speed;
        animation->duration = duration / speed;
        v->m_animation = std::move(animation);
    }
    if (instant) {
        if (completion) {
            MainQueue::post([completion]() { completion(true); });
        }
        return;
    }
    std::vector<WeakLink<View>> views;
    for (const PendingCapture& c : captured) {
        views.push_back(c.view);
    }
    // A shared box lets the timer callback find its own entry. It is filled after creation because
    // the timer does not exist yet when the lambda is built.
    auto self = std::make_shared<Timer*>(nullptr);
    auto timer =
        Timer::scheduledTimer((duration + delay) / speed, false, [views, completion, self]() {
            for (const WeakLink<View>& ref : views) {
                if (View* v = ref.get()) {
                    v->m_animation.reset();
                }
            }
            displayChanged();
            // A finished animation lets go of its timer (dropping it here is allowed).
            std::erase_if(runningAnimations(), [&self](const auto& t) { return t.get() == *self; });
            if (completion) {
                completion(true);
            }
        });
    *self = timer.get();
    runningAnimations().push_back(std::move(timer));
}

void View::setAnimationSpeed(double speed) {
    speedFactor() = speed;
}

double View::animationSpeed() {
    return speedFactor();
}

// Prunes timers that are no longer valid first, so the answer reflects only timers still pending.
bool View::hasRunningAnimations() {
    auto& timers = runningAnimations();
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return !t->isValid(); }),
        timers.end());
    return !timers.empty();
}

// Interpolated by eased progress. Moving from (0,0) to (100,0), halfway through gives (50,0).
Point View::presentationCenter() const {
    if (!m_animation) {
        return m_center;
    }
    double t = m_animation->progress();
    return {lerp(m_animation->fromCenter.x, m_center.x, t),
            lerp(m_animation->fromCenter.y, m_center.y, t)};
}

Rect View::presentationBounds() const {
    if (!m_animation) {
        return m_bounds;
    }
    double t = m_animation->progress();
    const Rect& f = m_animation->fromBounds;
    return {lerp(f.x, m_bounds.x, t), lerp(f.y, m_bounds.y, t), lerp(f.width, m_bounds.width, t),
            lerp(f.height, m_bounds.height, t)};
}

double View::presentationAlpha() const {
    if (!m_animation) {
        return m_alpha;
    }
    return lerp(m_animation->fromAlpha, m_alpha, m_animation->progress());
}

AffineTransform View::presentationTransform() const {
    if (!m_animation) {
        return m_transform;
    }
    return m_animation->fromTransform.interpolated(m_transform, m_animation->progress());
}

// The same mapping as toSuperview, built from presentation values, so it follows a view
// mid-animation.
AffineTransform View::presentationToSuperview() const {
    Rect b = presentationBounds();
    Point c = presentationCenter();
    return AffineTransform::translation(-b.x - b.width / 2, -b.y - b.height / 2)
        .concat(presentationTransform())
        .concat(AffineTransform::translation(c.x, c.y));
}

void View::setDisplayChangedHandler(std::function<void()> handler) {
    displayHandler() = std::move(handler);
}

// Called on every change with no coalescing. With no handler set it does nothing.
void View::displayChanged() {
    if (displayHandler()) {
        displayHandler()();
    }
}
