// Linked into every program of the sanitizer build: the system libraries below keep
// allocations until the process ends (GPU drivers, D-Bus under SDL); only they are
// excused from the leak report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa.so\n"
           "leak:libvk_swiftshader.so\n"
           "leak:libwebgpu_wrapper.so\n"
           "leak:libLLVM\n"
           "leak:libdbus-1.so\n";
}

// Libraries stay loaded to the end: a driver that SDL or the GL loader opens and closes
// again would leave its allocations in an unloaded module, which the leak report can
// neither name nor excuse by library.
extern "C" int dlclose(void*) {
    return 0;
}
