// The content setup window on the real layer with the real import: the pickers through a
// zenity stand-in first on PATH (no session bus), its states and buttons, the import's
// progress, failure, cancel and success, and its texts.
#include "tests/ui/ui_fixture.h"

#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "runtime/disc/dvd_files.h"
#include "tests/support/test_process.h"
#include "tests/ui/picker_standin.h"
#include "tools/contentpack/content_pack.h"
#include "tools/contentpack/disc_image.h"
#include "ui/content/content_import.h"
#include "ui/content/content_picker.h"
#include "ui/content/content_setup.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using SetupWindow = jbx::ui::ContentSetup;
using jbx::ui::jbx_ui_clear_stacks;
using jbx::ui::jbx_ui_main_stack;
using jbx::ui::jbx_ui_push;
using jbx::ui::jbx_ui_toast_queue;
using uitest::UiTest;
using namespace Rml::Input;

class ContentSetup : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        dir = make_temp_dir("content_setup");
        picker = std::make_unique<uitest::PickerStandIn>(dir);
        destination = dir + "/content/TQ4K58";
        snprintf(launcher_config()->content_root, JBX_CONFIG_CONTENT_ROOT_BYTES, "%s",
                 destination.c_str());
        content_import_reset();
        dvd_files_reset();
    }
    void TearDown() override {
        content_import_hold_for_tests(-1);
        jbx_ui_clear_stacks();
        content_import_reset();
        jbx::ui::content_picker_forget();
        launcher_config()->content_root[0] = '\0';
        dvd_files_reset();
        picker.reset();
        UiTest::TearDown();
    }
    void zenity(const char* body) { picker->script(body); }
    void zenity_answers(const std::string& path) { picker->answer(path); }
    SetupWindow* open() {
        setup = jbx_ui_push(std::make_unique<SetupWindow>(), true);
        frame(2);
        return setup;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& b : setup->action_buttons())
            out.push_back(b->element()->GetInnerRML());
        return out;
    }
    Rml::Element* button(size_t i) const { return setup->action_buttons().at(i)->element(); }
    void press(size_t i) {
        setup->action_buttons().at(i)->focus();
        key(KI_RETURN);
    }
    // Frames until the window's state is no longer `state` (bounded).
    bool leaves(int32_t state) {
        for (int i = 0; i < 30000 && setup->state() == state; ++i) {
            frame();
            SDL_Delay(1);
        }
        return setup->state() != state;
    }
    bool gone() {
        for (int i = 0; i < 30000; ++i) {
            bool found = false;
            for (auto& d : jbx_ui_main_stack())
                found |= d.get() == setup;
            if (!found)
                return true;
            frame();
            SDL_Delay(1);
        }
        return false;
    }
    static std::string display(Rml::Element* e) { return e->GetProperty("display")->ToString(); }
    void expect_choose() {
        EXPECT_EQ(setup->state(), SetupWindow::Choose);
        EXPECT_EQ(setup->title_element()->GetInnerRML(), "Game Content Setup");
        EXPECT_NE(setup->body_element()->GetInnerRML().find("Gala Crossing game content was not found."),
                  std::string::npos);
        EXPECT_EQ(labels(), (std::vector<std::string>{"Select Disc Image", "Select Folder", "Cancel"}));
        EXPECT_EQ(focused(), button(0));
    }

    // A picker that stays open until the case writes "go"; it also ends when the case's
    // folder is gone (removed at the end of a passing run) and after a minute, so that no
    // stand-in outlives its test and holds the test command's output open.
    std::string held_open() const {
        return "i=0; while [ ! -e '" + dir + "/go' ] && [ -d '" + dir +
               "' ] && [ $i -lt 1200 ]; do i=$((i+1)); sleep 0.05; done; exit 1";
    }
    std::string dir, destination;
    std::unique_ptr<uitest::PickerStandIn> picker;
    SetupWindow* setup = nullptr;
};

TEST_F(ContentSetup, ChooseOffersItsThreeButtonsAndCancelCloses) {
    open();
    expect_choose();
    EXPECT_EQ(display(setup->body_element()), "block");
    EXPECT_EQ(display(setup->progress_block()), "none");
    key(KI_RIGHT);
    EXPECT_EQ(focused(), button(1));
    key(KI_LEFT);
    key(KI_LEFT);
    EXPECT_EQ(focused(), button(0)) << "no wrap";
    press(2);
    EXPECT_TRUE(gone());
}

