// Category 008 (monoradar weather messages): name and summaries.
#pragma once

#include "qorcodec.h"

const char *cat008_get_item_name(uint32_t item_type);
void cat008_000_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat008_120_get_summary(char *buf, size_t len, qor_dataitem_t item);
