/*
 * Keeps one application object reachable through a static pointer, routes touches to their window
 * and keys to the first responder, and shows or hides the key window's keyboard as the first
 * responder changes, posting the keyboard frame as a dictionary. Lifecycle calls reach the
 * delegate first, then observers through a notification. Opening URLs and terminating go through
 * handlers set from outside, with the run loop's quit as the terminate fallback. A count of
 * transition holds answers isInTransition.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Event.h"
#include "platform/ui/Window.h"

namespace {
// Points at the most recently constructed application; a destructor clears it only if it still
// points at that object, so destroying an older one leaves a newer one in place.
Application*& instance() {
    static Application* app = nullptr;
    return app;
}

// Each TransitionHold adds one for its lifetime, so nested holds keep isInTransition true until
// the last one ends.
int& transitionsHeld() {
    static int held = 0;
    return held;
}
}  // namespace

Application::Application() {
    instance() = this;
}

Application::~Application() {
    if (instance() == this) {
        instance() = nullptr;
    }
}

Application* Application::shared() {
    return instance();
}

Application::TransitionHold::TransitionHold() {
    ++transitionsHeld();
}

Application::TransitionHold::~TransitionHold() {
    --transitionsHeld();
}

bool Application::isInTransition() {
    return transitionsHeld() > 0;
}

// Without a delegate, launching counts as succeeded.
bool Application::finishLaunching() {
    return m_delegate ? m_delegate->didFinishLaunching(*this) : true;
}

void Application::sendEvent(Event& event) {
    // Touches go only to their window and never reach a responder; a touch with no window is
    // dropped.
    if (event.type() == Event::Type::Touches) {
        if (Window* window = event.window()) {
            window->sendEvent(event);
        }
        return;
    }
    // Key events without a first responder are dropped.
    Responder* responder = firstResponder();
    if (!responder) {
        return;
    }
    // A responder with an input view of its own takes text and backspace from a computer
    // keyboard only through that view, so the view's keys and their limits hold either way.
    const std::shared_ptr<View> inputView = responder->inputView();
    switch (event.key()) {
        case Key::Backspace:
            if (inputView) {
                inputView->typeKeyBackspace();
            } else {
                responder->deleteBackward();
            }
            break;
        case Key::Return:
            responder->pressReturn();
            break;
        case Key::Escape:
            // Escape is consumed and does nothing.
            break;
        case Key::None:
            // A plain key with no text does nothing.
            if (event.text().empty()) {
                break;
            }
            if (inputView) {
                inputView->typeKeyText(event.text());
            } else {
                responder->insertText(event.text());
            }
            break;
    }
}

// The current responder may refuse to resign, which keeps it and returns false; passing the
// current responder again succeeds without touching the keyboard, and passing null clears it after
// a resignation.
bool Application::makeFirstResponder(Responder* responder) {
    Responder* current = m_firstResponder.get();
    if (current == responder) {
        return true;
    }
    if (current && !current->resignFirstResponder()) {
        return false;
    }
    m_firstResponder = responder;
    updateKeyboard();
    return true;
}

void Application::clearFirstResponder() {
    if (!m_firstResponder.get()) {
        return;
    }
    m_firstResponder.reset();
    updateKeyboard();
}

// Does nothing without a key window, so a responder chosen before one is set shows no keyboard
// until a later update.
void Application::updateKeyboard() {
    Responder* responder = m_firstResponder.get();
    Window* window = m_keyWindow;
    if (!window) {
        return;
    }
    // A show is posted on every call with a responder that wants the keyboard, also when it was
    // already shown.
    if (responder && responder->wantsKeyboard()) {
        window->showKeyboard(responder->inputView());
        m_keyboardShown = true;
        NotificationCenter::defaultCenter().post(kKeyboardWillShowNotification, nullptr,
                                                 keyboardInfo(window->keyboardFrame()));
        return;
    }
    // The flag keeps a hide from being posted when nothing was shown; the frame is read before
    // hiding, so the notification carries where the keyboard was.
    if (m_keyboardShown) {
        Rect frame = window->keyboardFrame();
        window->hideKeyboard();
        m_keyboardShown = false;
        NotificationCenter::defaultCenter().post(kKeyboardWillHideNotification, nullptr,
                                                 keyboardInfo(frame));
    }
}

// Uses the keys x, y, width and height, which keyboardFrameFrom reads back.
PropertyList Application::keyboardInfo(const Rect& frame) {
    return PropertyList(PropertyList::Dictionary{
        {"x", frame.x}, {"y", frame.y}, {"width", frame.width}, {"height", frame.height}});
}

bool Application::openURL(const std::string& url) {
    // Without a handler no URL opens.
    return m_openURLHandler ? m_openURLHandler(url) : false;
}

void Application::setOpenURLHandler(std::function<bool(const std::string&)> handler) {
    m_openURLHandler = std::move(handler);
}

bool Application::canOpenURL(const std::string& url) const {
    return m_canOpenURLHandler ? m_canOpenURLHandler(url) : false;
}

void Application::setCanOpenURLHandler(std::function<bool(const std::string&)> handler) {
    m_canOpenURLHandler = std::move(handler);
}

void Application::resignActive() {
    if (m_delegate) {
        m_delegate->willResignActive(*this);
    }
    NotificationCenter::defaultCenter().post(kWillResignActiveNotification, this);
}

void Application::becomeActive() {
    if (m_delegate) {
        m_delegate->didBecomeActive(*this);
    }
    NotificationCenter::defaultCenter().post(kDidBecomeActiveNotification, this);
}

void Application::terminate(int exitCode) {
    if (m_delegate) {
        m_delegate->willTerminate(*this);
    }
    NotificationCenter::defaultCenter().post(kWillTerminateNotification, this);
    // A terminate handler replaces the run loop's quit; the delegate and observers are told first
    // either way.
    if (m_terminateHandler) {
        m_terminateHandler(exitCode);
        return;
    }
    RunLoop::quit(exitCode);
}

void Application::setTerminateHandler(std::function<void(int)> handler) {
    m_terminateHandler = std::move(handler);
}

void Application::addWindow(Window* window) {
    m_windows.push_back(window);
}

// Removing the key window makes the last listed window key, or none; the keyboard is not updated
// here.
void Application::removeWindow(Window* window) {
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    if (m_keyWindow == window) {
        m_keyWindow = m_windows.empty() ? nullptr : m_windows.back();
    }
}

void Application::setKeyWindow(Window* window) {
    m_keyWindow = window;
}

Rect Application::keyboardFrameFrom(const PropertyList& userInfo) {
    return {userInfo["x"].toDouble(), userInfo["y"].toDouble(), userInfo["width"].toDouble(),
            userInfo["height"].toDouble()};
}
