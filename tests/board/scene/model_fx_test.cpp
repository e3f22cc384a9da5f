// The model effect records on the pack's board models: what creating and killing them does
// to the materials, the tag checks of every call, and the stages the hooks add right after
// the material's own set-up, read from the GX front end's register shadow.
#include "tests/board/dice/dice_scene.h"
#include "tests/board/dice/dice_scene_fixture.h"

#include "src/board/lang.h"
#include "src/board/scene/model.h"
#include "src/board/scene/model_fx.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_shadow.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
std::vector<std::pair<uint32_t, std::array<uint8_t, 4>>> g_kcolors;
} // namespace

extern "C" {
void __real_framescope_kcolor(uint32_t id, GXColor color);
void __wrap_framescope_kcolor(uint32_t id, GXColor color) {
    g_kcolors.push_back({id, {color.r, color.g, color.b, color.a}});
    __real_framescope_kcolor(id, color);
}
}

namespace {
constexpr uint32_t kCoinQuad = 0x50003; // unlit, untextured, (8, 20, 200)
constexpr uint32_t kStand = 0x50006;    // one texture layer

class ModelFx : public DiceScene {
  protected:
    void SetUp() override {
        DiceScene::SetUp();
        ds_start();
        g_kcolors.clear();
    }
    void TearDown() override {
        Ky3DShadowSwitch = 0;
        Ky3DShadowCasterNum = 0;
        Ky3DShadowCur = nullptr;
        DiceScene::TearDown();
    }
    // A model of the pack whose meshes have their draw records (one frame drawn).
    static int16_t model(uint32_t num) {
        const int16_t m = tqModelCreate(tqDataNumMap(num), nullptr, 0);
        ds_frame();
        return m;
    }
    static KY3DMODEL* engine(int16_t m) { return &Ky3DModel[tqModelIdGet(m)]; }
    static VXMMaterial* material(int16_t m) { return &engine(m)->vxm->material[0]; }
    // The entry of the model's first mesh at the origin, unscaled.
    static Ky3DDrawEntry entry(int16_t m) {
        Ky3DDrawEntry e{};
        e.model = engine(m);
        const VXMData* d = e.model->vxm;
        for (int16_t i = 0; i < d->objectNum && !e.object; ++i)
            if (d->object[i].type == 2)
                e.object = &d->object[i];
        PSMTXIdentity(e.matrix);
        e.scale = {1, 1, 1};
        return e;
    }
    static bool all_flagged(int16_t m, bool on) {
        const VXMData* d = engine(m)->vxm;
        for (int16_t i = 0; i < d->materialNum; ++i)
            if (((d->material[i].flags & TQ_FX_MAT_HOOK) != 0) != on)
                return false;
        return d->materialNum > 0;
    }
    static uint32_t stages() { return ((prism::gx::shadow_state.gen_mode >> 10) & 0xF) + 1; }
    static uint32_t coords() { return prism::gx::shadow_state.gen_mode & 0xF; }
    // A stage's colour operation: op, then the inputs a, b, c, d.
    static std::array<uint32_t, 5> colour_env(uint32_t stage) {
        const uint32_t w = prism::gx::shadow_state.tev_color_env[stage];
        return {(w >> 18) & 1, (w >> 12) & 0xF, (w >> 8) & 0xF, (w >> 4) & 0xF, w & 0xF};
    }
    static uint32_t kcolor_sel(uint32_t stage) {
        const uint32_t w = prism::gx::shadow_state.tev_ksel[stage / 2];
        return stage & 1 ? (w >> 14) & 0x1F : (w >> 4) & 0x1F;
    }
    // The stages and coordinates of the material's own set-up.
    static std::pair<uint32_t, uint32_t> counts(Ky3DDrawEntry& e, VXMMaterial* m) {
        uint32_t s = 0, t = 0;
        if (m->attrNum > 0)
            tqModelFxStageCountTex(&e, m, &s, &t);
        else
            tqModelFxStageCountLit(&e, m, &s, &t);
        return {s, t};
    }
};

using Create = std::function<void(int16_t)>;
using Kill = std::function<void(int16_t)>;
struct Kind {
    const char* name;
    uint32_t tag;
    Create create;
    Kill kill;
    Ky3DMaterialHook hook;
};
const Vec3 kOrigin{0, 0, 0};
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> k = {
        {"VTQT", TQ_FX_TAG_VTQT, [](int16_t m) { tqModelFxVtqtCreate(m, &kOrigin.x); },
         [](int16_t m) { tqModelFxVtqtKill(m); }, tqModelFxVtqtHook},
        {"TV01", TQ_FX_TAG_TV01, [](int16_t m) { tqModelFxTv01Create(m); },
         [](int16_t m) { EXPECT_EQ(tqModelFxTv01Kill(m), 1); }, tqModelFxTv01Hook},
        {"TV02", TQ_FX_TAG_TV02, [](int16_t m) { tqModelFxTv02Create(m); },
         [](int16_t m) { EXPECT_EQ(tqModelFxTv02Kill(m), 1); }, tqModelFxTv02Hook},
    };
    return k;
}

