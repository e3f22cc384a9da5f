#!/usr/bin/env python3
"""Rewrites a webgpu.h whose struct layouts match libwebgpu_wrapper.so into one that
matches it in enum values and declarations too.

The input header (react-native-wgpu 0.5.8) comes from a newer Dawn than the library (a
Dawn build of June 2025). Layouts agree; these do not, and are corrected here:
  - TextureFormat: the library still numbers formats in declaration order without the
    six 16-bit norm formats, which sit at 0x50000-0x50005;
  - FeatureName: the library's numbering of the core features, and five names it does
    not know;
  - WGSLLanguageFeatureName: two values, one name it does not know;
  - the instance descriptor carries capabilities instead of features and limits, and
    one call replaces the three instance-feature calls;
  - wgpuSurfacePresent returns nothing, wgpuInstanceGetWGSLLanguageFeatures a status;
  - calls and structure types the library does not have are removed.
Every rewrite must match exactly once, so a different input stops the build instead of
giving a silently wrong header.

Usage: correct_webgpu_header.py INPUT OUTPUT
"""
import re
import sys

NORM16 = ["R16Unorm", "RG16Unorm", "RGBA16Unorm", "R16Snorm", "RG16Snorm", "RGBA16Snorm"]

FEATURES = {
    "CoreFeaturesAndLimits": 0x12,
    "DepthClipControl": 0x1,
    "Depth32FloatStencil8": 0x2,
    "TimestampQuery": 0x3,
    "TextureCompressionBC": 0x4,
    "TextureCompressionBCSliced3D": 0x5,
    "TextureCompressionETC2": 0x6,
    "TextureCompressionASTC": 0x7,
    "TextureCompressionASTCSliced3D": 0x8,
    "IndirectFirstInstance": 0x9,
    "ShaderF16": 0xA,
    "RG11B10UfloatRenderable": 0xB,
    "BGRA8UnormStorage": 0xC,
    "Float32Filterable": 0xD,
    "Float32Blendable": 0xE,
    "ClipDistances": 0xF,
    "DualSourceBlending": 0x10,
    "Subgroups": 0x11,
    "TextureFormatsTier1": 0x5003A,
}
FEATURES_ABSENT = ["TextureFormatsTier2", "PrimitiveIndex", "TextureComponentSwizzle",
                   "ChromiumExperimentalBindless", "AdapterPropertiesWGPU"]

WGSL_FEATURES = {"SizedBindingArray": 0x5, "TexelBuffers": 0x6}
WGSL_ABSENT = ["ChromiumPrint"]

# Exported by the header, not by the library.
ABSENT_CALLS = ["GetInstanceFeatures", "GetInstanceLimits", "HasInstanceFeature",
                "BindGroupDestroy", "BufferCreateTexelView", "SupportedInstanceFeaturesFreeMembers",
                "TexelBufferViewSetLabel", "TexelBufferViewAddRef", "TexelBufferViewRelease",
                "TexturePin", "TextureUnpin"]

INSTANCE_DESCRIPTOR = """typedef struct WGPUInstanceCapabilities {
    WGPUChainedStruct * nextInChain;
    WGPUBool timedWaitAnyEnable;
    size_t timedWaitAnyMaxCount;
} WGPUInstanceCapabilities WGPU_STRUCTURE_ATTRIBUTE;

#define WGPU_INSTANCE_CAPABILITIES_INIT _wgpu_MAKE_INIT_STRUCT(WGPUInstanceCapabilities, { \\
    /*.nextInChain=*/NULL _wgpu_COMMA \\
    /*.timedWaitAnyEnable=*/0 _wgpu_COMMA \\
    /*.timedWaitAnyMaxCount=*/0 _wgpu_COMMA \\
})

typedef struct WGPUInstanceDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUInstanceCapabilities capabilities;
} WGPUInstanceDescriptor WGPU_STRUCTURE_ATTRIBUTE;

#define WGPU_INSTANCE_DESCRIPTOR_INIT _wgpu_MAKE_INIT_STRUCT(WGPUInstanceDescriptor, { \\
    /*.nextInChain=*/NULL _wgpu_COMMA \\
    /*.capabilities=*/WGPU_INSTANCE_CAPABILITIES_INIT _wgpu_COMMA \\
})
"""


class Fault(Exception):
    pass


def once(text, pattern, repl, what, flags=0):
    new, n = re.subn(pattern, repl, text, flags=flags)
    if n != 1:
        raise Fault(f"{what}: expected one match, found {n}")
    return new


def enum_body(text, name):
    m = re.search(r"typedef enum WGPU%s \{\n(.*?)\n\} WGPU%s " % (name, name), text, re.S)
    if not m:
        raise Fault(f"enum WGPU{name} not found")
    return m


def rewrite_enum(text, name, values, absent):
    m = enum_body(text, name)
    out, seen = [], set()
    for line in m.group(1).split("\n"):
        e = re.match(r"    WGPU%s_(\w+) = (0x[0-9A-Fa-f]+),?$" % name, line)
        if not e:
            raise Fault(f"WGPU{name}: unexpected line {line!r}")
        key = e.group(1)
        if key in absent:
            seen.add(key)
            continue
        if key in values:
            seen.add(key)
            line = "    WGPU%s_%s = 0x%08X," % (name, key, values[key])
        out.append(line)
    missing = (set(values) | set(absent)) - seen
    if missing:
        raise Fault(f"WGPU{name}: missing {sorted(missing)}")
    return text[: m.start(1)] + "\n".join(out) + text[m.end(1):]


