#include "tools/gxprobe/gxprobe.h"

#include "graphics/gx_back/texture_formats.h"
#include "graphics/log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace gxprobe {

bool parse_u32(const std::string& text, uint32_t& out, uint32_t max) {
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > max)
        return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool parse_texture_format(const std::string& name, WGPUTextureFormat& out) {
    const auto matches = [&](uint32_t v) {
        if (prism::gfx::webgpu_format_name(static_cast<WGPUTextureFormat>(v)) != name)
            return false;
        out = static_cast<WGPUTextureFormat>(v);
        return true;
    };
    for (uint32_t v = 1; v < 0x60; ++v)
        if (matches(v))
            return true;
    for (uint32_t v = 0x50000; v < 0x50006; ++v)
        if (matches(v))
            return true;
    return false;
}

bool read_file(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "gxprobe: cannot open %s: %s\n", path.c_str(), strerror(errno));
        return false;
    }
    out.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    const bool ok = !ferror(f);
    fclose(f);
    if (!ok)
        fprintf(stderr, "gxprobe: cannot read %s\n", path.c_str());
    return ok;
}

bool write_file(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "gxprobe: cannot create %s: %s\n", path.c_str(), strerror(errno));
        return false;
    }
    const bool ok = fwrite(data, 1, size, f) == size;
    if (fclose(f) != 0 || !ok) {
        fprintf(stderr, "gxprobe: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int usage() {
    fputs("usage: jbx_gxprobe COMMAND ARGS...\n"
          "  texconv [--bc] [--swizzle] FMT W H MIPS IN OUT\n"
          "  tlutconv FMT ENTRIES IN OUT\n"
          "  tlutapply FMT W H MIPS IN TLUTFMT ENTRIES TLUT OUT\n"
          "  upload-size NAME W H MIPS\n"
          "  texture --adapter sv|gl FMT W H MIPS IN OUT\n"
          "  image-info FILE [--out RAW]\n"
          "  decode-image NAME FILE [--out RAW]\n"
          "  encode-dds W H IN OUT\n"
          "  gray-png OUT W H IN\n"
          "  parse-name NAME\n"
          "  texkey FMT W H DATA [--tlut TLUTFMT:ENTRIES:FILE]\n"
          "  lookup [--adapter sv|gl] [--cache DIR] [--dump] [--root DIR] [--repeat N]\n"
          "         FMT W H DATA [--tlut TLUTFMT:ENTRIES:FILE]\n"
          "  shader-info [--align N] KEY\n"
          "  pipeline-desc [--core 0|1] KEY\n"
          "  sampler [--aniso N] [--texture none|plain|replacement] [--generated-mips]\n"
          "          [--arbitrary-mips] MODE0 MODE1\n"
          "  wgsl KEY\n"
          "  compile --adapter sv|gl KEY...\n"
          "  render --adapter sv|gl KEY UNIFORM VERTS OUT [--arrays FILE] [--count V]\n"
          "         [--instances I] [--tex N=WxH:FILE[:MODE0[:MODE1]]]...\n"
          "  copy --adapter sv|gl FMT SRC SW SH X Y W H DW DH OUT [--mips N] [--depth D]\n"
          "  copy-formats --adapter sv|gl\n"
          "  palette --adapter sv|gl Direct|FromFloat8|FromFloat4 SRC W H PALETTE ENTRIES OUT\n"
          "  depthpeek --adapter sv|gl --depth D --logical WxH --attachment WxH [--aspect M]\n"
          "            [--samples S] X,Y...\n"
          "  board --adapter sv|gl [--frames N] [--bg R,G,B] [--solo] [--night]\n"
          "        [--camera X,Y,Z,RX,RY,DIST] [--space ID,TYPE,FLAGS@X,Y,Z]...\n"
          "        [--point X,Y,Z]... [--particle BLEND,SORT,MASK,SIZE,R,G,B,A@X,Y,Z]...\n"
          "        [--coin SLOT,STYLE,OPACITY,SX,SY,SZ@X,Y,Z]... [--burst X,Y,Z]\n"
          "        [--dim ALPHA,FRAMES] [--wipe KIND,FRAMES,STEP[,R,G,B]]\n"
          "        [--model NUM@X,Y,Z[,RX,RY,RZ] [--fx vtqt:OX,OY,OZ,RX,RY,RZ,LEN,R,G,B|\n"
          "        tv01:K|tv02:MODE,K,R,G,B]... [--star]]... [--light DX,DY,DZ,R,G,B]\n"
          "        [--overview] [--capture R,G,B] OUT\n"
          "  capsule --adapter sv|gl [--frames N] [--bg R,G,B]\n"
          "        [--particle BLEND,FLAGS,SIZE,R,G,B,A@X,Y,Z]... [--fade ALPHA] OUT\n"
          "FMT is a decimal GX code, NAME a WebGPU format name (RGBA8Unorm), KEY a\n"
          "2772-byte pipeline key file.\n",
          stderr);
    return kUsage;
}

} // namespace gxprobe

int main(int argc, char** argv) {
    prism::set_log_level(prism::LOG_DEBUG);
    if (argc < 2)
        return gxprobe::usage();
    using Command = int (*)(const gxprobe::Args&);
    const std::map<std::string, Command> commands = {
        {"texconv", gxprobe::texconv},
        {"tlutconv", gxprobe::tlutconv},
        {"tlutapply", gxprobe::tlutapply},
        {"upload-size", gxprobe::upload_size},
        {"texture", gxprobe::texture},
        {"image-info", gxprobe::image_info},
        {"decode-image", gxprobe::decode_image_command},
        {"encode-dds", gxprobe::encode_dds},
        {"gray-png", gxprobe::gray_png},
        {"parse-name", gxprobe::parse_name},
        {"texkey", gxprobe::texkey},
        {"lookup", gxprobe::lookup},
        {"shader-info", gxprobe::shader_info},
        {"wgsl", gxprobe::wgsl},
        {"compile", gxprobe::compile},
        {"render", gxprobe::render},
        {"pipeline-desc", gxprobe::pipeline_desc},
        {"sampler", gxprobe::sampler},
        {"copy", gxprobe::copy},
        {"copy-formats", gxprobe::copy_formats},
        {"palette", gxprobe::palette},
        {"depthpeek", gxprobe::depthpeek},
        {"board", gxprobe::board},
        {"capsule", gxprobe::capsule},
    };
    const auto it = commands.find(argv[1]);
    if (it == commands.end())
        return gxprobe::usage();
    return it->second(gxprobe::Args(argv + 2, argv + argc));
}
