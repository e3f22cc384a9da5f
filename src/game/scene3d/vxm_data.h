// The runtime model data the VXM loader builds: one VXMData per loaded file with an
// array of element records per section. Every block is a model-heap block; all but the
// VXMData itself carry its model tag, so a model is freed by that tag. Names point into
// the file image's string table, which must outlive the data. Layouts are fixed: the
// drawing, collision and board code read these records directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct VXMObject;
struct VXMBitmap;
struct VXMCenv;
struct VXMTexAnim; // the texture animation record of a layer, set by texture animation

// Vertex, normal, st, color, face-group or part array header. Data per element:
// vertex 3 f32; normal 3 f32 with envelopes, else 3 s8 (64 = 1.0); st 2 f32;
// color 4 bytes RGBA; face group one VXMFace; part one u16 vertex index.
struct VXMBuffer {
    const char* name;
    int32_t num;
    void* data; // null when num <= 0
};

struct VXMCorner {
    int16_t vtx;
    int16_t nrm;
    int16_t col; // -1 none
    int16_t st;  // -1 none
};

enum {
    VXM_FACE_TRI = 2,
    VXM_FACE_QUAD = 3,
    VXM_FACE_STRIP = 4,
};

struct VXMFace {
    uint16_t type;     // bits 0-2 the kind
    uint16_t material; // bits 0-11 the material index
    uint8_t pad0[4];
    union {
        VXMCorner corner[4];
        // A strip uses three corners; the first half of the fourth holds the number of
        // further corners.
        struct {
            VXMCorner stripHead[3];
            int32_t stripNum;
            uint8_t stripPad[4];
        };
    };
    VXMCorner* strip; // further strip corners, or null
    float normal[3];
    uint8_t pad1[4];
};

struct VXMTransform {
    Vec3 pos;
    Vec3 rot; // degrees
    Vec3 scale;
};

struct VXMMesh {
    float bboxMin[3];
    float bboxMax[3];
    float shapePos;
    float shapeWeight[33];
    VXMBuffer* face;
    VXMBuffer* vertex;
    VXMBuffer* normal;
    VXMBuffer* color;
    VXMBuffer* st;
    struct VXMMaterial* materials;   // the model's whole material array
    struct VXMAttribute* attributes; // the model's whole attribute array, or null
    // In file order: deformCount, carried, shapeMode, carried.
    uint8_t deformCount;
    uint8_t meshByte1;
    uint8_t shapeMode;
    uint8_t meshByte3;
    int32_t shapeNum;   // bound shapes
    VXMBuffer** shapes; // the vertex arrays to morph between, or null
    uint64_t work[2];   // zero after loading
    int32_t envNum;
    VXMCenv* env;   // the mesh's first envelope, or null
    float* baseVtx; // private copy of the vertex data (envelope meshes only)
    float* baseNrm; // private copy of the normal data (envelope meshes only)
};

struct VXMReplica {
    VXMObject* target;
};

// Hierarchy nodes: every type but camera and light.
struct VXMNode {
    VXMObject* parent; // null for the root
    int32_t childNum;
    VXMObject** child; // entries null for an index outside the objects
    VXMTransform base;
    VXMTransform cur; // equal to base after loading
    union {
        VXMReplica replica;
        VXMMesh mesh;
    };
};

struct VXMCamera {
    Vec3 pos;
    Vec3 target;
    float roll; // degrees
    float fov;
    float nearZ;
    float farZ;
};

struct VXMLight {
    Vec3 pos;
    Vec3 target;
    uint8_t lightType; // 0 spot, 1 point, 2 infinite
    uint8_t color[3];
    uint32_t value; // carried
    float dist1;
    float dist2;
    float cutoff;
};

enum {
    VXM_OBJ_REPLICA = 1,
    VXM_OBJ_MESH = 2,
    VXM_OBJ_NULL = 3,
    VXM_OBJ_CAMERA = 7,
    VXM_OBJ_LIGHT = 8,
};

