#include "tests/sound/sound_fixture.h"

#include "runtime/disc/dvd_files.h"
#include "tests/support/test_process.h"
#include "tools/contentpack/content_pack.h"
#include "tools/sound/sound_content.h"

using jbx::sound_tools::Bytes;

extern "C" void vrx_wav_capture_reset_for_test(void);

void use_sound_files(const std::string& tag, const Bytes& pdt, const Bytes& vrx) {
    jbx::contentpack::ContentPack pack;
    if (!pdt.empty())
        pack.put("sound/JBX_Str.pdt", pdt);
    if (!vrx.empty())
        pack.put("sound/JBX_SND.vrx", vrx);
    const std::string dir = make_temp_dir(tag);
    std::string error;
    ASSERT_TRUE(jbx::contentpack::write_content_folder(dir, pack, &error)) << error;
    dvd_files_reset();
    ASSERT_EQ(dvd_files_set_root((dir + "/files").c_str(), (dir + "/sys/fst.bin").c_str()), 0);
}

void start_sound() {
    vrx_reset_for_test();
    const vrxSysInitParam init = {"/sound/JBX_SND.vrx", "/sound/JBX_Str.pdt", {}, nullptr, 0xBFC00};
    const vrxSysInitParam2 second = {1, 0x808000};
    EXPECT_EQ(vrxSysInit(&init, &second), 0);
}

const Bytes& pack_pdt_bytes() {
    static const Bytes bytes = jbx::sound_tools::encode_pdt(jbx::sound_tools::pack_stream_file());
    return bytes;
}

const Bytes& pack_vrx_bytes() {
    static const Bytes bytes = jbx::sound_tools::encode_bank(jbx::sound_tools::pack_bank());
    return bytes;
}

std::pair<std::string, std::string> printed(const std::function<void()>& fn) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    fn();
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    return {out, err};
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void SoundTest::SetUp() {
    vrx_reset_for_test();
}

void SoundTest::TearDown() {
    vrx_reset_for_test();
    dvd_files_reset();
}

void SoundTest::start_on_pack(bool with_bank) {
    use_sound_files("sound", pack_pdt_bytes(), with_bank ? pack_vrx_bytes() : Bytes{});
    start_sound();
}

std::vector<int16_t> SoundTest::mix(uint32_t n) {
    std::vector<int16_t> out(2 * n, 0x5555);
    vrx_mix(out.data(), n);
    return out;
}
