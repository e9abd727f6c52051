/*
 * A grid tile that shows one commodity's name, price and change arrow, or an "add commodity" tile,
 * or an image with a caption, depending on which setter fills it. Touches swap a normal and a
 * pressed background and pause quote redraws through the shared VKJYHangQingDataClass flag until
 * the touch ends. A long press puts the tile in delete mode: it shows the delete mark and records
 * itself in shared state as delectedCommodityButton, so at most one tile holds the mark. While any
 * tile holds it, the next touch end on a tile only ends delete mode. A tap on the mark goes to the
 * delegate.
 */
#include "market/VKJYCustomButton.h"

#include "market/VKJYCustomButtonDelegate.h"
#include "market/VKJYQuoteTexts.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "quote/QuoteRecords.h"
#include "quote/VKJYHangQingDataClass.h"

namespace {
// Compared by value with the colour VKJYQuoteTexts returns; only an exact match gives the down
// arrow.
const Color kFallColor = Color::rgb(59, 210, 53);

// White, centred text on a clear background; callers set the text and may override the colour.
std::unique_ptr<Label> tileLabel(const Rect& frame, const Font& font) {
    auto label = std::make_unique<Label>(frame);
    label->setFont(font);
    label->setTextColor(Color::whiteColor());
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clearColor());
    return label;
}

// Null when there is no current state or when the recorded button is not a VKJYCustomButton.
VKJYCustomButton* deleteModeTile() {
    auto state = VKJYHangQingDataClass::current();
    return state ? dynamic_cast<VKJYCustomButton*>(state->delectedCommodityButton()) : nullptr;
}
}  // namespace

// Returns an empty tile; setInfo, setAddCommodity or setImageStr then builds its content.
std::unique_ptr<VKJYCustomButton> VKJYCustomButton::ChooseButtonframe(const Rect& frame) {
    return std::unique_ptr<VKJYCustomButton>(new VKJYCustomButton(frame));
}

VKJYCustomButton::VKJYCustomButton(const Rect& frame) : View(frame) {}

// A tile in delete mode that goes (its grid was rebuilt without it) takes delete mode along.
VKJYCustomButton::~VKJYCustomButton() {
    auto state = VKJYHangQingDataClass::current();
    if (state && state->delectedCommodityButton() == this) {
        state->setDelectedCommodityButton(nullptr);
    }
}

// The normal image starts visible and the pressed one hidden; setPressed swaps the two by
// visibility.
void VKJYCustomButton::addBackgrounds(const std::string& imageName, const Rect& frame) {
    m_normalImage = addSubview(std::make_unique<ImageView>(frame, Image::named(imageName)));
    auto pressed = std::make_unique<ImageView>(frame, Image::named(""));
    pressed->setHidden(true);
    m_selectedImage = addSubview(std::move(pressed));
}

void VKJYCustomButton::setInfo(std::shared_ptr<commodityInfo> commodity) {
    m_commodity = std::move(commodity);
    addBackgrounds("lashen.png", bounds());
    // Frames are fixed offsets inside a tile about 100 points wide: name at y 14, price at y 33,
    // change at y 65.
    m_nameLabel = addSubview(tileLabel({2, 14, 96, 16}, Font::system(10)));
    m_nameLabel->setText(m_commodity ? m_commodity->CommodityName : "");
    m_priceLabel = addSubview(tileLabel({2, 33, 96, 28}, Font::named("Helvetica-Bold", 16)));
    m_arrow = addSubview(std::make_unique<ImageView>(Rect{3, 45, 7, 5}));
    m_changeLabel = addSubview(tileLabel({20, 65, 60, 13}, Font::system(12)));
    // At {-3, -3} the mark overhangs the tile's top-left corner.
    auto mark = std::make_unique<Button>(Rect{-3, -3, 20, 20}, Button::Type::Custom);
    mark->setImage(Image::named("delete.png"));
    mark->setHidden(true);
    mark->addTarget(TouchUpInside, [this](Control&) {
        // The delegate is read at tap time, so one set after setInfo still gets the tap.
        if (m_delegate) {
            m_delegate->shanchuButtonPressed(*this);
        }
    });
    m_deleteButton = addSubview(std::move(mark));
    auto press = std::make_unique<LongPressGestureRecognizer>([this](GestureRecognizer& g) {
        // Acting only on Began calls longPressed once per press, not on every move of the finger.
        if (g.state() == GestureRecognizer::State::Began) {
            longPressed();
        }
    });
    press->setMinimumPressDuration(kLongPressSeconds);
    press->setAllowableMovement(kLongPressMovement);
    addGestureRecognizer(std::move(press));
}

