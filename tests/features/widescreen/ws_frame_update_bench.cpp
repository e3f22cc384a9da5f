// The widescreen frame update with every table full (8 cameras, 32 tracked models, 16
// stretched objects, 4 widened floors, 8 extensions, 28 scaled arrays, 16 stretched
// meshes, 4 spread objects) at f 1.5: microseconds a frame beside
// a plain pass over the same run's arrays writing the same vertex words. Goal: at most 2x
// the plain pass, and no allocation in a frame (every allocation of the process counted).
// Prints figures (the fastest of interleaved rounds); never fails.
#include "features/widescreen/ws_snapshot.h"
#include "features/widescreen/ws_tables.h"
#include "features/widescreen/widescreen.h"
#include "graphics/sdl3_adapter/sdl3.h"
#include "runtime/config/window_policy.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/game_main.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"
#include "tests/scene3d/vxm_fixture.h"
#include "tests/support/allocation_count.h"
#include "tests/support/render_mode_640.h"
#include "tools/contentpack/widescreen_shapes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
render_mode_record s_mode = render_mode_640();

int any_name(const char*) {
    return 1;
}

// The same vertex words the update writes: the widened copies into their arrays and the
// extensions' appended vertices.
void plain_pass(float k) {
    const jbx_ws_table_state& t = jbx_ws_tables;
    for (int32_t i = 0; i < jbx_ws_copies.count[JBX_WS_CLASS_WIDENED]; ++i) {
        const auto* src = reinterpret_cast<const float*>(jbx_ws_copies.widened[i].words);
        for (int32_t w = 0; w < 3 * t.widened[i].count; ++w)
            t.widened[i].vertices[w] = src[w] * k;
    }
    for (const jbx_ws_extension& e : t.extension)
        for (int32_t w = 0; w < 3 * e.added_vertices; ++w)
            e.vertices[3 * e.first_vertex + w] = k * static_cast<float>(w);
    for (int32_t i = 0; i < jbx_ws_copies.count[JBX_WS_CLASS_SCALED]; ++i) {
        const auto* src = reinterpret_cast<const float*>(jbx_ws_copies.scaled[i].words);
        for (int32_t w = 0; w < t.scaled[i].width * t.scaled[i].count; ++w)
            t.scaled[i].array[w] = src[w] * k;
    }
    for (int32_t i = 0; i < jbx_ws_copies.count[JBX_WS_CLASS_STRETCHED]; ++i) {
        const auto* src = reinterpret_cast<const float*>(jbx_ws_copies.stretched[i].words);
        for (int32_t w = 0; w < 3 * t.meshes[i].count; ++w)
            t.meshes[i].vertices[w] = src[w] * k;
    }
    for (int32_t i = 0; i < jbx_ws_copies.count[JBX_WS_CLASS_SPREAD]; ++i) {
        const auto* src = reinterpret_cast<const float*>(jbx_ws_copies.spread[i].words);
        for (int32_t w = 0; w < 3 * t.spread[i].count; ++w)
            t.spread[i].vertices[w] = src[w] * k;
    }
}

template <typename F> double us_per_frame(int frames, F&& fn) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        fn(i);
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return us / frames;
}
} // namespace

