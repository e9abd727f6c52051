/*
 * Unit tests for the record list views, built on their own without a session. On the summary list,
 * PXJYHuiZongListView, the value colour follows the value's sign on one row only, and every other
 * value stays grey. The order list, PXJYWeiTuoListView, colours nothing and has no rows until its
 * arrays are set. valueColour reads the second label of a row's content view.
 */
#include <gtest/gtest.h>

#include "base/UIColorJudgeDataColor.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "trade/close/PXJYHuiZongListView.h"
#include "trade/close/PXJYWeiTuoListView.h"
#include "trade/common/PXTradeViewKit.h"

namespace {

// The value label of a row: the second label of its content.
Color valueColour(PXJYRecordListView& list, int row) {
    // The cell comes straight from the list's own data-source method; at(1) throws if the content
    // view has fewer than two subviews.
    auto cell = list.cellForRow(*list.listView(), IndexPath{0, row});
    const auto views = cell->contentView()->subviews();
    return static_cast<Label*>(views.at(1))->textColor();
}

TEST(PXJYRecordListView, onlyTheClassesColouredRowTakesTheColourOfItsSign) {
    PXJYHuiZongListView list({0, 0, 320, 400});
    list.creatListView();
    // Row 6 is the one with the "实时盈亏:" caption; row 5 is given the same value so the grey it
    // keeps shows the colour comes from the row, not the value.
    list.setExplanationArray({"商 品:", "r1", "r2", "r3", "r4", "r5", "实时盈亏:", "已交订金"});
    // Negative and positive values take the colours UIColorJudgeDataColor gives for -1 and +1;
    // zero and "--" stay white.
    const std::pair<std::string, Color> cases[] = {
        {"-3.50", UIColorJudgeDataColor::getLableColorWithData(-1.0)},
        {"12.00", UIColorJudgeDataColor::getLableColorWithData(1.0)},
        {"0.00", Color::whiteColor()},
        {"--", Color::whiteColor()}};
    for (const auto& [value, colour] : cases) {
        list.setDataArray({"白银", "购入", "2", "5189", "5190", value, value, "100.00"});
        list.listView()->reloadData();
        EXPECT_EQ(valueColour(list, 6), colour) << value;
        EXPECT_EQ(valueColour(list, 5), PXTradeViewKit::valueGrey()) << value;
    }
    // The caption and the value side by side.
    const auto cell = list.cellForRow(*list.listView(), IndexPath{0, 0});
    const auto views = cell->contentView()->subviews();
    // In each 50-high row, the caption runs from x 15 to 135 and the value from x 160 to 320.
    EXPECT_EQ(views.at(0)->frame(), Rect(15, 0, 120, 50));
    EXPECT_EQ(views.at(1)->frame(), Rect(160, 0, 160, 50));
}

TEST(PXJYRecordListView, anOrderListColoursNothingAndAnEmptyListHasNoRows) {
    PXJYWeiTuoListView list({0, 0, 320, 400});
    list.creatListView();
    // No rows before any arrays are set; two entries give two rows, and even "-5" stays grey.
    EXPECT_EQ(list.numberOfRows(*list.listView(), 0), 0);
    list.setExplanationArray({"单 号:", "盈亏"});
    list.setDataArray({"1001", "-5"});
    list.listView()->reloadData();
    EXPECT_EQ(list.numberOfRows(*list.listView(), 0), 2);
    EXPECT_EQ(valueColour(list, 1), PXTradeViewKit::valueGrey());
}

}  // namespace