void VKJYCustomButton::setAddCommodity() {
    addBackgrounds("lashen.png", bounds());
    m_contentImage =
        addSubview(std::make_unique<ImageView>(Rect{34, 20, 30, 30}, Image::named("zengjian.png")));
    auto label = tileLabel({10, 60, 80, 16}, Font::system(15));
    label->setText("增减商品");
    addSubview(std::move(label));
}

void VKJYCustomButton::setImageStr(const std::string& imageName, const std::string& title) {
    addBackgrounds(imageName, {0, 0, 34, 21});
    if (title.empty()) {
        return;
    }
    auto caption = tileLabel({-5, 23, 43, 15}, Font::system(9));
    caption->setTextColor(Color::orangeColor());
    caption->setText(title);
    m_titleLabel = addSubview(std::move(caption));
}

void VKJYCustomButton::setYikoujia(std::shared_ptr<YiKouJia> quote) {
    m_yikoujia = std::move(quote);
    // The quote is kept even on tiles without a commodity or price label, such as the add tile;
    // only the drawing is skipped.
    if (!m_commodity || !m_priceLabel) {
        return;
    }
    const VKJYQuoteTexts texts = VKJYQuoteTexts::of(*m_commodity, m_yikoujia.get());
    if (m_yikoujia && m_yikoujia->pkLegth != 0) {
        // Writes into the shared quote object, so every holder of the same YiKouJia sees
        // addPriceStr.
        m_yikoujia->addPriceStr = VKJYQuoteTexts::priceText(*m_commodity, m_yikoujia->addPrice);
    }
    m_priceLabel->setText(texts.price);
    m_priceLabel->setTextColor(texts.color);
    m_changeLabel->setText(texts.change);
    m_changeLabel->setTextColor(texts.color);
    std::string arrow;
    // For example, hasChange true with a red colour picks upLoad.png; any other colour, or no
    // change, sets an empty Image and clears the arrow.
    if (texts.hasChange && texts.color == Color::redColor()) {
        arrow = "upLoad.png";
    } else if (texts.hasChange && texts.color == kFallColor) {
        arrow = "downLoad.png";
    }
    m_arrow->setImage(arrow.empty() ? Image() : Image::named(arrow));
}

bool VKJYCustomButton::showsDeleteMark() const {
    // False on tiles never given a mark by setInfo.
    return m_deleteButton && !m_deleteButton->isHidden();
}

void VKJYCustomButton::setShowsDeleteMark(bool shows) {
    if (m_deleteButton) {
        m_deleteButton->setHidden(!shows);
    }
}

// Static: clears the mark on whichever tile is recorded, then the record; with no tile in delete
// mode it only resets the record.
void VKJYCustomButton::endDeleteMode() {
    if (VKJYCustomButton* tile = deleteModeTile()) {
        tile->setShowsDeleteMark(false);
    }
    if (auto state = VKJYHangQingDataClass::current()) {
        state->setDelectedCommodityButton(nullptr);
    }
}

void VKJYCustomButton::setPressed(bool pressed) {
    if (m_normalImage) {
        m_normalImage->setHidden(pressed);
        // m_selectedImage is set together with m_normalImage by addBackgrounds, so checking one
        // covers both.
        m_selectedImage->setHidden(!pressed);
    }
}

void VKJYCustomButton::touchesBegan(const TouchSet&, const Event&) {
    // In delete mode a touch down changes nothing; its end only leaves delete mode.
    if (deleteModeTile()) {
        return;
    }
    VKJYHangQingDataClass::setCurrentCanRefreshYiKouJia(false);
    setPressed(true);
}

void VKJYCustomButton::touchesEnded(const TouchSet&, const Event&) {
    if (deleteModeTile()) {
        endDeleteMode();
        return;
    }
    VKJYHangQingDataClass::setCurrentCanRefreshYiKouJia(true);
    setPressed(false);
    if (m_action) {
        m_action(*this);
    }
}

void VKJYCustomButton::touchesCancelled(const TouchSet&, const Event&) {
    // No delete-mode check here: restoring the flag and look is harmless in either mode.
    VKJYHangQingDataClass::setCurrentCanRefreshYiKouJia(true);
    setPressed(false);
}

// A second long press moves delete mode here and takes the mark off the first tile.
void VKJYCustomButton::longPressed() {
    // Undoes what touchesBegan set for this touch, because from here on touchesEnded takes its
    // delete-mode branch and skips that reset.
    VKJYHangQingDataClass::setCurrentCanRefreshYiKouJia(true);
    setPressed(false);
    if (VKJYCustomButton* previous = deleteModeTile(); previous && previous != this) {
        previous->setShowsDeleteMark(false);
    }
    setShowsDeleteMark(true);
    if (auto state = VKJYHangQingDataClass::current()) {
        state->setDelectedCommodityButton(this);
    }
}
