/*
 * Saves an analysis to SQLite tables and loads it back. save() updates a file in place, while
 * saveAs() fills a staged file and then commits it; both pass through writeFile(), which runs a
 * TableWriter inside one transaction. load() opens the file read-only, and readTables() lets
 * ConfigurationReader accept the settings before it takes the file list, counters and cells. The
 * analysis's configChanged and dataChanged flags select the tables to write and are cleared only
 * after success.
 */
#include "radarcoveragefile.h"

#include "radarcoverageanalysis.h"

#include <safesave.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <algorithm>
#include <climits>

namespace RadarCoverageFile {
namespace {

// The helpers here are not QObject members and have no tr() of their own. The context must match
// the one in the translation files, or the source text is shown.
QString tr(const char* text)
{
    return QCoreApplication::translate("RadarCoverageWindow", text);
}

// Handles pending events, user input included, so other slots may run before it returns.
void turn()
{
    QCoreApplication::processEvents();
}

// Values are kept as text: numbers go in through QString::number() and are parsed again on
// loading.
const char kCreateConfiguration[] = "CREATE TABLE [configuration] ([key] CHAR NOT NULL, [value] CHAR NOT NULL);";
const char kCreateFiles[] = "CREATE TABLE [files] ([file] CHAR NOT NULL);";
const char kCreateStatistic[] = "CREATE TABLE [statistic] ([key] CHAR NOT NULL, [value] CHAR NOT NULL);";
// Written for each save of the data, but load() does not read it.
const char kCreateVector[] = "CREATE TABLE [vector] ([acp] INTEGER NOT NULL, [min] FLOAT NOT NULL DEFAULT 0, [max] FLOAT NOT NULL DEFAULT 0, [level] INTEGER NOT NULL);";
const char kCreateCell[] = "CREATE TABLE [cell] ([acp] INTEGER NOT NULL, [distance] INTEGER NOT NULL, [level] INTEGER NOT NULL, [hits] INTEGER NOT NULL DEFAULT 0);";

// writeConfiguration() stores this type and schema and finish() demands them; changing either
// makes files saved earlier unloadable.
const char kDbType[] = "radar_coverage";
const char kDbSchema[] = "1";

// The reader takes exactly "yes" as true and any other text as false, so these words are part of
// the file format.
QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// A connection of its own name, removed when the call is over; every query
// is gone by then, as removeDatabase() requires.
class Connection
{
public:
    // The counter makes the names differ (the first ends in 1), as addDatabase() would replace a
    // connection already registered under the same name.
    Connection()
        : name(QStringLiteral("radarcoverage-file-%1").arg(++serial))
    {
    }
    ~Connection()
    {
        if (QSqlDatabase::contains(name)) {
            // The false keeps database() from trying to open a connection again just to close it.
            // The temporary handle is gone before removeDatabase() runs.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    // Read-only opening never creates a missing file.
    QSqlDatabase open(const QString& path, bool readOnly)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Connect options take effect only when set before open().
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // The result is not returned; callers test isOpen() on the handle and read lastError()
        // from it.
        db.open();
        return db;
    }

private:
    static quint64 serial;
    const QString name;
};
quint64 Connection::serial = 0;

// Writes the tables the flags ask for, inside the caller's transaction.
class TableWriter
{
public:
    TableWriter(RadarCoverageAnalysis& analysis, const QSqlDatabase& db)
        : a(analysis), query(db)
    {
    }

    // Why the last write failed, as SQLite says it.
    QString reason;

    bool write()
    {
        // The two flags work independently: after a change of settings alone, only the
        // configuration table is rewritten and the data tables keep their rows.
        if (a.configChanged && !writeConfiguration())
            return false;
        if (!a.dataChanged)
            return true;
        return writeFiles() && writeStatistic() && writeVectors() && writeCells();
    }

private:
    // Must be called straight after the failed statement, since the next one run on the shared
    // query replaces lastError(). The constant false lets callers return the call itself.
    bool fail(const QString& line)
    {
        reason = query.lastError().text();
        a.log(line);
        a.log(tr("SQL error: %1").arg(reason));
        return false;
    }

    // DROP may fail (a new file has no tables); CREATE may not.
    bool recreate(const char* table, const char* create)
    {
        // A table name cannot be bound as a parameter, so it is put into the text; callers pass
        // only literals.
        query.exec(QStringLiteral("DROP TABLE [%1]").arg(QLatin1String(table)));
        return query.exec(QLatin1String(create));
    }