struct VXMObject {
    const char* name;
    int32_t type;
    uint8_t pad0[4];
    void* constData; // the display-list builder's record, null after loading
    uint32_t flags;
    uint8_t pad1[4];
    union {
        VXMNode node;
        VXMCamera camera;
        VXMLight light;
    };
};

struct VXMMaterial {
    const char* name;
    uint16_t word0; // bits 0-3 pass (translucent when non-zero), bits 4-7 hiliteTexNo
    uint8_t vtxMode;
    uint8_t ambColor[3];
    uint8_t matColor[3];
    uint8_t matBytes[3]; // carried
    float shininess;
    uint32_t value1;
    float transparency; // opacity is 1 - transparency
    uint32_t value3;
    uint32_t value4;
    float reflection;
    uint32_t value6;
    uint32_t flags;
    int32_t attrNum;
    int32_t* attr; // attribute indices, null when attrNum is 0
};

struct VXMAttribute {
    const char* name; // null also for a file name of 0xFFFFFFFF
    VXMTexAnim* texAnim;
    uint8_t bytes8[4]; // file order; [2] is layerMode (0 decal, else blended)
    float layerAlpha;
    uint8_t bytes16[4];
    float bumpScale; // non-zero: a bump layer
    uint8_t bytes24[8];
    float blendWeight; // exactly 1.0 for an ordinary layer, else a mask layer
    uint8_t bytes36[4];
    float scaleS;
    float scaleT;
    float offsetS;
    float offsetT;
    uint8_t bytes56[44]; // file order, big-endian
    uint32_t wrapS;      // 1 repeat, else clamp
    uint32_t wrapT;
    uint8_t bytes108[12];
    uint32_t maxLod;
    uint32_t texFlags; // 0x80 mipmapped, 0x40 point sampling
    VXMBitmap* bitmap;
};

enum {
    VXM_TEX_MIPMAP = 0x80,
    VXM_TEX_POINT = 0x40,
};

struct VXMBitmap {
    const char* name;
    uint32_t lodNum; // level-of-detail images
    uint8_t format;
    uint8_t bpp;
    uint16_t width;
    uint16_t height;
    uint16_t palNum; // palette entries used
    uint8_t tint[4]; // file order: red, green, blue, carried
    void* palData;   // the palette's entries (big-endian), or null
    uint32_t value1; // carried
    uint8_t pad0[4];
    void* pixels; // tiled pixel data, or null for an invalid format
};

struct VXMPalette {
    const char* name;
    int32_t num;
    void* entries; // 2-byte big-endian entries, null when num is 0
};

struct VXMCenvSingle {
    uint32_t mtx;
    uint16_t posFirst;
    uint16_t posNum;
    uint16_t nrmFirst;
    uint16_t nrmNum;
};

struct VXMCenvDualWeight {
    float weight;
    uint16_t posFirst;
    uint16_t posNum;
    uint16_t nrmFirst;
    uint16_t nrmNum;
};

struct VXMCenvDual {
    uint32_t mtxA;
    uint32_t mtxB;
    uint32_t weightNum;
    VXMCenvDualWeight* weight;
};

struct VXMCenvMultiWeight {
    uint32_t mtx;
    float weight;
};

struct VXMCenvMulti {
    uint32_t weightNum;
    uint16_t pos;
    uint16_t value2;
    uint16_t nrm;
    uint16_t value4;
    VXMCenvMultiWeight* weight;
};

struct VXMCenv {
    const char* name;
    VXMCenvSingle* single;
    VXMCenvDual* dual;
    VXMCenvMulti* multi;
    uint32_t singleNum;
    uint32_t dualNum;
    uint32_t multiNum;
    uint32_t copyFirst; // copy span: first vertex and count
    uint32_t copyNum;
};

struct VXMSkeleton {
    const char* name;
    VXMTransform xform;
};

