// Card sprites and card areas: every card on the table is a small widget
// showing one frame of a card-face animation (frame 0 the back, 1 to 54 the
// card ids), laid out in rows by a CardArea. Sprites are never deleted during
// play: a removed sprite goes back to the free list of its style.
#pragma once

#include <deque>

#include "engine/gui/GUI.h"
#include "rules/CardRules.h"

enum : int {
    CARDN_SET_RAISED = 88,           // sprite -> area: wParam the raised flag
    CARDN_SELECTION_CHANGED = 1524,  // area -> owner: wParam a Card*, lParam the child index
    CARDN_RIGHT_PRESS = 1525,        // area -> owner
    CARDN_SPRITE_DONE = 1530,        // sprite -> area
};

constexpr int kCardStyleCount = 20;
constexpr int kCardRaise = 20;  // raised cards stand this much higher

// Which animation and steps a card style uses.
struct CardStyleInfo {
    const char* animation;
    int stepX;
    int stepY;
};
// The style's record; null outside 0 to 19.
const CardStyleInfo* GetCardStyleInfo(int style);

class CardSprite : public GUI {
public:
    explicit CardSprite(int style);
    ~CardSprite() override;

    virtual void NotifyDone();
    virtual void NotifySetRaised(int flag);

    // False (nothing changed) for a card that is neither an ordinary card,
    // a joker nor the back.
    bool SetCard(const Card& card);
    Card GetCard() const { return m_card; }

    Card m_card{0};
    int m_style;
    int m_raised = 0;
};

// A sprite of the style showing the card, from the style's free list when
// it holds one; null (and a log line) for an invalid card.
CardSprite* GetOneCard(const Card* card, int style, GUI* owner, int raised);
// Detaches the sprite (without destroying it) and appends it to its style's
// free list.
void ReturnCardSprite(CardSprite* sprite);
// Sprites waiting in the free list of the style.
int GetCardPoolSize(int style);
// Destroys every pooled sprite; the table calls it when it goes, before the
// engine is released.
void DestroyCardSpritePools();

class CardArea : public GUI {
public:
    explicit CardArea(int style);
    ~CardArea() override;

    int OnCreate(int width, int height) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;

    virtual void SetRaised(CardSprite* sprite, int raised);
    virtual int RaiseSameValue(CardSprite* sprite);
    virtual void NotifyRightPress();
    virtual void AutoSelectGroup(CardSprite* sprite);

    void SetStyle(int style, int relayout);
    void SetPerRow(int n, int relayout);
    void SetAlign(int align, int relayout);
    void SetSeat(int seat) { m_seat = seat; }
    int GetSeat() const { return m_seat; }
    int GetStyle() const { return m_style; }

    bool AddCard(Card card, int raised, int relayout);
    bool AddCards(const CardList* cards, int raised, int relayout);
    bool AddCardIds(const int* ids, const int* count, int raised, int relayout);
    bool SetCards(const CardList* cards, int raised, int relayout);
    bool SetCardIds(const int* ids, const int* count, int raised, int relayout);
    int Clear(int relayout);
    int RemoveCardIds(const int* ids, const int* count, int relayout);
    int RemoveCardIdsOrAny(const int* ids, const int* count, int relayout);
    void GetCards(CardList* out) const;
    void GetRaisedCards(CardList* out) const;
    int RaiseCards(const CardList* cards);
    void LowerAll(int relayout);
    void Layout();

    CardSprite* GetSprite(int index) const;

    int m_style;
    int m_stepX;
    int m_stepY;
    int m_perRow = 41;
    int m_align = 0;  // 0 left, 1 centred, 2 right: the short row of seats 1 and 3
    int m_placeChildren = 1;
    int m_raiseByCode88 = 0;
    CardSprite* m_lastPressed = nullptr;
    int m_seat = 0;

private:
    int RemoveMatching(const int* ids, int count);
    void NotifySelection(CardSprite* sprite);
};
