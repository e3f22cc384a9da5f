// WGSL of the present step: the copy module (opaque and premultiplied-alpha copies) and
// the resample module (bilinear, area average, FXAA).
#pragma once

namespace prism::present {
extern const char kCopyShader[];
extern const char kResampleShader[];
} // namespace prism::present
