/*
 * Supplies card sprites from per-style free lists and arranges them as a hand. GetOneCard takes a
 * sprite from the list or builds one, and ReturnCardSprite detaches it and puts it back, so
 * dealing and clearing reuse widgets. A CardArea keeps its hand solely as its child sprites: card,
 * raised flag and style live in each sprite, and Layout turns order and flags into positions. Code
 * that changes flags in bulk must therefore run Layout afterwards. Presses arrive through
 * OnNotify, raise or lower cards and are passed on as selection notices.
 */
#include "game/CardSprite.h"

#include <new>

#include "engine/core/Log.h"
#include "engine/gui/GuiServices.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;

namespace {

// The index is the style number: 0 to 7 use cardface, 8 and 9 cardfaces0, 10 to 17 cardface86, and
// 18 and 19 cardfaces0 again but with the narrower steps. The numbers are the horizontal and
// vertical distance between neighbouring cards.
const CardStyleInfo kStyles[kCardStyleCount] = {
    {"game.cardface", 18, 40},   {"game.cardface", 18, 40},   {"game.cardface", 18, 40},
    {"game.cardface", 18, 40},   {"game.cardface", 18, 40},   {"game.cardface", 18, 40},
    {"game.cardface", 18, 40},   {"game.cardface", 18, 40},   {"game.cardfaces0", 18, 40},
    {"game.cardfaces0", 18, 40}, {"game.cardface86", 15, 38}, {"game.cardface86", 15, 38},
    {"game.cardface86", 15, 38}, {"game.cardface86", 15, 38}, {"game.cardface86", 15, 38},
    {"game.cardface86", 15, 38}, {"game.cardface86", 15, 38}, {"game.cardface86", 15, 38},
    {"game.cardfaces0", 15, 38}, {"game.cardfaces0", 15, 38},
};

// The free lists hold plain pointers: the table destroys what they hold
// before the engine goes, so nothing is left for the static destructors.
std::deque<CardSprite*> g_pools[kCardStyleCount];

bool IsShowableCard(const Card& card) {
    // Values 15 and 16 pass with any suit, and id 0 passes whatever suit and value say. Suit 0
    // with value 7 and id 20 is refused.
    if (card.suit >= 1 && card.suit <= 4 && card.value >= 2 && card.value <= 14) return true;
    return card.value == 15 || card.value == 16 || card.id == 0;
}

// The size of one card of the style: the first frame of its animation.
void CardSize(int style, int* width, int* height) {
    *width = *height = 0;
    // An unknown style or an animation that cannot be loaded leaves 0 x 0, which
    // CardArea::OnCreate treats as failure.
    const CardStyleInfo* info = GetCardStyleInfo(style);
    if (!info) return;
    AniPlayer player;
    if (GetGuiContentLibrary()->CreateAnimationPlayer(&player, info->animation, 0, 0)) {
        *width = player.GetWidth();
        *height = player.GetHeight();
    }
}

}  // namespace

const CardStyleInfo* GetCardStyleInfo(int style) {
    return style >= 0 && style < kCardStyleCount ? &kStyles[style] : nullptr;
}

// ---- CardSprite ----

CardSprite::CardSprite(int style) : m_style(style) {}

CardSprite::~CardSprite() = default;

void CardSprite::NotifyDone() {
    Notify(CARDN_SPRITE_DONE, 0, 0);
}

void CardSprite::NotifySetRaised(int flag) {
    Notify(CARDN_SET_RAISED, static_cast<WPARAM>(flag), 0);
}

bool CardSprite::SetCard(const Card& card) {
    // A refused card leaves the sprite's card, frame and name as they were.
    if (!IsShowableCard(card)) return false;
    // The frame is the card's id: 1 to 52 the ordinary cards, 53 and 54 the
    // jokers, 0 the back.
    m_card = card;
    SetContentFrame(card.id, 0, 0);
    SetName(card.GetName().c_str());
    return true;
}

