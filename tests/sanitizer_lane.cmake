# The cases the sanitizer build leaves to the normal build, which runs every case: binary,
# then the gtest filter of the cases it leaves out ("*": the binary is left out whole and
# not built there). The sanitizers look for our code's memory and undefined-behaviour faults;
# a case that only repeats another's walk through our code on a second CPU adapter adds
# adapter work under a sanitized harness and no check of ours. scripts/test-lanes.py shows
# by name that every case still runs in one of the two builds.
set(_llvmpipe "*/gl:*/gl_*:*/llvmpipe:*/llvmpipe_*")
set(_swiftshader "*/sv:*/sv_*:*/SwiftShader:*/swiftshader:*/swiftshader_*")
set(JBX_SANITIZER_LANE_LEAVES
  # GX and drawing suites on both adapters walk the same code of ours for each: the
  # sanitizer build keeps the adapter on which a suite costs less (about half as much:
  # llvmpipe for most, SwiftShader for the shader corpus, which Mesa's compiler spends
  # three times as long on under the sanitized allocator). The device and frame suites
  # (graphics_device_tests, graphics_device_threads_tests, graphics_present_gpu_tests,
  # graphics_imgui_glue_tests, webgpu_abi_tests) keep both: the OpenGL context handover
  # between threads is ours and differs by adapter.
  gx_shader_gpu_tests "${_llvmpipe}"
  gx_pipeline_gpu_tests "${_swiftshader}"
  gx_copy_gpu_tests "${_swiftshader}"
  gx_texture_gpu_tests "${_swiftshader}"
  gx_texture_frame_gpu_tests "${_swiftshader}"
  texture_replacement_gpu_tests "${_swiftshader}"
  board_draw_gpu_tests "${_swiftshader}"
  board_probe_tests "${_swiftshader}"
  board_capsule_probe_tests "${_swiftshader}"
  scene3d_draw_gpu_tests "${_swiftshader}"
  sprite_gpu_tests "${_swiftshader}"
  print_pixel_gpu_tests "${_swiftshader}"
  window_pixel_gpu_tests "${_swiftshader}"
  graphics_rmlui_render_gpu_tests "${_swiftshader}"
  graphics_rmlui_render_pictures_tests "${_swiftshader}"
  graphics_rmlui_system_tests "${_swiftshader}"
  # Whole parties of ten turns are the lane's longest runs (400-500 s each in a whole run,
  # 170-270 CPU-s): the human's party and the board party of four computers are checked
  # in the normal build. The board's code they walk is sanitized by the program's turn,
  # pause and shop runs on the pack's first board and by the board's unit suites (spaces,
  # events, capsules, the last five turns).
  rel_party_program_tests "*"
  board_party_program_tests "*")
