// jbx_config.json: the strict reader and the fixed-order writer.
//
// The reader refuses anything malformed, ambiguous or out of its size and depth limits
// and then keeps every default: a half-read file must never turn into half-applied
// settings. The tokenizer is nlohmann's; its SAX events let us refuse a repeated key
// and excess nesting before any value is taken.
#include "runtime/config/launcher_config.h"

#include "runtime/host/host.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxDepth = 32;       // the top-level object counts as one level
constexpr size_t kKeyBytes = 64;    // keys of 63 bytes at most
constexpr size_t kTextBytes = 1024; // string values of text keys
constexpr size_t kPresetBytes = 32;
constexpr size_t kRootEscapedMax = 6144;
constexpr size_t kDisplayEscapedMax = 384;
constexpr size_t kTempNameBytes = 1055;
constexpr unsigned kTempSlots = 32;

enum key_id {
    K_LAUNCHER_SKIP,
    K_WINDOW_MODE,
    K_WINDOW_SCALE,
    K_VSYNC,
    K_BACKEND,
    K_DISPLAY,
    K_WINDOW_X,
    K_WINDOW_Y,
    K_SHOW_FPS,
    K_FPS_CORNER,
    K_TICK_HZ,
    K_CONTENT_ROOT,
    K_MASTER_VOLUME,
    K_WIDESCREEN,
    K_SHADOW_QUALITY,
    K_UNLOCKED_FPS,
    K_AA,
    K_MSAA,
    K_PRESET,
    K_ENH_WIDESCREEN,
    K_ENH_UNLOCKED_FPS,
    K_ENH_SHADOW_QUALITY,
    K_ENH_AA,
    K_ENH_SFX_VOICES,
    K_ENH_HEAP_SCALE,
    K_ENH_AO,
    K_TOUCH_ENABLED,
    K_TOUCH_SIZE,
    K_TOUCH_OPACITY,
    K_TOUCH_FLOATING,
    K_TOUCH_LAYOUT,
    K_COUNT,
    K_UNKNOWN = -1,
};

enum value_kind { V_BOOL, V_NUMBER, V_TEXT };

struct key_info {
    const char* name;
    value_kind kind;
};

const key_info kKeys[K_COUNT] = {
    {"launcher.skip", V_BOOL},
    {"video.window_mode", V_TEXT},
    {"video.window_scale", V_NUMBER},
    {"video.vsync", V_BOOL},
    {"video.backend", V_TEXT},
    {"video.display", V_TEXT},
    {"video.window_x", V_NUMBER},
    {"video.window_y", V_NUMBER},
    {"video.show_fps", V_BOOL},
    {"video.fps_corner", V_NUMBER},
    {"game.tick_hz", V_NUMBER},
    {"game.content_root", V_TEXT},
    {"audio.master_volume", V_NUMBER},
    {"video.widescreen", V_BOOL},
    {"video.shadow_quality", V_NUMBER},
    {"video.unlocked_fps", V_BOOL},
    {"video.aa", V_NUMBER},
    {"video.msaa", V_NUMBER},
    {"enhancements.preset", V_TEXT},
    {"enhancements.widescreen", V_BOOL},
    {"enhancements.unlocked_fps", V_BOOL},
    {"enhancements.shadow_quality", V_NUMBER},
    {"enhancements.aa", V_NUMBER},
    {"enhancements.sfx_voices", V_NUMBER},
    {"enhancements.heap_scale", V_NUMBER},
    {"enhancements.ambient_occlusion", V_NUMBER},
    {"touch.enabled", V_BOOL},
    {"touch.size", V_NUMBER},
    {"touch.opacity", V_NUMBER},
    {"touch.floating", V_BOOL},
    {"touch.layout", V_TEXT},
};

key_id find_key(const std::string& name) {
    for (int i = 0; i < K_COUNT; ++i)
        if (name == kKeys[i].name)
            return static_cast<key_id>(i);
    return K_UNKNOWN;
}