TEST_F(ContentSetup, PickerAnswersLeadToChooseOrToTheFailure) {
    const struct {
        const char* zenity;
        bool folder;
        const char* title;
        const char* body; // null: the choose state again
    } cases[] = {
        {"exit 1", false, "Game Content Setup", nullptr},
        {"exit 1", true, "Game Content Setup", nullptr},
        {"echo 'cannot open display' >&2; exit 3", false, "Import Failed",
         "File dialog failed: zenity failed (exit status 3): cannot open display"},
        {"echo 'cannot open display' >&2; exit 3", true, "Import Failed",
         "Folder dialog failed: zenity failed (exit status 3): cannot open display"},
        {nullptr, false, "Import Failed",
         "File dialog failed: no file dialog available (install zenity or a desktop portal)"},
    };
    open();
    for (const auto& c : cases) {
        zenity(c.zenity);
        press(c.folder ? 1 : 0);
        EXPECT_EQ(setup->state(), c.folder ? SetupWindow::PickingFolder : SetupWindow::PickingImage);
        ASSERT_TRUE(leaves(setup->state()));
        if (!c.body) {
            expect_choose();
            continue;
        }
        EXPECT_EQ(setup->state(), SetupWindow::Failed);
        EXPECT_EQ(setup->title_element()->GetInnerRML(), c.title);
        EXPECT_EQ(setup->body_element()->GetInnerRML(), c.body);
        EXPECT_EQ(labels(), (std::vector<std::string>{"Back", "Close"}));
        EXPECT_EQ(focused(), button(0));
        press(0);
        expect_choose();
    }
    zenity("echo 'no <display> & more' >&2; exit 3");
    press(0);
    ASSERT_TRUE(leaves(SetupWindow::PickingImage));
    EXPECT_EQ(setup->body_element()->GetInnerRML(),
              "File dialog failed: zenity failed (exit status 3): no &lt;display&gt; &amp; more");
    key(KI_ESCAPE);
    EXPECT_TRUE(gone()) << "Back closes the failed window";
}

TEST_F(ContentSetup, WhileThePickerIsOpenOnlyItsBackButtonReturnsAndLateAnswersAreDropped) {
    zenity(held_open().c_str());
    open();
    const uint64_t before = jbx::ui::content_picker_begin();
    jbx::ui::content_picker_forget();
    press(1);
    EXPECT_EQ(setup->state(), SetupWindow::PickingFolder);
    EXPECT_EQ(setup->body_element()->GetInnerRML(), "Waiting for the system file picker...");
    EXPECT_EQ(labels(), std::vector<std::string>{"Back"});
    EXPECT_EQ(focused(), button(0));
    EXPECT_FALSE(setup->action_buttons()[0]->is_disabled());
    key(KI_ESCAPE);
    key(KI_F1);
    frame(2);
    EXPECT_EQ(setup->state(), SetupWindow::PickingFolder) << "Back and Menu change nothing";
    EXPECT_TRUE(setup->is_visible());
    press(0);
    expect_choose();

    // The folder picker left open answers now: its answer is not the window's any more.
    const std::string pack = JBX_CONTENT_PACK_DIR;
    const char* chosen[] = {pack.c_str(), nullptr};
    auto request = [](uint64_t n) { return reinterpret_cast<void*>(static_cast<uintptr_t>(n)); };
    jbx::ui::content_picker_answer(request(before + 1), chosen, -1);
    frame(3);
    expect_choose();
    press(0);
    EXPECT_EQ(setup->state(), SetupWindow::PickingImage);
    jbx::ui::content_picker_answer(request(before + 1), chosen, -1);
    frame(3);
    EXPECT_EQ(setup->state(), SetupWindow::PickingImage) << "a folder is never imported as a disc image";
    content_import_progress p;
    content_import_snapshot(&p);
    EXPECT_EQ(p.state, CONTENT_IMPORT_IDLE);
    const char* none[] = {nullptr};
    jbx::ui::content_picker_answer(request(before + 2), none, -1);
    frame();
    expect_choose();
    write_file(dir + "/go", "");
}

