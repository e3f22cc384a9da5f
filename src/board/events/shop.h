// The capsule shops: up to three shops standing off the board's shop spaces, each with its
// building, its goods and a shopkeeper while a player shops, and the shop sequence of a
// player who passes a shop space.
#pragma once

#include <cstdint>

struct OMOBJECT;

enum {
    TQ_SHOP_MAX = 3,
    TQ_SHOP_GOODS_MAX = 8,
    TQ_SHOP_OFFER_MAX = 3,
    TQ_SHOP_SPACE_TYPE = 9,
};

// Called once for each shop created with its building's model and its index.
typedef void (*tqShopHook)(int32_t model, int32_t index);

// The data of a shop object.
struct ShopWork {
    int32_t shopModel;  // -1 without a building
    int32_t index;      // in the shop table
    int32_t shopSpace;
    int32_t entrySpace; // the first space behind a 0x20 link
    int32_t hasPath;
    int32_t standSpace; // with a path: where the player stands; -1 otherwise
    int32_t unused[2];
    int32_t hasCloseMotion;
    int32_t doorMoving;
    int32_t doorOpen;
    int32_t goodsModel[TQ_SHOP_GOODS_MAX]; // -1 free
    uint32_t goodsMode[TQ_SHOP_GOODS_MAX];
    int32_t goodsShown[TQ_SHOP_GOODS_MAX]; // 1: stays shown while the shop is closed
    float shopPoint[3];
    float keeperPoint[3];
    float standPoint[3];
};

// One capsule on offer.
struct ShopOffer {
    int32_t kind;
    int32_t price;
    int32_t desc; // description message, -1 none
    char priceText[12];
};

extern "C" {
void tqShopEnableSet(int32_t value);
int32_t tqShopEnableGet(void);
void tqShopCreate(uint32_t shopModelDataNum);
void tqShopCreateWithHook(uint32_t shopModelDataNum, tqShopHook hook);
void tqShopHookSet(tqShopHook hook);
void tqShopCreateAll(int32_t shopModelDataNum, int32_t motionDataNum);
void tqShopGoodsAdd(uint32_t dataNum, int32_t motionDataNum, uint32_t mode, int32_t linkFlag);
void tqShopGoodsAddNamed(uint32_t dataNum, int32_t motionDataNum, uint32_t mode,
                         int32_t linkFlag, const char* hookName);
void tqShopDoorSet(int32_t shopIndex, int32_t open);
void tqShopObj(OMOBJECT* object);
int32_t tqShopExec(int32_t player, int32_t space);

// The shops created and a shop's record (null for an index without one).
int32_t tqShopCountGet(void);
ShopWork* tqShopWorkGet(int32_t index);
// The shop standing off a space, null when none does.
ShopWork* tqShopFind(int32_t space);

// The offer screen: the chosen offer's index, -1 when the player backed out.
int32_t tqShopOfferRun(int32_t player, const ShopOffer* offers, int32_t count);
// The screen point of offer i of n (depth 1000) and the price sprites' row: where the
// first of the four stands, the bank of each digit sprite (-1 hidden).
void tqShopOfferPoint(int32_t i, int32_t n, float* out);
void tqShopPriceLayout(int32_t price, float x, float* firstX, int32_t* banks);
}
