// Static and time-stamped KML of hand-made records with known positions:
// D62 (CAT062, track 798, 48.8647/2.34901, 31000 ft = 9448.8 m) and D21
// (CAT021, address 0x0049F5 = 18933, same position, FL 310).
#include "kmltrackmanager.h"
#include "componentfixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Checks the two KML documents that KmlTrackManager writes: a static one with a line per flight
// and a dynamic one with time-stamped positions. Records are decoded from fixture blocks, stored
// with a time and added one by one; the manager groups their points under a track number or an
// address, and each document is then read back with an XML parser. The identification type and the
// level policy are set before records are added. The fixed UTC start below makes the expected time
// stamps independent of the machine's clock and time zone.
const QDateTime kStart(QDate(2017, 6, 23), QTime(12, 0, 0), Qt::UTC);

// CAT062 track 798 without I062/136: FSPEC 89 08, no level.
QByteArray d62WithoutLevel()
{
    // Compared with fixture::d62(), the second field specification octet is 08 instead of 09,
    // which ends the specification there. The third octet and the two level octets fall away, so
    // the length drops from 20 to 17 (0x11).
    return QByteArray::fromHex("3E0011" "8908" "0CFC" "008AFE300006AE7F" "031E");
}

void addAll(KmlTrackManager& m, const QList<QByteArray>& blocks, qor_uap_t uap = QOR_UAP_STANDARD)
{
    // Records lie one second apart in list order, so the expected time of a point follows from its
    // index.
    for (int i = 0; i < blocks.size(); ++i)
        m.addRecord(fixture::storedRecord(blocks.at(i), kStart.addSecs(i), uap));
}

// Element texts along a path of element names ("Placemark/name").
QStringList texts(const QString& kml, const QString& path)
{
    // The path is compared with the innermost open elements only: "Placemark/name" finds the name
    // of a placemark at any depth but not Document/name. Qualified names are used, so a prefix
    // such as "gx:" belongs in the path.
    const QStringList wanted = path.split('/');
    QStringList found;
    QStringList stack;
    QXmlStreamReader xml(kml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            stack << xml.qualifiedName().toString();
            if (stack.size() >= wanted.size() && stack.mid(stack.size() - wanted.size()) == wanted) {
                // Reading the text consumes the end element too.
                found << xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // No end element will be reported for this one any more, so it has to leave the
                // stack here; otherwise the paths of all later elements would be wrong.
                stack.removeLast();
            }
        } else if (xml.isEndElement()) {
            stack.removeLast();
        }
    }
    // A parse error comes back as a list with one text. Checks for an empty list therefore fail on
    // malformed XML instead of taking it for a document without tracks.
    return xml.hasError() ? QStringList{"XML error: " + xml.errorString()} : found;
}

// xmllint's verdict on the document, or why it could not run.
QString xmllint(const QString& kml, const QString& xpath = QString())
{
#ifdef XMLLINT_PROGRAM
    QTemporaryDir dir;
    const QString path = dir.filePath("tracks.kml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return "cannot write";
    file.write(kml.toUtf8());
    // Closing writes out what is still buffered, so that the other process reads the complete
    // document.
    file.close();
    QProcess lint;
    // With --noout a well-formed document gives no output, so success without an XPath is an empty
    // string. With an XPath the printed result is returned.
    QStringList args{"--noout", path};
    if (!xpath.isEmpty())
        args = QStringList{"--xpath", xpath, path};
    lint.start(XMLLINT_PROGRAM, args);
    lint.waitForFinished();
    return lint.exitCode() == 0 ? QString::fromUtf8(lint.readAllStandardOutput()).trimmed()
                                : "failed: " + QString::fromUtf8(lint.readAllStandardError());
#else
    Q_UNUSED(kml);
    Q_UNUSED(xpath);
    // Callers compare with this word and leave out the external checks when no program was
    // configured at build time.
    return "skip";
#endif
}

}  // namespace