CardSprite* GetOneCard(const Card* card, int style, GUI* owner, int raised) {
    const CardStyleInfo* info = GetCardStyleInfo(style);
    if (!card || !info || !IsShowableCard(*card)) {
        WriteLog(LOG_INFO, "GetOneCard()=%d,%d", card ? card->suit : 0, card ? card->id : 0);
        return nullptr;
    }
    CardSprite* sprite = nullptr;
    std::deque<CardSprite*>& pool = g_pools[style];
    if (!pool.empty()) {
        // The list belongs to one style, so a reused sprite already carries the right animation
        // and only the card, owner and raised flag need setting below.
        sprite = pool.front();
        pool.pop_front();
    } else {
        sprite = new (std::nothrow) CardSprite(style);
        if (!sprite) return nullptr;
        if (!sprite->FromAnimation("纸牌", info->animation, 0, 0, owner, 0)) {
            delete sprite;
            return nullptr;
        }
        sprite->SetCursor(pw::LoadCursor(pw::IDC_HAND));
    }
    // A reused sprite still has the owner of its last use, so this has to be set for pooled
    // sprites too.
    sprite->SetOwner(owner);
    sprite->SetCard(*card);
    // Only the flag is stored; the sprite moves up when the area is next laid out.
    sprite->m_raised = raised;
    return sprite;
}

void ReturnCardSprite(CardSprite* sprite) {
    if (!sprite) return;
    // The sprite must leave its parent before it is pooled, or an area would still hold a card
    // that GetOneCard can hand to another. Return each sprite once: a second entry in the list
    // would be given out twice and deleted twice.
    if (sprite->GetParent()) sprite->GetParent()->RemoveChild(sprite, 0);
    sprite->m_raised = 0;
    // The sprite's present style decides the list, not the one it was created with; a style
    // outside the table goes to list 0.
    int style = sprite->m_style >= 0 && sprite->m_style < kCardStyleCount ? sprite->m_style : 0;
    g_pools[style].push_back(sprite);
}

int GetCardPoolSize(int style) {
    return style >= 0 && style < kCardStyleCount ? static_cast<int>(g_pools[style].size()) : 0;
}

void DestroyCardSpritePools() {
    // Only sprites at rest are deleted. Those still in an area are not in a list, so areas should
    // be cleared first if their sprites are to go here as well.
    for (std::deque<CardSprite*>& pool : g_pools) {
        for (CardSprite* sprite : pool) delete sprite;
        pool.clear();
    }
}

// ---- CardArea ----

CardArea::CardArea(int style) : m_style(style) {
    const CardStyleInfo* info = GetCardStyleInfo(style);
    // An unknown style still gets usable steps, 18 and 40.
    m_stepX = info ? info->stepX : 18;
    m_stepY = info ? info->stepY : 40;
}

CardArea::~CardArea() = default;

int CardArea::OnCreate(int width, int height) {
    int w = 0, h = 0;
    CardSize(m_style, &w, &h);
    // The requested size is not used: an empty area is as big as one card, and without a card
    // image the area can't be created.
    if (w <= 0 || h <= 0) return 0;
    SetSize(w, h);
    return 1;
}

CardSprite* CardArea::GetSprite(int index) const {
    // The cast holds only while every child is a CardSprite, so nothing else may be appended to an
    // area.
    return static_cast<CardSprite*>(GetChildAt(index));
}

void CardArea::SetStyle(int style, int relayout) {
    const CardStyleInfo* info = GetCardStyleInfo(style);
    if (!info) return;
    m_style = style;
    int w = 0, h = 0;
    CardSize(style, &w, &h);
    for (int i = 0; i < GetChildCount(); ++i) {
        CardSprite* sprite = GetSprite(i);
        // Without the new animation the sprite keeps its old face.
        if (sprite->BindAnimation(info->animation, 0, 0, 0)) {
            // The frame has to be chosen again in the new animation, which setting the same card
            // does.
            sprite->SetCard(sprite->m_card);
            sprite->SetSize(w, h);
        }
        // ReturnCardSprite picks the free list by this field, so it has to follow the area's
        // style.
        sprite->m_style = style;
    }
    m_stepX = info->stepX ? info->stepX : 1;
    m_stepY = info->stepY ? info->stepY : 1;
    if (relayout) Layout();
}