TEST_F(ContentSetup, AChosenPathLongerThanTheSlotTakesIsAnErrorNotACutPath) {
    zenity(held_open().c_str());
    open();
    const uint64_t before = jbx::ui::content_picker_begin();
    jbx::ui::content_picker_forget();
    press(0);
    const std::string path(jbx::ui::kPickerPathBytes, 'a');
    const char* chosen[] = {path.c_str(), nullptr};
    jbx::ui::content_picker_answer(reinterpret_cast<void*>(static_cast<uintptr_t>(before + 1)), chosen, -1);
    ASSERT_TRUE(leaves(SetupWindow::PickingImage));
    EXPECT_EQ(setup->body_element()->GetInnerRML(),
              "File dialog failed: the chosen path is too long (4096 bytes)");
    content_import_progress p;
    content_import_snapshot(&p);
    EXPECT_EQ(p.state, CONTENT_IMPORT_IDLE);
    write_file(dir + "/go", "");
}

TEST_F(ContentSetup, ThePacksFolderImportsAndWithARootSetTheWindowJustCloses) {
    const std::string pack = JBX_CONTENT_PACK_DIR;
    zenity_answers(pack);
    open();
    testing::internal::CaptureStdout();
    press(1);
    EXPECT_TRUE(gone());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string start = "[CONTENT] import (extracted folder) starting: " + pack + " -> " +
                              destination + "\n";
    const std::string done = "[CONTENT] import complete -- content root ready\n";
    EXPECT_NE(out.find(start), std::string::npos) << out;
    ASSERT_NE(out.find(done), std::string::npos) << out;
    EXPECT_EQ(out.find(done), out.rfind(done)) << "once";
    EXPECT_STREQ(launcher_config()->content_root, destination.c_str()) << "left as it was";
    EXPECT_TRUE(content_present()) << "resolved again";
    char why[512];
    EXPECT_EQ(dvd_files_validate_root(destination.c_str(), why, sizeof why), 1) << why;
    auto& toasts = jbx_ui_toast_queue();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts.front().kind, "content");
    EXPECT_EQ(toasts.front().title, "Content imported");
    EXPECT_EQ(toasts.front().text, "Gala Crossing game content is ready.");
    EXPECT_EQ(toasts.front().duration_ns, 4'000'000'000ull);
}

TEST_F(ContentSetup, ATruncatedImageEndsInItsReadError) {
    using namespace jbx::contentpack;
    const ContentPack pack = default_content_pack();
    const std::string image = dir + "/cut.iso";
    std::string error;
    ASSERT_TRUE(write_disc_image(image, disc_layout(pack, true), {DiscFormat::iso, 0}, &error)) << error;
    fs::resize_file(image, fs::file_size(image) - 100);
    zenity_answers(image);
    open();
    testing::internal::CaptureStdout();
    press(0);
    ASSERT_TRUE(leaves(SetupWindow::PickingImage));
    ASSERT_TRUE(leaves(SetupWindow::Importing));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(setup->title_element()->GetInnerRML(), "Import Failed");
    const std::string body = setup->body_element()->GetInnerRML();
    EXPECT_EQ(body.rfind("Import failed: read error in ", 0), 0u) << body;
    const std::string tail = " (source truncated or unreadable)";
    EXPECT_EQ(body.substr(body.size() - std::min(body.size(), tail.size())), tail) << body;
    EXPECT_EQ(labels(), (std::vector<std::string>{"Back", "Close"}));
    EXPECT_FALSE(fs::exists(destination));
}

