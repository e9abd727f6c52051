/*
 * A settings screen of five rows, each a caption and a button titled from the value stored in the
 * trade module's defaults. A tap on a row's button opens one shared option table just under that
 * row, or closes it again. Picking an option stores it under that row's key, retitles the button
 * and writes the defaults out. Per-row flags in m_closed say which row may open the table. m_sing
 * remembers the open row so that cell text and the chosen value go to the right setting.
 */
#include "trade/account/PXJYSetUpVC.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "trade/account/PXJYTradeSettings.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/PXTradeModule.h"
#include "trade/core/PXTradeTimerManger.h"

namespace {
constexpr double kSettingRowHeight = 50;
constexpr double kOptionRowHeight = 50;
constexpr double kListX = 150;
constexpr int kRefreshRow = 2;
const Color kListBackground = Color::rgb(59, 59, 71);
}  // namespace

void PXJYSetUpVC::viewDidLoad() {
    View& root = *view();
    root.setBackgroundColor(PXTradeViewKit::background());
    const Rect app = PXTradeViewKit::appViewRect();
    PXTradeViewKit::addNavigationBar(root, app.y, "设置", this);
    PXTradeModule& module = PXTradeModule::shared();
    // Rows are numbered 1 to 5, as PXJYTradeSettings and the button array (index sing - 1) expect.
    for (int sing = 1; sing <= 5; ++sing) {
        const auto& row = PXJYTradeSettings::row(sing);
        // Each row is one row height lower than the last, so row 1 starts 50 below the bar's top
        // and row 3 starts 150 below it.
        const double top = app.y + kSettingRowHeight * sing;
        root.addSubview(PXTradeViewKit::label(Rect(15, top, 300, kSettingRowHeight), row.label, 16,
                                              Color::whiteColor()));
        PXTradeViewKit::addLine(root, top + kSettingRowHeight);
        const Rect field(150, top + 5, 150, 40);
        PXTradeViewKit::addFieldFrame(root, field);
        auto button = std::make_unique<Button>(field);
        button->titleLabel()->setFont(Font::named("Helvetica-Bold", 14));
        button->setTitle(PXJYTradeSettings::buttonTitle(sing, module.defaultString(row.key)));
        // sing is captured by value, so each button keeps its own row number.
        button->addTarget(TouchUpInside, [this, sing](Control&) { toggleList(sing); });
        m_buttons[static_cast<size_t>(sing - 1)] = root.addSubview(std::move(button));
    }
    // One table serves all rows. It starts hidden (alpha 0) and is moved and refilled each time a
    // row opens it.
    auto list = std::make_unique<TableView>(Rect(kListX, app.y, 150, 180));
    list->setDataSource(this);
    list->setDelegate(this);
    list->setRowHeight(kOptionRowHeight);
    list->setAlpha(0);
    list->setBackgroundColor(kListBackground);
    list->setSeparatorColor(PXTradeViewKit::separator());
    list->setShowsVerticalScrollIndicator(false);
    m_optionsListView = root.addSubview(std::move(list));
}

void PXJYSetUpVC::viewWillDisappear(bool) {
    // Hides the table when the screen goes, without touching the row flags.
    m_optionsListView->setAlpha(0);
}

void PXJYSetUpVC::toggleList(int sing) {
    // at() throws for a row outside 1 to 5.
    bool& closed = m_closed.at(static_cast<size_t>(sing - 1));
    if (!closed) {
        closeList();
        return;
    }
    closed = false;
    m_sing = sing;
    // The table's rows are a copy of this row's choices, read by numberOfRows and cellForRow.
    m_dataArray = PXJYTradeSettings::row(sing).choices;
    Rect frame = m_optionsListView->frame();
    // Just under the first row for row 1, one row lower for each row after it.
    frame.y = PXTradeViewKit::appViewRect().y + 80 + kSettingRowHeight * (sing - 1);
    m_optionsListView->setFrame(frame);
    m_optionsListView->setAlpha(1);
    // Reloaded after m_sing and m_dataArray are set, because cells take their text from both.
    m_optionsListView->reloadData();
}

void PXJYSetUpVC::closeList() {
    m_closed.fill(true);
    m_optionsListView->setAlpha(0);
}

void PXJYSetUpVC::VKJYNavBackAction() {
    navigationController()->popViewController(true);
}

int PXJYSetUpVC::numberOfRows(TableView&, int) {
    return static_cast<int>(m_dataArray.size());
}

std::shared_ptr<TableViewCell> PXJYSetUpVC::cellForRow(TableView& table, IndexPath indexPath) {
    auto cell = PXTradeViewKit::blankCell(table);
    cell->setBackgroundColor(kListBackground);
    const std::string& value = m_dataArray.at(static_cast<size_t>(indexPath.row));
    cell->contentView()->addSubview(PXTradeViewKit::label(
        Rect(0, 0, 150, kOptionRowHeight), PXJYTradeSettings::listText(m_sing, value), 14,
        Color::white(0.8), TextAlignment::Center));
    return cell;
}

void PXJYSetUpVC::didSelectRow(TableView&, IndexPath indexPath) {
    // The table is closed before the value is stored, and every row flag is set again.
    closeList();
    const std::string value = m_dataArray.at(static_cast<size_t>(indexPath.row));
    PXTradeModule& module = PXTradeModule::shared();
    module.setDefaultString(PXJYTradeSettings::row(m_sing).key, value);
    valueButton(m_sing)->setTitle(PXJYTradeSettings::chosenTitle(m_sing, value));
    // For the refresh row, the timer is reset only after the new value has been stored.
    if (m_sing == kRefreshRow) {
        module.PXJYTimerManger().setJYRefreshTimer();
    }
    module.synchronizeDefaults();
}
