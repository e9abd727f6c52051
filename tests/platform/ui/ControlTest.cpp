/*
 * Drives buttons through the UiTest fixture's driver and logs each fired target, so the tests
 * check which control events fire, and in what order, for taps, long presses, drags and buttons
 * that are hidden, disabled, covered or clipped. They also cover targets that remove their own
 * button. When the driver refuses a tap it gives the reason through lastRefusal. Two tests use a
 * Button on its own to check per-state fallback values and how the title refits after a font
 * change.
 */
#include <QImage>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

class ButtonTaps : public UiTest {
protected:
    Button* makeButton(const Rect& frame, const std::string& title) {
        auto button = Button::create(Button::Type::Custom, frame);
        button->setTitle(title);
        // Up is registered before down, so the down-then-up order the tests expect comes from the
        // touch sequence, not from registration order.
        button->addTarget(TouchUpInside, [this, title](Control&) { log.add(title + " up"); });
        button->addTarget(TouchDown, [this, title](Control&) { log.add(title + " down"); });
        return add(std::move(button));
    }
    CallLog log;
};

TEST_F(ButtonTaps, shouldSendTouchDownThenTouchUpInsideOnTap) {
    Button* ok = makeButton({20, 100, 100, 44}, "确定");
    ASSERT_TRUE(driver.tap(ok));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"确定 down", "确定 up"}));
}

TEST_F(ButtonTaps, shouldFindButtonByItsTitle) {
    makeButton({20, 100, 100, 44}, "取消");
    makeButton({20, 200, 100, 44}, "确定");
    ASSERT_TRUE(driver.tapText("确定"));
    EXPECT_EQ(log.calls.back(), "确定 up");
}

// Each tap hits its button's centre, for example x = 20 + 100 / 2 = 70 and y = 100 + 44 / 2 = 122.
// An empty log at the end means none of the three buttons fired.
TEST_F(ButtonTaps, shouldIgnoreHiddenDisabledAndCoveredButtons) {
    Button* hidden = makeButton({20, 100, 100, 44}, "hidden");
    hidden->setHidden(true);
    driver.tapAt({70, 122});
    Button* disabled = makeButton({20, 200, 100, 44}, "disabled");
    disabled->setEnabled(false);
    driver.tapAt({70, 222});
    makeButton({20, 300, 100, 44}, "covered");
    // This view is added after the button, so it lies above it; it spans y 290 to 350 and takes
    // the tap at y 322.
    add(std::make_unique<View>(Rect{0, 290, 320, 60}));
    driver.tapAt({70, 322});
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(ButtonTaps, shouldNotActWhenTurnedOffUnderTheFinger) {
    Button* button = makeButton({20, 100, 100, 44}, "off");
    driver.longPress({70, 122}, 0, [button] { button->setEnabled(false); });
    EXPECT_EQ(log.calls, (std::vector<std::string>{"off down"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonTaps, shouldSendTouchUpOutsideWhenFingerLeavesFarAway) {
    Button* button = makeButton({20, 100, 100, 44}, "b");
    unsigned outside = 0;
    button->addTarget(TouchUpOutside, [&outside](Control&) { ++outside; });
    // The drag ends at (300, 500), outside the frame of x 20 to 120 and y 100 to 144, so only
    // TouchUpOutside may follow the down.
    driver.drag({70, 122}, {300, 500});
    EXPECT_EQ(outside, 1u);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"b down"}));
}

TEST_F(ButtonTaps, shouldPassTapOnLabelToTheViewUnderneath) {
    Button* button = makeButton({20, 100, 200, 44}, "under");
    // The label has the same frame and is added last, yet the tap is expected to reach the button
    // beneath it.
    add(std::make_unique<Label>(Rect{20, 100, 200, 44}, "标签"));
    driver.tapAt({100, 122});
    EXPECT_EQ(log.calls.back(), "under up");
    (void)button;
}

TEST_F(ButtonTaps, shouldFinishActionsSafelyWhenOneRemovesTheButton) {
    Button* button = makeButton({20, 100, 100, 44}, "x");
    // The first up target detaches the button; the second must still run, and the window must end
    // with no subviews.
    button->addTarget(TouchUpInside, [](Control& c) { c.removeFromSuperview(); });
    button->addTarget(TouchUpInside, [this](Control&) { log.add("after removal"); });
    ASSERT_TRUE(driver.tap(button));
    driver.settle();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"x down", "x up", "after removal"}));
    EXPECT_EQ(window->subviews().size(), 0u);
}

TEST(ButtonStates, shouldFallBackToNormalStateValues) {
    Button button;
    button.setTitle("自选");
    button.setTitleColor(Color::whiteColor());
    button.setTitleColor(Color::redColor(), StateSelected);
    button.setImage(Image::fromQImage(QImage(4, 4, QImage::Format_ARGB32)), StateNormal);
    EXPECT_EQ(button.title(StateHighlighted), "自选");
    EXPECT_EQ(button.titleColor(StateSelected), Color::redColor());
    button.setSelected(true);
    EXPECT_EQ(button.currentTitleColor(), Color::redColor());
    EXPECT_EQ(button.titleLabel()->textColor(), Color::redColor());
    button.setSelected(false);
    EXPECT_EQ(button.currentTitleColor(), Color::whiteColor());
    EXPECT_FALSE(button.currentImage().isEmpty());
}

TEST_F(ButtonTaps, shouldNotSeeButtonsClippedAwayByTheirParent) {
    auto* strip = add(std::make_unique<View>(Rect{0, 100, 100, 44}));
    strip->setClipsToBounds(true);
    auto* inside = strip->addSubview(Button::create(Button::Type::Custom, {0, 0, 100, 44}));
    inside->setTitle("可见");
    // At x 120 this button starts past the strip's width of 100, so the clipping strip hides all
    // of it.
    auto* outside = strip->addSubview(Button::create(Button::Type::Custom, {120, 0, 100, 44}));
    outside->setTitle("隐藏");
    EXPECT_TRUE(driver.isVisible(inside));
    EXPECT_FALSE(driver.isVisible(outside));
    EXPECT_EQ(driver.viewWithText("隐藏"), nullptr);
    EXPECT_FALSE(driver.tap(outside));
    EXPECT_EQ(driver.lastRefusal(), "not on show");
}

TEST_F(ButtonTaps, shouldNameTheViewThatTakesARefusedTap) {
    Button* button = makeButton({0, 100, 100, 44}, "买入");
    add(std::make_unique<View>(Rect{0, 90, 320, 60}));
    EXPECT_FALSE(driver.tap(button));
    // rfind with position 0 only matches at the start, so this checks the refusal begins with the
    // prefix; the view at y 90 to 150 covers the whole button.
    EXPECT_EQ(driver.lastRefusal().rfind("covered by View in ", 0), 0u) << driver.lastRefusal();
    EXPECT_TRUE(log.calls.empty());
}

TEST(ButtonLayout, shouldRefitTitleWhenItsFontChangesAfterTheTitle) {
    Button button({0, 0, 200, 44});
    button.setTitle("速摘");
    button.layoutIfNeeded();
    double small = button.titleLabel()->frame().width;
    button.titleLabel()->setFont(Font::named("Helvetica-Bold", 24));
    button.layoutIfNeeded();
    // A width over 1.4 times the old one shows the label was refitted, and a midX near 100 (half
    // the 200 width) shows it stays centred.
    EXPECT_GT(button.titleLabel()->frame().width, small * 1.4);
    EXPECT_NEAR(button.titleLabel()->frame().midX(), 100, 1);
}
