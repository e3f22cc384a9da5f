#include "src/game/objman.h"

#include "src/game/overlay.h"
#include "tests/overlay/test_modules.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::vector<int> g_ran;
KYPROCESS* g_man;
OMOBJECT* g_victim;

void record(OMOBJECT* o) {
    g_ran.push_back(o->work[3]);
}
void delete_self(OMOBJECT* o) {
    record(o);
    omDelObj(g_man, o);
}
void delete_next(OMOBJECT* o) {
    record(o);
    omDelObj(g_man, g_victim);
}
void delete_self_and_next(OMOBJECT* o) {
    record(o);
    omDelObj(g_man, o);
    omDelObj(g_man, g_victim);
}
// Deletes itself and adds a successor of the same priority behind the walk.
void respawn(OMOBJECT* o) {
    record(o);
    uint16_t prio = o->prio;
    int32_t id = o->work[3];
    omDelObj(g_man, o);
    OMOBJECT* again = omAddObj(g_man, prio, 0, 0, -1, respawn);
    again->work[3] = id;
}

// Deletes itself and comes back at priority 1000, behind every other object.
void respawn_last(OMOBJECT* o) {
    record(o);
    int32_t id = o->work[3];
    omDelObj(g_man, o);
    OMOBJECT* again = omAddObj(g_man, 1000, 0, 0, -1, respawn_last);
    again->work[3] = id;
}

class ObjManTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tm_reset();
        tm_boot();
        ASSERT_EQ(omCurrentOvlGet(), 1);
        g_man = omInitObjMan(10, 100);
        ASSERT_NE(g_man, nullptr);
        g_ran.clear();
    }
    OMOBJECT* add(int16_t prio, int id, OMOBJFUNC func = record, uint16_t mdl = 0) {
        OMOBJECT* o = omAddObj(g_man, prio, mdl, 0, -1, func);
        if (o)
            o->work[3] = id;
        return o;
    }
    OMOBJMAN* man() { return static_cast<OMOBJMAN*>(g_man->user); }
};

TEST_F(ObjManTest, RunsInAscendingPriorityAndEqualOnesInAdditionOrder) {
    add(5, 51);
    add(3, 3);
    add(5, 52);
    add(1, 1);
    omObjManPass(g_man);
    EXPECT_EQ(g_ran, (std::vector<int>{1, 3, 51, 52}));
    int32_t ran = -1;
    omCensusCountsGet(&ran, nullptr, nullptr, nullptr);
    EXPECT_EQ(ran, 4);
}

TEST_F(ObjManTest, NegativePrioritiesOrderAsSignedNumbers) {
    add(2, 2);
    add(static_cast<int16_t>(-1), -1);
    omObjManPass(g_man);
    EXPECT_EQ(g_ran, (std::vector<int>{-1, 2}));
}