    // Each list is one column, given in the order of the placeholders, and all must be equally
    // long. Keys {a, b} with values {1, 2} insert the rows (a, 1) and (b, 2).
    bool batch(const QString& insert, const QList<QVariantList>& columns)
    {
        if (!query.prepare(insert))
            return false;
        for (const QVariantList& column : columns)
            query.addBindValue(column);
        return query.execBatch();
    }

    bool writeConfiguration()
    {
        const QString failLine = tr("Error occurs when saving configuration, operation abort.");
        a.log(tr("Saving configuration..."));
        if (!recreate("configuration", kCreateConfiguration))
            return fail(failLine);
        const RadarCoverageConfig& c = a.config;
        // Keys and values pair up by position, so a new setting goes at the same place in both
        // lists and needs a branch in ConfigurationReader::take() to be read back.
        const QVariantList keys = {
            QStringLiteral("db.type"), QStringLiteral("db.schema"), QStringLiteral("radar.name"),
            QStringLiteral("radar.sac"), QStringLiteral("radar.sic"), QStringLiteral("radar.modes"),
            QStringLiteral("radar.coverage"), QStringLiteral("feed.directory"), QStringLiteral("feed.frame"),
            QStringLiteral("filter.sacsic"), QStringLiteral("filter.level.min"),
            QStringLiteral("filter.level.max"), QStringLiteral("analyze.layer")};
        const QVariantList values = {
            QLatin1String(kDbType), QLatin1String(kDbSchema), c.radarName,
            QString::number(c.sac), QString::number(c.sic), yesNo(c.modeS),
            QString::number(c.maxCoverage), c.feedDirectory.absolutePath(), frameTypeToString(c.frameType),
            yesNo(c.verifySacSic), QString::number(c.minLevel),
            QString::number(c.maxLevel), QString::number(c.layerLevel)};
        if (!batch(QStringLiteral("INSERT INTO [configuration] (key, value) VALUES (?, ?)"), {keys, values}))
            return fail(failLine);
        return true;
    }

    bool writeFiles()
    {
        const QString failLine = tr("Error occurs when saving file list, operation abort.");
        a.log(tr("Saving file list..."));
        if (!recreate("files", kCreateFiles))
            return fail(failLine);
        // This tidies the analysis's own list, not a copy: {b, a, b} becomes {a, b} in memory as
        // well as in the file.
        a.processedFiles.sort(Qt::CaseSensitive);
        a.processedFiles.removeDuplicates();
        QVariantList names;
        names.reserve(a.processedFiles.size());
        for (const QString& name : qAsConst(a.processedFiles))
            names << name;
        if (!batch(QStringLiteral("INSERT INTO [files] (file) VALUES (?)"), {names}))
            return fail(failLine);
        return true;
    }

    bool writeStatistic()
    {
        a.log(tr("Saving statistic..."));
        if (!recreate("statistic", kCreateStatistic))
            return fail(tr("Error occurs when saving statistics, operation abort."));
        QVariantList keys, values;
        // The pointer to member picks the counter that belongs to the key. As text the full
        // unsigned 64-bit range fits, which SQLite's signed integers would not hold.
        for (const auto& entry : RadarCoverageCounters::kEntries) {
            keys << QLatin1String(entry.key);
            values << QString::number(a.counters.*(entry.counter));
        }
        if (!batch(QStringLiteral("INSERT INTO [statistic] (key, value) VALUES (?, ?)"), {keys, values}))
            return fail(tr("Error occurs when saving statistic, operation abort."));
        return true;
    }

    bool writeVectors()
    {
        a.log(tr("Saving coverage vectors..."));
        if (!recreate("vector", kCreateVector))
            return fail(tr("Error occurs when saving coverage vectors, operation abort."));
        // The iterator stays in use across turn(), so nothing run from the event loop may change
        // the layers meanwhile.
        for (auto layer = a.layers.cbegin(); layer != a.layers.cend(); ++layer) {
            const QString level = paddedLevel(layer.key());
            a.log(tr("Saving coverage vectors of layer FL%1...").arg(level));
            // Gives the log line a chance to appear before the batch for this layer blocks.
            turn();
            QVariantList acp, min, max, levels;
            // Vectors not marked valid get no row. The lists start empty for each layer, so every
            // batch holds one level only.
            for (const CoverageVector& v : layer->vectors) {
                if (!v.valid)
                    continue;
                acp << v.acp;
                min << v.minRange;
                max << v.maxRange;
                levels << layer.key();
            }
            if (!batch(QStringLiteral("INSERT INTO [vector] (acp, min, max, level) VALUES (?, ?, ?, ?)"),
                       {acp, min, max, levels}))
                return fail(tr("Error occurs when saving vectors of layer FL%1, operation abort.").arg(level));
            turn();
        }
        return true;
    }

