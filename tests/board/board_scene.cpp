#include "tests/board/board_content_boot.h"
#include "tests/board/board_scene.h"

#include "characters/character.h"
#include "runtime/disc/dvd_files.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/game_main.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tools/archive/archive_encode.h"
#include "tools/contentpack/character_pack.h"
#include "tools/contentpack/content_pack.h"
#include "tools/contentpack/vxm_writer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace jbx::contentpack;

namespace {
KYPROCESS* s_man;

// The content folder goes with the process.
struct Folder {
    std::string path;
    ~Folder() {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
} s_folder;

Vxm two_meshes() {
    Vxm v = vxm_min();
    v.objects[1].name = "left";
    v.objects[1].xform.pos = {-100, 0, 0};
    VxmObject right = v.objects[1];
    right.name = "right";
    right.xform.pos = {100, 0, 0};
    v.objects.push_back(right);
    v.objects[0].children = {1, 2};
    v.motions[0].tracks[0].target = "left";
    return v;
}

Vxm no_geometry() {
    Vxm v;
    VxmObject root;
    root.name = "root";
    v.objects = {root};
    return v;
}

Vxm motion_file() {
    Vxm v;
    VxmTrack t;
    t.type = 2;
    t.target = std::string("left");
    t.channel = 29;
    t.kind = 1;
    t.keys = {0, 0, 20, 90};
    v.motions = {{"mot", 20, {t}}};
    return v;
}

// Two materials, one over an eye texture and one over another, with the fields an
// eye-only mask clears set.
Vxm eyes() {
    Vxm v = vxm_min();
    v.bitmaps = {vxm_bitmap("eye1", 5, 16, 8, 8), vxm_bitmap("skin", 5, 16, 8, 8)};
    v.attributes.resize(2, v.attributes[0]);
    v.attributes[1].bitmap = 1;
    VxmMaterial m = v.materials[0];
    m.carried = {1, 2, 3};
    m.shininess = 3.0f;
    v.materials = {m, m};
    v.materials[1].name = "mat1";
    v.materials[1].attrs = {1};
    return v;
}

std::vector<uint8_t> broken() {
    return std::vector<uint8_t>(64, 0x5A);
}
} // namespace

// The object manager walks on only while an overlay runs; these binaries run none, so the
// board map's overlay number stands in.
extern "C" int32_t __real_omCurrentOvlGet(void);
extern "C" int32_t __wrap_omCurrentOvlGet(void) {
    const int32_t ovl = __real_omCurrentOvlGet();
    return ovl >= 0 ? ovl : 123;
}

bool tb_scene_boot() {
    static int booted; // 0 not yet, 1 done, -1 failed
    if (booted)
        return booted > 0;
    booted = -1;
    game_heaps_setup();
    std::vector<jbx::archive::StoredFile> files = {
        jbx::archive::make_file(jbx::archive::STORED, write_vxm(two_meshes())),
        jbx::archive::make_file(jbx::archive::STORED, write_vxm(no_geometry())),
        jbx::archive::make_file(jbx::archive::STORED, write_vxm(motion_file())),
        jbx::archive::make_file(jbx::archive::STORED, broken()),
        jbx::archive::make_file(jbx::archive::STORED, write_vxm(eyes()))};
    char folder[] = "/tmp/board_scene_XXXXXX";
    if (!mkdtemp(folder))
        return false;
    const std::string root = folder;
    s_folder.path = root;
    ContentPack pack;
    std::map<int, jbx::archive::Bytes> archives = character_archives();
    archives[TB_MODEL_DIR] = jbx::archive::write_archive(files);
    for (auto& [path, bytes] : jbx::archive::archive_set_files(archives))
        pack.put(path, std::move(bytes));
    std::string error;
    if (!write_content_folder(root, pack, &error)) {
        fprintf(stderr, "board scene: %s\n", error.c_str());
        return false;
    }
    if (!tb_content_boot(root))
        return false;
    CharManInit();
    booted = 1;
    return true;
}

void tb_scene_start() {
    KyPrcListReset();
    GwInit();
    Ky3DInit();
    tqSinTblInit();
    s_man = omInitObjMan(16, 100);
    tqBoard.objMan = s_man;
    tqCameraInit();
    tqModelInit();
}

void tb_scene_stop() {
    tqModelKillAll();
    CharModelKill(-1);
    tqBoard.objMan = nullptr;
    if (s_man)
        KyPrcTerminate(s_man);
    s_man = nullptr;
    KyPrcListReset();
    Ky3DAllKill();
    tqSinTblKill();
}

void tb_scene_frame() {
    omObjManPass(s_man);
}

void tb_scene_draw() {
    Ky3DFrameStart();
    Ky3DExec();
}

KYPROCESS* tb_scene_man() {
    return s_man;
}
