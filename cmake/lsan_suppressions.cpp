// Linked into every program of the sanitizer build: the system libraries below keep
// allocations until the process ends (GPU drivers, D-Bus under SDL, Xlib's text
// conversion behind a window title); only they are
// excused from the leak report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa.so\n"
           "leak:libvk_swiftshader.so\n"
           "leak:libwebgpu_wrapper.so\n"
           "leak:libLLVM\n"
           "leak:libdbus-1.so\n"
           "leak:libX11.so\n";
}

// The sanitizer's own record of dynamic TLS blocks is off: it places a block it records
// by a guess at glibc's block header, and a block that happens to start 16 bytes past a
// page boundary (the Vulkan driver's, depending on the run's paths) is recorded with a
// made-up start and size, on which the leak checker's tracer crashes at exit. The blocks
// are found anyway: glibc's table of them hangs off the thread's static TLS, which is
// scanned.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

// Libraries stay loaded to the end: a driver that SDL or the GL loader opens and closes
// again would leave its allocations in an unloaded module, which the leak report can
// neither name nor excuse by library.
extern "C" int dlclose(void*) {
    return 0;
}