class TestKmlTrackManager : public QObject
{
    Q_OBJECT

private slots:
    void staticDocument();
    void dynamicDocument();
    void tenPointsAtLeast();
    void levelPolicy();
    void identificationByAddress();
    void pointsWithoutDateLeftOutOfTimeStamps();
};

void TestKmlTrackManager::staticDocument()
{
    KmlTrackManager m;
    m.setTrackIdType(0);
    // Eleven records, one more than the ten points a flight needs to be written.
    addAll(m, QList<QByteArray>() << fixture::d62() << fixture::d62() << fixture::d62() << fixture::d62()
                                  << fixture::d62() << fixture::d62() << fixture::d62() << fixture::d62()
                                  << fixture::d62() << fixture::d62() << fixture::d62());
    const QString kml = m.toStaticKml();

    QVERIFY2(kml.startsWith("<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n    <Document>"),
             qPrintable(kml.left(120)));
    QCOMPARE(texts(kml, "Document/name"), QStringList{"Flights"});
    QCOMPARE(texts(kml, "Placemark/name"), QStringList{"TID:798"});
    // KML colours run alpha, blue, green, red: 7f 00 ff ff is a half transparent yellow.
    QCOMPARE(texts(kml, "LineStyle/color"), QStringList{"7f00ffff"});
    QCOMPARE(texts(kml, "LineStyle/width"), QStringList{"4"});
    QCOMPARE(texts(kml, "PolyStyle/color"), QStringList{"7f00ffff"});
    QCOMPARE(texts(kml, "Placemark/styleUrl"), QStringList{"#TrajectoryStyle1"});
    QCOMPARE(texts(kml, "LineString/extrude"), QStringList{"1"});
    QCOMPARE(texts(kml, "LineString/tessellate"), QStringList{"1"});
    QCOMPARE(texts(kml, "LineString/altitudeMode"), QStringList{"absolute"});
    // KML puts longitude before latitude and takes the altitude in metres: 31000 ft * 0.3048 =
    // 9448.8. The text starts with a line break, and each point ends with one.
    QCOMPARE(texts(kml, "LineString/coordinates"), QStringList{"\n" + QString("2.34901,48.8647,9448.8\n").repeated(11)});

    const QString lint = xmllint(kml);
    if (lint != "skip") {
        QCOMPARE(lint, QString());
        // local-name() is needed because the elements are in the KML default namespace, where a
        // plain element name in XPath would find nothing.
        QCOMPARE(xmllint(kml, "count(//*[local-name()='Placemark'])"), QStringLiteral("1"));
        // The placemark refers to its style as "#TrajectoryStyle1", so the id must be the same
        // without the '#'.
        QCOMPARE(xmllint(kml, "string(//*[local-name()='Style']/@id)"), QStringLiteral("TrajectoryStyle1"));
    }
}

