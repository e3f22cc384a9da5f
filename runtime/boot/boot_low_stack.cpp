// The game runs on a stack of its own below 4 GB: the game keeps addresses of its
// locals in 32-bit fields, and the main thread's stack lies far above. The stack is a
// reservation of its own, outside the arena and the coroutine pool, so save states
// never capture it.
#include "runtime/boot/boot.h"

#include "features/features.h"
#include "runtime/host/address_sanitizer.h"
#include "runtime/host/host.h"

#include <cstdint>
#include <cstdio>
#include <sys/mman.h>

#ifdef JBX_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {
constexpr size_t kStackBytes = 8u << 20;
constexpr size_t kGuardBytes = 64u << 10; // never mapped usable: an overflow faults

struct low_stack_call {
    void (*fn)(void*);
    void* arg;
    void* fake_stack;
    const void* old_bottom;
    size_t old_size;
    const char* caller_sp; // the caller's live frames on the old stack
};

void on_low_stack(void* p) {
    auto* call = static_cast<low_stack_call*>(p);
#ifdef JBX_ADDRESS_SANITIZER
    __sanitizer_finish_switch_fiber(call->fake_stack, &call->old_bottom, &call->old_size);
    // The leak checker scans only the current stack: the caller's frames, still live
    // (the game may end the process from here), stay roots.
    const char* old_top = static_cast<const char*>(call->old_bottom) + call->old_size;
    __lsan_register_root_region(call->caller_sp, old_top - call->caller_sp);
#endif
    call->fn(call->arg);
#ifdef JBX_ADDRESS_SANITIZER
    __lsan_unregister_root_region(call->caller_sp, old_top - call->caller_sp);
#endif
#ifdef JBX_ADDRESS_SANITIZER
    __sanitizer_start_switch_fiber(&call->fake_stack, call->old_bottom, call->old_size);
#endif
}
} // namespace

// boot_low_stack_switch(fn, arg, top): calls fn(arg) with the stack pointer at top and
// returns on the caller's stack. The frame pointer chain stays intact for unwinders.
extern "C" void boot_low_stack_switch(void (*fn)(void*), void* arg, void* top);
asm(R"(
    .text
    .globl boot_low_stack_switch
    .type boot_low_stack_switch, @function
boot_low_stack_switch:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    movq %rdx, %rsp
    andq $-16, %rsp
    movq %rdi, %rax
    movq %rsi, %rdi
    callq *%rax
    movq %rbp, %rsp
    popq %rbp
    .cfi_def_cfa %rsp, 8
    ret
    .cfi_endproc
    .size boot_low_stack_switch, .-boot_low_stack_switch
)");

extern "C" void boot_run_on_low_stack(void (*fn)(void*), void* arg) {
    void* base = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT | MAP_NORESERVE, -1, 0);
    const auto low = [](void* p) {
        return p != MAP_FAILED &&
               reinterpret_cast<uintptr_t>(p) + kStackBytes <= (uint64_t{1} << 32);
    };
    // Where the flag is not honoured (under valgrind), low room is found as for the arena.
    if (!low(base)) {
        if (base != MAP_FAILED)
            munmap(base, kStackBytes);
        base = jbx_host_arena_reserve(nullptr, kStackBytes);
        if (!base)
            base = MAP_FAILED;
    }
    if (!low(base)) {
        fprintf(stderr, "[FATAL] jbx boot: cannot reserve the game's stack below 4GB\n");
        jbx_exit(1);
    }
    mprotect(base, kGuardBytes, PROT_NONE);
    char* bottom = static_cast<char*>(base) + kGuardBytes;
    size_t usable = kStackBytes - kGuardBytes;
    low_stack_call call{fn, arg, nullptr, nullptr, 0, nullptr};
    call.caller_sp = reinterpret_cast<const char*>(&call);
#ifdef JBX_ADDRESS_SANITIZER
    __sanitizer_start_switch_fiber(&call.fake_stack, bottom, usable);
#endif
    boot_low_stack_switch(on_low_stack, &call, bottom + usable);
#ifdef JBX_ADDRESS_SANITIZER
    __sanitizer_finish_switch_fiber(call.fake_stack, nullptr, nullptr);
#endif
    munmap(base, kStackBytes);
}
