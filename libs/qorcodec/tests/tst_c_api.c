/* The public header used from C: this file is compiled as C99 and linked to
 * the shared library. It decodes a CAT048 block of two records, each FSPEC
 * C0 (I048/010, fixed 2; I048/140, fixed 3): 3 + 2 * (1 + 2 + 3) = 15. */
#include "qorcodec.h"

#include <stdio.h>
#include <string.h>

static int failures = 0;

#define CHECK(cond)                                                        \
    do {                                                                   \
        if (!(cond)) {                                                     \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                    \
        }                                                                  \
    } while (0)

static int log_calls = 0;
static void count_log(int32_t level, const char *message)
{
    (void)level;
    (void)message;
    ++log_calls;
}

/* Large (every record and item slot): kept off the stack. */
static qor_datablock_t block;

int main(void)
{
    static const uint8_t b1[] = {0x30, 0x00, 0x0F, 0xC0, 0x19, 0x03, 0x54, 0x60, 0x40,
                                 0xC0, 0x19, 0x04, 0x54, 0x60, 0x41};
    char text[64];
    qor_dataitem_t item;

    block = qor_datablock_decode(b1, sizeof b1, QOR_UAP_STANDARD);
    CHECK(block.complete);
    CHECK(block.category == 48);
    CHECK(block.length == 15);
    CHECK(block.record_count == 2);
    CHECK(block.records[0].item_count == 2);
    CHECK(block.records[0].items[0].type == 48010);
    CHECK(block.records[0].items[0].data == b1 + 4);
    CHECK(block.records[0].items[1].type == 48140);
    CHECK(block.records[1].data == b1 + 9);
    CHECK(qor_fspec_is_set(block.records[1].fspec, 2));

    block = qor_datablock_smart_decode(b1, sizeof b1);
    CHECK(block.complete);

    item = qor_dataitem_decode(b1 + 4, 2, 48010);
    CHECK(item.valid && item.size == 2);
    CHECK(strcmp(qor_dataitem_get_summary(text, sizeof text, item), "SAC:025 SIC:003") == 0);
    CHECK(strcmp(qor_category_to_str(48), "I048") == 0);
    CHECK(strcmp(qor_library_version(), "0.24.0") == 0);

    qor_log_handler_reg(count_log);
    CHECK(qor_dataitem_get_size(b1, sizeof b1, 1030) == 0);
    CHECK(log_calls == 1);
    qor_log_handler_reg(NULL);

    if (failures)
        fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