struct VXMCluster {
    const char* name[2];
    // The target mesh's name; the first binding to a model replaces it by the object
    // index and marks the first cluster's state byte.
    union {
        const char* target;
        int32_t targetIndex;
    };
    VXMBuffer* part; // null when the index is invalid
    float pos;       // fractional index into the vertex array list
    float weight[32];
    uint8_t state; // non-zero on the first cluster once bound
    uint8_t byte149;
    uint16_t blendMode; // 2 weighted blend, else interpolation around pos
    uint32_t vtxArrayNum;
    VXMBuffer** vtxArray; // entries null for an index outside the vertex arrays
};

struct VXMShape {
    const char* name;
    uint16_t value;
    uint16_t vtxArrayNum;
    VXMBuffer** vtxArray; // null when the count is 0
};

struct VXMMapAttr {
    float bounds[4]; // minimum x, minimum z, maximum x, maximum z
    uint16_t* words; // packed polygons, native; null when len is 0
    int32_t len;     // in words
};

struct VXMMatrixPalette {
    int32_t base;
    int32_t num;
    Mtx34* mtx;
};

struct VXMKeyPair {
    float time;
    float value;
};

struct VXMKeyHermite {
    float time;
    float value;
    float tangent[2];
};

struct VXMKeyBitmap {
    float time;
    VXMBitmap* bitmap; // null for an index outside the bitmaps
};

enum {
    VXM_KEY_STEP = 0,
    VXM_KEY_LINEAR = 1,
    VXM_KEY_HERMITE = 2,
    VXM_KEY_BITMAP = 3,
    VXM_KEY_CONST = 4,
};

struct VXMTrack {
    uint8_t type;
    uint8_t segment; // the evaluator's last key segment
    // Types 2, 3: object index; 5, 6: cluster index (-1 when the name matches nothing);
    // 10: the file's target (string offset, or -1); other types 0.
    int16_t target;
    union {
        int32_t weightIndex; // types 5 and 6
        struct {
            int16_t index; // type 9 material, type 10 attribute, else 0
            int16_t channel;
        };
    };
    uint16_t kind;
    uint16_t keyNum;
    union {
        void* keys; // null when keyNum is 0 or the kind is above 4
        VXMKeyPair* pair;
        VXMKeyHermite* hermite;
        VXMKeyBitmap* bitmapKey;
        float constant; // kind 4
    };
};

struct VXMMotion {
    const char* name;
    int32_t trackNum;
    VXMTrack* track; // null when trackNum is 0
    float length;
};

struct VXMScene {
    uint32_t value;
    float fogStart;
    float fogEnd;
    uint8_t fogColor[4]; // red, green, blue, carried
};

struct VXMData {
    char magic[8];
    VXMScene* scene;
    VXMAttribute* attribute;
    VXMMaterial* material;
    VXMBuffer* vertex;
    VXMBuffer* normal;
    VXMBuffer* st;
    VXMBuffer* color;
    VXMBuffer* face;
    VXMBitmap* bitmap;
    VXMPalette* palette;
    VXMObject* root;
    VXMCenv* cenv;
    VXMSkeleton* skeleton;
    VXMCluster* cluster;
    VXMBuffer* part;
    VXMShape* shape;
    VXMMotion* motion;
    VXMObject* object;
    VXMMapAttr* mapAttr;
    VXMMatrixPalette* matrix;
    int16_t sceneNum;
    int16_t attributeNum;
    int16_t materialNum;
    int16_t vertexNum;
    int16_t normalNum;
    int16_t stNum;
    int16_t colorNum;
    int16_t faceNum;
    int16_t bitmapNum;
    int16_t paletteNum;
    int16_t objectNum;
    int16_t cenvNum;
    int16_t skeletonNum;
    int16_t clusterNum;
    int16_t partNum;
    int16_t shapeNum;
    int16_t mapAttrNum;
    int16_t motionNum; // tracks of the loaded motion
    int16_t matrixNum;
    // This file's own string table: every name read through the data stays inside it.
    const char* strTable;
    uint32_t strSize;
};