void CardArea::SetPerRow(int n, int relayout) {
    // Layout divides by this number, so 0 becomes 1 here; Layout itself also turns negative values
    // into 1.
    m_perRow = n ? n : 1;
    if (relayout) Layout();
}

void CardArea::SetAlign(int align, int relayout) {
    m_align = align;
    if (relayout) Layout();
}

bool CardArea::AddCard(Card card, int raised, int relayout) {
    CardSprite* sprite = GetOneCard(&card, m_style, this, raised);
    if (!sprite) return false;
    if (!AppendChild(sprite, 0, 0)) {
        // A sprite that found no place goes back to its list, so it is neither lost nor left
        // without an owner.
        ReturnCardSprite(sprite);
        return false;
    }
    if (relayout) Layout();
    return true;
}

bool CardArea::AddCards(const CardList* cards, int raised, int relayout) {
    if (!cards) return false;
    for (const Card& card : *cards) {
        // The first card that can't be added ends the call: the cards before it stay in the hand,
        // and no layout is done. Single cards skip the layout so that it runs once for the whole
        // list.
        if (!AddCard(card, raised, 0)) return false;
    }
    if (relayout) Layout();
    return true;
}

bool CardArea::AddCardIds(const int* ids, const int* count, int raised, int relayout) {
    CardList cards;
    SetCardsFromIds(ids, count ? *count : 0, count, &cards);
    return AddCards(&cards, raised, relayout);
}

bool CardArea::SetCards(const CardList* cards, int raised, int relayout) {
    // The area is emptied and laid out even when relayout is 0 or cards is null; a null list then
    // returns false.
    Clear(1);
    return AddCards(cards, raised, relayout);
}

bool CardArea::SetCardIds(const int* ids, const int* count, int raised, int relayout) {
    Clear(1);
    return AddCardIds(ids, count, raised, relayout);
}

int CardArea::Clear(int relayout) {
    int n = GetChildCount();
    while (GetChildCount() > 0) ReturnCardSprite(GetSprite(0));
    // The pressed sprite is now in a free list and may soon show another card elsewhere, so it
    // must not be remembered.
    m_lastPressed = nullptr;
    if (relayout) Layout();
    return n;
}

int CardArea::RemoveMatching(const int* ids, int count) {
    int removed = 0;
    for (int k = 0; ids && k < count; ++k) {
        for (int i = 0; i < GetChildCount(); ++i) {
            // Each id removes at most one sprite, the first that matches: ids 5, 5 take two of
            // three cards with id 5. The search then stops, as the removal has shifted the
            // children, and starts from the front for the next id.
            CardSprite* sprite = GetSprite(i);
            if (sprite->m_card.id != ids[k]) continue;
            if (sprite == m_lastPressed) m_lastPressed = nullptr;
            ReturnCardSprite(sprite);
            ++removed;
            break;
        }
    }
    return removed;
}

int CardArea::RemoveCardIds(const int* ids, const int* count, int relayout) {
    int removed = RemoveMatching(ids, count ? *count : 0);
    if (relayout) Layout();
    return removed;
}

int CardArea::RemoveCardIdsOrAny(const int* ids, const int* count, int relayout) {
    int wanted = count ? *count : 0;
    int removed = RemoveMatching(ids, wanted);
    // Hands shown face down carry the back (id 0): any card goes.
    while (removed < wanted && GetChildCount() > 0) {
        CardSprite* sprite = GetSprite(0);
        if (sprite == m_lastPressed) m_lastPressed = nullptr;
        ReturnCardSprite(sprite);
        ++removed;
    }
    if (relayout) Layout();
    return removed;
}

