/*
 * Dispatches each event as usual, then posts the screen-timeout notification at most once per
 * touch event: on the first touch found beginning or ending.
 */
#include "shell/CUIApplication.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/DesktopLinks.h"
#include "platform/ui/Event.h"
#include "platform/ui/Touch.h"

CUIApplication::CUIApplication() {
    DesktopLinks::install(*this);
}

void CUIApplication::sendEvent(Event& event) {
    Application::sendEvent(event);
    if (event.type() != Event::Type::Touches) {
        return;
    }
    // Touches that only moved or stayed still post nothing; returning at the first match keeps a
    // multi-touch event from posting twice.
    for (const Touch* touch : event.allTouches()) {
        if (touch->phase() == TouchPhase::Began || touch->phase() == TouchPhase::Ended) {
            NotificationCenter::defaultCenter().post(kScreenTimeOutNotification);
            return;
        }
    }
}