    bool writeCells()
    {
        a.log(tr("Saving coverage cells..."));
        if (!recreate("cell", kCreateCell))
            return fail(tr("Error occurs when saving coverage cells, operation abort."));
        // Goes layer by layer like writeVectors(), with the same need for unchanged layers during
        // turn(). The level column comes from the map key.
        for (auto layer = a.layers.cbegin(); layer != a.layers.cend(); ++layer) {
            const QString level = paddedLevel(layer.key());
            a.log(tr("Saving coverage cells of layer FL%1...").arg(level));
            turn();
            QVariantList acp, distance, levels, hits;
            for (const CoverageCell& cell : layer->cells) {
                acp << cell.acp;
                distance << cell.distance;
                levels << layer.key();
                hits << cell.hits;
            }
            if (!batch(QStringLiteral("INSERT INTO [cell] (acp, distance, level, hits) VALUES (?, ?, ?, ?)"),
                       {acp, distance, levels, hits}))
                return fail(tr("Error occurs when saving cells of layer FL%1, operation abort.").arg(level));
            turn();
        }
        return true;
    }

    RadarCoverageAnalysis& a;
    QSqlQuery query;
};

// Opens `file`, writes in one transaction, and reports the outcome; `shown`
// is the path the log names, `reason` receives why it failed.
bool writeFile(RadarCoverageAnalysis& analysis, const QString& file, const QString& shown, QString& reason)
{
    // Declared before the database handle and the writer, so it is destroyed after them;
    // removeDatabase() needs all handles and queries gone.
    Connection connection;
    QSqlDatabase db = connection.open(file, false);
    // For failures of the connection itself, such as transaction() and commit(). Failures of
    // single statements are reported by the writer from its query.
    const auto sqlError = [&] {
        reason = db.lastError().text();
        analysis.log(tr("SQL error: %1").arg(reason));
        return false;
    };
    if (!db.isOpen()) {
        reason = db.lastError().text();
        analysis.log(tr("Failed to open database: %1").arg(shown));
        return false;
    }
    if (!db.transaction())
        return sqlError();
    TableWriter writer(analysis, db);
    if (!writer.write()) {
        reason = writer.reason;
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        // Reads the commit error before rollback(), which could replace it.
        sqlError();
        db.rollback();
        return false;
    }
    return true;
}

// Called only once the data is in its final place; clearing the flags earlier would make a later
// save() skip tables that were never stored.
void saved(RadarCoverageAnalysis& analysis, const QString& shown)
{
    analysis.configChanged = false;
    analysis.dataChanged = false;
    analysis.log(tr("Analyze saved to: %1").arg(shown));
}

}  // namespace

bool save(RadarCoverageAnalysis& analysis, const QString& path, QString* reason)
{
    const QString shown = QFileInfo(path).absoluteFilePath();
    QString why;
    // The same path serves as the file to open and as the name to log; saveAs() passes two
    // different ones.
    if (!writeFile(analysis, shown, shown, why)) {
        if (reason)
            *reason = why;
        return false;
    }
    saved(analysis, shown);
    return true;
}

bool saveAs(RadarCoverageAnalysis& analysis, const QString& path, QString* reason)
{
    const QFileInfo target(path);
    const QString shown = target.absoluteFilePath();
    QString why;
    const auto failed = [&] {
        if (reason)
            *reason = why;
        return false;
    };
    // Built aside; it takes the place of the chosen file only when complete.
    Qor::StagedFiles building(target.absolutePath());
    if (!building.isValid()) {
        why = building.errorString();
        analysis.log(tr("Failed to open database: %1").arg(shown));
        analysis.log(why);
        return failed();
    }
    // Remembered because the flags are forced below and must come back if saving fails.
    const bool configChanged = analysis.configChanged;
    const bool dataChanged = analysis.dataChanged;
    // The staged file starts without tables, so both flags are needed to make write() fill all
    // five, even when nothing has changed.
    analysis.configChanged = analysis.dataChanged = true;
    // writeFile() has closed and removed its connection by the time it returns, so commit() deals
    // with a file this code no longer holds open.
    if (writeFile(analysis, building.filePath(target.fileName()), shown, why)) {
        if (building.commit()) {
            saved(analysis, shown);
            return true;
        }
        why = building.errorString();
        analysis.log(why);
    }
    // Restores what was pending, so a later save() to the former file writes just the tables it
    // would have written before this attempt.
    analysis.configChanged = configChanged;
    analysis.dataChanged = dataChanged;
    return failed();
}

namespace {

// The configuration rows, taken as they stand once the file shows itself a
// coverage analysis; only a level window that no list could show is refused.
class ConfigurationReader
{
public:
    // Works on a copy of the present configuration; settings without a row in the file keep the
    // values from there.
    explicit ConfigurationReader(RadarCoverageAnalysis& analysis)
        : a(analysis), c(analysis.config)
    {
    }