TEST_F(ObjManTest, SelfDeletionKeepsThePassGoing) {
    add(1, 1);
    add(2, 2, delete_self);
    add(3, 3);
    omObjManPass(g_man);
    EXPECT_EQ(g_ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(man()->objNum, 2);
    g_ran.clear();
    omObjManPass(g_man);
    EXPECT_EQ(g_ran, (std::vector<int>{1, 3}));
}

TEST_F(ObjManTest, DeletingTheNextObjectContinuesAfterIt) {
    add(1, 1, delete_next);
    g_victim = add(2, 2);
    add(3, 3);
    omObjManPass(g_man);
    EXPECT_EQ(g_ran, (std::vector<int>{1, 3}));
}

TEST_F(ObjManTest, DeletingItselfAndTheNextContinuesAfterBoth) {
    add(1, 1, delete_self_and_next);
    g_victim = add(2, 2);
    add(3, 3);
    omObjManPass(g_man);
    EXPECT_EQ(g_ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(man()->objNum, 1);
}

TEST_F(ObjManTest, AnObjectReAddedBehindTheWalkRunsAgainInTheSamePass) {
    // A full table: the first object leaves and comes back last, so the walk meets it
    // again after the other fourteen.
    add(1, 1, respawn_last);
    for (int id = 2; id <= 15; ++id)
        ASSERT_NE(add(static_cast<int16_t>(id), id), nullptr);
    ASSERT_EQ(man()->objNum, man()->objMax);
    testing::internal::CaptureStdout();
    omObjManPass(g_man);
    std::string out = testing::internal::GetCapturedStdout();
    std::vector<int> want = {1};
    for (int id = 2; id <= 15; ++id)
        want.push_back(id);
    want.push_back(1);
    EXPECT_EQ(g_ran, want);
    EXPECT_EQ(out.find("pass stopped"), std::string::npos) << out;
}

TEST_F(ObjManTest, ObjectsThatReAddForEverAreStoppedAndReported) {
    add(1, 1, respawn);
    add(1, 2, respawn);
    testing::internal::CaptureStdout();
    omObjManPass(g_man);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_ran.size(), static_cast<size_t>(man()->objMax * OM_PASS_VISITS_PER_SLOT));
    EXPECT_NE(out.find("objman>pass stopped after 960 visits: objects keep re-adding behind "
                       "the walk\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(man()->objNum, 2);
    for (int16_t i = 0; i < man()->objMax; ++i)
        if (man()->objects[i].stat == OM_STAT_FREE) {
            EXPECT_EQ(man()->objects[i].next, -1);
            EXPECT_EQ(man()->objects[i].prev, -1);
        }
    // The next pass starts afresh.
    g_ran.clear();
    testing::internal::CaptureStdout();
    omObjManPass(g_man);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_ran.size(), static_cast<size_t>(man()->objMax * OM_PASS_VISITS_PER_SLOT));
}

TEST_F(ObjManTest, StatBitsGateRunningButModelsStillFollow) {
    struct Case {
        uint16_t bits;
        bool runs;
        bool copies;
    } cases[] = {
        {0, true, true},
        {OM_STAT_STOP, false, true},
        {OM_STAT_PAUSE, false, true},
        {OM_STAT_NORUN, false, true},
        {OM_STAT_NOCOPY, true, false},
        {OM_STAT_DEAD, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        OMOBJECT* o = add(7, 7, record, 1);
        o->model[0] = 42;
        omObjPosSet(o, 1, 2, 3);
        omObjStatSet(o, c.bits);
        g_ran.clear();
        g_scene = {};
        omObjManPass(g_man);
        EXPECT_EQ(!g_ran.empty(), c.runs);
        EXPECT_EQ(g_scene.pos_sets, c.copies ? 1 : 0);
        if (c.copies) {
            EXPECT_EQ(g_scene.last_model, 42);
            EXPECT_EQ(g_scene.pos[2], 3.0f);
        }
        omDelObj(g_man, o);
    }
}

TEST_F(ObjManTest, CensusCountsEachVerdict) {
    add(1, 1);
    add(2, 2, nullptr);
    omObjStatSet(add(3, 3), OM_STAT_STOP);
    omObjStatSet(add(4, 4), OM_STAT_DEAD);
    int32_t before = omCensusPassGet();
    omObjManPass(g_man);
    int32_t c[4];
    omCensusCountsGet(&c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], 1);
    EXPECT_EQ(c[2], 1);
    EXPECT_EQ(c[3], 1);
    EXPECT_EQ(omCensusPassGet(), before + 1);
}

TEST_F(ObjManTest, TenRequestedGiveFifteenSlotsAndTheSixteenthFails) {
    EXPECT_EQ(man()->objMax, 15);
    for (int i = 0; i < 15; ++i)
        ASSERT_NE(add(1, i), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(add(1, 16), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: ObjMax Over!\n");
    EXPECT_EQ(man()->objNum, 15);
}

TEST_F(ObjManTest, AddedObjectStartsClean) {
    OMOBJECT* o = add(9, 0, record, 2);
    EXPECT_EQ(o->stat, OM_STAT_ADDED);
    EXPECT_EQ(o->mdlcnt, 2);
    EXPECT_EQ(o->model[0], -1);
    EXPECT_EQ(o->model[1], -1);
    EXPECT_EQ(o->scale[1], 1.0f);
    EXPECT_EQ(o->group, -1);
}

TEST_F(ObjManTest, DeletingAFreeSlotOrFromAnEmptyManagerDoesNothing) {
    OMOBJECT* o = add(1, 1);
    omDelObj(g_man, o);
    EXPECT_EQ(man()->objNum, 0);
    omDelObj(g_man, o);
    EXPECT_EQ(man()->objNum, 0);
    EXPECT_EQ(man()->head, -1);
    EXPECT_EQ(man()->tail, -1);
}

TEST_F(ObjManTest, GroupsTakeMembersUntilFullAndGiveSlotsBack) {
    omGrpMake(g_man, 2, 2);
    OMOBJECT* a = omAddObj(g_man, 1, 0, 0, 2, record);
    OMOBJECT* b = omAddObj(g_man, 1, 0, 0, 2, record);
    OMOBJECT* c = omAddObj(g_man, 1, 0, 0, 2, record);
    OMOBJECT** members = omGrpMembersGet(g_man, 2);
    EXPECT_EQ(members[0], a);
    EXPECT_EQ(members[1], b);
    EXPECT_EQ(c->group, -1);
    omDelObj(g_man, a);
    EXPECT_EQ(members[0], nullptr);
    omGrpMemberAdd(g_man, 2, c);
    EXPECT_EQ(members[0], c);
    EXPECT_EQ(c->groupIdx, 0);
    omGrpMemberDel(g_man, c);
    EXPECT_EQ(c->group, -1);
    EXPECT_EQ(man()->groups[2].num, 1);
}

TEST_F(ObjManTest, RemadeGroupStartsWithoutTheOldMembers) {
    omGrpMake(g_man, 3, 4);
    OMOBJECT* a = omAddObj(g_man, 1, 0, 0, 3, record);
    OMOBJECT* b = omAddObj(g_man, 1, 0, 0, 3, record);
    OMOBJECT* c = omAddObj(g_man, 1, 0, 0, 3, record);
    ASSERT_EQ(c->groupIdx, 2);
    omGrpMake(g_man, 3, 1);
    EXPECT_EQ(a->group, -1);
    EXPECT_EQ(c->group, -1);
    OMOBJECT* d = omAddObj(g_man, 1, 0, 0, 3, record);
    ASSERT_EQ(d->group, 3);
    for (OMOBJECT* o : {c, a, b})
        omDelObj(g_man, o);
    OMOBJECT** members = omGrpMembersGet(g_man, 3);
    EXPECT_EQ(members[0], d);
    EXPECT_EQ(man()->groups[3].num, 1);
    omGrpMemberDel(g_man, d);
    EXPECT_EQ(man()->groups[3].num, 0);
    EXPECT_EQ(members[0], nullptr);
}

TEST_F(ObjManTest, GroupNumbersOfTenOrMoreAreRefused) {
    testing::internal::CaptureStdout();
    omGrpMake(g_man, 10, 4);
    OMOBJECT* o = omAddObj(g_man, 1, 0, 0, 12, record);
    omGrpMemberAdd(g_man, 10, o);
    EXPECT_EQ(omGrpMembersGet(g_man, 10), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("group 10 out of range"), std::string::npos);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->group, -1);
    omDelObj(g_man, o);
    EXPECT_EQ(man()->objNum, 0);
}

TEST_F(ObjManTest, GroupValuesWithBitFifteenMeanNone) {
    OMOBJECT* o = omAddObj(g_man, 1, 0, 0, static_cast<int16_t>(0x8003), record);
    EXPECT_EQ(o->group, static_cast<int16_t>(0x8003));
    omDelObj(g_man, o); // must not touch any group
    EXPECT_EQ(man()->objNum, 0);
}

TEST_F(ObjManTest, AllStopAndAllPauseHonourTheirExemptions) {
    OMOBJECT* plain = add(1, 1);
    OMOBJECT* nostop = add(2, 2);
    OMOBJECT* nopause = add(3, 3);
    omObjStatSet(nostop, OM_STAT_NOSTOP);
    omObjStatSet(nopause, OM_STAT_NOPAUSE);
    omObjAllPause(1);
    EXPECT_TRUE(plain->stat & OM_STAT_PAUSE);
    EXPECT_TRUE(nostop->stat & OM_STAT_PAUSE);
    EXPECT_FALSE(nopause->stat & OM_STAT_PAUSE);
    EXPECT_FALSE(man()->objects[5].stat & OM_STAT_PAUSE); // free slots stay free
    omObjAllPause(0);
    EXPECT_FALSE(plain->stat & OM_STAT_PAUSE);
}

TEST_F(ObjManTest, ForgottenManagerTakesNoObjects) {
    KYPROCESS* mans[4];
    ASSERT_EQ(tm_managers(mans, 4), 1);
    omObjManForgetAll();
    EXPECT_EQ(omAddObj(g_man, 1, 0, 0, -1, record), nullptr);
    omGrpMake(g_man, 1, 4);
    EXPECT_EQ(omGrpMembersGet(g_man, 1), nullptr);
    omObjManPass(g_man);
    EXPECT_TRUE(g_ran.empty());
}

TEST_F(ObjManTest, DestroyedManagerIsForgotten) {
    OMOBJECT* o = add(1, 1);
    EXPECT_EQ(omObjManLast(), g_man);
    KyPrcTerminate(g_man);
    testing::internal::CaptureStdout();
    KyPrcRunAll(1);
    EXPECT_EQ(tm_reports(testing::internal::GetCapturedStdout()), "objman>Destory ObjMan\n");
    EXPECT_EQ(omObjManLast(), nullptr);
    EXPECT_EQ(man()->head, -1);
    omObjAllPause(1); // no manager left to touch
    EXPECT_FALSE(o->stat & OM_STAT_PAUSE);
}

TEST(ObjManCensus, PrintsAdditionsVerdictsPassesAndStatChanges) {
    EXPECT_EXIT(
        {
            setenv("JBX_OM_CENSUS", "1", 1);
            dup2(2, 1);
            tm_boot();
            KYPROCESS* man = omInitObjMan(1, 100);
            OMOBJECT* o = omAddObj(man, 3, 0, 0, -1, nullptr);
            omObjManPass(man);
            omObjStatSet(o, OM_STAT_STOP);
            fflush(stdout);
            _exit(0);
        },
        testing::ExitedWithCode(0),
        "omInitObjMan objMax=6 prio=100\n"
        ".*ADD obj=0 prio=0003 stat=0004 mdl=0 mtn=0 grp=-1 func=\\(null\\)\n"
        ".*obj=0 prio=0003 stat=0004 func=\\(null\\) verdict=FUNC_NULL \\(was UNSEEN\\)\n"
        ".*pass=[0-9]+ ran=0 funcnull=1 gated=0 deadlisted=0\n"
        ".*STAT\\+ obj=0 0004->0014 \\(\\+0010\\) by ");
}

} // namespace
