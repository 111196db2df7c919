#pragma once
#include <cstddef>
#include <cstdint>

namespace Platform {

// What went wrong, told apart by the signal and its code.
enum class FaultKind {
    AccessViolation,
    StackOverflow,
    Misalignment,
    InPageError,
    IllegalInstruction,
    PrivilegedInstruction,
    IntegerDivideByZero,
    IntegerOverflow,
    FloatDivideByZero,
    FloatOverflow,
    FloatUnderflow,
    FloatInexact,
    FloatInvalid,
    FloatSubscript,
    Abort,
};

// The processor's registers at the fault (x86-64); available is false elsewhere.
struct CrashRegisters {
    bool available = false;
    uint64_t rax, rbx, rcx, rdx, rsi, rdi;
    uint64_t rip, rsp, rbp;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t flags;
    uint16_t cs, fs, gs;
};

constexpr int MaxCrashFrames = 64;

// Everything the crash handler learns about a fault, in storage of its own (the
// heap may be what broke).
struct CrashContext {
    int signal = 0;
    int signalCode = 0;
    const char* signalName = "";
    FaultKind kind = FaultKind::AccessViolation;
    // The data address the fault names (si_addr), and the faulting instruction.
    uintptr_t faultAddress = 0;
    uintptr_t instructionAddress = 0;
    long threadId = 0;
    // The main thread's id is the process id.
    bool onMainThread = false;
    CrashRegisters registers;
    // The call stack from the faulting instruction outwards; the entries after the
    // first are return addresses. Frame addresses are known only when the stack was
    // walked by frame pointers (the unwinder found nothing).
    uintptr_t frames[MaxCrashFrames] = {};
    uintptr_t frameAddresses[MaxCrashFrames] = {};
    int frameCount = 0;
    bool walkedByFramePointers = false;
};

// Called on the faulting thread, inside the signal handler, on the thread's
// alternate stack when it has one. When it returns the process ends by the same
// signal.
using CrashHandler = void (*)(const CrashContext& context);

// Catches SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on every thread of the
// process and gives the calling thread an alternate stack. A second fault on the
// reporting thread ends the process at once; faults on other threads wait for the
// report to finish.
bool InstallCrashHandler(CrashHandler handler);
// Puts back what was installed before.
void UninstallCrashHandler();
// Gives the calling thread an alternate signal stack (freed when the thread ends),
// so that a stack overflow can still be reported; keeps one the thread has.
void PrepareCrashStack();
// The calling thread carries on the report for the faulting thread (which waits
// for it): a fault on it ends the process like a fault on the reporting thread.
void DeclareCrashReportThread();
// Ends the process after the given number of seconds unless cancelled with 0: the
// watchdog of report steps that could hang on a lock the crash left held.
void ArmCrashWatchdog(unsigned seconds);

// Walks a chain of saved frame pointers (each frame: the caller's frame, then the
// return address) from frame, staying within [stackLow, stackHigh). The first
// entry is pc with frame. Returns the number of entries written.
int WalkFramePointers(uintptr_t pc, uintptr_t frame, uintptr_t stackLow, uintptr_t stackHigh, uintptr_t* pcs,
                      uintptr_t* frames, int capacity);

} // namespace Platform
