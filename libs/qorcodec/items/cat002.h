// Category 002 (monoradar service messages): name, message type and getters.
#pragma once

#include "qorcodec.h"

const char *cat002_get_item_name(uint32_t item_type);
void cat002_000_get_summary(char *buf, size_t len, qor_dataitem_t item);

qor_sacsic_t cat002_get_sacsic(qor_datarecord_t record);
qor_timeofday_t cat002_get_timeofday(qor_datarecord_t record);
qor_msgtype_t cat002_get_msgtype(qor_datarecord_t record);
