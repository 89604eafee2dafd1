// The exported record getters: each asks the getter table of the record's
// category, and answers the documented default without one.
#include "dispatch.h"

namespace {

// An invalid record and a category without a getter table both come back as null, so callers need
// a single test before they answer their default.
const qor_datarecord_getters_t *getters_of(const qor_datarecord_t &record)
{
    // A record cut short can still hold the items located before the cut, but it stays invalid.
    // Testing the flag here makes every getter answer its default for such a record instead of
    // reading a partial one.
    if (!record.valid)
        return nullptr;
    return get_datarecord_getters(record.category);
}

// The answer of the category's getter in the slot, or none without one.
template <typename R>
R ask(const qor_datarecord_t &record, R (*qor_datarecord_getters_t::*slot)(qor_datarecord_t), R none)
{
    // The slot is a pointer to a member that itself holds a function pointer, so one template
    // serves getters of different result types. A null slot means the category does not offer that
    // value.
    const qor_datarecord_getters_t *getters = getters_of(record);
    if (getters && getters->*slot)
        return (getters->*slot)(record);
    // This default covers a missing table or slot only. A getter that ran and found nothing
    // returns its own invalid answer unchanged.
    return none;
}

} // namespace

qor_sacsic_t qor_datarecord_get_sacsic(qor_datarecord_t record)
{
    return ask<qor_sacsic_t>(record, &qor_datarecord_getters_t::sacsic, {false, 0xFFFFFFFFu, 0xFFFFFFFFu});
}

qor_timeofday_t qor_datarecord_get_timeofday(qor_datarecord_t record)
{
    return ask<qor_timeofday_t>(record, &qor_datarecord_getters_t::timeofday, {false, 0, 0, 0, 0});
}

qor_msgtype_t qor_datarecord_get_msgtype(qor_datarecord_t record)
{
    return ask<qor_msgtype_t>(record, &qor_datarecord_getters_t::msgtype, {false, 0});
}

qor_tracknum_t qor_datarecord_get_tracknum(qor_datarecord_t record)
{
    return ask<qor_tracknum_t>(record, &qor_datarecord_getters_t::tracknum, {false, 0xFFFFFFFFu});
}

qor_squawk_t qor_datarecord_get_squawk(qor_datarecord_t record)
{
    return ask<qor_squawk_t>(record, &qor_datarecord_getters_t::squawk, {false, 0xFFFFFFFFu, false, false});
}

qor_callsign_t qor_datarecord_get_callsign(qor_datarecord_t record)
{
    qor_callsign_t callsign = {false, {0}};
    const qor_datarecord_getters_t *getters = getters_of(record);
    if (!getters || !getters->callsign)
        return callsign;
    // The getter is called here rather than through ask because its text still has to be cut
    // below.
    callsign = getters->callsign(record);
    // The text ends at its first blank; the padding of the item is not part
    // of the callsign.
    for (size_t i = 0; i < sizeof callsign.text; ++i) {
        // The last element always becomes the terminator, even when no blank was met, so the text
        // is a proper C string. "AB12  " is cut at index 4, and a leading blank gives an empty
        // text.
        if (i == sizeof callsign.text - 1 || callsign.text[i] == ' ' || callsign.text[i] == '\0') {
            callsign.text[i] = '\0';
            break;
        }
    }
    return callsign;
}

qor_icaoaddr_t qor_datarecord_get_icaoaddr(qor_datarecord_t record)
{
    return ask<qor_icaoaddr_t>(record, &qor_datarecord_getters_t::icaoaddr, {false, 0xFFFFFFFFu});
}

qor_coordinate_t qor_datarecord_get_coordinate(qor_datarecord_t record)
{
    return ask<qor_coordinate_t>(record, &qor_datarecord_getters_t::coordinate, {false, 0.0, 0.0});
}

qor_flightlevel_t qor_datarecord_get_flightlevel(qor_datarecord_t record)
{
    return ask<qor_flightlevel_t>(record, &qor_datarecord_getters_t::flightlevel, {false, 0.0});
}

qor_polarcoord_t qor_datarecord_get_polarcoord(qor_datarecord_t record)
{
    return ask<qor_polarcoord_t>(record, &qor_datarecord_getters_t::polarcoord, {false, 0.0, 0.0});
}

qor_heading_t qor_datarecord_get_heading(qor_datarecord_t record)
{
    return ask<qor_heading_t>(record, &qor_datarecord_getters_t::heading, {false, false, -1.0, false, -1.0});
}
