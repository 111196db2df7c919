/*
 * Turns fatal signals into one crash report. InstallCrashHandler routes the caught signals to
 * OnFault, which fills the static crashContext with registers, fault kind and call stack, passes
 * it to the installed handler and then ends the process by the same signal. The thread that first
 * puts its id into reportingThread does the reporting. Alternate stacks belong to single threads,
 * so every thread other than the installing one needs its own PrepareCrashStack call to have its
 * stack overflow reported. A helper thread started for the report names itself through
 * DeclareCrashReportThread.
 */
#include "Platform/CrashSignals.h"

#include "Platform/CodeAddress.h"

#include <atomic>
#include <cerrno>

#include <execinfo.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr int CaughtSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int CaughtCount = sizeof CaughtSignals / sizeof CaughtSignals[0];

// Room for the report's first step; later steps run on a thread of their own.
constexpr size_t AlternateStackSize = 64 * 1024;

// A fault this close to the stack pointer ran out of stack.
constexpr uintptr_t StackOverflowReach = 64 * 1024;

// Entry i belongs to CaughtSignals[i]; both the rollback of a failed install and the uninstall
// rely on this pairing.
struct sigaction previousActions[CaughtCount];
bool installed = false;
// Atomic because a signal may read it on one thread while another thread replaces it.
std::atomic<CrashHandler> installedHandler{nullptr};
// The thread that reports the crash, and the helper it may start.
std::atomic<long> reportingThread{0};
// 0 means no helper, as no thread has that id.
std::atomic<long> reportHelperThread{0};
CrashContext crashContext;

// The kernel's id, which on Linux equals the process id in the main thread; OnFault uses that to
// set onMainThread.
long CurrentThreadId() {
    return static_cast<long>(::syscall(SYS_gettid));
}

// The alternate stack this thread got from us, released when the thread ends
// unless something else took its place.
struct ThreadStack {
    // Null when the thread already had an alternate stack or none could be made; then there is
    // nothing to release.
    void* memory = nullptr;
    ~ThreadStack() {
        if (!memory)
            return;
        stack_t current{};
        // The kernel must forget the stack before it is unmapped, or a late signal would run on
        // memory that is gone.
        if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
        }
        ::munmap(memory, AlternateStackSize);
    }
};
thread_local ThreadStack threadStack;

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

FaultKind Classify(int signal, int code, uintptr_t fault, uintptr_t stack) {
    switch (signal) {
    case SIGSEGV:
        // Both bounds add the reach instead of subtracting, so small addresses don't wrap. With
        // the stack at 0x7ffc00010000, a fault at 0x7ffc0000fff8 is an overflow and a fault at 0
        // is not. A stack of 0 means the registers are unknown; without that test a null access
        // would pass as an overflow.
        if (stack != 0 && fault + StackOverflowReach >= stack && fault <= stack + StackOverflowReach)
            return FaultKind::StackOverflow;
        return FaultKind::AccessViolation;
    case SIGBUS:
        // Bus errors other than misalignment include touching a mapped file beyond its end.
        return code == BUS_ADRALN ? FaultKind::Misalignment : FaultKind::InPageError;
    case SIGILL:
        return code == ILL_PRVOPC || code == ILL_PRVREG ? FaultKind::PrivilegedInstruction
                                                        : FaultKind::IllegalInstruction;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV:
            return FaultKind::IntegerDivideByZero;
        case FPE_INTOVF:
            return FaultKind::IntegerOverflow;
        case FPE_FLTDIV:
            return FaultKind::FloatDivideByZero;
        case FPE_FLTOVF:
            return FaultKind::FloatOverflow;
        case FPE_FLTUND:
            return FaultKind::FloatUnderflow;
        case FPE_FLTRES:
            return FaultKind::FloatInexact;
        case FPE_FLTSUB:
            return FaultKind::FloatSubscript;
        default:
            return FaultKind::FloatInvalid;
        }
    default:
        return FaultKind::Abort;
    }
}

