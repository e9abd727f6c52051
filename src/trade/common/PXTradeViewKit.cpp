/*
 * Stateless helpers that build and style the trading screens' views. Builders that take a parent
 * add the new view to it with addSubview and return the raw pointer that call gives back; label()
 * and blankCell() hand the view to the caller instead. Widths of 320 are fixed, and row lines take
 * the parent's current width.
 */
#include "trade/common/PXTradeViewKit.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/UIShiPeiClass.h"
#include "shell/VKJYAppDelegate.h"
#include "shell/VKJYNavigationBarView.h"

namespace {}

// Uses the app delegate's adapter object when both exist, and otherwise falls back to a freshly
// made UIShiPeiClass.
Rect PXTradeViewKit::appViewRect() {
    auto* app = VKJYAppDelegate::shared();
    if (app && app->uiShiPeiClass()) {
        return app->uiShiPeiClass()->APPViewRect();
    }
    return UIShiPeiClass().APPViewRect();
}

void PXTradeViewKit::slide(View& panel, double x) {
    // A picker or page slides over its screen as a pushed one does: a touch made meanwhile (a
    // double tap's second on what opened it) reaches nothing.
    View::animate(
        PXTradeViewKit::kSlideSeconds,
        [&panel, x] {
            Rect frame = panel.frame();
            frame.x = x;
            panel.setFrame(frame);
        },
        [hold = std::make_shared<Application::TransitionHold>()](bool) {});
}

Image PXTradeViewKit::stretchable(const std::string& name, double cap) {
    // The same cap goes on all four sides. With the default 5, each 5-point edge and corner keeps
    // its size and only the middle stretches.
    return Image::named(name).resizable(EdgeInsets{cap, cap, cap, cap});
}

ImageView* PXTradeViewKit::addFieldFrame(View& parent, const Rect& frame) {
    return parent.addSubview(std::make_unique<ImageView>(frame, stretchable("lashen_x.png")));
}

std::unique_ptr<Label> PXTradeViewKit::label(const Rect& frame, const std::string& text,
                                             double size, const Color& color,
                                             TextAlignment alignment) {
    auto label = std::make_unique<Label>(frame, text);
    // Uses the same face that kBoldFont names, at the size given.
    label->setFont(Font::named("Helvetica-Bold", size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(Color::clearColor());
    return label;
}

VKJYNavigationBarView* PXTradeViewKit::addNavigationBar(View& parent, double y,
                                                        const std::string& title,
                                                        VKJYNavigationBarViewDelegate* delegate) {
    // The bar is always 320 wide and VKJYNavigationBarView::kHeight high, whatever the parent's
    // width.
    auto* bar = parent.addSubview(
        std::make_unique<VKJYNavigationBarView>(Rect(0, y, 320, VKJYNavigationBarView::kHeight)));
    bar->setDelegate(delegate);
    bar->title()->setText(title);
    // The menu button and its picture are hidden with alpha 0, so they stay in the bar's view
    // tree.
    bar->menuButton()->setAlpha(0);
    bar->menuImageview()->setAlpha(0);
    return bar;
}

void PXTradeViewKit::addLine(View& parent, double y) {
    auto line = std::make_unique<View>(Rect(0, y, parent.bounds().width, 1));
    line->setBackgroundColor(Color::blackColor());
    parent.addSubview(std::move(line));
}

void PXTradeViewKit::addTitledRows(View& parent, double top,
                                   const std::vector<std::string>& titles) {
    // Rows stack from top. Titles "A" and "B" from top 100 give labels at y 100 and 150 and lines
    // at y 150 and 200; top is a copy, so the caller's value does not change.
    constexpr double kRowHeight = 50;
    for (const std::string& title : titles) {
        parent.addSubview(label(Rect(15, top, 300, kRowHeight), title, 16, Color::whiteColor()));
        addLine(parent, top + kRowHeight);
        top += kRowHeight;
    }
}

void PXTradeViewKit::styleTable(TableView& table) {
    table.setShowsVerticalScrollIndicator(false);
    table.setBackgroundColor(background());
    table.setSeparatorColor(separator());
}

std::shared_ptr<TableViewCell> PXTradeViewKit::blankCell(TableView& table) {
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Cell");
    }
    // A reused cell still holds the previous row's subviews, and removing them keeps two rows'
    // contents from drawing over each other.
    for (View* old : cell->contentView()->subviews()) {
        old->removeFromSuperview();
    }
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setAccessoryType(TableViewCell::AccessoryType::None);
    cell->setBackgroundColor(Color::clearColor());
    return cell;
}
