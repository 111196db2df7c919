/*
 * Writes the text of a crash report and its short title from a captured CrashContext.
 * WriteCrashReport turns the fault kind into a numeric code and the code into a name, then adds
 * the module and logical address, the stack, the registers and the system and signal lines. It
 * appends to buffers supplied by the caller and uses only small locals besides, because it runs
 * while the crash is being handled. Lines end in "\r\n" throughout.
 */
#include "Framework/Diagnostics/CrashReport.h"

#include "Platform/CodeAddress.h"
#include "Platform/CrashSafeIo.h"

namespace Kit {
namespace {

struct ExceptionEntry {
    uint32_t code;
    const char* name;
};

// The codes are those Windows uses for exceptions, so reports keep that form on other systems.
// GetExceptionName searches from the top and takes the first match. Each code GetExceptionCode
// gives for a listed kind has its name here; a new kind needs an entry in both places.
const ExceptionEntry ExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
    // A program that aborts itself (SIGABRT).
    {0x40000015, "Abort"},
};

// One entry of the stack: the address, then its symbol and displacement, or its
// section, offset and module.
void WriteFrame(FixedText& out, uintptr_t pc, bool returnAddress) {
    Platform::CodeAddressInfo where;
    // A return address lies after the call; its caller is found one byte back.
    bool known = Platform::DescribeAddress(returnAddress ? pc - 1 : pc, where);
    out.AddHex(pc, 8).Add(' ');
    if (known && where.symbol[0] != '\0') {
        // Adds back the byte taken off for the lookup. With a return address of 0x1005 and a
        // function starting at 0x0F00, the lookup of 0x1004 gives 0x104, and 0x105 is printed,
        // which fits the address at the start of the line.
        uint64_t displacement = where.symbolDisplacement + (returnAddress ? 1 : 0);
        out.Add(where.symbol).Add('+').AddHex(displacement).Add("\r\n");
        return;
    }
    // Without a symbol the module must be known; otherwise question marks fill the places of
    // section and offset.
    if (!known || where.modulePath[0] == '\0') {
        out.Add("????:???????? (no module)\r\n");
        return;
    }
    // The same correction as for the symbol displacement, so both forms describe the address
    // printed.
    uint64_t offset = where.sectionOffset + (returnAddress ? 1 : 0);
    out.AddHex(where.section, 4).Add(':').AddHex(offset, 8).Add(' ');
    out.Add(Platform::BaseName(where.modulePath)).Add("\r\n");
}

// The stack by frame pointers: address and frame, then section, offset and module.
void WriteWalkedFrame(FixedText& out, uintptr_t pc, uintptr_t frame) {
    // Unlike WriteFrame, this looks up the address as it stands and prints the frame pointer in
    // the second column, with no symbol name even if one is found. A report uses one of the two
    // forms for its whole stack.
    Platform::CodeAddressInfo where;
    bool known = Platform::DescribeAddress(pc, where) && where.modulePath[0] != '\0';
    out.AddHex(pc, 8).Add("  ").AddHex(frame, 8).Add("  ");
    if (!known) {
        out.Add("????:???????? (no module)\r\n");
        return;
    }
    out.AddHex(where.section, 4).Add(':').AddHex(where.sectionOffset, 8).Add(' ');
    out.Add(Platform::BaseName(where.modulePath)).Add("\r\n");
}

void WriteRegisters(FixedText& out, const Platform::CrashRegisters& r) {
    // The register fields are read only when marked available; either way the section ends with an
    // empty line, so what follows keeps its place.
    if (!r.available) {
        out.Add("Registers: not available on this processor\r\n\r\n");
        return;
    }
    // Returns the text buffer so that the separator can be chained on. Sixteen digits hold a full
    // 64-bit value.
    auto reg = [&out](const char* name, uint64_t value) -> FixedText& {
        return out.Add(name).Add(':').AddHex(value, 16);
    };
    reg("RAX", r.rax).Add(' ');
    reg("RBX", r.rbx).Add(' ');
    reg("RCX", r.rcx).Add(' ');
    reg("RDX", r.rdx).Add(' ');
    reg("RSI", r.rsi).Add(' ');
    reg("RDI", r.rdi).Add("\r\n");
    reg("RIP", r.rip).Add(' ');
    reg("RSP", r.rsp).Add("  ");
    reg("RBP", r.rbp).Add("\r\n");
    reg("R8", r.r8).Add(' ');
    reg("R9", r.r9).Add(' ');
    reg("R10", r.r10).Add(' ');
    reg("R11", r.r11).Add("\r\n");
    reg("R12", r.r12).Add(' ');
    reg("R13", r.r13).Add(' ');
    reg("R14", r.r14).Add(' ');
    reg("R15", r.r15).Add("\r\n");
    out.Add("CS:").AddHex(r.cs, 4).Add(" FS:").AddHex(r.fs, 4).Add(" GS:").AddHex(r.gs, 4).Add("\r\n");
    out.Add("Flags:").AddHex(r.flags, 8).Add("\r\n\r\n");
}

} // namespace

