// The WGSL program of the ambient-occlusion passes.
#pragma once

#include <string>

// One text with the entry points vs_main, fs_decal_depth, fs_foliage_seed, fs_ao,
// fs_blur_x, fs_blur_y and fs_composite. compat: the variants without early exits;
// prepared: sceneDepth already holds linear depth and fs_decal_depth writes it;
// depth_texture (multisampled): sceneDepth is the pass's own depth texture; decals:
// fs_decal_depth puts back the depth the board's space markers covered.
std::string jbx_ao_build_shader_source(bool compat, bool prepared, bool depth_texture,
                                       bool multisampled, bool decals);
