// Placement of port-side state that must live in the executable.
//
// Save states copy the executable's writable sections back in place; state of the
// port itself (pacing, open host files, window state, crash-handler buffers) must
// survive a restore untouched, so it is kept in two sections the capture skips:
// JBX_HOST_DATA for initialised data, JBX_HOST_BSS for zero-initialised data.
//
// Only trivially constructible objects belong here, and an initialiser may only point
// into the executable itself (a pointer into a shared library would need a dynamic
// relocation, which these sections must not carry).
#pragma once

#define JBX_HOST_DATA __attribute__((section(".jbxhdat")))
#define JBX_HOST_BSS __attribute__((section(".bss.jbxhbss")))
