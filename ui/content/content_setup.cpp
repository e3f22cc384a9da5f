#include "ui/content/content_setup.h"

#include "graphics/sdl3_adapter/sdl3_dialog.h"
#include "graphics/window/window.h"
#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "ui/content/content_import.h"
#include "ui/content/content_picker.h"
#include "ui/toolkit/toasts.h"
#include "ui/toolkit/ui_services.h"
#include "ui/toolkit/ui_stack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace jbx::ui {
namespace {

constexpr char kSetupTitle[] = "Game Content Setup";
constexpr char kNotFound[] =
    "Gala Crossing game content was not found.<br/><br/>The port needs the game files from "
    "your own <b>Gala Crossing (USA)</b> disc. Select a disc image (<b>.iso</b>, <b>.gcm</b>, "
    "<b>.rvz</b> and other formats) or an already-extracted <b>TQ4K58</b> folder \u2014 the "
    "needed files (about 400 MB) are imported once and kept on this device.";
constexpr char kWaiting[] = "Waiting for the system file picker...";
constexpr char kTooLong[] =
    "Content was imported, but its destination path is too long to save. Move the TQ4K58 "
    "folder to a shorter path and select it in Settings.";

const SDL_DialogFileFilter kImageFilters[] = {
    {"GameCube disc image", "iso;gcm;rvz;ciso;gcz;wia"},
    {"All files", "*"},
};

Rml::Element* div_of(Rml::Element* parent, const char* class_name) {
    Rml::Element* div = append_child_element(parent, "div");
    if (div && *class_name)
        div->SetClass(class_name, true);
    return div;
}

void set_display(Rml::Element* e, bool shown) {
    if (e)
        e->SetProperty("display", shown ? "block" : "none");
}

void set_text(Rml::Element* e, const std::string& text) {
    if (e)
        e->SetInnerRML(escape_rml_text(text));
}

std::string destination() {
    char probe[1];
    const size_t n = content_import_destination(probe, sizeof probe);
    std::string out(n + 1, '\0');
    content_import_destination(out.data(), out.size());
    out.resize(n);
    return out;
}

} // namespace

std::string content_size_text(uint64_t bytes) {
    char text[48];
    if (bytes >= (uint64_t(1) << 30))
        snprintf(text, sizeof text, "%.2f GB", double(bytes) / double(uint64_t(1) << 30));
    else if (bytes < (uint64_t(1) << 20))
        snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>(bytes / 1024));
    else
        snprintf(text, sizeof text, "%.1f MB", double(bytes) / double(uint64_t(1) << 20));
    return text;
}

float content_progress_fraction(const content_import_progress& p) {
    if (p.bytes_total == 0)
        return 0;
    return static_cast<float>(std::min(1.0, double(p.bytes_done) / double(p.bytes_total)));
}

std::string content_progress_detail(const content_import_progress& p) {
    char text[160];
    snprintf(text, sizeof text, "%s / %s (%.0f%%)  \u2022  file %d of %d",
             content_size_text(p.bytes_done).c_str(), content_size_text(p.bytes_total).c_str(),
             double(content_progress_fraction(p)) * 100.0, p.files_done, p.files_total);
    return text;
}

ContentSetup::ContentSetup() : WindowSmall("modal", "modal-dialog") {
    if (!dialog_)
        return;
    Rml::Element* header = div_of(dialog_, "modal-header");
    title_ = div_of(header, "modal-title");
    Rml::Element* body = div_of(dialog_, "modal-body");
    body_ = div_of(body, "");
    progress_block_ = div_of(body, "verification-progress");
    set_display(progress_block_, false);
    file_ = div_of(progress_block_, "verification-file");
    bar_ = append_child_element(progress_block_, "progress");
    if (bar_) {
        bar_->SetClass("progress-ongoing", true);
        bar_->SetClass("verification-progress-bar", true);
        bar_->SetAttribute("value", 0.f);
    }
    detail_ = div_of(progress_block_, "verification-detail");
    actions_element_ = div_of(dialog_, "modal-actions");
    set_state(Choose);
}

ContentSetup::~ContentSetup() {
    content_import_progress p;
    content_import_snapshot(&p);
    if (p.state == CONTENT_IMPORT_RUNNING)
        content_import_cancel();
    if (p.state != CONTENT_IMPORT_IDLE)
        content_import_reset();
    content_picker_forget();
    retired_.clear();
    actions_.clear();
}

void ContentSetup::add_button(const std::string& label, std::function<void()> on_press) {
    auto button = std::make_unique<Button>(actions_element_, Button::Props{label}, "button");
    if (button->element())
        button->element()->SetClass("modal-btn", true);
    button->on_pressed(std::move(on_press));
    actions_.push_back(std::move(button));
}

void ContentSetup::rebuild_actions() {
    // The pressed button may be among them: its callback is still running.
    for (auto& b : actions_)
        retired_.push_back(std::move(b));
    actions_.clear();
    if (!actions_element_)
        return;
    while (Rml::Element* child = actions_element_->GetFirstChild())
        actions_element_->RemoveChild(child);
    switch (state_) {
    case Choose:
        add_button("Select Disc Image", [this] { pick(false); });
        add_button("Select Folder", [this] { pick(true); });
        add_button("Cancel", [this] { close(); });
        break;
    case PickingImage:
    case PickingFolder:
        add_button("Back", [this] {
            content_picker_forget();
            set_state(Choose);
        });
        actions_.back()->set_disabled(false);
        break;
    case Importing:
        add_button("Cancel", [this] { cancel_import(); });
        break;
    case Failed:
        add_button("Back", [this] { set_state(Choose); });
        add_button("Close", [this] { close(); });
        break;
    default:
        break;
    }
}