bool is_integer(double v) {
    return std::floor(v) == v;
}

int32_t int_in(double v, int32_t lo, int32_t hi, int32_t otherwise) {
    return is_integer(v) && v >= lo && v <= hi ? static_cast<int32_t>(v) : otherwise;
}

// Copies text into a field of size bytes, cut at a character boundary so that a
// shortened name is still valid UTF-8 when it is written back.
void copy_text(char* dst, size_t size, const std::string& text) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    memcpy(dst, text.data(), n);
    dst[n] = 0;
}

// The parse of one configuration text, driven by nlohmann's SAX events.
class config_reader final : public nlohmann::json_sax<nlohmann::json> {
  public:
    explicit config_reader(jbx_launcher_config* out) : cfg_(out) {}

    bool null() override {
        if (!scalar())
            return false;
        of_kind(-1, "null");
        return true;
    }
    // Why the text was refused, naming the key when there is one.
    const std::string& reason() const { return reason_; }
    // The keys whose values were not taken, each with why.
    const std::vector<std::string>& ignored() const { return ignored_; }
    bool boolean(bool v) override {
        if (!scalar())
            return false;
        if (of_kind(V_BOOL, "true or false"))
            take_bool(v);
        return true;
    }
    bool number_integer(number_integer_t v) override { return number(static_cast<double>(v)); }
    bool number_unsigned(number_unsigned_t v) override { return number(static_cast<double>(v)); }
    bool number_float(number_float_t v, const string_t&) override { return number(v); }
    bool string(string_t& v) override {
        if (!scalar())
            return false;
        if (of_kind(V_TEXT, "a text"))
            return take_text(v);
        return true;
    }
    bool binary(binary_t&) override { return refuse("binary values are not JSON text"); }

