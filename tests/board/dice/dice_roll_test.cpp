// Rolls on the real scheduler and models: the help line each roll offers, the cancel
// buttons, the number a struck face gives, and the doubles bonus.
#include "tests/board/dice/dice_scene_fixture.h"

#include "src/board/board.h"
#include "src/board/dice/dice.h"
#include "src/board/dice/dice_internal.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"

#include <set>

namespace {
// Buttons the per-frame hook answers, frame by frame; A from then on when it runs out.
std::vector<uint16_t> s_pad;
size_t s_padAt;
int32_t s_wantFace = -1; // with >= 0: A only while the block shows this face index
float s_hitTime;

std::vector<int32_t> s_faces; // the face shown at each ask of the pad hook

uint16_t script_pad(int32_t slot) {
    s_faces.push_back(tqDiceFaceGet(slot));
    if (s_wantFace >= 0)
        return tqDiceFaceGet(slot) == s_wantFace ? TQ_DICE_PAD_A : 0;
    return s_padAt < s_pad.size() ? s_pad[s_padAt++] : static_cast<uint16_t>(TQ_DICE_PAD_A);
}

void script_hit(int32_t slot) {
    tqDiceHit(slot);
    if (tqDiceWork* w = tq_dice_work(slot); w && w->block)
        s_hitTime = tqModelMotionTimeGet(static_cast<tqDiceBlock*>(w->block->data)->model);
}

struct Game {
    bool party = true;
    bool opened = true; // flag 0x10001
    int capsules = 0;   // held by player 0
    int turn = 1;
};

void game_set(const Game& g) {
    GwSystem.mode = g.party ? TQ_MODE_PARTY : 0;
    GwSystem.turn = static_cast<uint8_t>(g.turn);
    GwSystem.curPlayer = 0;
    if (g.opened)
        KyFlagSet(TQ_FLAG_GAME_STARTED);
    else
        KyFlagReset(TQ_FLAG_GAME_STARTED);
    for (int i = 0; i < 3; ++i)
        GwPlayer[0].capsule[i] = i < g.capsules ? 1 : 0xFF;
    GwPlayer[0].capsuleUsed = -1;
}

class DiceRoll : public DiceScene {
  protected:
    void SetUp() override {
        DiceScene::SetUp();
        s_pad.clear();
        s_padAt = 0;
        s_wantFace = -1;
        s_hitTime = -1.0f;
        s_faces.clear();
    }
    // Starts a roll in slot 0 with the scripted hooks and runs it to its end.
    int32_t roll(const Game& g, int32_t kind, const int32_t* forced = nullptr,
                 const int8_t* faces = nullptr) {
        ds_start();
        game_set(g);
        EXPECT_EQ(tqDiceRollMulti(0, kind, faces, forced, 1, 0, nullptr, 0), -1);
        tqDiceHook2Set(0, script_pad);
        tqDiceHook3Set(0, script_hit);
        EXPECT_LT(ds_run_until([] { return tqDiceDone(0) != 0; }, 3000), 3000);
        return tqDiceResultGet(0);
    }
    // A roll of the kind left 120 frames unstruck: the frames at which the face shown changed
    // (s_faces holds the faces).
    std::vector<size_t> idle_face_changes(int32_t kind) {
        s_pad.assign(120, 0);
        roll({}, kind);
        EXPECT_GE(s_faces.size(), 120u);
        s_faces.resize(120);
        std::vector<size_t> at;
        for (size_t i = 1; i < s_faces.size(); ++i)
            if (s_faces[i] != s_faces[i - 1])
                at.push_back(i);
        return at;
    }
};

TEST_F(DiceRoll, HelpLineFollowsTheModeTheCapsulesAndTheKind) {
    struct Case {
        Game game;
        int32_t kind;
        int32_t mes;
    } cases[] = {
        {{true, true, 1, 1}, 0, 0x260000},  {{true, true, 0, 1}, 0, 0x260001},
        {{true, true, 1, 1}, 6, 0x260002},  {{false, true, 0, 2}, 0, 0x26000D},
        {{false, true, 0, 1}, 0, 0x26000E},
    };
    for (const Case& c : cases) {
        g_dice = {};
        roll(c.game, c.kind);
        ASSERT_FALSE(g_dice.windows.empty());
        EXPECT_EQ(g_dice.windows[0], c.mes) << "kind " << c.kind;
        EXPECT_EQ(g_dice.closed, 1);
        ds_stop();
    }
}

TEST_F(DiceRoll, YOnTheFirstBlockOpensTheWholeMap) {
    s_pad = {TQ_DICE_PAD_Y};
    EXPECT_EQ(roll({}, 0), TQ_DICE_MAP_ALL);
    EXPECT_EQ(std::count(g_dice.se.begin(), g_dice.se.end(), 1), 1);
    EXPECT_EQ(g_dice.closed, 1);
}

TEST_F(DiceRoll, CancelButtonsThatDoNothing) {
    // B without a capsule; Y in single-player mode; X before the opening is over.
    struct Case {
        Game game;
        uint16_t button;
    } cases[] = {{{true, true, 0, 1}, TQ_DICE_PAD_B},
                 {{false, true, 0, 2}, TQ_DICE_PAD_Y},
                 {{true, false, 1, 1}, TQ_DICE_PAD_X}};
    for (const Case& c : cases) {
        s_pad = {c.button, 0, c.button};
        s_padAt = 0;
        int32_t r = roll(c.game, 0);
        EXPECT_GE(r, 1) << "button " << c.button;
        ds_stop();
    }
    // X on the second block of two.
    s_pad = {TQ_DICE_PAD_A, TQ_DICE_PAD_X, TQ_DICE_PAD_X};
    s_padAt = 0;
    EXPECT_GE(roll({}, 1), 2);
}

TEST_F(DiceRoll, ForcedValuesAndStruckFaces) {
    const int32_t three[3] = {3, -1, -1};
    EXPECT_EQ(roll({}, 8, three, nullptr), 3);
    EXPECT_FLOAT_EQ(s_hitTime, 3.5f);
    ds_stop();

    const int32_t two[3] = {2, -1, -1};
    EXPECT_EQ(roll({}, 13, two), 3);
    ASSERT_NE(tqDiceSlots[0].num[0], nullptr);
    EXPECT_EQ(tq_num_number(tqDiceSlots[0].num[0]), 10);
    ds_stop();

    s_wantFace = 3;
    EXPECT_EQ(roll({}, 7), 10);
}

TEST_F(DiceRoll, SmallBlockRangeFollowsTheMode) {
    for (bool party : {true, false}) {
        std::set<int32_t> want = party ? std::set<int32_t>{1, 2, 3, 4, 5} : std::set<int32_t>{1, 2, 3};
        std::set<int32_t> seen;
        // Rolls until every face has shown (a fixed count of 30 missed one now and then).
        for (int i = 0; i < 300 && seen.size() < want.size(); ++i) {
            s_pad.assign(static_cast<size_t>(i % 7), 0);
            s_padAt = 0;
            Game g;
            g.party = party;
            seen.insert(roll(g, 3));
            ds_stop();
        }
        EXPECT_EQ(seen, want) << (party ? "party" : "single");
    }
}

// The frames at which the face shown changed, and whether any change kept the face.
TEST_F(DiceRoll, FacesChangeEverySixFramesAndNeverShowTheSameTwice) {
    const std::vector<size_t> at = idle_face_changes(0);
    ASSERT_GE(at.size(), 18u);
    for (size_t k = 1; k < at.size(); ++k)
        EXPECT_EQ(at[k] - at[k - 1], 6u) << k;
}

TEST_F(DiceRoll, TheSlowBlockStepsItsFacesInOrderAndAComputerAimsAtItsNumber) {
    const std::vector<size_t> at = idle_face_changes(14);
    ASSERT_GE(at.size(), 4u);
    for (size_t k = 0; k < at.size(); ++k) {
        if (k > 0) {
            EXPECT_EQ(at[k] - at[k - 1], 22u) << k;
        }
        EXPECT_EQ(s_faces[at[k]], (s_faces[at[k] - 1] + 1) % 10) << k;
    }
    ds_stop();
    // A computer waits for the face of its number: 7 is face index 6, 10 the last one.
    for (const auto& [want, face] : {std::pair{7, 6}, std::pair{0, 9}}) {
        ds_start();
        game_set({});
        GwPlayer[0].flag1 |= 4;
        const int32_t forced[3] = {want, -1, -1};
        tqDiceRollMulti(0, 14, nullptr, forced, 1, 0, nullptr, 0);
        tqDiceHook3Set(0, script_hit);
        ASSERT_LT(ds_run_until([] { return tqDiceDone(0) != 0; }, 3000), 3000);
        EXPECT_EQ(tqDiceResultGet(0), face + 1) << want;
        GwPlayer[0].flag1 &= ~4;
        ds_stop();
    }
}

TEST_F(DiceRoll, AWithAnotherButtonOnTheSameFrameDoesNotStrike) {
    s_pad = {TQ_DICE_PAD_A | TQ_DICE_PAD_B, 0, 0, TQ_DICE_PAD_A};
    EXPECT_GE(roll({}, 0), 1);
    EXPECT_EQ(s_padAt, 4u) << "the block was struck by the lone A";
}

TEST_F(DiceRoll, KindsOutsideTheTableStartNothing) {
    ds_start();
    EXPECT_EQ(tqDiceFacesGet(21), 0);
    EXPECT_EQ(tqDiceCountGet(-1), 0);
    EXPECT_EQ(tqDiceRollMulti(0, 21, nullptr, nullptr, 1, 0, nullptr, 0), -1);
    EXPECT_TRUE(tqDiceDone(0));
}

TEST_F(DiceRoll, FaceListsAreCutToTwelve) {
    int8_t faces[16];
    for (int i = 0; i < 15; ++i)
        faces[i] = static_cast<int8_t>(i);
    faces[15] = -1;
    ds_start();
    game_set({});
    tqDiceRollMulti(0, 9, faces, nullptr, 0, 0, nullptr, 0);
    ASSERT_NE(tq_dice_work(0), nullptr);
    EXPECT_EQ(tq_dice_work(0)->faceNum, 12);
}

TEST_F(DiceRoll, SevensInPartyModePayThirtyCoins) {
    const int32_t sevens[3] = {6, 6, -1};
    EXPECT_EQ(roll({}, 1, sevens), 14);
    ASSERT_EQ(g_dice.coins.size(), 1u);
    EXPECT_EQ(g_dice.coins[0], std::make_pair(0, 30));
    EXPECT_EQ(g_dice.streams, std::vector<int32_t>{40});
    EXPECT_NE(std::find(g_dice.windows.begin(), g_dice.windows.end(), 0x26000A),
              g_dice.windows.end());
    EXPECT_EQ(g_dice.inserts, std::vector<std::string>{"30"});
}

TEST_F(DiceRoll, NoBonusBeforeTheOpeningOrAboveKind14) {
    const int32_t fours[3] = {3, 3, -1};
    Game early;
    early.opened = false;
    EXPECT_EQ(roll(early, 1, fours), 8);
    EXPECT_TRUE(g_dice.coins.empty());
    ds_stop();
    EXPECT_EQ(roll({}, 18, fours), 8);
    EXPECT_TRUE(g_dice.coins.empty());
    EXPECT_TRUE(g_dice.streams.empty());
}
} // namespace
