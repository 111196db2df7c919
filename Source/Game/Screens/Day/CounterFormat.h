#pragma once

// The counters' format now lives with the core library.
#include "libCore/CounterFormat.h"
