// Prints the UI renderer's figures on a settings-shaped document drawn every frame at
// 1280 x 960, on each CPU adapter: the CPU time of a frame's Render (the engine replays
// its recorded draws, so nearly all of it is the render interface; goal <= 0.5 ms) and
// the whole frame's time, until the GPU is done, against the same frame without the UI
// (goal <= 1.5 on llvmpipe).
// `rml_render_bench sv` or `gl` measures one adapter; without an argument both, each in
// a process of its own.
#include "graphics/frame/frame_device.h"
#include "graphics/gx_back/draw_state.h"
#include "tools/rmlprobe/ui_frames.h"
#include "ui/rml/rml.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = 1280, kHeight = 960;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string self_path() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, size_t(n)) : std::string();
}

std::string bench_dir() {
    const std::string self = self_path();
    return self.substr(0, self.rfind('/'));
}

// The settings window's shape: tabs, then rows of a label, a value and a progress bar.
std::string write_document() {
    const std::string dir = bench_dir();
    std::ofstream(dir + "/rml_render_bench.rcss")
        << "body{font-family:'JBX Box';font-size:20px;line-height:normal;color:#fff;"
           "background-color:#202020}"
           "tabs{display:flex;height:40px} tab{width:150px;padding:8px;background-color:#303030}"
           "pane{display:block;height:880px;overflow-y:hidden;padding:10px}"
           "row{display:flex;height:36px;margin-bottom:4px;background-color:#282828;"
           "border-width:1px;border-color:#555}"
           "label{flex-grow:1;padding-left:8px} value{width:200px;text-align:right}"
           "progress{display:block;width:160px;height:8px} fill{background-color:#4a8}";
    std::string rml = "<rml><head><link type='text/rcss' href='" + dir +
                      "/rml_render_bench.rcss'/></head><body><tabs>";
    for (int i = 0; i < 8; ++i)
        rml += "<tab>Tab " + std::to_string(i) + "</tab>";
    rml += "</tabs><pane>";
    for (int i = 0; i < 22; ++i)
        rml += "<row><label>Setting " + std::to_string(i) + "</label><value>" +
               std::to_string(i * 7) + " units</value><progress value='0." +
               std::to_string(i % 10) + "'/></row>";
    return rml + "</pane></body></rml>";
}

int measure(jbx_test::CpuAdapter adapter) {
    const char* name = jbx_test::cpu_adapter_short_name(adapter);
    const std::string font = bench_dir() + "/rml_render_bench_font.ttf";
    if (system((bench_dir() + "/../bin/jbx_uifont " + font).c_str()) != 0) {
        fprintf(stderr, "rml_render_bench: the test font could not be made\n");
        return 1;
    }
    rmlprobe::UiFrames ui;
    if (!ui.start(adapter, kWidth, kHeight)) {
        fprintf(stderr, "rml_render_bench: no %s device\n", name);
        return 1;
    }
    Rml::HeadlessSystemInterface system_interface;
    Rml::SetSystemInterface(&system_interface);
    Rml::SetRenderInterface(&ui.renderer());
    Rml::Initialise();
    Rml::LoadFontFace(font);
    Rml::Context* context = Rml::CreateContext("bench", Rml::Vector2i(kWidth, kHeight));
    Rml::ElementDocument* doc = context->LoadDocumentFromMemory(write_document(), "bench.rml");
    doc->Show(Rml::ModalFlag::None, Rml::FocusFlag::None);
    context->Update();

    // A frame counts until the GPU has done its work: the next frame would wait for it.
    const auto gpu_done = [&] {
        prism::gfx::DeviceContextScope context;
        WGPUQueueWorkDoneCallbackInfo info = WGPU_QUEUE_WORK_DONE_CALLBACK_INFO_INIT;
        info.mode = WGPUCallbackMode_WaitAnyOnly;
        info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
        ui.frames.gpu.wait(wgpuQueueOnSubmittedWorkDone(ui.frames.gpu.queue.Get(), info));
    };
    // Each frame clears the game picture anew, as a frame the game draws into does (a frame
    // whose picture holds its clear colour already skips the clear).
    int serial = 0;
    const auto next_clear = [&] { prism::gx::draw_state.clear_color[0] = float(++serial % 2) / 255; };
    const int frames = 30;
    double render_seconds = 0;
    const auto ui_frame = [&] {
        ui.frame([&] {
            const double t = now();
            context->Render();
            render_seconds += now() - t;
        });
    };
    for (int i = 0; i < 5; ++i) {
        ui_frame();
        ui.frames.frame({});
        gpu_done();
    }
    render_seconds = 0;
    double with_ui = 0, without_ui = 0;
    // Alternated, so that the machine's load falls on both alike.
    for (int i = 0; i < frames; ++i) {
        next_clear();
        double t = now();
        ui_frame();
        gpu_done();
        with_ui += now() - t;
        next_clear();
        t = now();
        ui.frames.frame({});
        gpu_done();
        without_ui += now() - t;
    }
    printf("rml_render_bench %s: settings document, %d x %d, %d frames\n", name, kWidth, kHeight,
           frames);
    printf("  Render, CPU                 %10.1f us per frame (goal <= 500)\n",
           render_seconds / frames * 1e6);
    printf("  frame with the UI           %10.2f ms\n", with_ui / frames * 1e3);
    printf("  frame without the UI        %10.2f ms\n", without_ui / frames * 1e3);
    printf("  ratio                       %10.2f (goal <= 1.5 on llvmpipe)\n",
           with_ui / without_ui);
    Rml::Shutdown();
    ui.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        for (jbx_test::CpuAdapter a : {jbx_test::CpuAdapter::Vulkan, jbx_test::CpuAdapter::OpenGLES})
            if (std::string(argv[1]) == jbx_test::cpu_adapter_short_name(a))
                return measure(a);
        fprintf(stderr, "usage: rml_render_bench [sv|gl]\n");
        return 2;
    }
    int status = 0;
    for (const char* adapter : {"sv", "gl"}) {
        fflush(stdout);
        status |= system((self_path() + " " + adapter).c_str()) != 0;
    }
    return status;
}
