#pragma once

#include <functional>
#include <string>

class PXFastTradeViewController;
class ScreenDriver;
class TextField;
class View;

// Types digits into a field as a person does: a tap on the field, what it holds taken away, the
// digits pressed, the keyboard put away. The keys are those of the keyboard that comes up with
// the field (the system's, or a form's keypad). A quick panel's field brings none: its input
// view is an empty view, which drops a computer keyboard's keys as well; there the keys are the
// panel's own keypad, which writes into the field touched last. For the exerciser and the
// panels' tests; main thread.
class FieldKeys {
public:
    struct Hands {
        // A journalled tap; false when the view was not there to tap.
        std::function<bool(View*, const std::string&)> tap;
        std::function<void(const std::string&)> note;
    };

    FieldKeys(ScreenDriver& driver, Hands hands);

    void type(TextField* field, const std::string& digits);
    // The quick panel a view lies on, if any.
    static PXFastTradeViewController* quickPanelOf(const View* view);

private:
    void typeOnPanel(TextField* field, PXFastTradeViewController* panel,
                     const std::string& digits);
    void typeOnKeyboard(TextField* field, const std::string& digits);

    ScreenDriver& m_driver;
    Hands m_hands;
};