TEST_F(ModelFx, ARecordFlagsEveryMaterialAndHooksTheModelItsKillUndoesBoth) {
    for (const Kind& k : kinds()) {
        const int16_t m = model(kStand);
        ASSERT_TRUE(all_flagged(m, false)) << k.name;
        k.create(m);
        EXPECT_EQ(tq_model_fx_tag(m), k.tag) << k.name;
        EXPECT_TRUE(all_flagged(m, true)) << k.name;
        EXPECT_EQ(engine(m)->userWork, reinterpret_cast<void*>(k.hook)) << k.name;
        k.kill(m);
        EXPECT_EQ(tq_model_fx_tag(m), 0u) << k.name;
        EXPECT_TRUE(all_flagged(m, false)) << k.name;
        EXPECT_EQ(engine(m)->userWork, nullptr) << k.name;
        tqModelKill(m);
    }
}

TEST_F(ModelFx, RecordsStartFromTheirDefaultsWithThePacksTextures) {
    const int16_t a = model(kCoinQuad), b = model(kCoinQuad), c = model(kCoinQuad);
    const Vec3 at{1, 2, 3};
    EXPECT_NE(tqModelFxVtqtCreate(a, &at.x), nullptr);
    const tqModelFxVtqt* v = tq_model_fx_vtqt(a);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::memcmp(v->origin, &at.x, sizeof v->origin), 0);
    EXPECT_EQ(v->length, 1.0f);
    EXPECT_EQ((std::array<int, 4>{v->color[0], v->color[1], v->color[2], v->color[3]}),
              (std::array<int, 4>{255, 255, 255, 0}));
    KYANM* hilite = tqModelFxTv01Create(b);
    const tqModelFxTv01* t1 = tq_model_fx_tv01(b);
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(hilite, t1->hilite);
    EXPECT_NE(t1->sphere, nullptr);
    EXPECT_NE(t1->hilite, nullptr);
    EXPECT_EQ(t1->k, 1.0f);
    EXPECT_EQ(t1->color1[0], 129);
    EXPECT_EQ(t1->color2[2], 255);
    tqModelFxTv02Create(c);
    const tqModelFxTv02* t2 = tq_model_fx_tv02(c);
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->mode, 0);
    EXPECT_EQ(t2->k, 0.0f);
    EXPECT_EQ(t2->color[3], 255);
    EXPECT_EQ(tqModelFxTv02ParamSet(c, 2, 0.5f, 0x00332211), t2);
    EXPECT_EQ((std::array<int, 4>{t2->color[0], t2->color[1], t2->color[2], t2->color[3]}),
              (std::array<int, 4>{0x11, 0x22, 0x33, 0}));
    tqModelFxVtqtKill(a);
    tqModelFxTv01Kill(b);
    tqModelFxTv02Kill(c);
}

