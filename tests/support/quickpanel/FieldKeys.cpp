/*
 * Types digits into a field as a person does. type() taps the field, then walks up from it to find
 * a quick panel: on a panel it clears and types with the panel's keypad, and elsewhere with the
 * keyboard. Each path first presses delete until the field is empty, then presses the digits. Weak
 * links guard the field and panel, since every tap runs the screen and may release them.
 */
#include "support/quickpanel/FieldKeys.h"

#include "platform/foundation/WeakLink.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenDriver.h"
#include "platform/ui/TextField.h"
#include "trade/quick/PXFastTradeViewController.h"
#include "widgets/PadKeyboardBackspaceIcon.h"

namespace {
// More presses than any field holds characters.
constexpr int kMostPresses = 32;
}  // namespace

FieldKeys::FieldKeys(ScreenDriver& driver, Hands hands)
    : m_driver(driver), m_hands(std::move(hands)) {}

// The first ancestor, counting the view itself, whose view controller is a quick panel wins; a
// null view or none found gives nullptr.
PXFastTradeViewController* FieldKeys::quickPanelOf(const View* view) {
    for (; view; view = view->superview()) {
        if (auto* panel = dynamic_cast<PXFastTradeViewController*>(view->viewController())) {
            return panel;
        }
    }
    return nullptr;
}

void FieldKeys::type(TextField* target, const std::string& digits) {
    const WeakLink<TextField> field = target;
    // When the journalled tap finds no view, nothing is typed.
    if (!m_hands.tap(target, "field")) {
        return;
    }
    m_driver.settle();
    if (PXFastTradeViewController* panel = quickPanelOf(field.get())) {
        typeOnPanel(field.get(), panel, digits);
    } else {
        typeOnKeyboard(field.get(), digits);
    }
    m_driver.settle();
}

void FieldKeys::typeOnPanel(TextField* target, PXFastTradeViewController* onPanel,
                            const std::string& digits) {
    const WeakLink<TextField> field = target;
    const WeakLink<PXFastTradeViewController> panel = onPanel;
    // Clears with the panel's "X" key at most kMostPresses times, stopping early if the key cannot
    // be tapped or the field or panel goes; "123" takes three presses.
    for (int i = 0; i < kMostPresses && field && panel && !field->text().empty(); ++i) {
        if (!m_driver.tap(panel->key("X"))) {
            break;
        }
    }
    m_hands.note("keys " + digits + " on the panel's keypad");
    for (char key : digits) {
        if (panel) {
            m_driver.tap(panel->key(std::string(1, key)));
        }
    }
}

void FieldKeys::typeOnKeyboard(TextField* target, const std::string& digits) {
    const WeakLink<TextField> field = target;
    for (int i = 0; i < kMostPresses && field && !field->text().empty(); ++i) {
        bool pressed = false;
        // The `||` means only the first icon that takes a tap is pressed in each round; the
        // driver's backspace is used when none did.
        for (auto* icon : m_driver.viewsOfClass<PadKeyboardBackspaceIcon>()) {
            pressed = pressed || m_driver.tap(icon->superview());
        }
        if (!pressed) {
            m_driver.pressBackspace();
        }
    }
    m_hands.note("keys " + digits);
    for (char key : digits) {
        // A digit the shown keyboard has no key for is typed as text instead.
        if (!m_driver.pressKey(std::string(1, key))) {
            m_driver.typeText(std::string(1, key));
        }
    }
    m_driver.pressKey("完成");
}
