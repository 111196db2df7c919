#pragma once
#include "Framework/Diagnostics/FixedText.h"
#include "Platform/CrashSignals.h"

#include <cstdint>

namespace Kit {

// The name of an exception code, null for codes without one.
const char* GetExceptionName(uint32_t code);
// The exception code a fault is reported as.
uint32_t GetExceptionCode(Platform::FaultKind kind);

// Writes the first part of a crash report (the exception, its module and logical
// address, the stack, the registers and the system) into report, lines ending in
// "\r\n", and the crash window's title into title. Makes only the calls a signal
// handler may make.
void WriteCrashReport(const Platform::CrashContext& context, FixedText& report, FixedText& title);

} // namespace Kit