// Every call checks the tag: one of another kind leaves the record and the flags alone.
TEST_F(ModelFx, CallsOfAnotherKindChangeNothing) {
    const int16_t m = model(kCoinQuad);
    EXPECT_EQ(tqModelFxTv01Kill(m), 0) << "no record";
    EXPECT_EQ(tqModelFxTv02Kill(m), 0) << "no record";
    EXPECT_EQ(tqModelFxTv02ParamSet(m, 1, 1.0f, -1), nullptr) << "no record";
    tqModelFxTv02Create(m);
    tqModelFxTv02ParamSet(m, 1, 0.5f, -1);
    tqModelFxTv02 before = *tq_model_fx_tv02(m);
    const Vec3 p{5, 6, 7};
    EXPECT_EQ(tqModelFxTv01Kill(m), 0);
    tqModelFxTv01ParamSet(m, 0.25f);
    tqModelFxTv01ValueSet(m, 0x01020304, 0x05060708);
    tqModelFxVtqtPosSet(m, &p.x, &p.x);
    tqModelFxVtqtColorSet(m, 1, 2, 3, 9.0f);
    tqModelFxVtqtKill(m);
    ASSERT_NE(tq_model_fx_tv02(m), nullptr);
    EXPECT_EQ(std::memcmp(tq_model_fx_tv02(m), &before, sizeof before), 0);
    EXPECT_TRUE(all_flagged(m, true));
    EXPECT_EQ(tqModelFxTv02Kill(m), 1);
    tqModelFxTv01Create(m);
    EXPECT_EQ(tqModelFxTv02ParamSet(m, 1, 1.0f, -1), nullptr);
    EXPECT_EQ(tqModelFxTv02Kill(m), 0);
    EXPECT_NE(tq_model_fx_tv01(m), nullptr);
    EXPECT_EQ(tqModelFxTv01Kill(m), 1);
}

TEST(ModelFxSel, TheMetalSelectIsTheFractionIndexOfOneMinusK) {
    EXPECT_EQ(tq_model_fx_tv01_sel(1.0f), 0u);  // 8/8
    EXPECT_EQ(tq_model_fx_tv01_sel(0.5f), 3u);  // int(0.5 x 7.9) = 3: 5/8
    EXPECT_EQ(tq_model_fx_tv01_sel(0.06f), 7u); // 1/8
}

TEST_F(ModelFx, TheMetalHookAtHalfSelectsFiveEighthsAfterTheMaterialsStages) {
    const int16_t m = model(kCoinQuad);
    tqModelFxTv01Create(m);
    tqModelFxTv01ParamSet(m, 0.5f);
    Ky3DDrawEntry e = entry(m);
    const auto [s, t] = counts(e, material(m));
    tqModelFxTv01Hook(&e, material(m));
    EXPECT_EQ(stages(), s + 3);
    EXPECT_EQ(coords(), t + 2);
    EXPECT_EQ(kcolor_sel(s), 3u);
    // Lerp of the previous colour towards the sphere map by the konst fraction.
    EXPECT_EQ(colour_env(s), (std::array<uint32_t, 5>{0, 0, 8, 14, 15}));
    // At 0.05 nothing is added.
    tqModelFxTv01ParamSet(m, 0.05f);
    tqModelFxTv01Hook(&e, material(m));
    EXPECT_EQ(stages(), s);
    EXPECT_EQ(coords(), t);
    tqModelFxTv01Kill(m);
}