void ContentSetup::set_state(int32_t state) {
    state_ = state;
    set_display(body_, state != Importing);
    set_display(progress_block_, state == Importing);
    switch (state) {
    case Choose:
        if (title_)
            title_->SetInnerRML(kSetupTitle);
        if (body_)
            body_->SetInnerRML(kNotFound);
        break;
    case PickingImage:
    case PickingFolder:
        set_text(body_, kWaiting);
        break;
    case Importing:
        set_text(title_, "Importing Game Content");
        break;
    case Failed:
        set_text(title_, "Import Failed");
        break;
    default:
        break;
    }
    rebuild_actions();
    focus();
}

void ContentSetup::show_failure(const std::string& message) {
    set_state(Failed);
    if (body_)
        body_->SetInnerRML(escape_rml_text(message));
}

void ContentSetup::close() {
    hide(true);
    jbx_ui_refocus_top();
}

void ContentSetup::pick(bool folder) {
    set_state(folder ? PickingFolder : PickingImage);
    void* request = reinterpret_cast<void*>(static_cast<uintptr_t>(content_picker_begin()));
    SDL_Window* window = prism::window::get_sdl_window();
    if (folder)
        SDL_ShowOpenFolderDialog(content_picker_answer, request, window, nullptr, false);
    else
        SDL_ShowOpenFileDialog(content_picker_answer, request, window, kImageFilters, 2, nullptr,
                               false);
}

void ContentSetup::take_pick() {
    std::string text;
    switch (content_picker_take(&text)) {
    case PickerNone:
        return;
    case PickerCancelled:
        set_state(Choose);
        return;
    case PickerError:
        if (state_ == PickingImage)
            show_failure(text.empty() ? "The system file dialog failed." : "File dialog failed: " + text);
        else
            show_failure(text.empty() ? "The system folder dialog failed." : "Folder dialog failed: " + text);
        return;
    case PickerChosen:
        start_import(text, state_ == PickingFolder);
        return;
    }
}

void ContentSetup::start_import(const std::string& source, bool folder) {
    cancelling_ = false;
    const std::string target = destination();
    const int started = folder ? start_extracted_folder_import(source.c_str(), target.c_str())
                               : start_disc_image_import(source.c_str(), target.c_str());
    if (started == 0)
        set_state(Importing);
    else
        show_failure("An import is already running.");
}

void ContentSetup::poll_import() {
    content_import_progress p;
    content_import_snapshot(&p);
    switch (p.state) {
    case CONTENT_IMPORT_RUNNING:
        set_text(file_, p.current_file[0] ? p.current_file : "Reading source...");
        if (p.bytes_total != 0) {
            if (bar_)
                bar_->SetAttribute("value", content_progress_fraction(p));
            set_text(detail_, content_progress_detail(p));
        } else {
            set_text(detail_, "Opening source...");
        }
        break;
    case CONTENT_IMPORT_SUCCEEDED:
        content_import_reset();
        finish();
        break;
    case CONTENT_IMPORT_FAILED: {
        const std::string message = p.failure[0] ? p.failure : "unknown error";
        content_import_reset();
        show_failure("Import failed: " + message);
        break;
    }
    case CONTENT_IMPORT_CANCELLED:
        content_import_reset();
        set_state(Choose);
        break;
    default:
        break;
    }
}

void ContentSetup::finish() {
    jbx_launcher_config* config = launcher_config();
    if (config->content_root[0] == '\0') {
        const std::string target = destination();
        if (target.size() >= sizeof config->content_root) {
            config->content_root[0] = '\0';
            show_failure(kTooLong);
            return;
        }
        memcpy(config->content_root, target.c_str(), target.size() + 1);
        config_enhancements_commit();
    }
    content_resolve();
    fputs("[CONTENT] import complete -- content root ready\n", stdout);
    fflush(stdout);
    jbx_ui_post_toast({"content", "Content imported", "Gala Crossing game content is ready.",
                       kToastDurationNs});
    close();
}

void ContentSetup::cancel_import() {
    if (cancelling_)
        return;
    cancelling_ = true;
    content_import_cancel();
    if (!actions_.empty()) {
        actions_.front()->set_label("Cancelling...");
        actions_.front()->set_disabled(true);
    }
}

void ContentSetup::update() {
    retired_.clear();
    if (state_ == Importing)
        poll_import();
    else if (state_ == PickingImage || state_ == PickingFolder)
        take_pick();
    WindowSmall::update();
}

bool ContentSetup::focus() {
    return !actions_.empty() && actions_.front()->focus();
}

bool ContentSetup::on_nav_command(Rml::Event& event, NavCommand command) {
    switch (command) {
    case NavCommand::Back:
    case NavCommand::Menu:
        if (state_ == Choose || state_ == Failed)
            close();
        event.StopPropagation();
        return true;
    case NavCommand::Left:
    case NavCommand::Right:
        for (size_t k = 0; k < actions_.size(); ++k) {
            if (!actions_[k]->contains(event.GetTargetElement()))
                continue;
            const size_t j = command == NavCommand::Left ? k - 1 : k + 1;
            return j < actions_.size() && actions_[j]->focus();
        }
        return false;
    default:
        return false;
    }
}

} // namespace jbx::ui