    bool start_object(std::size_t) override {
        if (depth_ == 0) {
            depth_ = 1;
            return true;
        }
        of_kind(-1, "an object");
        return open();
    }
    bool end_object() override {
        --depth_;
        if (depth_ == 0)
            done_ = true;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0)
            return refuse("the file is not one JSON object"); // the text must be one object
        of_kind(-1, "a list");
        return open();
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& name) override {
        if (depth_ != 1)
            return true; // keys inside skipped values
        if (name.size() >= kKeyBytes || name.find('\0') != std::string::npos)
            return refuse("a key of " + std::to_string(name.size()) +
                          " bytes is longer than keys are or holds a NUL character");
        key_ = find_key(name);
        name_ = name;
        awaiting_value_ = true;
        if (key_ != K_UNKNOWN) {
            if (seen_[key_])
                return refuse(std::string("key \"") + kKeys[key_].name + "\" appears twice");
            seen_[key_] = true;
        } else {
            note("\"" + name + "\" is not a key this program reads");
        }
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        if (reason_.empty()) {
            reason_ = "not valid JSON at byte " + std::to_string(position);
            if (depth_ == 1 && awaiting_value_)
                reason_ += " (after the key \"" + name_ + "\")";
        }
        return false;
    }

    bool done() const { return done_; }
    // Folds the enhancement keys into the record: video keys, then the preset, then
    // the enhancements keys.
    void finish() {
        jbx_enh_settings enh;
        launcher_config_enh_get(cfg_, &enh);
        if (seen_[K_PRESET]) {
            int id = jbx_enh_preset_parse(preset_);
            if (id)
                jbx_enh_preset_values(id, &enh);
        }
        if (seen_[K_ENH_WIDESCREEN] && enh_bool_given_[0])
            enh.widescreen = enh_bool_[0];
        if (seen_[K_ENH_UNLOCKED_FPS] && enh_bool_given_[1])
            enh.unlocked_fps = enh_bool_[1];
        int32_t* targets[5] = {&enh.shadow_quality, &enh.aa, &enh.sfx_voices, &enh.heap_scale,
                               &enh.ambient_occlusion};
        for (int i = 0; i < 5; ++i)
            if (enh_num_given_[i])
                *targets[i] = enh_num_[i];
        jbx_enh_sanitize(&enh);
        launcher_config_enh_set(cfg_, &enh);
    }

  private:
    bool refuse(const std::string& why) {
        if (reason_.empty())
            reason_ = why;
        return false;
    }
    // A scalar value: only legal inside the top-level object.
    bool scalar() { return depth_ >= 1 || refuse("the file is not one JSON object"); }
    bool taking() const { return depth_ == 1 && key_ != K_UNKNOWN; }
    // Whether the value of a read key is of its kind (-1: of none); a known key given a
    // value of another kind is noted once.
    bool of_kind(int kind, const char* what) {
        if (depth_ != 1)
            return false;
        awaiting_value_ = false;
        if (key_ == K_UNKNOWN)
            return false;
        if (kKeys[key_].kind == kind)
            return true;
        static const char* const kWanted[] = {"true or false", "a number", "a text"};
        const int wanted = kKeys[key_].kind;
        note(std::string("\"") + kKeys[key_].name + "\" holds " + what + " where " +
             (wanted >= 0 && wanted < 3 ? kWanted[wanted] : "another value") + " belongs");
        return false;
    }
    void note(const std::string& text) {
        if (std::find(ignored_.begin(), ignored_.end(), text) == ignored_.end())
            ignored_.push_back(text);
    }
    bool open() {
        if (depth_ + 1 > kMaxDepth)
            return refuse("values nest deeper than " + std::to_string(kMaxDepth) + " levels");
        ++depth_;
        return true;
    }

    void take_bool(bool v) {
        int32_t b = v ? 1 : 0;
        switch (key_) {
        case K_LAUNCHER_SKIP:
            cfg_->launcher_skip = b;
            break;
        case K_VSYNC:
            cfg_->vsync = b;
            break;
        case K_SHOW_FPS:
            cfg_->show_fps = b;
            break;
        case K_WIDESCREEN:
            cfg_->widescreen = b;
            break;
        case K_UNLOCKED_FPS:
            cfg_->unlocked_fps = b;
            break;
        case K_ENH_WIDESCREEN:
            enh_bool_[0] = b;
            enh_bool_given_[0] = true;
            break;
        case K_ENH_UNLOCKED_FPS:
            enh_bool_[1] = b;
            enh_bool_given_[1] = true;
            break;
        case K_TOUCH_ENABLED:
            cfg_->touch.enabled = b;
            break;
        case K_TOUCH_FLOATING:
            cfg_->touch.floating = b;
            break;
        default:
            break;
        }
    }

    bool number(double v) {
        if (!scalar())
            return false;
        if (!of_kind(V_NUMBER, "a number"))
            return true;
        switch (key_) {
        case K_WINDOW_SCALE:
            cfg_->window_scale = v >= 0 && v <= 16 ? static_cast<float>(v) : 0.0f;
            break;
        case K_WINDOW_X:
            cfg_->window_x = int_in(v, -32768, 32767, -1);
            break;
        case K_WINDOW_Y:
            cfg_->window_y = int_in(v, -32768, 32767, -1);
            break;
        case K_FPS_CORNER:
            cfg_->fps_corner = int_in(v, 0, 3, 0);
            break;
        case K_TICK_HZ:
            // -0 keeps as 0: written as "-0" it would read back as another record.
            cfg_->tick_hz = v == 0 ? 0.0 : v >= 1 && v <= 1000 ? v : 60.0;
            break;
        case K_MASTER_VOLUME:
            cfg_->master_volume = int_in(v, 0, 100, 100);
            break;
        case K_SHADOW_QUALITY: {
            int32_t q = int_in(v, 1, 16, 1);
            cfg_->shadow_quality = q == 1 || q == 2 || q == 4 || q == 8 || q == 16 ? q : 1;
            break;
        }
        case K_AA:
            cfg_->aa = int_in(v, 0, 4, 0);
            aa_read_ = true;
            break;
        case K_MSAA:
            if (v == 4 && !aa_read_)
                cfg_->aa = 1;
            break;
        case K_ENH_SHADOW_QUALITY:
        case K_ENH_AA:
        case K_ENH_SFX_VOICES:
        case K_ENH_HEAP_SCALE:
        case K_ENH_AO: {
            int i = key_ - K_ENH_SHADOW_QUALITY;
            enh_num_[i] = int_in(v, -1024, 1024, -1);
            enh_num_given_[i] = true;
            break;
        }
        case K_TOUCH_SIZE:
            cfg_->touch.size = int_in(v, 75, 150, 100);
            break;
        case K_TOUCH_OPACITY:
            cfg_->touch.opacity = int_in(v, 20, 100, 55);
            break;
        default:
            break;
        }
        return true;
    }

    bool take_text(const std::string& v) {
        if (v.find('\0') != std::string::npos)
            return refuse(std::string("the value of \"") + kKeys[key_].name +
                          "\" holds a NUL character");
        if (key_ == K_CONTENT_ROOT) {
            if (v.size() >= sizeof cfg_->content_root) {
                printf("[LAUNCHER] config.json: game.content_root is too long -- keeping auto "
                       "resolution\n");
                fflush(stdout);
                cfg_->content_root[0] = 0;
            } else {
                copy_text(cfg_->content_root, sizeof cfg_->content_root, v);
            }
            return true;
        }
        if (v.size() >= kTextBytes)
            return refuse(std::string("the value of \"") + kKeys[key_].name + "\" is longer than " +
                          std::to_string(kTextBytes - 1) + " bytes");
        switch (key_) {
        case K_WINDOW_MODE:
            cfg_->window_mode = v == "fullscreen" ? 1 : 0;
            break;
        case K_BACKEND:
            copy_text(cfg_->backend, sizeof cfg_->backend,
                      backend_name_valid(v.c_str()) ? v : std::string("auto"));
            break;
        case K_DISPLAY:
            copy_text(cfg_->display, sizeof cfg_->display, v.empty() ? std::string("auto") : v);
            break;
        case K_PRESET:
            copy_text(preset_, sizeof preset_, v);
            break;
        case K_TOUCH_LAYOUT:
            parse_touch_layout(v.c_str(), &cfg_->touch);
            break;
        default:
            break;
        }
        return true;
    }

    jbx_launcher_config* cfg_;
    std::string reason_;
    std::string name_; // the last key of the top-level object
    bool awaiting_value_ = false;
    std::vector<std::string> ignored_;
    int depth_ = 0;
    bool done_ = false;
    key_id key_ = K_UNKNOWN;
    bool seen_[K_COUNT] = {};
    bool aa_read_ = false;
    char preset_[kPresetBytes] = {};
    int32_t enh_bool_[2] = {};
    bool enh_bool_given_[2] = {};
    int32_t enh_num_[5] = {};
    bool enh_num_given_[5] = {};
};