void ReadRegisters(void* userContext, CrashRegisters& registers) {
#if defined(__x86_64__)
    const greg_t* g = static_cast<ucontext_t*>(userContext)->uc_mcontext.gregs;
    registers.available = true;
    registers.rax = static_cast<uint64_t>(g[REG_RAX]);
    registers.rbx = static_cast<uint64_t>(g[REG_RBX]);
    registers.rcx = static_cast<uint64_t>(g[REG_RCX]);
    registers.rdx = static_cast<uint64_t>(g[REG_RDX]);
    registers.rsi = static_cast<uint64_t>(g[REG_RSI]);
    registers.rdi = static_cast<uint64_t>(g[REG_RDI]);
    registers.rip = static_cast<uint64_t>(g[REG_RIP]);
    registers.rsp = static_cast<uint64_t>(g[REG_RSP]);
    registers.rbp = static_cast<uint64_t>(g[REG_RBP]);
    registers.r8 = static_cast<uint64_t>(g[REG_R8]);
    registers.r9 = static_cast<uint64_t>(g[REG_R9]);
    registers.r10 = static_cast<uint64_t>(g[REG_R10]);
    registers.r11 = static_cast<uint64_t>(g[REG_R11]);
    registers.r12 = static_cast<uint64_t>(g[REG_R12]);
    registers.r13 = static_cast<uint64_t>(g[REG_R13]);
    registers.r14 = static_cast<uint64_t>(g[REG_R14]);
    registers.r15 = static_cast<uint64_t>(g[REG_R15]);
    registers.flags = static_cast<uint64_t>(g[REG_EFL]);
    // One slot packs the segment registers in 16-bit parts, with cs lowest, then gs, then fs.
    // 0x002b000000000033 gives cs 0x33 and gs and fs 0; the top part is not kept.
    uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    registers.cs = static_cast<uint16_t>(segments);
    registers.gs = static_cast<uint16_t>(segments >> 16);
    registers.fs = static_cast<uint16_t>(segments >> 32);
#else
    (void)userContext;
    registers.available = false;
#endif
}

// The stack from the faulting instruction outwards: the unwinder's frames from the
// one at the instruction on; by frame pointers when the unwinder finds nothing.
void ReadStack(CrashContext& context) {
    void* raw[MaxCrashFrames];
    int count = ::backtrace(raw, MaxCrashFrames);
    const uintptr_t pc = context.instructionAddress;
    int start = -1;
    // The unwinder starts inside this function, so the frames before the faulting instruction
    // belong to the signal handling. If raw[3] equals pc, the first three are dropped.
    for (int i = 0; i < count && start < 0; ++i) {
        if (reinterpret_cast<uintptr_t>(raw[i]) == pc)
            start = i;
    }
    if (start >= 0) {
        for (int i = start; i < count; ++i)
            context.frames[context.frameCount++] = reinterpret_cast<uintptr_t>(raw[i]);
        return;
    }
    if (!context.registers.available)
        return;
    // The mapping around rsp gives the upper bound for the walk, so that a damaged frame pointer
    // is not followed out of the stack's memory.
    CodeAddressInfo stack;
    if (!DescribeAddress(static_cast<uintptr_t>(context.registers.rsp), stack))
        return;
    context.frameCount = WalkFramePointers(pc, static_cast<uintptr_t>(context.registers.rbp),
                                           static_cast<uintptr_t>(context.registers.rsp), stack.mappingEnd,
                                           context.frames, context.frameAddresses, MaxCrashFrames);
    context.walkedByFramePointers = true;
}

// Restores the default action and raises the signal again, so that the parent process sees the
// true cause of death.
[[noreturn]] void EndBySignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    // A signal is blocked while its own handler runs; without unblocking, the raise would stay
    // pending and the process would leave through _exit instead.
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void OnFault(int signal, siginfo_t* info, void* userContext) {
    const long self = CurrentThreadId();
    long expected = 0;
    // On failure the exchange stores the owner's id in expected, which the test below compares
    // with this thread. The id is never cleared, so a process reports at most one crash.
    if (!reportingThread.compare_exchange_strong(expected, self)) {
        // A fault while reporting ends the process; other threads wait for the end.
        if (expected == self || reportHelperThread.load() == self)
            EndBySignal(signal);
        for (;;)
            ::pause();
    }
    // Shared static storage: only the thread that won the exchange may write it.
    CrashContext& context = crashContext;
    context = CrashContext();
    context.signal = signal;
    context.signalCode = info ? info->si_code : 0;
    context.signalName = SignalName(signal);
    context.faultAddress = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
    context.threadId = self;
    context.onMainThread = self == static_cast<long>(::getpid());
    // The registers come first, because the instruction address, Classify and ReadStack all draw
    // on them.
    ReadRegisters(userContext, context.registers);
    context.instructionAddress = static_cast<uintptr_t>(context.registers.rip);
    context.kind = Classify(signal, context.signalCode, context.faultAddress,
                            static_cast<uintptr_t>(context.registers.rsp));
    ReadStack(context);
    // With no handler set, the process still ends by the signal.
    if (CrashHandler handler = installedHandler.load())
        handler(context);
    EndBySignal(signal);
}

} // namespace

