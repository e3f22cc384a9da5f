// Code address to "symbol+0xoffset" for diagnostics.
#include "runtime/host/host.h"
#include "runtime/host/symbol_table.h"

#include <cstdio>
#include <cxxabi.h>
#include <cstdlib>
#include <dlfcn.h>

extern "C" int host_symbolize(const void* addr, char* buf, size_t size) {
    if (size == 0 || !buf)
        return 0;
    int n;
    symbol_hit hit;
    Dl_info info;
    if (!symbol_table_load()) {
        n = snprintf(buf, size, "<no symbols: symbol table init failed>");
    } else if (symbol_table_find(reinterpret_cast<uintptr_t>(addr), &hit)) {
        n = snprintf(buf, size, "%s+0x%llx", hit.name, static_cast<unsigned long long>(hit.offset));
    } else if (dladdr(addr, &info) && info.dli_sname) {
        // Shared libraries of the host layers: their exported symbols.
        int status = 0;
        char* dem = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        n = snprintf(buf, size, "%s+0x%llx", status == 0 && dem ? dem : info.dli_sname,
                     static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(addr) -
                                                     reinterpret_cast<uintptr_t>(info.dli_saddr)));
        free(dem);
    } else {
        n = snprintf(buf, size, "<no symbol for %p>", addr);
    }
    return n < 0 ? 0 : n;
}