void reject_lines(const std::string& reason) {
    printf("[LAUNCHER] config.json refused: %s\n", reason.c_str());
    printf("[LAUNCHER] config.json is malformed, ambiguous, or out of range -- using defaults\n");
    printf("[LAUNCHER] config rejected; defaults retained for this launch\n");
    fflush(stdout);
}

// JSON string escaping of the writer; false when the result would exceed limit bytes.
bool escape(const char* text, std::string* out, size_t limit) {
    out->clear();
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '\b':
            *out += "\\b";
            break;
        case '\t':
            *out += "\\t";
            break;
        case '\n':
            *out += "\\n";
            break;
        case '\f':
            *out += "\\f";
            break;
        case '\r':
            *out += "\\r";
            break;
        case '"':
            *out += "\\\"";
            break;
        case '\\':
            *out += "\\\\";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                snprintf(buf, sizeof buf, "\\u00%02X", c);
                *out += buf;
            } else {
                *out += static_cast<char>(c);
            }
        }
        if (out->size() > limit)
            return false;
    }
    return true;
}

// The shortest text that reads back as the same value, whatever the C locale says.
template <typename T> std::string shortest(T v) {
    if (!std::isfinite(v))
        v = 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
    return std::string(buf, r.ptr);
}

const char* flag(int32_t v) {
    return v ? "true" : "false";
}

