// The game's libraries reach the bridged GX calls only through the bridges: no object of
// them refers to the front end's entry point itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {
const std::set<std::string> kBridged = {
    "GXBegin", "GXEnd", "GXCallDisplayList", "GXBeginDisplayList", "GXEndDisplayList",
    "GXSetArray", "GXLoadPosMtxImm",
    // The frame capture's state calls.
    "GXSetTevColorIn", "GXSetTevAlphaIn", "GXSetTevColorOp", "GXSetTevAlphaOp", "GXSetTevOrder",
    "GXSetNumTevStages", "GXSetTevKColor", "GXSetTevKColorSel", "GXSetTevKAlphaSel",
    "GXSetTevSwapMode", "GXSetTevSwapModeTable", "GXLoadTexObj", "GXSetBlendMode",
    "GXInitTlutObj", "GXLoadTlut", "GXInitTexObjCI", "GXLoadTexMtxImm", "GXSetTexCoordGen2",
    "GXSetTexCopySrc", "GXSetTexCopyDst", "GXCopyTex", "GXSetZMode"};

struct Undefined {
    int objects = 0;
    std::set<std::string> bridges;
    std::vector<std::string> direct; // "object: symbol"
};

// The undefined symbols of every object of an archive, through nm.
bool scan(const std::string& archive, Undefined* out) {
    const std::string cmd = "nm -u --format=posix '" + archive + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return false;
    char line[4096];
    std::string object;
    while (fgets(line, sizeof line, p)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
            l.pop_back();
        if (l.size() > 2 && l.back() == ':') { // "archive[object.o]:"
            object = l.substr(0, l.size() - 1);
            ++out->objects;
            continue;
        }
        std::istringstream in(l);
        std::string name, kind;
        if (!(in >> name >> kind) || kind != "U")
            continue;
        if (kBridged.count(name))
            out->direct.push_back(object + ": " + name);
        if (name.rfind("gx_", 0) == 0 || name.rfind("dlrec_", 0) == 0 ||
            name.rfind("framescope_", 0) == 0 || name == "gxarray_set_tracked")
            out->bridges.insert(name);
    }
    return pclose(p) == 0;
}

TEST(GameObjects, ReachTheBridgedGxCallsOnlyThroughTheBridges) {
    std::istringstream list(JBX_GAME_ARCHIVES);
    std::string archive;
    Undefined u;
    int archives = 0;
    while (std::getline(list, archive, ':')) {
        if (archive.empty())
            continue;
        ++archives;
        ASSERT_TRUE(scan(archive, &u)) << "nm could not read " << archive;
    }
    EXPECT_GE(archives, 3) << "the game's libraries: " << JBX_GAME_ARCHIVES;
    EXPECT_GT(u.objects, 20) << "nm listed no objects";
    // The check reads the right references: the game does draw, through the bridges.
    for (const char* b : {"gx_begin_bridge", "gx_end_bridge", "gx_load_pos_mtx_bridge",
                          "gxarray_set_tracked", "framescope_load_tex_obj",
                          "framescope_num_tev_stages", "framescope_blend_mode"})
        EXPECT_TRUE(u.bridges.count(b)) << "no game object calls " << b;
    std::string direct;
    for (const std::string& d : u.direct)
        direct += "\n  " + d;
    EXPECT_TRUE(u.direct.empty()) << "game objects calling the GX front end directly:" << direct;
}
} // namespace
