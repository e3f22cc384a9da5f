// JBX_ADDRESS_SANITIZER: defined when this code is compiled with the address sanitizer.
// gcc says so with __SANITIZE_ADDRESS__, clang only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define JBX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JBX_ADDRESS_SANITIZER 1
#endif
#endif