TEST_F(ContentSetup, CancelDuringAnImportWorksOnceAndBackAndMenuChangeNothing) {
    content_import_hold_for_tests(0);
    zenity_answers(JBX_CONTENT_PACK_DIR);
    open();
    testing::internal::CaptureStdout();
    press(1);
    ASSERT_TRUE(leaves(SetupWindow::PickingFolder));
    ASSERT_EQ(setup->state(), SetupWindow::Importing);
    frame(2);
    EXPECT_EQ(setup->title_element()->GetInnerRML(), "Importing Game Content");
    EXPECT_EQ(display(setup->body_element()), "none");
    EXPECT_EQ(display(setup->progress_block()), "block");
    EXPECT_EQ(labels(), std::vector<std::string>{"Cancel"});
    EXPECT_EQ(setup->file_element()->GetInnerRML(), "Reading source...");
    EXPECT_EQ(setup->detail_element()->GetInnerRML(), "Opening source...") << "no total yet";
    setup->progress_bar()->SetAttribute("value", 0.5f);
    frame(2);
    EXPECT_EQ(setup->progress_bar()->GetAttribute<float>("value", 0), 0.5f) << "the bar keeps its value";
    key(KI_ESCAPE);
    key(KI_F1);
    frame(2);
    EXPECT_EQ(setup->state(), SetupWindow::Importing);
    EXPECT_TRUE(setup->is_visible());
    EXPECT_FALSE(setup->cancelling());

    press(0);
    EXPECT_TRUE(setup->cancelling());
    EXPECT_EQ(labels(), std::vector<std::string>{"Cancelling..."});
    EXPECT_TRUE(setup->action_buttons()[0]->is_disabled());
    click(button(0));
    EXPECT_EQ(labels(), std::vector<std::string>{"Cancelling..."});
    ASSERT_TRUE(leaves(SetupWindow::Importing));
    testing::internal::GetCapturedStdout();
    expect_choose();
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_FALSE(fs::exists(destination + ".incoming"));
}

TEST_F(ContentSetup, AStartWhileAnotherImportRunsIsRefused) {
    content_import_hold_for_tests(0);
    testing::internal::CaptureStdout();
    ASSERT_EQ(start_extracted_folder_import(JBX_CONTENT_PACK_DIR, (dir + "/other").c_str()), 0);
    zenity_answers(JBX_CONTENT_PACK_DIR);
    open();
    press(1);
    ASSERT_TRUE(leaves(SetupWindow::PickingFolder));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(setup->state(), SetupWindow::Failed);
    EXPECT_EQ(setup->body_element()->GetInnerRML(), "An import is already running.");
}

TEST_F(ContentSetup, DestroyingTheWindowDuringAnImportCancelsAndWaitsForIt) {
    content_import_hold_for_tests(0);
    zenity_answers(JBX_CONTENT_PACK_DIR);
    open();
    testing::internal::CaptureStdout();
    press(1);
    ASSERT_TRUE(leaves(SetupWindow::PickingFolder));
    ASSERT_EQ(setup->state(), SetupWindow::Importing);
    jbx_ui_clear_stacks();
    testing::internal::GetCapturedStdout();
    content_import_progress p;
    content_import_snapshot(&p);
    EXPECT_EQ(p.state, CONTENT_IMPORT_IDLE) << "the worker has ended and the record is reset";
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_FALSE(fs::exists(destination + ".incoming"));
}

TEST_F(ContentSetup, SizesAndTheDetailLine) {
    const struct {
        uint64_t bytes;
        const char* text;
    } sizes[] = {{0, "0 KB"}, {512, "0 KB"}, {1048575, "1023 KB"}, {1048576, "1.0 MB"},
                 {1572864, "1.5 MB"}, {(1ull << 30) - 1, "1024.0 MB"}, {1ull << 30, "1.00 GB"},
                 {2ull << 30, "2.00 GB"}};
    for (const auto& s : sizes)
        EXPECT_EQ(jbx::ui::content_size_text(s.bytes), s.text) << s.bytes;
    const struct {
        uint64_t done, total;
        int32_t files_done, files_total;
        float fraction;
        const char* detail;
    } lines[] = {
        {1572864, 2ull << 30, 3, 120, float(1572864.0 / double(2ull << 30)),
         "1.5 MB / 2.00 GB (0%)  \u2022  file 3 of 120"},
        {1ull << 29, 1ull << 30, 60, 120, 0.5f, "512.0 MB / 1.00 GB (50%)  \u2022  file 60 of 120"},
        {3 << 20, 2 << 20, 9, 8, 1.0f, "3.0 MB / 2.0 MB (100%)  \u2022  file 9 of 8"},
    };
    for (const auto& l : lines) {
        content_import_progress p{};
        p.bytes_done = l.done;
        p.bytes_total = l.total;
        p.files_done = l.files_done;
        p.files_total = l.files_total;
        EXPECT_EQ(jbx::ui::content_progress_fraction(p), l.fraction) << l.detail;
        EXPECT_EQ(jbx::ui::content_progress_detail(p), l.detail);
    }
}

} // namespace
