// Stand-in for the character effect particles until the engine's particle models are
// built: the effect tables and templates exist, no particle model is made and every
// spawn fails.
#include "characters/char_internal.h"

#include "src/game/scene.h"

extern "C" {
const CharEffectType charEffectType[CHAR_EFFECT_TYPES] = {
    {0x210007, 10, 0, {0x930018, 0x930019, 0}},
    {0x210002, 150, 1, {0x930001, 0x930002, 0x930023, 0x930018, 0x93001D, 0}},
    {0x210003, 70, 0, {0x930014, 0}},
    {0x210000, 300, 0, {0x93000A, 0}},
    {0x210001, 300, 1, {0}},
    {0x210005, 200, 1, {0x930005, 0}},
    {0x210008, 12, 0, {0x930015, 0x930016, 0x930076, 0}},
    {0x210009, 100, 1, {0x930022, 0x930023, 0}},
    {0x210004, 100, 0, {0x93000A, 0x930004, 0}},
};
int16_t charEffectModel[CHAR_EFFECT_TYPES][CHAR_CAMERAS];
CharEffTemplate* charEffectBuf[CHAR_EFFECT_TYPES];
uint16_t charEffectLayer;
CharEffTemplate charTmplDust, charTmplTrail, charTmplOrbit, charTmplBurst, charTmplFlash,
    charTmplSparkRingA, charTmplSparkRingB, charTmplSpiralA, charTmplSpiralB, charTmplDustRing,
    charTmplDustRing2Out, charTmplDustRing2In, charTmplSpark, charTmplBodyPuff,
    charTmplModelDustRing;

void CharEffectReset(void) {
    for (auto& row : charEffectModel)
        for (int16_t& id : row)
            id = -1;
    for (CharEffTemplate*& b : charEffectBuf)
        b = nullptr;
    charEffectLayer = 0;
}
void CharEffectAllKill(void) {
    CharEffectReset();
}
int32_t CharEffectCreateCount(uint8_t) {
    return 0;
}
bool CharCameraActive(int32_t camera) {
    return camera >= 0 && camera < CHAR_CAMERAS && Ky3DCamera[camera].fov != -1.0f;
}
void CharEffectCreate(uint8_t) {}
int16_t CharEffectSpawn(uint16_t, uint16_t, float, float, float, float, CharEffTemplate*) {
    return -1;
}
void CharEffectParticleUpdate(KY3DMODEL*, Ky3DParticleWork*, Mtx34) {}
void CharEffectLayerSet(uint16_t layer) {
    charEffectLayer = layer;
}
void CharDustSpawn(int16_t, float, float, float, float) {}
void CharTrailSpawn(int16_t, float, float, float, float) {}
void CharBodyPuffSpawn(int16_t, float, float, float) {}
void CharModelPopSpawn(int16_t, float, float, float, float) {}
void CharHeadPopSpawn(int16_t, float) {}
void CharDustRing(int16_t, const float*) {}
void CharDustRingStep(int16_t character, const float*) {
    CharStepSoundPlay(character, 185, 0);
}
void CharDustRing2(int16_t, const float*) {}
void CharHeadSparkBurst(int16_t, float, float) {}
void CharSparkBurst(uint16_t, const float*, const float*, float) {}
void CharPuffRing(uint16_t, float, const float*) {}
void CharEffectBurst(uint16_t, const float*, float) {}
void CharEffectBurstUnit(uint16_t, const float*) {}
int32_t CharFlashRing(uint16_t, const float*) {
    return -1;
}
void CharOrbitStart(int16_t, int16_t) {}
void CharHandSparkle(int16_t) {}
void CharShoeSparkle(int16_t) {}
void CharSparkleRing(uint16_t, const float*, const float*) {}
void CharSparkleSpiral(uint16_t, const float*, const float*) {}
}

CharEffTemplate* char_tmpl_scaled(CharEffTemplate* tmpl, float, CharEffTemplate*, float*) {
    return tmpl;
}
