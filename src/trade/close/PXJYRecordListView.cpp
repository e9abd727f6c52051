/*
 * A two-column list of captions (m_explanationArray) and values (m_dataArray). The table is made
 * once, fills the view and has fixed row heights. The row count follows the values. Values are
 * grey, except in the optional coloured row set at construction, where UIColorJudgeDataColor picks
 * the colour from the value's number.
 */
#include "trade/close/PXJYRecordListView.h"

#include "base/UIColorJudgeDataColor.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "trade/common/PXTradeViewKit.h"

PXJYRecordListView::PXJYRecordListView(const Rect& frame, std::optional<int> colouredRow)
    : View(frame), m_colouredRow(colouredRow) {
    setBackgroundColor(PXTradeViewKit::background());
}

void PXJYRecordListView::creatListView() {
    // Calling this again does nothing, so the table is never added twice.
    if (m_listView) {
        return;
    }
    auto table = std::make_unique<TableView>(bounds());
    table->setShowsVerticalScrollIndicator(false);
    table->setBackgroundColor(PXTradeViewKit::background());
    table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    table->setSeparatorColor(PXTradeViewKit::separator());
    table->setRowHeight(kRowHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    m_listView = addSubview(std::move(table));
}

int PXJYRecordListView::numberOfRows(TableView&, int) {
    return static_cast<int>(m_dataArray.size());
}

std::shared_ptr<TableViewCell> PXJYRecordListView::cellForRow(TableView& table,
                                                              IndexPath indexPath) {
    auto cell = PXTradeViewKit::blankCell(table);
    cell->setBackgroundColor(PXTradeViewKit::background());
    const auto row = static_cast<size_t>(indexPath.row);
    // Captions may be fewer than values, and a row without one gets a blank caption.
    const std::string caption = row < m_explanationArray.size() ? m_explanationArray[row] : "";
    // at() throws if a row beyond the values is asked for.
    const std::string& value = m_dataArray.at(row);
    // With no coloured row given, every value stays grey.
    const bool coloured = m_colouredRow && *m_colouredRow == indexPath.row;
    // "--" and other texts that are no number stay white in the coloured row.
    const Color valueColor =
        coloured ? UIColorJudgeDataColor::getLableColorWithData(Text::doubleValue(value))
                 : PXTradeViewKit::valueGrey();
    cell->contentView()->addSubview(
        PXTradeViewKit::label({15, 0, 120, kRowHeight}, caption, 16, Color::whiteColor()));
    cell->contentView()->addSubview(
        PXTradeViewKit::label({160, 0, 160, kRowHeight}, value, 16, valueColor));
    return cell;
}
