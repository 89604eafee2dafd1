// Coordinate text: DDMMSS[NS]DDDMMSS[EW], read and written.
#include "coordinate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ParseCase
{
    const char *text;
    double latitude;
    double longitude;
    const char *formatted; // what the position formats back to
};

// Degrees = (m * 60 + d * 3600 + s) / 3600, worked out by hand.
const ParseCase kValid[] = {
    {"150000N0850000E", 15.0, 85.0, "150000N0850000E"},
    {"100000N800000E", 10.0, 80.0, "100000N0800000E"},                 // two-digit longitude degrees
    {"103030S0801530W", -37830.0 / 3600, -288930.0 / 3600, "103030S0801530W"}, // -10.5083..., -80.2583...
    {"106000N0800000E", 11.0, 80.0, "110000N0800000E"},                // 60 minutes carry into a degree
    {"000000N1795960E", 0.0, 180.0, "000000N1800000E"},                // 60 seconds carry up to 180 exactly
    {"900000S1800000W", -90.0, -180.0, "900000S1800000W"},             // the corners of validity
    {"000000S0000000W", 0.0, 0.0, "000000N0000000E"},                  // -0 reads as 0, written N/E
};

} // namespace

TEST(CoordinateText, ReadsValidFormsAndWritesThemBack)
{
    for (const ParseCase &c : kValid) {
        SCOPED_TRACE(c.text);
        const QGeoCoordinate p = parseCoordinate(QString::fromLatin1(c.text));
        ASSERT_TRUE(p.isValid());
        EXPECT_NEAR(p.latitude(), c.latitude, 1e-12);
        EXPECT_NEAR(p.longitude(), c.longitude, 1e-12);
        EXPECT_TRUE(std::isnan(p.altitude()));
        EXPECT_EQ(formatCoordinate(p), QString::fromLatin1(c.formatted));
    }
}

TEST(CoordinateText, RefusesOtherForms)
{
    const QString refused[] = {
        QStringLiteral("100000n0800000E"),   // lower-case letter
        QStringLiteral("150000N0850000e"),
        QStringLiteral("10000N0800000E"),    // five latitude digits
        QStringLiteral("100000N08000000E"),  // eight longitude digits
        QStringLiteral("150000N08500E"),     // five longitude digits
        QStringLiteral(" 150000N0850000E"),  // blanks around
        QStringLiteral("150000N0850000E "),
        QStringLiteral("150000N0850000E\n"), // a trailing newline is something after
        QString(),
        QStringLiteral("100000|0800000E"),   // only N or S between the groups
        QStringLiteral("100000N0800000N"),
        QString::fromUtf8("١٥٠٠٠٠N0850000E"), // digits of another script
        QStringLiteral("950000N0800000E"),   // latitude 95
        QStringLiteral("000000N1800001E"),   // longitude just beyond 180
        QStringLiteral("900001N0000000E"),
    };
    for (const QString &text : refused) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(parseCoordinate(text).isValid());
    }
}

TEST(CoordinateText, WritesRoundedSecondsWithTheSignsLetter)
{
    struct Case
    {
        double latitude;
        double longitude;
        const char *text;
    };
    const Case cases[] = {
        {-0.0001, 0.0, "000000S0000000E"},               // 0.36 s rounds to 0; the letter still says south
        {0.0, -0.0001, "000000N0000000W"},
        {0.0, 0.0, "000000N0000000E"},
        {12.3456789, 0.0, "122044N0000000E"},            // 44444.44 s: 12 deg 20 min 44 s
        {0.5 / 3600, 2.5 / 3600, "000001N0000003E"},     // halves away from zero (not to even)
        {-2.5 / 3600, -0.5 / 3600, "000003S0000001W"},
        {(59 * 60 + 59.6) / 3600, 179.99999, "010000N1800000E"}, // 59 min 59.6 s carries into a degree
        {90.0, -180.0, "900000N1800000W"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatCoordinate(QGeoCoordinate(c.latitude, c.longitude)), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(formatCoordinate(QGeoCoordinate()), QString());
    EXPECT_EQ(formatCoordinate(QGeoCoordinate(91.0, 0.0)), QString());
}
