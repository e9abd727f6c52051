/*
 * Shows the logged-in account's details as label and value rows under a "详细" bar, as a panel that
 * slides in. setCellLabel rebuilds the cached rows from the trading store's account information
 * and computed risk rate. reloadDataView makes the table show them. The table reads only the
 * cached rows, so both calls are needed before new data shows.
 */
#include "trade/account/PXJYAccountDetailView.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeData.h"
#include "trade/core/PXTradeModule.h"

namespace {
constexpr double kDetailRowHeight = 40;
}

PXJYAccountDetailView::PXJYAccountDetailView(const Rect& frame) : View(frame) {
    setBackgroundColor(PXTradeViewKit::background());
    PXTradeViewKit::addNavigationBar(*this, 0, "详细", this);
    // The table starts below the 44-point navigation bar and fills the rest of the frame's height,
    // at a fixed width of 320.
    auto table = std::make_unique<TableView>(Rect(0, 44, 320, frame.height - 44));
    table->setDelegate(this);
    table->setDataSource(this);
    table->setRowHeight(kDetailRowHeight);
    PXTradeViewKit::styleTable(*table);
    m_AItableView = addSubview(std::move(table));
}

void PXJYAccountDetailView::setCellLabel() {
    const PXTradeData& store = PXTradeModule::shared().PXJYData();
    m_rows = PXJYAccountDetailRows::rows(store.zhangHuXinXi(), store.computingFengXianLu());
}

void PXJYAccountDetailView::reloadDataView() {
    m_AItableView->reloadData();
}

void PXJYAccountDetailView::VKJYNavBackAction() {
    // The delegate is optional. The panel slides out to x 320 whether or not one is set.
    if (m_delegate) {
        m_delegate->PXJYAccountDetailViewBackAction();
    }
    PXTradeViewKit::slide(*this, 320);
}

int PXJYAccountDetailView::numberOfRows(TableView&, int) {
    return static_cast<int>(m_rows.size());
}

std::shared_ptr<TableViewCell> PXJYAccountDetailView::cellForRow(TableView& table,
                                                                 IndexPath indexPath) {
    auto cell = PXTradeViewKit::blankCell(table);
    // Each row gets two labels: the name at x 10 in grey, and the value at x 160 in the row's own
    // colour, or light grey when the row has none.
    const auto& row = m_rows.at(static_cast<size_t>(indexPath.row));
    cell->contentView()->addSubview(PXTradeViewKit::label(
        Rect(10, 0, 150, kDetailRowHeight), row.label, 16, Color::white(132.0 / 255)));
    cell->contentView()->addSubview(PXTradeViewKit::label(
        Rect(160, 0, 160, kDetailRowHeight), row.value, 16, row.color.value_or(Color::white(0.8))));
    return cell;
}
