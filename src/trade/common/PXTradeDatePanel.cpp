/*
 * A bottom panel holding a date picker and a button that runs the hide callback given at
 * construction. It starts parked just below the app view, and raise() and park() slide it up and
 * back down by animating only its y. The picker shows dates only, in GMT, and cannot go past the
 * latest date passed in. Touches on the picker count as inside the panel even where the picker
 * reaches below the panel's own bounds.
 */
#include "trade/common/PXTradeDatePanel.h"

#include "platform/foundation/DateFormat.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "trade/common/PXTradeViewKit.h"

namespace {

// The first y below the app view, so the panel sits out of sight there. For example, an app view
// at y 20 that is 460 high gives 480.
double parkedTop() {
    const Rect app = PXTradeViewKit::appViewRect();
    return app.y + app.height;
}
}  // namespace

PXTradeDatePanel::PXTradeDatePanel(double latest, std::function<void()> hide)
    : View(Rect(0, parkedTop(), 320, kHeight)) {
    setBackgroundColor(Color::rgb(49, 49, 51));
    auto button = std::make_unique<Button>(Rect(230, 5, 70, 40));
    button->setTitle("隐藏");
    button->setTitleColor(Color::whiteColor());
    button->setBackgroundImage(PXTradeViewKit::stretchable("anniuhong.png"));
    // The callback is moved into the button's action, so the panel keeps no copy of its own.
    button->addTarget(TouchUpInside, [hide = std::move(hide)](Control&) { hide(); });
    addSubview(std::move(button));
    auto picker = std::make_unique<DatePicker>(Rect(0, 50, 320, kHeight));
    picker->setMode(DatePicker::Mode::Date);
    picker->setTimeZone(DateFormat::Zone::gmt());
    picker->setDate(latest);
    picker->setMaximumDate(latest);
    picker->setBackgroundColor(Color::rgb(230, 237, 243));
    m_datePicker = addSubview(std::move(picker));
}

void PXTradeDatePanel::raise(double date) {
    m_datePicker->setDate(date, true);
    // The panel's top goes to the app view's height minus kHeight minus 50, so the picker, which
    // sits 50 points down the panel, ends with its bottom at the app view's height.
    slideTo(PXTradeViewKit::appViewRect().height - kHeight - 50);
}

void PXTradeDatePanel::park() {
    slideTo(parkedTop());
}

bool PXTradeDatePanel::pointInside(Point p) const {
    // The picker spans y 50 to 50 + kHeight inside a panel only kHeight high, so without this its
    // lower 50 points would not take touches.
    return View::pointInside(p) || m_datePicker->frame().contains(p);
}

void PXTradeDatePanel::slideTo(double y) {
    View::animate(PXTradeViewKit::kSlideSeconds, [this, y] {
        Rect frame = this->frame();
        frame.y = y;
        setFrame(frame);
    });
}