    void take(const QString& key, const QString& value)
    {
        // Expects the key in lower case. If a key occurs twice, the later row wins; an unknown key
        // is logged and does not stop the load.
        if (key == QLatin1String("db.type"))
            type = value;
        else if (key == QLatin1String("db.schema"))
            schema = value;
        else if (key == QLatin1String("radar.name"))
            c.radarName = value;
        else if (key == QLatin1String("radar.sac"))
            c.sac = unsignedValue(value);
        else if (key == QLatin1String("radar.sic"))
            c.sic = unsignedValue(value);
        else if (key == QLatin1String("radar.coverage"))
            c.maxCoverage = unsignedValue(value);
        else if (key == QLatin1String("radar.modes"))
            c.modeS = value == QLatin1String("yes");
        else if (key == QLatin1String("filter.sacsic"))
            c.verifySacSic = value == QLatin1String("yes");
        else if (key == QLatin1String("feed.directory"))
            c.feedDirectory.setPath(value);
        else if (key == QLatin1String("feed.frame"))
            c.frameType = frameTypeFromString(value);
        else if (key == QLatin1String("filter.level.min"))
            c.minLevel = signedValue(value);
        else if (key == QLatin1String("filter.level.max"))
            c.maxLevel = signedValue(value);
        else if (key == QLatin1String("analyze.layer"))
            c.layerLevel = signedValue(value);
        else
            a.log(tr("Unknown configuration: %1=%2").arg(key, value));
    }

    // Type, schema and the layer count; on success the configuration is the analysis's.
    bool finish()
    {
        const QString none = QStringLiteral("UNSPECIFIED");
        // The type is tested first, as a schema number means nothing in a database of another
        // kind. A missing row leaves the text empty and is refused too.
        if (type != QLatin1String(kDbType)) {
            a.log(tr("Database type error. type=%1").arg(type.isEmpty() ? none : type));
            return false;
        }
        if (schema != QLatin1String(kDbSchema)) {
            a.log(tr("Database schema not supported. schema=%1").arg(schema.isEmpty() ? none : schema));
            return false;
        }
        // FL 0 to 9999 by 1 makes 10000 layers and passes; FL 0 to 10000 makes 10001 and is
        // refused. A layer thickness of 0 counts as 0 layers and passes.
        if (c.layerCount() > RadarCoverageConfig::kMaxLayerCount) {
            a.log(tr("Too many coverage layers: FL%1 to FL%2 by %3, at most %4.")
                      .arg(c.minLevel).arg(c.maxLevel).arg(c.layerLevel).arg(RadarCoverageConfig::kMaxLayerCount));
            return false;
        }
        // Assigned only after every test, so a refused file leaves the analysis's configuration
        // untouched.
        a.config = c;
        return true;
    }

private:
    // Text that does not parse gives 0.
    static unsigned int unsignedValue(const QString& text)
    {
        // "300" gives 300, while "12x" or an empty text gives 0.
        bool ok = false;
        const unsigned int v = text.toUInt(&ok);
        return ok ? v : 0;
    }
    static int signedValue(const QString& text)
    {
        bool ok = false;
        const int v = text.toInt(&ok);
        return ok ? v : 0;
    }