int main() {
    using namespace jbx::contentpack;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (!SDL_Init(SDL_INIT_VIDEO))
        return 1;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 960, 480, 0);
    main_window_set(window);
    widescreen_setting_set(1);
    vxm_heaps();
    KyRenderModeSet(&s_mode);
    KySprInit();
    Ky3DInit();
    // Quiet the loads' lines.
    FILE* out = fdopen(dup(fileno(stdout)), "w");
    if (!freopen("/dev/null", "w", stdout))
        return 1;
    Ky3DCameraCreate(0xFF);
    for (int c = 0; c < 8; ++c)
        jbx_ws_setup_camera(static_cast<uint16_t>(1 << c), 30, 10, 10000, 1.2f, 480);
    const Bytes image = write_vxm(ws_all_shapes());
    for (int m = 0; m < 32; ++m) {
        const int16_t id = Ky3DModelCreate(vxm_in_heap(image));
        jbx_ws_track_model(id, m % 4);
        if (m < 2)
            jbx_ws_stretch_objects(id, any_name, 2, 100, -1.0e30f);
        if (m == 4)
            jbx_ws_scale_model(id);
        if (m == 5 || m == 6)
            jbx_ws_stretch_meshes(id, any_name);
        if (m == 7)
            jbx_ws_spread_model(id, 2);
        if (m < 4) {
            jbx_ws_widen_object(id, "yuka");
            jbx_ws_tile_strip(id, "sora", 3000, 512, 93, 95, 4.0f);
            jbx_ws_fan_extend(id, "CP");
        }
    }
    // The vertex words of each kind of entry: widened, extensions, scaled, meshes, spread.
    int32_t kinds[5] = {};
    for (int32_t i = 0; i < jbx_ws_copies.count[JBX_WS_CLASS_WIDENED]; ++i)
        kinds[0] += 3 * jbx_ws_tables.widened[i].count;
    for (const jbx_ws_extension& e : jbx_ws_tables.extension)
        kinds[1] += 3 * e.added_vertices;
    for (int32_t i = 0; i < jbx_ws_copies.count[JBX_WS_CLASS_SCALED]; ++i)
        kinds[2] += jbx_ws_tables.scaled[i].width * jbx_ws_tables.scaled[i].count;
    for (int32_t i = 0; i < jbx_ws_copies.count[JBX_WS_CLASS_STRETCHED]; ++i)
        kinds[3] += 3 * jbx_ws_tables.meshes[i].count;
    for (int32_t i = 0; i < jbx_ws_copies.count[JBX_WS_CLASS_SPREAD]; ++i)
        kinds[4] += 3 * jbx_ws_tables.spread[i].count;
    const int32_t words = kinds[0] + kinds[1] + kinds[2] + kinds[3] + kinds[4];

    // Rounds of the two alternate and each keeps its fastest round, so that a burst of load
    // on the shared machine does not fall on one side only.
    constexpr int kRounds = 20, kFramesPerRound = 10000, kFrames = kRounds * kFramesPerRound;
    jbx_ws_frame_update();
    double update = 1e30, plain = 1e30;
    long allocations = 0;
    for (int r = 0; r < kRounds; ++r) {
        allocation_count_start();
        update = std::min(update, us_per_frame(kFramesPerRound, [](int) { jbx_ws_frame_update(); }));
        allocations += allocation_count_stop();
        plain = std::min(plain, us_per_frame(kFramesPerRound,
                                             [](int i) { plain_pass(1.0f + 1e-7f * i); }));
    }
    fprintf(out,
            "bench_ws_frame_update: tables cameras=%d tracked=%d stretched=%d widened=%d "
            "extensions=8 scaled=%d meshes=%d spread=%d, %d vertex words a frame\n",
            jbx_ws_tables.cameras, jbx_ws_tables.tracked, jbx_ws_tables.stretched,
            jbx_ws_copies.count[JBX_WS_CLASS_WIDENED], jbx_ws_copies.count[JBX_WS_CLASS_SCALED],
            jbx_ws_copies.count[JBX_WS_CLASS_STRETCHED], jbx_ws_copies.count[JBX_WS_CLASS_SPREAD],
            words);
    fprintf(out, "  words: widened %d, extensions %d, scaled %d, stretched meshes %d, spread %d\n",
            kinds[0], kinds[1], kinds[2], kinds[3], kinds[4]);
    fprintf(out, "  update %.2f us/frame, plain pass %.2f us/frame, ratio %.2fx (goal <= 2x)\n",
            update, plain, plain > 0 ? update / plain : 0.0);
    fprintf(out, "  allocations in %d frames: %ld (goal 0)\n", kFrames, allocations);
    fclose(out);
    return 0;
}