void TestKmlTrackManager::dynamicDocument()
{
    KmlTrackManager m;
    m.setTrackIdType(0);
    QList<QByteArray> blocks;
    for (int i = 0; i < 11; ++i)
        blocks << fixture::d62();
    addAll(m, blocks);
    const QString kml = m.toDynamicKml();

    QVERIFY(kml.contains("<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">"));
    QCOMPARE(texts(kml, "Document/name"), QStringList{"Tracks"});
    QCOMPARE(texts(kml, "LineStyle/color"), QStringList{"B0FFBF00"});
    QCOMPARE(texts(kml, "IconStyle/scale"), QStringList{"0.8"});
    QCOMPARE(texts(kml, "Icon/href").size(), 1);
    QCOMPARE(texts(kml, "Placemark/name"), QStringList{"TID:798"});
    QCOMPARE(texts(kml, "gx:Track/altitudeMode"), QStringList{"absolute"});
    QStringList when;
    // Two digits with a leading zero give 12:00:00 to 12:00:10, matching the one-second steps of
    // addAll().
    for (int i = 0; i < 11; ++i)
        when << QStringLiteral("2017-06-23T12:00:%1Z").arg(i, 2, 10, QLatin1Char('0'));
    QCOMPARE(texts(kml, "gx:Track/when"), when);
    // Unlike the coordinates of a LineString, the parts of a gx:coord are separated by blanks.
    QCOMPARE(texts(kml, "gx:Track/gx:coord"), QStringList(QVector<QString>(11, "2.34901 48.8647 9448.8").toList()));
    // when and coord alternate.
    QVERIFY(kml.contains("<when>2017-06-23T12:00:00Z</when>\n                <gx:coord>2.34901 48.8647 9448.8</gx:coord>\n"
                         "                <when>2017-06-23T12:00:01Z</when>"));

    const QString lint = xmllint(kml);
    if (lint != "skip") {
        QCOMPARE(lint, QString());
        QCOMPARE(xmllint(kml, "count(//*[local-name()='when'])"), QStringLiteral("11"));
    }
}

void TestKmlTrackManager::tenPointsAtLeast()
{
    KmlTrackManager m;
    QList<QByteArray> nine;
    for (int i = 0; i < 9; ++i)
        nine << fixture::d62();
    addAll(m, nine);
    // The nine points are kept, so the minimum applies when a document is written and not when a
    // record is added.
    QCOMPARE(m.trackMap().value(798).points.size(), 9);
    QVERIFY(texts(m.toStaticKml(), "Placemark/name").isEmpty());
    QVERIFY(texts(m.toDynamicKml(), "Placemark/name").isEmpty());

    // CAT048 carries no WGS-84 position: no track at all.
    KmlTrackManager radar;
    QList<QByteArray> d48s;
    // Twenty records would be more than enough for a track, so the empty map comes from the lack
    // of a position.
    for (int i = 0; i < 20; ++i)
        d48s << fixture::d48();
    addAll(radar, d48s);
    QVERIFY(radar.trackMap().isEmpty());
}

void TestKmlTrackManager::levelPolicy()
{
    // Points 1 and 5 (indices 0 and 4) carry no level.
    QList<QByteArray> blocks;
    for (int i = 0; i < 10; ++i)
        blocks << (i == 0 || i == 4 ? d62WithoutLevel() : fixture::d62());

    // Both policies run over the same ten records, and only the point at index 4 may differ
    // between them.
    for (const bool previous : {true, false}) {
        KmlTrackManager m;
        m.setInvalidLevelAsPrevious(previous);
        addAll(m, blocks);
        const QVector<KmlTrackPoint> points = m.trackMap().value(798).points;
        QCOMPARE(points.size(), 10);
        // No earlier level exists for the first point, so it is 0 even when the previous level is
        // to be used.
        QCOMPARE(points[0].level, 0.0);
        QCOMPARE(points[1].level, 31000.0);
        // The point before has 31000 ft, which is carried over under one policy and replaced by 0
        // under the other.
        QCOMPARE(points[4].level, previous ? 31000.0 : 0.0);
        QCOMPARE(points[4].time, kStart.addSecs(4));
        const QString coords = texts(m.toStaticKml(), "LineString/coordinates").value(0);
        QVERIFY(coords.startsWith("\n2.34901,48.8647,0\n2.34901,48.8647,9448.8\n"));
    }
}

void TestKmlTrackManager::identificationByAddress()
{
    QList<QByteArray> blocks;
    for (int i = 0; i < 10; ++i)
        blocks << fixture::d21(false);
    KmlTrackManager m;
    m.setTrackIdType(1);
    addAll(m, blocks, QOR_UAP_CAT021_VER21);
    // The map is keyed by the address as a number: 0x49F5 = 18933.
    QCOMPARE(m.trackMap().keys(), QList<int>{0x49F5});
    // Without a callsign the two documents label the flight differently, TID in the static one and
    // ADDR in the dynamic one.
    QCOMPARE(texts(m.toStaticKml(), "Placemark/name"), QStringList{"TID:18933"});
    QCOMPARE(texts(m.toDynamicKml(), "Placemark/name"), QStringList{"ADDR:18933"});
    // The text begins with a line break, so field 0 is empty and field 1 is the first point.
    QCOMPARE(texts(m.toStaticKml(), "LineString/coordinates").value(0).section('\n', 1, 1), "2.34901,48.8647,9448.8");

    // A callsign that comes only with the third record still names the flight.
    blocks[2] = blocks[3] = fixture::d21(true);
    KmlTrackManager named;
    named.setTrackIdType(1);
    addAll(named, blocks, QOR_UAP_CAT021_VER21);
    QCOMPARE(texts(named.toStaticKml(), "Placemark/name"), QStringList{"CCA123"});
    QCOMPARE(texts(named.toDynamicKml(), "Placemark/name"), QStringList{"CCA123"});

    // Without a track number these records key nothing by track number.
    KmlTrackManager byNumber;
    addAll(byNumber, blocks, QOR_UAP_CAT021_VER21);
    QVERIFY(byNumber.trackMap().isEmpty());
    KmlTrackManager other;
    // With this type, neither of the two used above, the records are not collected, although each
    // has an address and a position.
    other.setTrackIdType(5);
    addAll(other, blocks, QOR_UAP_CAT021_VER21);
    QVERIFY(other.trackMap().isEmpty());
}

void TestKmlTrackManager::pointsWithoutDateLeftOutOfTimeStamps()
{
    KmlTrackManager m;
    for (int i = 0; i < 12; ++i) {
        // Raw recordings give no time; time-of-day logs a time without a date.
        const QDateTime time = i == 3 ? QDateTime() : i == 7 ? QDateTime(QDate(), QTime(12, 0)) : kStart.addSecs(i);
        m.addRecord(fixture::storedRecord(fixture::d62(), time));
    }
    const QString kml = m.toDynamicKml();
    // Of the twelve points, index 3 has no time at all and index 7 has no date, which leaves ten,
    // just enough for a track.
    QCOMPARE(texts(kml, "gx:Track/when").size(), 10);
    QCOMPARE(texts(kml, "gx:Track/gx:coord").size(), 10);
    // A null QString equals an empty one, so this finds a time stamp element written without
    // content.
    QVERIFY(!texts(kml, "gx:Track/when").contains(QString()));
    // The static line needs no times and keeps all twelve points: twelve line breaks after points
    // plus the leading one.
    QCOMPARE(texts(m.toStaticKml(), "LineString/coordinates").value(0).count('\n'), 13);

    // The ten-point minimum counts what each document writes: flights from
    // recordings without dates have a line but no time-stamped track.
    struct Case { int dated; int undated; bool inDynamic; };
    // With 9 dated and 3 undated points the line has twelve points but the time-stamped track
    // would have nine, so it is left out. Exactly ten dated points are enough.
    const Case cases[] = {{0, 12, false}, {9, 3, false}, {10, 0, true}, {10, 5, true}};
    for (const Case& c : cases) {
        KmlTrackManager flights;
        for (int i = 0; i < c.dated + c.undated; ++i)
            flights.addRecord(fixture::storedRecord(fixture::d62(), i < c.dated ? kStart.addSecs(i) : QDateTime()));
        QCOMPARE(texts(flights.toStaticKml(), "Placemark/name"), QStringList{"TID:798"});
        QCOMPARE(texts(flights.toDynamicKml(), "Placemark/name").size(), c.inDynamic ? 1 : 0);
        // Undated points are not written even when the track appears: 10 dated and 5 undated give
        // ten time stamps.
        QCOMPARE(texts(flights.toDynamicKml(), "gx:Track/when").size(), c.inDynamic ? c.dated : 0);
    }
}

QTEST_GUILESS_MAIN(TestKmlTrackManager)
#include "tst_kmltrackmanager.moc"
