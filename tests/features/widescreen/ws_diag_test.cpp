// The scene authors' diagnostics: silent without the switch, one line a finding with it.
#include "tests/features/widescreen/ws_fixture.h"

using namespace jbx::contentpack;

TEST_F(WsTest, DiagnosticsPrintOnlyWithTheSwitch) {
    Vxm v = ws_model();
    ws_add_strip(v, "sora", 300, 1, 10, -10, 0, 0);
    v.objects.back().xform.pos = {100, 0, 0};
    const int16_t id = create(v);
    testing::internal::CaptureStdout();
    jbx_ws_diag_model(id, "sky");
    jbx_ws_diag_verts(id, "sora", "sky");
    jbx_ws_diag_world_box(id, "sky");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ(diag([&] {
                  jbx_ws_diag_model(-1, "a");
                  jbx_ws_diag_model(7, "b");
                  jbx_ws_diag_verts(id, "gone", "c");
                  jbx_ws_diag_world_box(id, "sky");
              }),
              "[JBX-WS-DIAG] a: modelId=-1 (invalid)\n"
              "[JBX-WS-DIAG] b: modelId=7 vxm=NULL\n"
              "[JBX-WS-VERTS] c/gone: object not found (objectNum=2)\n"
              "[JBX-WS-WBBOX] sky: obj name=sora worldMin=(-200.00,-10.00,0.00) "
              "worldMax=(400.00,10.00,0.00)\n");
    const std::string verts = diag([&] { jbx_ws_diag_verts(id, "sora", "sky"); });
    EXPECT_NE(verts.find("[JBX-WS-VERTS] sky/sora: obj[1] vtxCount=4 stCount=4\n"), std::string::npos);
    EXPECT_NE(verts.find(" [3](300.0,-10.0,0.0)\n"), std::string::npos);
    EXPECT_NE(verts.find("[JBX-WS-VERTS]   faceBufCount=1\n"), std::string::npos);
    const std::string model = diag([&] { jbx_ws_diag_model(id, "sky"); });
    EXPECT_NE(model.find("hierCenter=(100.00,0.00,0.00)"), std::string::npos);
    EXPECT_NE(model.find("obj[1] name=sora vtx=4 "), std::string::npos);
}
