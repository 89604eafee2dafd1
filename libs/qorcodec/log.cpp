// The log channel and the library's identity.
#include "log.h"

#include "qorcodec.h"

#include <cstdarg>
#include <cstdio>

namespace {
// One process-wide slot, empty at load; the library never clears it itself.
qor_log_handler_t g_handler = nullptr;

constexpr uint32_t kVersionMajor = 0;
constexpr uint32_t kVersionMinor = 24;
constexpr uint32_t kVersionPatch = 0;
} // namespace

void log_message(int32_t level, const char *format, ...)
{
    qor_log_handler_t handler = g_handler;
    // Without a handler the message is dropped before any formatting: the
    // decode path logs per FRN and must cost nothing when nobody listens.
    if (!handler)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        text[0] = '\0';
    handler(level, text);
}

bool log_enabled() { return g_handler != nullptr; }

extern "C" {

QOR_API void qor_log_handler_reg(qor_log_handler_t handler) { g_handler = handler; }

QOR_API void qor_log_stdout(int32_t level, const char *message)
{
    static const char *const kTags[] = {"[DEBUG   ]", "[INFO    ]", "[WARNING ]", "[CRITICAL]", "[PANIC   ]"};
    const char *tag = (level >= 0 && level <= 4) ? kTags[level] : "[UNKNOWN ]";
    printf("%s %s\n", tag, message ? message : "");
}

QOR_API const char *qor_library_version(void)
{
    static char text[10];
    snprintf(text, sizeof text, "%u.%u.%u", kVersionMajor, kVersionMinor, kVersionPatch);
    return text;
}

QOR_API uint32_t qor_library_version_major(void) { return kVersionMajor; }
QOR_API uint32_t qor_library_version_minor(void) { return kVersionMinor; }
QOR_API uint32_t qor_library_version_patch(void) { return kVersionPatch; }

QOR_API const char *qor_library_build(void) { return __DATE__; }

QOR_API const char *qor_library_about(void)
{
    return "qorcodec, the ASTERIX codec of the QOR suite. All rights reserved by its authors.";
}

QOR_API const char *qor_library_contact(void) { return "https://qor-suite.example.org/"; }

} // extern "C"