def texture_formats(text):
    m = enum_body(text, "TextureFormat")
    names = re.findall(r"WGPUTextureFormat_(\w+) = (0x[0-9A-Fa-f]+),", m.group(1))
    values, next_value = {}, 0
    for key, value in names:
        v = int(value, 16)
        if key == "Force32" or v >= 0x50000:
            continue
        if key in NORM16:
            values[key] = 0x50000 + NORM16.index(key)
        else:
            values[key] = next_value
            next_value += 1
    if next_value != 96 or len(values) != 102:
        raise Fault(f"WGPUTextureFormat: unexpected list ({next_value} old-numbered formats)")
    return rewrite_enum(text, "TextureFormat", values, [])


def correct(text):
    text = texture_formats(text)
    text = rewrite_enum(text, "FeatureName", FEATURES, FEATURES_ABSENT)
    text = rewrite_enum(text, "WGSLLanguageFeatureName", WGSL_FEATURES, WGSL_ABSENT)

    # Structure types the library does not know.
    m = enum_body(text, "SType")
    kept = [l for l in m.group(1).split("\n")
            if not (0x50047 <= int(re.search(r"= (0x[0-9A-Fa-f]+)", l).group(1), 16) <= 0x50050)]
    if len(kept) != len(m.group(1).split("\n")) - 10:
        raise Fault("WGPUSType: expected ten structure types 0x50047-0x50050")
    text = text[: m.start(1)] + "\n".join(kept) + text[m.end(1):]

    for call in ABSENT_CALLS:
        text = once(text, r"\nWGPU_EXPORT [^\n]* wgpu%s\([^\n]*" % call, "", f"wgpu{call}")
        text = once(text, r"\ntypedef [^\n]*\(\*WGPUProc%s\)[^\n]*" % call, "", f"WGPUProc{call}")
    text = once(text, r"\n// Procs of TexelBufferView", "", "TexelBufferView procs")
    text = once(text, r"\n// Methods of TexelBufferView", "", "TexelBufferView methods")
    text = once(text, r"\n// Procs of SupportedInstanceFeatures", "", "SupportedInstanceFeatures procs")
    text = once(text, r"\n// Methods of SupportedInstanceFeatures", "", "SupportedInstanceFeatures methods")

    text = once(text, r"typedef struct WGPUInstanceDescriptor \{.*?\n\}\)\n", INSTANCE_DESCRIPTOR,
                "WGPUInstanceDescriptor", re.S)
    text = once(text, r"(\nWGPU_EXPORT WGPUInstance wgpuCreateInstance\([^\n]*)",
                r"\1\nWGPU_EXPORT void wgpuGetInstanceCapabilities(WGPUInstanceCapabilities * "
                r"capabilities) WGPU_FUNCTION_ATTRIBUTE;", "wgpuCreateInstance")
    text = once(text, r"(\ntypedef WGPUInstance \(\*WGPUProcCreateInstance\)[^\n]*)",
                r"\1\ntypedef void (*WGPUProcGetInstanceCapabilities)(WGPUInstanceCapabilities * "
                r"capabilities) WGPU_FUNCTION_ATTRIBUTE;", "WGPUProcCreateInstance")

    text = once(text, r"WGPU_EXPORT WGPUStatus wgpuSurfacePresent\(",
                "WGPU_EXPORT void wgpuSurfacePresent(", "wgpuSurfacePresent")
    text = once(text, r"typedef WGPUStatus \(\*WGPUProcSurfacePresent\)\(",
                "typedef void (*WGPUProcSurfacePresent)(", "WGPUProcSurfacePresent")
    text = once(text, r"WGPU_EXPORT void wgpuInstanceGetWGSLLanguageFeatures\(",
                "WGPU_EXPORT WGPUStatus wgpuInstanceGetWGSLLanguageFeatures(",
                "wgpuInstanceGetWGSLLanguageFeatures")
    text = once(text, r"typedef void \(\*WGPUProcInstanceGetWGSLLanguageFeatures\)\(",
                "typedef WGPUStatus (*WGPUProcInstanceGetWGSLLanguageFeatures)(",
                "WGPUProcInstanceGetWGSLLanguageFeatures")

    return ("// Corrected by the project's scripts/correct_webgpu_header.py to match\n"
            "// libwebgpu_wrapper.so (bun-webgpu-linux-x64 0.1.7); do not edit.\n" + text)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        source = f.read()
    try:
        result = correct(source)
    except Fault as fault:
        print(f"correct_webgpu_header: {sys.argv[1]}: {fault}", file=sys.stderr)
        return 1
    try:
        with open(sys.argv[2], encoding="utf-8") as f:
            if f.read() == result:
                return 0  # unchanged: keep the timestamp, nothing rebuilds
    except OSError:
        pass
    with open(sys.argv[2] + ".tmp", "w", encoding="utf-8") as f:
        f.write(result)
    import os
    os.replace(sys.argv[2] + ".tmp", sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