    RadarCoverageAnalysis& a;
    RadarCoverageConfig c;
    QString type, schema;
};

// A cell column as a whole number within [0, max]; false drops the row.
bool cellValue(const QVariant& v, qint64 min, qint64 max, qint64& out)
{
    // SQLite does not enforce column types, so a cell may hold text that fails to convert. When
    // the result is false, out must not be used, as it may hold a value outside the range.
    bool ok = false;
    out = v.toLongLong(&ok);
    return ok && out >= min && out <= max;
}

bool readTables(RadarCoverageAnalysis& a, const QSqlDatabase& db)
{
    QSqlQuery query(db);
    // Each result is walked once from start to end, so Qt need not cache the rows already passed.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT key, value FROM configuration"))) {
        a.log(tr("Error occurs when loading configuraiton, operation abort."));
        return false;
    }
    a.log(tr("Loading configuration..."));
    ConfigurationReader configuration(a);
    // Only the key is lowered; the value keeps its case, which matters for names, paths and the
    // exact "yes".
    while (query.next())
        configuration.take(query.value(0).toString().toLower(), query.value(1).toString());
    if (!configuration.finish())
        return false;

    turn();
    // Unlike the other tables, a file list that cannot be read does not end the load; the list
    // then just gets no entries.
    if (query.exec(QStringLiteral("SELECT file FROM files"))) {
        a.log(tr("Loading file list..."));
        while (query.next())
            a.processedFiles << query.value(0).toString();
        a.log(tr("%1 files loaded.").arg(a.processedFiles.size()));
    }

    turn();
    if (!query.exec(QStringLiteral("SELECT key, value FROM statistic"))) {
        a.log(tr("Error occurs when loading statistics, operation abort."));
        return false;
    }
    a.log(tr("Loading statistics..."));
    while (query.next()) {
        const QString key = query.value(0).toString().toLower();
        const QString value = query.value(1).toString();
        const auto& entries = RadarCoverageCounters::kEntries;
        // Finds the counter for the key, or the end of the table when there is none.
        const auto* entry = std::find_if(std::begin(entries), std::end(entries),
                                         [&](const auto& e) { return key == QLatin1String(e.key); });
        bool ok = false;
        const quint64 count = value.toULongLong(&ok);
        // This test must come first, because the end position must not be dereferenced.
        if (entry == std::end(entries))
            a.log(tr("Unknown statistic: %1=%2").arg(key, value));
        else if (!ok)
            a.log(tr("Unreadable statistic, left at 0: %1=%2").arg(key, value));
        else
            a.counters.*(entry->counter) = count;
    }

    turn();
    if (!query.exec(QStringLiteral("SELECT acp,distance,level,hits FROM cell"))) {
        a.log(tr("Error occurs when loading coverage cells, operation abort."));
        return false;
    }
    a.log(tr("Loading coverage cells..."));
    qint64 rows = 0;
    while (query.next()) {
        // Counts each row read, also those dropped below, so the logged total can exceed the
        // number of cells added.
        ++rows;
        qint64 acp, distance, level, hits;
        // The chain stops at the first column out of range and the row is skipped without a log
        // line. An acp equal to kAcpPerTurn is already too large. Once all four pass, the
        // narrowing casts lose nothing.
        if (cellValue(query.value(0), 0, kAcpPerTurn - 1, acp)
            && cellValue(query.value(1), 0, UINT_MAX, distance)
            && cellValue(query.value(2), INT_MIN, INT_MAX, level)
            && cellValue(query.value(3), 0, UINT_MAX, hits))
            a.addCell(quint32(acp), double(distance), int(level), quint32(hits));
        turn();
    }
    a.log(tr("%1 coverage cells loaded.").arg(rows));
    turn();
    return true;
}

}  // namespace

bool load(RadarCoverageAnalysis& analysis, const QString& path)
{
    const QString shown = QFileInfo(path).absoluteFilePath();
    {
        // The inner block ends the connection before the flags are cleared and success is logged.
        Connection connection;
        QSqlDatabase db = connection.open(shown, true);
        if (!db.isOpen()) {
            analysis.log(tr("Failed to open database: %1").arg(shown));
            return false;
        }
        if (!readTables(analysis, db))
            return false;
    }
    // The analysis now matches the file, so neither flag may ask for a write.
    analysis.configChanged = false;
    analysis.dataChanged = false;
    analysis.log(tr("Analyze loaded from: %1").arg(shown));
    return true;
}

bool isWritable(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    // isFile() turns down directories and paths that do not exist, even where a new file could be
    // created.
    return file.isFile() && file.isWritable();
}

}  // namespace RadarCoverageFile
