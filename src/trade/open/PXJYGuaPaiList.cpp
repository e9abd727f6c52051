/*
 * Shows the book's listings as a non-scrolling table under a row of centred headings (price,
 * quantity taken, quantity listed), one row per listing up to kShownRows. Each row is rebuilt on
 * every reload from its listing dictionary, with a side label and index on the left and a mark
 * image. The chosen listing is kept by its OR_N value rather than by row, so after
 * refreshTableView swaps in new rows the mark follows that listing, or vanishes if it is no longer
 * among the shown rows. A tap records the listing, hands it to the delegate and reloads the table.
 */
#include "trade/open/PXJYGuaPaiList.h"

#include <algorithm>
#include <iterator>

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "trade/common/PXTradeViewKit.h"
#include "trade/core/TradeText.h"

namespace {
// The same dark fill as the listing form behind this list, so rows blend into it.
const Color kRowBackground = Color::fractions(0.161, 0.161, 0.2);
// Price, quantity taken, quantity listed: the headings and each row's values share the columns,
// so a value sits centred under its heading.
const double kColumnX[] = {70, 155, 250};
const double kColumnWidth = 100;

// The parent takes ownership of the label; the pointer addSubview returns is passed back for
// callers that keep it.
Label* addCentred(View& parent, const Rect& frame, const std::string& text, double fontSize) {
    auto label = std::make_unique<Label>(frame, text);
    label->setFont(Font::named(PXTradeViewKit::kBoldFont, fontSize));
    label->setTextColor(Color::whiteColor());
    label->setTextAlignment(TextAlignment::Center);
    return parent.addSubview(std::move(label));
}
}  // namespace

// Headings take the top kRowHeight strip and the table fills the rest. Scrolling is off because
// numberOfRows caps the rows at kShownRows.
PXJYGuaPaiList::PXJYGuaPaiList(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clearColor());
    addHeadings(*this, 0, kRowHeight, 12);
    auto table =
        std::make_unique<TableView>(Rect{0, kRowHeight, frame.width, frame.height - kRowHeight});
    table->setScrollEnabled(false);
    table->setShowsVerticalScrollIndicator(false);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setRowHeight(kRowHeight);
    table->setBackgroundColor(Color::clearColor());
    table->setDataSource(this);
    table->setDelegate(this);
    m_table = addSubview(std::move(table));
}

// Heading i is placed at kColumnX[i], the same column that makeRow uses for value i, so values
// line up under their headings.
void PXJYGuaPaiList::addHeadings(View& parent, double y, double height, double fontSize) {
    const char* headings[] = {"挂牌价", "已摘牌数", "挂牌数"};
    for (size_t i = 0; i < std::size(headings); ++i) {
        addCentred(parent, {kColumnX[i], y, kColumnWidth, height}, headings[i], fontSize);
    }
}

// A reused cell keeps its old row view, so the content's subviews are stripped before a fresh row
// is built. The side reads 购入 when TYPE is "1" and 售出 otherwise, followed by the 1-based index:
// TYPE "1" at index 0 gives "购入1". The mark is a 15-point square centred vertically, so a height
// of 40 puts it at y 12.5.
std::shared_ptr<TableViewCell> PXJYGuaPaiList::makeRow(TableView& table, const JYDict& listing,
                                                       int index, double height,
                                                       const std::string& mark) {
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Cell");
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    }
    for (View* old : cell->contentView()->subviews()) {
        old->removeFromSuperview();
    }
    auto row = std::make_unique<View>(Rect{0, 0, 320, height});
    // Built anew on every book reload: a finger landing on it is the table's, which follows the
    // row's listing through the reload, so that listing is chosen when it lifts.
    row->setUserInteractionEnabled(false);
    row->setBackgroundColor(kRowBackground);
    if (!mark.empty()) {
        row->addSubview(std::make_unique<ImageView>(Rect{5, (height - 15) / 2, 15, 15},
                                                    Image::named(mark + ".png")));
    }
    const std::string side = TradeText::textAt(listing, "TYPE") == "1" ? "购入" : "售出";
    addCentred(*row, {5, 0, 80, height}, side + std::to_string(index + 1), 12);
    const char* keys[] = {"PRI", "T_QTY", "UT_QTY"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        addCentred(*row, {kColumnX[i], 0, kColumnWidth, height}, TradeText::textAt(listing, keys[i]),
                   12);
    }
    cell->contentView()->addSubview(std::move(row));
    return cell;
}

// Out-of-range rows, negative or past the end, give an empty key instead of throwing.
std::string PXJYGuaPaiList::listingAt(const std::vector<JYDict>& rows, int row) {
    return row >= 0 && static_cast<size_t>(row) < rows.size()
               ? TradeText::textAt(rows[static_cast<size_t>(row)], "OR_N")
               : std::string();
}

std::string PXJYGuaPaiList::keyForRow(TableView&, IndexPath indexPath) {
    return listingAt(m_dataArray, indexPath.row);
}

// The selection survives the swap because it is held by OR_N, not by position.
void PXJYGuaPaiList::refreshTableView(std::vector<JYDict> rows) {
    m_dataArray = std::move(rows);
    m_table->reloadData();
}

// Only the first kShownRows listings are shown. With 8 listings and kShownRows at 5, rows 5 to 7
// never appear.
int PXJYGuaPaiList::numberOfRows(TableView&, int) {
    return std::min(kShownRows, static_cast<int>(m_dataArray.size()));
}

// Returns -1 when nothing is chosen, or when the chosen listing is not among the shown rows, for
// example after a refresh dropped it or pushed it past the cap.
int PXJYGuaPaiList::selectedCellIndexPath() const {
    if (m_selectedListing.empty()) {
        return -1;
    }
    for (int row = 0; row < std::min(kShownRows, static_cast<int>(m_dataArray.size())); ++row) {
        if (TradeText::textAt(m_dataArray[static_cast<size_t>(row)], "OR_N") == m_selectedListing) {
            return row;
        }
    }
    return -1;
}

// The selected row gets "duihao" and every other row gets "duihao2". The selection is looked up
// again for each cell.
std::shared_ptr<TableViewCell> PXJYGuaPaiList::cellForRow(TableView& table, IndexPath indexPath) {
    const int row = indexPath.row;
    return makeRow(table, m_dataArray.at(static_cast<size_t>(row)), row, kRowHeight,
                   row == selectedCellIndexPath() ? "duihao" : "duihao2");
}

// The listing is copied, so it stays intact even if the delegate replaces the rows. The reload
// then redraws the marks for the new choice.
void PXJYGuaPaiList::didSelectRow(TableView& table, IndexPath indexPath) {
    const JYDict listing = m_dataArray.at(static_cast<size_t>(indexPath.row));
    m_selectedListing = TradeText::textAt(listing, "OR_N");
    if (m_delegate) {
        m_delegate->selectedGuaPaiList(listing);
    }
    table.reloadData();
}