void CardArea::GetCards(CardList* out) const {
    for (int i = 0; i < GetChildCount(); ++i) out->Add(GetSprite(i)->m_card);
}

void CardArea::GetRaisedCards(CardList* out) const {
    for (int i = 0; i < GetChildCount(); ++i) {
        if (GetSprite(i)->m_raised) out->Add(GetSprite(i)->m_card);
    }
}

int CardArea::RaiseCards(const CardList* cards) {
    LowerAll(0);
    for (int k = 0; cards && k < cards->Count(); ++k) {
        for (int i = 0; i < GetChildCount(); ++i) {
            CardSprite* sprite = GetSprite(i);
            // Sprites already raised are passed over, so an id listed twice raises two equal cards
            // instead of finding the same one again.
            if (!sprite->m_raised && sprite->m_card.id == (*cards)[k].id) {
                sprite->m_raised = 1;
                break;
            }
        }
    }
    Layout();
    return 1;
}

void CardArea::LowerAll(int relayout) {
    for (int i = 0; i < GetChildCount(); ++i) GetSprite(i)->m_raised = 0;
    if (relayout) Layout();
}

void CardArea::Layout() {
    int n = GetChildCount();
    int fw = 0, fh = 0;
    CardSize(m_style, &fw, &fh);
    if (n == 0) {
        SetSize(fw, fh);
        return;
    }
    int perRow = m_perRow > 0 ? m_perRow : 1;
    int cols = n < perRow ? n : perRow;
    // The division rounds up: 12 cards at 5 per row make 3 rows. With steps 18 and 40 the area is
    // then 72 plus a card's width wide, and 80 plus a card's height plus kCardRaise high.
    int rows = n < perRow ? 1 : (n + perRow - 1) / perRow;
    SetSize((cols - 1) * m_stepX + fw, (rows - 1) * m_stepY + fh + kCardRaise);
    // With placing switched off only the area's size follows the hand; the sprites keep their
    // positions.
    if (!m_placeChildren) return;

    // Seats 1 and 3 put the short row first, on top, aligned as asked;
    // seats 0 and 2 fill whole rows first.
    const bool shortRowFirst = m_seat == 1 || m_seat == 3;
    const int r = n % perRow;
    int x0 = 0;
    if (shortRowFirst && r != 0) {
        // With 7 cards, 5 per row and step 18, the short row of 2 is 54 narrower than the area, so
        // align 1 starts it at 27 and align 2 at 54. Other align values leave it at 0.
        int rowWidth = (r - 1) * m_stepX + fw;
        if (m_align == 1) x0 = (GetWidth() - rowWidth) / 2;
        if (m_align == 2) x0 = GetWidth() - rowWidth;
    }
    // Rows start kCardRaise below the top, which leaves room for a raised card of the first row at
    // y 0.
    int x = x0, y = kCardRaise;
    for (int i = 0; i < n; ++i) {
        CardSprite* sprite = GetSprite(i);
        sprite->SetPos(x, sprite->m_raised ? y - kCardRaise : y);
        x += m_stepX;
        // For 7 cards at 5 per row the short row ends after card 2 and the full one after card 7;
        // with whole rows first the break comes after card 5. When r is 0 both forms break at the
        // same cards.
        bool rowEnds = shortRowFirst ? (i + 1 == r || (i + 1 > r && (i + 1 - r) % perRow == 0))
                                     : (i + 1) % perRow == 0;
        if (rowEnds) {
            x = 0;
            y += m_stepY;
        }
    }
}

void CardArea::NotifySelection(CardSprite* sprite) {
    // The receiver gets a pointer to this local copy, which ends with the call, so it must copy
    // the card if it wants to keep it.
    Card copy = sprite->m_card;
    Notify(CARDN_SELECTION_CHANGED, reinterpret_cast<WPARAM>(&copy),
           static_cast<LPARAM>(IndexOfChild(sprite)));
}

