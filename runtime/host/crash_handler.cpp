// The crash handler: a symbolised report of a fatal signal, written with nothing but
// async-signal-safe calls (an alternate signal stack, a descriptor opened at install,
// write(2), a re-entry guard), after which the default action ends the process.
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"
#include "runtime/host/symbol_table.h"

#include <atomic>
#include <csignal>
#include <execinfo.h>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr size_t kAltStackSize = 64 * 1024;
constexpr int kMaxFrames = 32;

JBX_HOST_BSS int s_crash_fd_plus1; // 0 = not installed
JBX_HOST_BSS std::atomic<int> s_in_handler;

// A fixed line buffer and formatters that never allocate.
struct line {
    char buf[1024];
    size_t len;
    void put(const char* s) {
        while (*s && len < sizeof buf)
            buf[len++] = *s++;
    }
    void hex(unsigned long long v, int min_digits) {
        char tmp[16];
        int n = 0;
        do {
            tmp[n++] = "0123456789ABCDEF"[v & 0xF];
            v >>= 4;
        } while (v && n < 16);
        while (n < min_digits && n < 16)
            tmp[n++] = '0';
        while (n > 0 && len < sizeof buf)
            buf[len++] = tmp[--n];
    }
    void dec(unsigned long long v) {
        char tmp[24];
        int n = 0;
        do {
            tmp[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n > 0 && len < sizeof buf)
            buf[len++] = tmp[--n];
    }
    void flush() {
        int fd = s_crash_fd_plus1 - 1;
        size_t off = 0;
        while (off < len) {
            ssize_t w = write(fd, buf + off, len - off);
            if (w <= 0)
                break;
            off += static_cast<size_t>(w);
        }
        len = 0;
    }
};

// The console's exception codes, so reports read the same on every host.
unsigned long exception_code(int sig, const siginfo_t* si) {
    switch (sig) {
    case SIGSEGV:
    case SIGBUS:
        return 0xC0000005UL;
    case SIGILL:
        return 0xC000001DUL;
    case SIGFPE:
        return si->si_code == FPE_INTDIV ? 0xC0000094UL : 0xC0000090UL;
    case SIGTRAP:
        return 0x80000003UL;
    default:
        return 0x40000015UL; // fatal application exit (abort)
    }
}

// Reads one word of our own memory without faulting on a bad address.
bool read_word(uintptr_t addr, uintptr_t* out) {
    if (addr == 0 || (addr & 7))
        return false;
    iovec local{out, sizeof *out};
    iovec remote{reinterpret_cast<void*>(addr), sizeof *out};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(sizeof *out);
}

void frame_line(line& l, const char* label, uintptr_t addr) {
    l.put("  ");
    l.put(label);
    l.put(" 0x");
    l.hex(addr, 16);
    l.put(": ");
    symbol_hit hit;
    if (symbol_table_find(addr, &hit)) {
        l.put(hit.name);
        l.put("+0x");
        l.hex(hit.offset, 1);
    } else {
        l.put("<no symbol>");
    }
    l.put("\n");
    l.flush();
}

void crash_handler_filter(int sig, siginfo_t* si, void* uc_raw) {
    if (s_in_handler.exchange(1) != 0) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    const auto* uc = static_cast<const ucontext_t*>(uc_raw);
    uintptr_t rip = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    uintptr_t rbp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);

    line l{};
    l.put("\n[JBX-CRASH] Unhandled exception 0x");
    l.hex(exception_code(sig, si), 8);
    l.put(" at address 0x");
    l.hex(rip, 16);
    l.put("\n");
    // The terminal the log replaced hears of it too.
    if (int terminal = host_terminal_fd(); terminal >= 0) {
        const char* log = host_log_path();
        ssize_t ignored = write(terminal, l.buf + 1, l.len - 2);
        static const char kWhere[] = " -- the report is in ";
        ignored = write(terminal, kWhere, sizeof kWhere - 1);
        ignored = write(terminal, log, strlen(log));
        ignored = write(terminal, "\n", 1);
        (void)ignored;
    }
    l.flush();
    if (sig == SIGSEGV || sig == SIGBUS) {
        // Page-fault error code bit 1: the access was a write.
        bool writing = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
        l.put("[JBX-CRASH] Access violation ");
        l.put(writing ? "writing" : "reading");
        l.put(" address 0x");
        l.hex(reinterpret_cast<uintptr_t>(si->si_addr), 16);
        l.put("\n");
        l.flush();
    }
    if (!symbol_table_ready()) {
        l.put("[JBX-CRASH] symbol table load failed (err=0) -- no symbols available\n");
        l.flush();
    } else {
        uintptr_t base;
        size_t size;
        symbol_table_image(&base, &size);
        l.put("[JBX-CRASH] main module base=0x");
        l.hex(base, 1);
        l.put(" size=0x");
        l.hex(size, 1);
        l.put("\n");
        l.flush();
        frame_line(l, "fault @", rip);
        l.put("[JBX-CRASH] stack walk:\n");
        l.flush();
        // The unwinder walks through the signal frame using the image's unwind tables
        // (so leaf functions without a frame of their own are not skipped); it was primed
        // at install, so it allocates nothing here. The frames before the faulting one
        // belong to this handler.
        void* frames[kMaxFrames + 16];
        int n = backtrace(frames, kMaxFrames + 16);
        int first = -1;
        for (int i = 0; i < n && first < 0; ++i)
            if (reinterpret_cast<uintptr_t>(frames[i]) == rip)
                first = i;
        if (first >= 0) {
            for (int i = first; i < n && i - first < kMaxFrames && frames[i]; ++i)
                frame_line(l, "frame", reinterpret_cast<uintptr_t>(frames[i]));
        } else {
            // No unwind path through the signal frame: follow the frame pointers.
            uintptr_t pc = rip;
            uintptr_t fp = rbp;
            for (int i = 0; i < kMaxFrames && pc; ++i) {
                frame_line(l, "frame", pc);
                uintptr_t next_fp, ret;
                if (!read_word(fp, &next_fp) || !read_word(fp + 8, &ret))
                    break;
                pc = ret;
                fp = next_fp > fp && next_fp - fp < (64u << 20) ? next_fp : 0;
            }
        }
    }
    // Hand over to the default action, which ends the process with the signal.
    signal(sig, SIG_DFL);
    raise(sig);
}

} // namespace

extern "C" void crash_handler_install(void) {
    if (s_crash_fd_plus1)
        return;
    int fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd < 0)
        fd = STDERR_FILENO;
    s_crash_fd_plus1 = fd + 1;
    symbol_table_load();
    void* prime[2];
    backtrace(prime, 2); // loads the unwinder now, not inside the handler

    void* alt = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                     -1, 0);
    if (alt != MAP_FAILED) {
        stack_t ss{};
        ss.ss_sp = alt;
        ss.ss_size = kAltStackSize;
        sigaltstack(&ss, nullptr);
    }
    struct sigaction sa{};
    sa.sa_sigaction = crash_handler_filter;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals)
        sigaction(sig, &sa, nullptr);
}
