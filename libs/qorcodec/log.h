// The codec's one diagnostic channel.
#pragma once

#include <cstdint>

// Formats the message (cut to 511 characters) and hands it to the registered
// log handler; without a handler nothing is formatted at all.
void log_message(int32_t level, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Whether a log handler is registered: lets a hot path skip work whose only
// effect would be a message.
bool log_enabled();