// A call while installed only swaps the handler. The installed flag is not atomic, so installing
// and uninstalling must not run at the same time.
bool InstallCrashHandler(CrashHandler handler) {
    installedHandler = handler;
    if (installed)
        return true;
    // The unwinder loads its library on first use; that must not happen in a
    // signal handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);
    PrepareCrashStack();
    for (int i = 0; i < CaughtCount; ++i) {
        struct sigaction action {};
        action.sa_sigaction = OnFault;
        // SA_ONSTACK moves the handler to the alternate stack; after a stack overflow there is no
        // room left on the normal one.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        if (::sigaction(CaughtSignals[i], &action, &previousActions[i]) != 0) {
            // All or nothing: if the third signal fails, the first two get their earlier actions
            // back.
            for (int j = 0; j < i; ++j)
                ::sigaction(CaughtSignals[j], &previousActions[j], nullptr);
            return false;
        }
    }
    installed = true;
    return true;
}

void UninstallCrashHandler() {
    if (!installed)
        return;
    for (int i = 0; i < CaughtCount; ++i)
        ::sigaction(CaughtSignals[i], &previousActions[i], nullptr);
    installed = false;
    // Cleared only after the old actions are back, so a fault during the loop still finds its
    // handler.
    installedHandler = nullptr;
}

void PrepareCrashStack() {
    stack_t current{};
    // A repeated call does nothing, and an alternate stack that something else set up stays in
    // use.
    if (threadStack.memory || (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0))
        return;
    void* memory = ::mmap(nullptr, AlternateStackSize, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    // Failure is not told: the thread simply goes on without an alternate stack.
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = AlternateStackSize;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, AlternateStackSize);
        return;
    }
    // Recorded only once the kernel has accepted the stack; from here on ThreadStack releases it
    // at the thread's end.
    threadStack.memory = memory;
}

// Call it on the helper thread itself, before its work starts. A fault there then ends the
// process, where an undeclared thread would pause for good.
void DeclareCrashReportThread() {
    reportHelperThread = CurrentThreadId();
}

// The default action of SIGALRM ends the process, so a report that hangs is cut off after the
// given seconds. 0 cancels a pending alarm.
void ArmCrashWatchdog(unsigned seconds) {
    if (seconds > 0) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, nullptr);
    }
    ::alarm(seconds);
}

// Each frame pointer leads to two words: the caller's frame pointer and the return address. pcs
// and frames need room for capacity entries; the first pair is stored as given, before any check.
int WalkFramePointers(uintptr_t pc, uintptr_t frame, uintptr_t stackLow, uintptr_t stackHigh, uintptr_t* pcs,
                      uintptr_t* frames, int capacity) {
    if (capacity <= 0)
        return 0;
    int count = 0;
    pcs[count] = pc;
    frames[count] = frame;
    ++count;
    while (count < capacity) {
        // Both words must lie inside the stack. With 8-byte words and stackHigh 0x8000, the
        // highest frame accepted is 0x7ff0; the size test before it keeps the subtraction from
        // wrapping.
        if (frame % sizeof(uintptr_t) != 0 || frame < stackLow || stackHigh < 2 * sizeof(uintptr_t) ||
            frame > stackHigh - 2 * sizeof(uintptr_t))
            break;
        const uintptr_t* words = reinterpret_cast<const uintptr_t*>(frame);
        uintptr_t next = words[0];
        uintptr_t returnAddress = words[1];
        // A return address of 0 marks the outermost frame.
        if (returnAddress == 0)
            break;
        // Stored before next is checked, so the last caller is kept even when its own frame
        // pointer is 0 or broken.
        pcs[count] = returnAddress;
        frames[count] = next;
        ++count;
        // Frames lie ever higher on the stack; anything else is not a chain.
        if (next <= frame)
            break;
        frame = next;
    }
    return count;
}

} // namespace Platform