bool temp_name(const char* path, unsigned n, char* out) {
    int len = snprintf(out, kTempNameBytes, "%s.tmp.%02u", path, n);
    return len > 0 && static_cast<size_t>(len) < kTempNameBytes;
}

// Saves of every running instance take turns on an advisory lock of the folder that
// holds the configuration file (the file itself is replaced by each save, so it
// cannot carry the lock). A descriptor to close when done, or -1 without a lock.
int lock_config_folder(const char* path) {
    char host[HOST_PATH_MAX_UNITS * 4];
    if (config_host_path(path, host, sizeof host) != 0)
        return -1;
    char* slash = strrchr(host, '/');
    if (!slash)
        return -1;
    slash[slash == host ? 1 : 0] = 0;
    int fd = open(host, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int rc;
    do
        rc = flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

extern "C" bool backend_name_valid(const char* name) {
    static const char* const kNames[] = {"auto",  "d3d12",  "d3d11",    "vulkan",
                                         "metal", "opengl", "opengles", "webgpu"};
    if (!name)
        return false;
    for (const char* n : kNames)
        if (!strcmp(name, n))
            return true;
    return false;
}

extern "C" int config_host_path(const char* utf8_path, char* out, size_t out_size) {
    return host_wide_path(utf8_path, out, out_size);
}

extern "C" void launcher_config_defaults(jbx_launcher_config* c) {
    memset(c, 0, sizeof *c);
    c->aspect_lock = 1;
    c->vsync = 1;
    strcpy(c->backend, "auto");
    strcpy(c->display, "auto");
    c->window_x = c->window_y = -1;
    c->aa = 2;
    c->tick_hz = 60.0;
    c->master_volume = 100;
    c->widescreen = 1;
    c->shadow_quality = 4;
    c->unlocked_fps = 1;
    c->sfx_voices = 32;
    c->heap_scale = 4;
    c->touch.enabled = 1;
    c->touch.size = 100;
    c->touch.opacity = 55;
    c->touch.mask = 2047;
    for (int i = 0; i < JBX_TOUCH_BUTTONS; ++i)
        c->touch.x[i] = c->touch.y[i] = -1;
}

extern "C" void launcher_config_enh_get(const jbx_launcher_config* c, jbx_enh_settings* out) {
    out->widescreen = c->widescreen;
    out->unlocked_fps = c->unlocked_fps;
    out->shadow_quality = c->shadow_quality;
    out->aa = c->aa;
    out->sfx_voices = c->sfx_voices;
    out->heap_scale = c->heap_scale;
    out->ambient_occlusion = c->ambient_occlusion;
}

extern "C" void launcher_config_enh_set(jbx_launcher_config* c, const jbx_enh_settings* s) {
    c->widescreen = s->widescreen;
    c->unlocked_fps = s->unlocked_fps;
    c->shadow_quality = s->shadow_quality;
    c->aa = s->aa;
    c->sfx_voices = s->sfx_voices;
    c->heap_scale = s->heap_scale;
    c->ambient_occlusion = s->ambient_occlusion;
}

extern "C" int launcher_config_parse(const char* text, size_t size, jbx_launcher_config* out) {
    launcher_config_defaults(out);
    jbx_launcher_config parsed;
    launcher_config_defaults(&parsed);
    bool ok = size > 0 && size <= JBX_CONFIG_MAX_BYTES;
    std::string reason = size == 0 ? "the file is empty" : "the file is too large";
    // nlohmann skips a byte-order mark; the file must begin with the object itself.
    if (ok && size >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        ok = false;
        reason = "the file begins with a byte-order mark";
    }
    if (ok) {
        config_reader reader(&parsed);
        const auto* begin = reinterpret_cast<const uint8_t*>(text);
        ok = nlohmann::json::sax_parse(begin, begin + size, &reader) && reader.done();
        if (ok) {
            reader.finish();
            for (const std::string& note : reader.ignored())
                printf("[LAUNCHER] config.json: %s; ignored\n", note.c_str());
        }
        reason = !reader.reason().empty() ? reader.reason() : "the file is not one JSON object";
    }
    if (!ok) {
        reject_lines(reason);
        return JBX_CONFIG_REJECTED;
    }
    *out = parsed;
    return JBX_CONFIG_LOADED;
}

extern "C" int launcher_config_read_file(const char* path, jbx_launcher_config* out) {
    launcher_config_defaults(out);
    char host[HOST_PATH_MAX_UNITS * 4];
    errno = 0;
    FILE* f = config_host_path(path, host, sizeof host) == 0 ? host_fopen_regular(host) : nullptr;
    if (!f && errno == EINVAL) {
        // A pipe, a device or a folder: never waited on, refused like an unreadable file.
        printf("[LAUNCHER] config rejected: file exceeds %zu bytes or could not be read "
               "completely\n",
               static_cast<size_t>(JBX_CONFIG_MAX_BYTES));
        fflush(stdout);
        return JBX_CONFIG_REJECTED;
    }
    if (!f) {
        printf("[LAUNCHER] no config at %s -- defaults (file is created on first settings "
               "change)\n",
               path);
        fflush(stdout);
        return JBX_CONFIG_MISSING;
    }
    char buf[JBX_CONFIG_MAX_BYTES + 1];
    size_t n = fread(buf, 1, JBX_CONFIG_MAX_BYTES, f);
    bool complete = !ferror(f) && (n < JBX_CONFIG_MAX_BYTES || fgetc(f) == EOF) && !ferror(f);
    fclose(f);
    if (!complete) {
        printf("[LAUNCHER] config rejected: file exceeds %zu bytes or could not be read "
               "completely\n",
               static_cast<size_t>(JBX_CONFIG_MAX_BYTES));
        fflush(stdout);
        return JBX_CONFIG_REJECTED;
    }
    int rc = launcher_config_parse(buf, n, out);
    if (rc == JBX_CONFIG_LOADED) {
        printf("[LAUNCHER] config loaded from %s\n", path);
        fflush(stdout);
    }
    return rc;
}

extern "C" bool launcher_config_format(const jbx_launcher_config* c, char* out, size_t size,
                                       size_t* len) {
    std::string root, display, backend, layout_text;
    if (!escape(c->content_root, &root, kRootEscapedMax)) {
        printf("[LAUNCHER] content path is too large to encode in config.json\n");
        fflush(stdout);
        return false;
    }
    if (!escape(c->display, &display, kDisplayEscapedMax)) {
        printf("[LAUNCHER] display name is too large to encode in config.json -- saving "
               "video.display as \"auto\"\n");
        fflush(stdout);
        display = "auto";
    }
    // Only known names reach the file, but a bad one must not break the whole text.
    escape(c->backend, &backend, SIZE_MAX);
    char layout[JBX_TOUCH_LAYOUT_TEXT_BYTES];
    format_touch_layout(&c->touch, layout);
    escape(layout, &layout_text, SIZE_MAX);

    jbx_enh_settings enh;
    launcher_config_enh_get(c, &enh);
    const char* preset = jbx_enh_preset_name(jbx_enh_classify(&enh));

    std::string t = "{\n";
    auto member = [&t](const char* key, const std::string& value, bool quoted) {
        t += "    \"";
        t += key;
        t += "\": ";
        if (quoted)
            t += '"';
        t += value;
        if (quoted)
            t += '"';
        t += ",\n";
    };
    auto num = [](int32_t v) { return std::to_string(v); };
    member("launcher.skip", flag(c->launcher_skip), false);
    member("video.window_mode", c->window_mode == 1 ? "fullscreen" : "windowed", true);
    member("video.window_scale", shortest(c->window_scale), false);
    member("video.vsync", flag(c->vsync), false);
    member("video.backend", backend, true);
    member("video.display", display, true);
    member("video.window_x", num(c->window_x), false);
    member("video.window_y", num(c->window_y), false);
    member("video.show_fps", flag(c->show_fps), false);
    member("video.fps_corner", num(c->fps_corner), false);
    member("game.tick_hz", shortest(c->tick_hz), false);
    member("game.content_root", root, true);
    member("audio.master_volume", num(c->master_volume), false);
    member("video.widescreen", flag(enh.widescreen), false);
    member("video.shadow_quality", num(enh.shadow_quality), false);
    member("video.unlocked_fps", flag(enh.unlocked_fps), false);
    member("video.aa", num(enh.aa), false);
    member("enhancements.preset", preset, true);
    member("enhancements.widescreen", flag(enh.widescreen), false);
    member("enhancements.unlocked_fps", flag(enh.unlocked_fps), false);
    member("enhancements.shadow_quality", num(enh.shadow_quality), false);
    member("enhancements.aa", num(enh.aa), false);
    member("enhancements.sfx_voices", num(enh.sfx_voices), false);
    member("enhancements.heap_scale", num(enh.heap_scale), false);
    member("enhancements.ambient_occlusion", num(enh.ambient_occlusion), false);
    member("touch.enabled", flag(c->touch.enabled), false);
    member("touch.size", num(c->touch.size), false);
    member("touch.opacity", num(c->touch.opacity), false);
    member("touch.floating", flag(c->touch.floating), false);
    member("touch.layout", layout_text, true);
    t.erase(t.size() - 2, 1); // the last member has no comma
    t += "}\n";
    if (t.size() + 1 > size)
        return false;
    memcpy(out, t.c_str(), t.size() + 1);
    *len = t.size();
    return true;
}

namespace {
// Writes the text to the first free temporary name and puts it in place of path.
int write_through_temp(const char* path, const char* text, size_t len) {
    char name[kTempNameBytes], host[HOST_PATH_MAX_UNITS * 4];
    int fd = -1;
    for (unsigned n = 0; n < kTempSlots && fd < 0; ++n) {
        if (!temp_name(path, n, name) || config_host_path(name, host, sizeof host) != 0)
            continue;
        fd = open(host, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        printf("[LAUNCHER] could not create a temporary config for %s\n", path);
        fflush(stdout);
        return -1;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < len;) {
        ssize_t w = write(fd, text + done, len - done);
        if (w < 0 && errno == EINTR)
            continue;
        ok = w > 0;
        if (ok)
            done += static_cast<size_t>(w);
    }
    ok = close(fd) == 0 && ok;
    if (!ok || host_replace_file(name, path) != 0) {
        unlink(host);
        printf("[LAUNCHER] config save failed; previous config is unchanged\n");
        fflush(stdout);
        return -1;
    }
    return 0;
}
} // namespace

extern "C" int launcher_config_write_file(const char* path, const jbx_launcher_config* c) {
    char text[16384];
    size_t len = 0;
    if (!launcher_config_format(c, text, sizeof text, &len))
        return -1;

    // Temporary files of an earlier save that crashed would otherwise fill the slots.
    // Under the lock no other instance is in the middle of a save, so every temporary
    // name left is stale; without the lock nothing is removed.
    int lock = lock_config_folder(path);
    char name[kTempNameBytes], host[HOST_PATH_MAX_UNITS * 4];
    for (unsigned n = 0; lock >= 0 && n < kTempSlots; ++n)
        if (temp_name(path, n, name) && config_host_path(name, host, sizeof host) == 0)
            unlink(host);
    int rc = write_through_temp(path, text, len);
    if (lock >= 0)
        close(lock);
    return rc;
}
