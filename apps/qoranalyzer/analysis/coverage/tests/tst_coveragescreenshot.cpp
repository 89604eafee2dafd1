// How the coverage window looks on a real X server (Xvfb): the panels'
// proportions, the message dock's place, and the chart's orientation. The
// screenshot is kept beside the test for a look.
#include "coveragetesting.h"

#include <QDockWidget>
#include <QFrame>
#include <QImage>
#include <QtCharts/QChartView>

using namespace coveragetesting;

class TestCoverageScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void looks()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (xvfb-run)");
        RadarCoverageWindow w;
        // Points around ACP 1024 (90 degrees) near the outer ring.
        CoverageLayer layer;
        layer.coverage = 300;
        for (quint32 acp = 1016; acp <= 1032; ++acp)
            layer.vectors.insert(acp, CoverageVector{acp, true, 250.0, 280.0});
        w.analysis().layers.insert(210, layer);
        w.resize(1024, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.updateChart();
        QTest::qWait(300);
        const QImage shot = w.grab().toImage();
        shot.save(QCoreApplication::applicationDirPath() + QStringLiteral("/coverage_window.png"));

        const int left = child<QFrame>(w, "frmLeft")->width();
        const int right = child<QFrame>(w, "frmRight")->width();
        QVERIFY2(qAbs(double(left) / (left + right) - 0.4) < 0.03, qPrintable(QStringLiteral("%1 / %2").arg(left).arg(right)));

        auto* dock = child<QDockWidget>(w, "dkwMessageWindow");
        QCOMPARE(w.dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        QVERIFY(!dock->isFloating());
        QVERIFY(dock->geometry().top() >= w.centralWidget()->geometry().bottom());

        // The series colour lies east of the plot's centre, level with it.
        auto* view = child<QtCharts::QChartView>(w, "ctvCoverageChart");
        const QImage chart = view->grab().toImage();
        const QPointF centre = view->mapFromScene(view->chart()->mapToScene(view->chart()->plotArea().center()));
        double sumX = 0, sumY = 0;
        int found = 0;
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width(); ++x) {
                const QColor c = chart.pixelColor(x, y);
                if (qAbs(c.red() - 32) < 30 && qAbs(c.green() - 159) < 30 && qAbs(c.blue() - 223) < 30) {
                    sumX += x;
                    sumY += y;
                    ++found;
                }
            }
        QVERIFY(found > 0);
        const double radius = view->chart()->plotArea().height() / 2;
        QVERIFY2(sumX / found > centre.x() + radius * 0.7, qPrintable(QString::number(sumX / found - centre.x())));
        QVERIFY2(qAbs(sumY / found - centre.y()) < radius * 0.15, qPrintable(QString::number(sumY / found - centre.y())));
    }
};

COVERAGE_TEST_MAIN(TestCoverageScreenshot)
#include "tst_coveragescreenshot.moc"
