// The GX probe: runs one piece of the GX back end over files and prints what it made.
// Exit codes: 0 done, 1 refused (the back end or a file said no), 2 usage.
#pragma once

#include "tests/graphics/cpu_adapter.h"
#include "graphics/gx_back/pipeline_config.h"

#include <webgpu/webgpu.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gxprobe {

enum Exit { kDone = 0, kRefused = 1, kUsage = 2 };

// A probe command: its arguments after the command name.
using Args = std::vector<std::string>;

// Decimal numbers only; false for anything else or a value above `max`.
bool parse_u32(const std::string& text, uint32_t& out, uint32_t max = 0xFFFFFFFF);
// A WebGPU enumerator name ("RGBA8Unorm").
bool parse_texture_format(const std::string& name, WGPUTextureFormat& out);
bool read_file(const std::string& path, std::vector<uint8_t>& out);
bool write_file(const std::string& path, const uint8_t* data, size_t size);
int usage();

// CPU conversion commands.
int texconv(const Args& args);
int tlutconv(const Args& args);
int tlutapply(const Args& args);
int upload_size(const Args& args);

// GPU commands, on a headless device of a CPU adapter: "sv" or "gl".
bool parse_adapter(const std::string& name, jbx_test::CpuAdapter& out);
int texture(const Args& args);
int copy(const Args& args);
int copy_formats(const Args& args);
int palette(const Args& args);
int depthpeek(const Args& args);

// Image files and texture replacement.
int image_info(const Args& args);
int decode_image_command(const Args& args);
int encode_dds(const Args& args);
int gray_png(const Args& args);
int parse_name(const Args& args);
int texkey(const Args& args);
int lookup(const Args& args);
// Shader and pipeline commands over pipeline-key files.
bool read_key(const std::string& path, prism::gx::PipelineConfig& key);
int pipeline_desc(const Args& args);
int sampler(const Args& args);
int shader_info(const Args& args);
int wgsl(const Args& args);
int compile(const Args& args);
int render(const Args& args);
// A board drawn over the build's content pack.
int board(const Args& args);
// The capsule effects' particle draw and the fade model over the same board units.
int capsule(const Args& args);

} // namespace gxprobe