const char* GetExceptionName(uint32_t code) {
    for (const ExceptionEntry& entry : ExceptionNames) {
        if (entry.code == code)
            return entry.name;
    }
    // Null is the answer for a code not in the table, and WriteCrashReport then writes "Unknown
    // exception" with the number.
    return nullptr;
}

uint32_t GetExceptionCode(Platform::FaultKind kind) {
    using Platform::FaultKind;
    // There is no default case, so that a compiler which checks switches over enums can warn when
    // a new FaultKind has no code.
    switch (kind) {
    case FaultKind::AccessViolation:
        return 0xC0000005;
    case FaultKind::StackOverflow:
        return 0xC00000FD;
    case FaultKind::Misalignment:
        return 0x80000002;
    case FaultKind::InPageError:
        return 0xC0000006;
    case FaultKind::IllegalInstruction:
        return 0xC000001D;
    case FaultKind::PrivilegedInstruction:
        return 0xC0000096;
    case FaultKind::IntegerDivideByZero:
        return 0xC0000094;
    case FaultKind::IntegerOverflow:
        return 0xC0000095;
    case FaultKind::FloatDivideByZero:
        return 0xC000008E;
    case FaultKind::FloatOverflow:
        return 0xC0000091;
    case FaultKind::FloatUnderflow:
        return 0xC0000093;
    case FaultKind::FloatInexact:
        return 0xC000008F;
    case FaultKind::FloatInvalid:
        return 0xC0000090;
    case FaultKind::FloatSubscript:
        return 0xC000008C;
    case FaultKind::Abort:
        return 0x40000015;
    }
    // Reached only by a value outside the cases above. Zero would not do as the unknown code,
    // because the table has a name for it.
    return 0xFFFFFFFF;
}

void WriteCrashReport(const Platform::CrashContext& context, FixedText& report, FixedText& title) {
    const uint32_t code = GetExceptionCode(context.kind);
    const uintptr_t address = context.instructionAddress;
    // An access violation, for example, begins "Exception: Access Violation (code 0xc0000005)";
    // the address and the thread follow on the same line.
    if (const char* name = GetExceptionName(code))
        report.Add("Exception: ").Add(name).Add(" (code 0x").AddLowerHex(code).Add(")");
    else
        report.Add("Unknown exception: (code 0x").AddLowerHex(code).Add(")");
    report.Add(" at address ")
        .AddHex(address, 8)
        .Add(" in thread ")
        .AddHex(static_cast<uint64_t>(context.threadId));
    report.Add("\r\n");

    Platform::CodeAddressInfo where;
    // The module path counts only if the lookup succeeded, so the fields of where are not used
    // after a failed one.
    bool inModule = Platform::DescribeAddress(address, where) && where.modulePath[0] != '\0';
    report.Add("Module: ").Add(inModule ? Platform::BaseName(where.modulePath) : "(none)").Add("\r\n");
    // Section 0 means that the module is known but no section of it holds the address. The Module
    // line still names it, while the title falls back to the plain address.
    if (inModule && where.section != 0) {
        report.Add("Logical Address: ").AddHex(where.section, 4).Add(':').AddHex(where.sectionOffset, 8);
        // Section and offset do not depend on where the module was loaded, so the same fault gives
        // the same title in another run of the same build.
        title.Add("Exception at ").AddHex(where.section, 4).Add(':').AddHex(where.sectionOffset, 8);
    } else {
        report.Add("Logical Address: (outside any module section)");
        title.Add("Exception at ").AddHex(address, 8);
    }
    report.Add("\r\n\r\n");

    for (int i = 0; i < context.frameCount; ++i) {
        if (context.walkedByFramePointers)
            WriteWalkedFrame(report, context.frames[i], context.frameAddresses[i]);
        else
            WriteFrame(report, context.frames[i], i > 0);
    }
    report.Add("\r\n");

    WriteRegisters(report, context.registers);

    // Kept on the stack, as the heap may be what broke.
    char system[256];
    Platform::DescribeSystem(system, sizeof system);
    report.Add("System: ").Add(system).Add("\r\n");
    // The exception name at the top comes from context.kind alone; here the signal's own name,
    // number and code follow as the context holds them.
    report.Add("Signal: ").Add(context.signalName).Add(" (").AddDecimal(context.signal).Add("), code ");
    report.AddDecimal(context.signalCode).Add(", fault address ").AddHex(context.faultAddress, 8).Add("\r\n");
}

} // namespace Kit