static_assert(sizeof(VXMBuffer) == 24 && offsetof(VXMBuffer, data) == 16);
static_assert(sizeof(VXMCorner) == 8);
static_assert(sizeof(VXMFace) == 64 && offsetof(VXMFace, material) == 2 &&
              offsetof(VXMFace, corner) == 8 && offsetof(VXMFace, stripNum) == 32 &&
              offsetof(VXMFace, strip) == 40 && offsetof(VXMFace, normal) == 48);
static_assert(sizeof(VXMTransform) == 36);
static_assert(offsetof(VXMObject, type) == 8 && offsetof(VXMObject, constData) == 16 &&
              offsetof(VXMObject, flags) == 24 && offsetof(VXMObject, node) == 32);
static_assert(offsetof(VXMObject, node.parent) == 32 && offsetof(VXMObject, node.childNum) == 40 &&
              offsetof(VXMObject, node.child) == 48 && offsetof(VXMObject, node.base) == 56 &&
              offsetof(VXMObject, node.cur) == 92 && offsetof(VXMObject, node.mesh) == 128);
static_assert(offsetof(VXMObject, node.mesh.face) == 288 &&
              offsetof(VXMObject, node.mesh.deformCount) == 344 &&
              offsetof(VXMObject, node.mesh.baseNrm) == 400);
static_assert(offsetof(VXMObject, camera.roll) == 56 && offsetof(VXMObject, light.value) == 60);
static_assert(sizeof(VXMObject) == 408);
static_assert(sizeof(VXMMaterial) == 64 && offsetof(VXMMaterial, flags) == 48);
static_assert(sizeof(VXMAttribute) == 144 && offsetof(VXMAttribute, bytes56) == 64 &&
              offsetof(VXMAttribute, bitmap) == 136);
static_assert(sizeof(VXMBitmap) == 48 && offsetof(VXMBitmap, pixels) == 40);
static_assert(sizeof(VXMPalette) == 24);
static_assert(sizeof(VXMCenvSingle) == 12 && sizeof(VXMCenvDualWeight) == 12 &&
              sizeof(VXMCenvMultiWeight) == 8);
// The validator's overflow tests assume native sizes of at most: dual and multi 32.
static_assert(sizeof(VXMCenvDual) <= 32 && sizeof(VXMCenvMulti) <= 32);
static_assert(sizeof(VXMCenv) == 56);
static_assert(sizeof(VXMCluster) == 184 && offsetof(VXMCluster, vtxArray) == 176);
static_assert(sizeof(VXMShape) == 24 && sizeof(VXMMapAttr) == 32);
static_assert(sizeof(VXMMatrixPalette) == 16 && sizeof(VXMSkeleton) == 48);
static_assert(sizeof(VXMKeyPair) == 8 && sizeof(VXMKeyHermite) == 16 && sizeof(VXMKeyBitmap) == 16);
static_assert(sizeof(VXMTrack) == 24 && offsetof(VXMTrack, target) == 2 &&
              offsetof(VXMTrack, weightIndex) == 4 && offsetof(VXMTrack, channel) == 6 &&
              offsetof(VXMTrack, kind) == 8 && offsetof(VXMTrack, keys) == 16);
static_assert(sizeof(VXMMotion) == 32 && offsetof(VXMMotion, length) == 24);
static_assert(sizeof(VXMScene) == 16);
static_assert(offsetof(VXMData, scene) == 8 && offsetof(VXMData, root) == 88 &&
              offsetof(VXMData, object) == 144 && offsetof(VXMData, matrix) == 160 &&
              offsetof(VXMData, sceneNum) == 168 && offsetof(VXMData, objectNum) == 188 &&
              offsetof(VXMData, motionNum) == 202 && offsetof(VXMData, matrixNum) == 204 &&
              offsetof(VXMData, strTable) == 208 && offsetof(VXMData, strSize) == 216);
static_assert(sizeof(VXMData) == 224);