int CardArea::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    // Only direct children pass, which is what the cast below relies on.
    if (!sender || sender->GetParent() != this) return 0;
    auto* sprite = static_cast<CardSprite*>(sender);
    if (code == UIN_LBUTTON && static_cast<int>(wParam) == UIBTN_DOWN) {
        SetRaised(sprite, !sprite->m_raised);
        m_lastPressed = sprite;
    } else if (code == CARDN_SET_RAISED && m_raiseByCode88) {
        SetRaised(sprite, static_cast<int>(wParam));
    } else if (code == UIN_RBUTTON && static_cast<int>(wParam) == UIBTN_DOWN) {
        NotifyRightPress();
    }
    return 0;
}

void CardArea::SetRaised(CardSprite* sprite, int raised) {
    if (!sprite) return;
    raised = raised ? 1 : 0;
    // The sprite moves only on a real change; repeating the same state would otherwise shift it by
    // kCardRaise each time.
    if (raised != sprite->m_raised) {
        sprite->SetPos(sprite->GetX(), sprite->GetY() + (raised ? -kCardRaise : kCardRaise));
        sprite->m_raised = raised;
    }
    // Raising takes the card's group along, while lowering affects this card alone. The notice
    // follows in both cases, even if nothing changed, and comes after the group so that
    // GetRaisedCards already includes it.
    if (sprite->m_raised) AutoSelectGroup(sprite);
    NotifySelection(sprite);
}

int CardArea::RaiseSameValue(CardSprite* sprite) {
    int index = IndexOfChild(sprite);
    if (index < 0) return 1;
    int value = sprite->m_card.value;
    bool any = false;
    for (int step : {-1, 1}) {
        for (int i = index + step; i >= 0 && i < GetChildCount(); i += step) {
            CardSprite* other = GetSprite(i);
            // The walk to each side stops at another value or at a card already up, even if equal
            // cards lie beyond it. The sprite's own flag is not changed.
            if (other->m_card.value != value || other->m_raised) break;
            other->m_raised = 1;
            any = true;
        }
    }
    // The result is 1 when no neighbour was raised and 0 when at least one was.
    if (!any) return 1;
    Layout();
    NotifySelection(sprite);
    return 0;
}

void CardArea::NotifyRightPress() {
    Notify(CARDN_RIGHT_PRESS, 0, 0);
}

void CardArea::AutoSelectGroup(CardSprite* sprite) {
    int index = IndexOfChild(sprite);
    if (index < 0) return;
    // The hand is sorted, so the run of equal values is the value's group.
    const int value = sprite->m_card.value;
    int first = index, last = index;
    while (first > 0 && GetSprite(first - 1)->m_card.value == value) --first;
    while (last + 1 < GetChildCount() && GetSprite(last + 1)->m_card.value == value) ++last;

    int suitCount[5] = {};
    for (int i = first; i <= last; ++i) {
        // Suits outside 1 to 4 are not counted, which also keeps the index inside the array.
        int suit = GetSprite(i)->m_card.suit;
        if (suit >= 1 && suit <= 4) ++suitCount[suit];
    }
    // Exactly three count as a triple; four equal cards do not.
    auto isTriple = [&](int suit) { return suit >= 1 && suit <= 4 && suitCount[suit] == 3; };

    const Card& clicked = sprite->m_card;
    for (int i = first; i <= last; ++i) {
        // In a run of one value with suits 1, 1, 1, 2, 3, pressing a suit 1 card raises the three
        // of suit 1, and pressing suit 2 raises suits 2 and 3. Cards that are already up stay up.
        CardSprite* other = GetSprite(i);
        // Three identical cards go together; otherwise the value's cards
        // outside such triples do.
        bool take =
            isTriple(clicked.suit) ? other->m_card.id == clicked.id : !isTriple(other->m_card.suit);
        if (take) other->m_raised = 1;
    }
    // The loop only set flags; this moves the newly raised cards to their places.
    Layout();
}
