// The analyzer's windows on a 1600 x 1000 and a 1280 x 720 screen: fields
// that show their longest values, windows that fit, and a picture of each.
#include "mainwindowfixture.h"

#include "configwindow.h"
#include "fileconversionwindow.h"
#include "filterwindow.h"
#include "kmlwindow.h"
#include "mcastwindow.h"
#include "messagedelayconfigwindow.h"
#include "messagedelaywindow.h"
#include "radarcoverageconfigwindow.h"
#include "radarcoveragewindow.h"
#include "radarnorthmarkerconfigwindow.h"
#include "radarnorthmarkerwindow.h"
#include "rdcuextractwindow.h"
#include "rdcuviewconfigwindow.h"
#include "rdcuviewwindow.h"

#include <aboutwindow.h>
#include <windowfit.h>

#include <gtest/gtest.h>

namespace {

// Stands in the lists below for fields such as paths, names and keys, whose text has no longest
// value that could be spelled out here.
const QString kFree;
// SAC and SIC are one octet each, so 255 is the highest value either can take and has the most
// digits, three.
const QString kSacSic = QStringLiteral("255");

// A window built on its own, checked, and gone: its faults, one a line.
template <class Window>
std::string checked(const char* picture, const windowfit::LongestTexts& longest = {},
                    windowfit::Placement placement = windowfit::Centred)
{
    // A null parent makes this a top-level window. It is a local, so it is destroyed on return,
    // after the result has been copied out as a std::string.
    Window window(nullptr);
    // The faults are returned as std::string so that a failed EXPECT_EQ against "" prints them as
    // readable text.
    return windowfit::check(&window, QLatin1String(picture), longest, placement).toStdString();
}

// The tool windows open beside the main window, as windows of their own.
template <class Window>
std::string checkedTool(const char* picture)
{
    // The empty list is passed only to reach the third argument, which replaces the Centred
    // default of checked().
    return checked<Window>(picture, {}, windowfit::PlacedDown);
}

} // namespace

// The fixture builds and owns the main window, so the test calls windowfit::check() directly;
// checked() would build a window of its own.
TEST(WindowFit, MainWindow)
{
    MainWindowFixture f;
    EXPECT_EQ(windowfit::check(f.window(), QStringLiteral("qoranalyzer"), {}).toStdString(), "");
}

TEST(WindowFit, Dialogs)
{
    // Each pair gives a field's name and the longest text for it. The names are plain strings, so
    // the compiler does not notice when a field is renamed in its window; change both together.
    EXPECT_EQ(checked<ConfigWindow>("qoranalyzer_config",
                                    {{QStringLiteral("edtBaiduKey"), kFree}, {QStringLiteral("edtTencentKey"), kFree}}),
              "");
    // Longest values by format: a dotted IPv4 address has at most four groups of three digits, 15
    // characters, and 65535 is the highest port number.
    EXPECT_EQ(checked<McastWindow>("qoranalyzer_mcast", {{QStringLiteral("edtAddr"), QStringLiteral("255.255.255.255")},
                                                         {QStringLiteral("edtPort"), QStringLiteral("65535")}}),
              "");
    EXPECT_EQ(checked<KmlWindow>("qoranalyzer_kml", {{QStringLiteral("edtKmlFilePath"), kFree},
                                                     {QStringLiteral("edtGoogleEarthPath"), kFree}}),
              "");
    EXPECT_EQ(checked<FilterWindow>("qoranalyzer_filter", {{QStringLiteral("edtFilterName"), kFree},
                                                           {QStringLiteral("edtTestResult"), kFree}}),
              "");
    EXPECT_EQ(checked<FileConversionWindow>("qoranalyzer_fileconversion",
                                            {{QStringLiteral("edtInputFileName"), kFree},
                                             {QStringLiteral("edtOutputFileName"), kFree}}),
              "");
    // No field texts are given here, so the default empty list and the Centred placement apply.
    EXPECT_EQ(checked<AboutWindow>("qoranalyzer_about"), "");
}

// Configuration windows go through checked() with texts for their fields, and the windows that
// belong to them through checkedTool(). A new window needs a picture name of its own, or its
// picture cannot be told from another's.
TEST(WindowFit, AnalysisTools)
{
    EXPECT_EQ(checked<RadarCoverageConfigWindow>("coverage_config", {{QStringLiteral("edtName"), kFree},
                                                                     {QStringLiteral("edtFeedDir"), kFree}}),
              "");
    EXPECT_EQ(checkedTool<RadarCoverageWindow>("coverage"), "");
    // The texts differ in width: the rotation takes six characters with its point, while SAC, SIC
    // and the delay tolerance take three.
    EXPECT_EQ(checked<RadarNorthMarkerConfigWindow>("northmarker_config",
                                                    {{QStringLiteral("edtSensorSAC"), kSacSic},
                                                     {QStringLiteral("edtSensorSIC"), kSacSic},
                                                     {QStringLiteral("edtSensorRotation"), QStringLiteral("99.999")},
                                                     {QStringLiteral("edtNmmDelayTolarance"), QStringLiteral("100")},
                                                     {QStringLiteral("edtFile"), kFree}}),
              "");
    EXPECT_EQ(checkedTool<RadarNorthMarkerWindow>("northmarker"), "");
    // Both delay fields are tried with five digits, two more than the SAC and SIC fields beside
    // them.
    EXPECT_EQ(checked<MessageDelayConfigWindow>("messagedelay_config",
                                                {{QStringLiteral("edtSensorSAC"), kSacSic},
                                                 {QStringLiteral("edtSensorSIC"), kSacSic},
                                                 {QStringLiteral("edtTmdWarning"), QStringLiteral("99999")},
                                                 {QStringLiteral("edtTmdMaxDelay"), QStringLiteral("99999")},
                                                 {QStringLiteral("edtFile"), kFree}}),
              "");
    EXPECT_EQ(checkedTool<MessageDelayWindow>("messagedelay"), "");
    EXPECT_EQ(checked<RdcuExtractWindow>("rdcu_extract", {{QStringLiteral("edtInputDir"), kFree},
                                                          {QStringLiteral("edtOutputDir"), kFree}}),
              "");
    EXPECT_EQ(checked<RdcuViewConfigWindow>("rdcu_view_config", {{QStringLiteral("edtFilePath"), kFree}}),
              "");
    EXPECT_EQ(checkedTool<RdcuViewWindow>("rdcu_view"), "");
}