TEST_F(ModelFx, TheTintOfModeTwoSubtractsTheWholeColourInTheStageAfterTheMaterials) {
    const int16_t m = model(kCoinQuad);
    tqModelFxTv02Create(m);
    tqModelFxTv02ParamSet(m, 2, 1.0f, -1);
    Ky3DDrawEntry e = entry(m);
    const auto [s, t] = counts(e, material(m));
    g_kcolors.clear();
    tqModelFxTv02Hook(&e, material(m));
    EXPECT_EQ(stages(), s + 1);
    EXPECT_EQ(coords(), t);
    EXPECT_EQ(colour_env(s), (std::array<uint32_t, 5>{1, 14, 15, 15, 0}));
    EXPECT_EQ(kcolor_sel(s), 0x0Fu) << "K3";
    ASSERT_FALSE(g_kcolors.empty());
    EXPECT_EQ(g_kcolors.back().first, 3u);
    EXPECT_EQ(g_kcolors.back().second, (std::array<uint8_t, 4>{255, 255, 255, 255}));
    tqModelFxTv02Kill(m);
}

// k at 0.01 and modes outside 0..3 add nothing; just above 0.01 the stages come.
TEST_F(ModelFx, TheTintAddsItsStagesOnlyAboveOneHundredthAndForModesZeroToThree) {
    const int16_t m = model(kCoinQuad);
    tqModelFxTv02Create(m);
    Ky3DDrawEntry e = entry(m);
    const auto [s, t] = counts(e, material(m));
    struct Case {
        int32_t mode;
        float k;
        uint32_t added;
    };
    for (Case c : {Case{1, 0.01f, 0}, Case{1, 0.011f, 1}, Case{0, 1.0f, 2}, Case{3, 1.0f, 2},
                   Case{4, 1.0f, 0}, Case{-1, 1.0f, 0}}) {
        tqModelFxTv02ParamSet(m, c.mode, c.k, -1);
        tqModelFxTv02Hook(&e, material(m));
        EXPECT_EQ(stages(), s + c.added) << c.mode << " " << c.k;
        EXPECT_EQ(coords(), t) << c.mode << " " << c.k;
    }
    tqModelFxTv02Kill(m);
}

// A missing texture leaves its map unbound: the ramp adds no stage.
TEST_F(ModelFx, ARampWithoutItsTextureAddsNothing) {
    const int16_t m = model(kCoinQuad);
    tqModelFxVtqtCreate(m, &kOrigin.x);
    tqModelFxVtqt* r = tq_model_fx_vtqt(m);
    ASSERT_NE(r, nullptr);
    Ky3DDrawEntry e = entry(m);
    const auto [s, t] = counts(e, material(m));
    tqModelFxVtqtHook(&e, material(m));
    EXPECT_EQ(stages(), s + 1);
    EXPECT_EQ(coords(), t + 1);
    KYANM* tex = r->tex;
    r->tex = nullptr;
    tqModelFxVtqtHook(&e, material(m));
    EXPECT_EQ(stages(), s);
    EXPECT_EQ(coords(), t);
    r->tex = tex;
    tqModelFxVtqtKill(m);
}

