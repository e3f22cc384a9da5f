// A pipeline configuration kept from draw to draw and made again only when its inputs
// changed is, after every change of the draw state, the one a fresh start makes.
#include "graphics/gx_back/pipeline_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {
using namespace prism::gx;

struct Draw {
    u32 primitive = 0x90;
    u32 format = 0;
    u32 samples = 1;
};

PipelineConfig fresh(const Draw& d) {
    PipelineInputs inputs;
    update_pipeline_inputs(inputs, d.primitive, d.format, d.samples);
    PipelineConfig config;
    default_pipeline_config(config);
    populate_pipeline_config(config, inputs);
    return config;
}

struct Step {
    const char* what;
    bool changes;
    std::function<void(DrawState&, Draw&)> apply;
};

TEST(GxPipelineInputs, AKeptConfigurationEqualsAFreshOneAfterEveryChange) {
    const DrawState saved = draw_state;
    draw_state = DrawState();
    const Step steps[] = {
        {"first draw", true,
         [](DrawState& s, Draw&) {
             s.vtx_desc[9] = 1;
             s.vtx_fmts[0][9] = {1, 4, 0, {}};
             s.vtx_fmts[1][9] = {0, 3, 5, {}};
             s.num_tev_stages = 2;
             s.num_tex_gens = 1;
         }},
        {"nothing changed", false, [](DrawState&, Draw&) {}},
        {"a stage past the count", false,
         [](DrawState& s, Draw&) { s.tev_stages[3].color_pass.a = 2; }},
        {"a stage in use", true, [](DrawState& s, Draw&) { s.tev_stages[1].color_pass.c = 8; }},
        {"fewer stages", true, [](DrawState& s, Draw&) { s.num_tev_stages = 1; }},
        {"the stage comes back", true, [](DrawState& s, Draw&) { s.num_tev_stages = 2; }},
        {"an indexed colour", true,
         [](DrawState& s, Draw&) {
             s.vtx_desc[11] = 2;
             s.vtx_fmts[0][11] = {1, 5, 0, {}};
             s.arrays[11].stride = 12;
             s.arrays[11].little_endian = false;
         }},
        {"its stride", true, [](DrawState& s, Draw&) { s.arrays[11].stride = 16; }},
        {"another format", true, [](DrawState&, Draw& d) { d.format = 1; }},
        {"lines", true, [](DrawState&, Draw& d) { d.primitive = 0xA8; }},
        {"triangles again", true, [](DrawState&, Draw& d) { d.primitive = 0x90; }},
        {"multisampled pass", true, [](DrawState&, Draw& d) { d.samples = 4; }},
        {"alpha compare", true,
         [](DrawState& s, Draw&) { s.alpha_compare = {4, 128, 1, 7, 0}; }},
        {"alpha compare off", true, [](DrawState& s, Draw&) { s.alpha_compare = {}; }},
        {"lit channel", true,
         [](DrawState& s, Draw&) {
             s.chan_ctrl[0].lighting_enabled = true;
             s.chan_ctrl[0].diff_fn = 2;
         }},
        {"no texture generator", true, [](DrawState& s, Draw&) { s.num_tex_gens = 0; }},
        {"front culling and its bias", true,
         [](DrawState& s, Draw&) {
             s.cull_mode = 1;
             s.depth_bias_params[2] = 3.0f;
         }},
        {"blending", true,
         [](DrawState& s, Draw&) {
             s.blend_mode = 1;
             s.dst_alpha = 0x80;
             s.alpha_update = false;
         }},
    };
    PipelineInputs kept;
    PipelineConfig config;
    Draw draw;
    for (const Step& step : steps) {
        step.apply(draw_state, draw);
        const bool changed =
            update_pipeline_inputs(kept, draw.primitive, draw.format, draw.samples);
        if (changed) {
            default_pipeline_config(config);
            populate_pipeline_config(config, kept);
        }
        EXPECT_EQ(changed, step.changes) << step.what;
        const PipelineConfig want = fresh(draw);
        EXPECT_EQ(std::memcmp(&config, &want, sizeof config), 0) << step.what;
    }
    EXPECT_EQ(config.shader_config.num_tev_stages, 2u);
    EXPECT_EQ(config.shader_config.attrs[11].array_stride, 16);
    EXPECT_EQ(config.sample_count, 4u);
    EXPECT_EQ(config.depth_bias, 3.0f);
    draw_state = saved;
}

} // namespace