// The counts the hooks start from equal what the engine's set-up of the same material
// programmed, case by case.
TEST_F(ModelFx, TheStageAndCoordinateCountsEqualWhatTheSetUpProgrammed) {
    static int32_t twoLayers[2] = {0, 0};
    static KY3DSHADOW shadow{};
    static uint8_t shadowTex[32];
    struct Case {
        const char* name;
        bool textured;
        std::function<void(KY3DMODEL*, VXMMaterial*, VXMAttribute*, VXMConstData*)> set;
    };
    const auto shadow_on = [](VXMConstData* cd, bool level) {
        shadow.tex = shadowTex;
        Ky3DShadowSwitch = 1;
        Ky3DShadowCasterNum = 1;
        Ky3DShadowCur = &shadow;
        cd->flags |= KY3D_CONST_SHADOW_RECV | (level ? uint32_t{KY3D_CONST_SHADOW_LEVEL} : 0u);
    };
    const std::vector<Case> cases = {
        {"untextured", false, [](auto, auto, auto, auto) {}},
        {"untextured lit", false, [](auto, VXMMaterial* m, auto, auto) { m->vtxMode = 1; }},
        {"one layer", true, [](auto, auto, auto, auto) {}},
        {"one decal layer", true, [](auto, auto, VXMAttribute* a, auto) { a->bytes8[2] = 0; }},
        {"one mask layer", true, [](auto, auto, VXMAttribute* a, auto) { a->blendWeight = 0.5f; }},
        {"two layers", true,
         [](auto, VXMMaterial* m, auto, auto) { m->attrNum = 2, m->attr = twoLayers; }},
        {"two layers, bump first", true,
         [](auto, VXMMaterial* m, VXMAttribute* a, auto) {
             m->attrNum = 2, m->attr = twoLayers, a->bumpScale = 1.0f;
         }},
        {"extra texture", false, [](auto, VXMMaterial* m, auto, auto) { m->reflection = 0.5f; }},
        {"extra texture, textured", true,
         [](auto, VXMMaterial* m, auto, auto) { m->reflection = 0.5f; }},
        {"toon", false, [](KY3DMODEL* md, auto, auto, auto) { md->attr |= 0x200; }},
        {"shadow", false, [&](auto, auto, auto, VXMConstData* cd) { shadow_on(cd, false); }},
        {"shadow with level, textured", true,
         [&](auto, auto, auto, VXMConstData* cd) { shadow_on(cd, true); }},
        {"kind 2", false, [](auto, VXMMaterial* m, auto, auto) { m->vtxMode = 2; }},
        {"kind 3 with highlight", false,
         [](auto, VXMMaterial* m, auto, auto) { m->vtxMode = 3, m->flags |= 0x100; }},
        {"kind 3 with highlight, mask layer", true,
         [](auto, VXMMaterial* m, VXMAttribute* a, auto) {
             m->vtxMode = 3, m->flags |= 0x100, a->blendWeight = 0.5f;
         }},
        {"transparency", false, [](auto, VXMMaterial* m, auto, auto) { m->transparency = 0.5f; }},
        {"extra passes", false, [](KY3DMODEL* md, auto, auto, auto) { md->projMask = 0x5; }},
        {"extra passes, textured", true,
         [](KY3DMODEL* md, auto, auto, auto) { md->projMask = 0xF; }},
    };
    for (const Case& c : cases) {
        const int16_t m = model(c.textured ? kStand : kCoinQuad);
        Ky3DDrawEntry e = entry(m);
        ASSERT_NE(e.object, nullptr) << c.name;
        VXMConstData* cd = Ky3DConstData(e.object);
        ASSERT_NE(cd, nullptr) << c.name;
        VXMMaterial* mat = material(m);
        VXMAttribute* attr = e.object->node.mesh.attributes;
        ASSERT_EQ(mat->attrNum > 0, c.textured) << c.name;
        const VXMMaterial savedMat = *mat;
        const uint32_t savedFlags = cd->flags, savedAttr = e.model->attr;
        const uint8_t savedProj = e.model->projMask;
        VXMAttribute savedLayer{};
        if (attr)
            savedLayer = *attr;
        c.set(e.model, mat, attr, cd);
        if (c.textured)
            Ky3DMaterialSet(&e, mat, mat->attrNum);
        else
            Ky3DMaterialLightSet(&e, mat);
        const uint32_t wantS = stages(), wantT = coords();
        const auto [s, t] = counts(e, mat);
        EXPECT_EQ(s, wantS) << c.name;
        EXPECT_EQ(t, wantT) << c.name;
        *mat = savedMat;
        cd->flags = savedFlags;
        e.model->attr = savedAttr;
        e.model->projMask = savedProj;
        if (attr)
            *attr = savedLayer;
        Ky3DShadowSwitch = 0;
        Ky3DShadowCasterNum = 0;
        Ky3DShadowCur = nullptr;
        tqModelKill(m);
    }
}

} // namespace
