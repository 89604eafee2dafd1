#include "recordingconverter.h"

#include "dataframe.h"

#include <filereader.h>
#include <filewriter.h>
#include <indexfile.h>
#include <lyvfile.h>
#include <quitsignals.h>
#include <safesave.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

// The files a conversion reads: the input and, for an index, the
// recordings it lists.
QStringList filesRead(const QString& input, Qor::RecFile::Format format)
{
    QStringList files{input};
    Qor::IndexFile index;
    if (format == Qor::RecFile::Rei && index.loadFromFile(input)) {
        for (const QFileInfo& listed : index.getFileList())
            files << listed.absoluteFilePath();
    }
    return files;
}

// The files a conversion creates or replaces: its path and, for Lyvern
// version 1, the data file beside it.
QStringList filesWritten(const QString& output, Qor::RecFile::Format format)
{
    QStringList files{output};
    if (format == Qor::RecFile::LyvV1)
        files << Qor::LyvV1FileWriter::dataFilePath(output);
    return files;
}

// Whether a file written is one of the files read (existing files,
// compared by canonical path).
bool overlaps(const QStringList& read, const QStringList& written)
{
    for (const QString& w : written) {
        const QString canonical = QFileInfo(w).canonicalFilePath();
        if (canonical.isEmpty())
            continue;
        for (const QString& r : read) {
            if (QFileInfo(r).canonicalFilePath() == canonical)
                return true;
        }
    }
    return false;
}

}  // namespace

RecordingConverter::RecordingConverter(Log log, Progress progress)
    : log(std::move(log)), progress(std::move(progress))
{
}

bool RecordingConverter::convert(const Job& job)
{
    packets = 0;
    octets = 0;
    writeProblem.clear();
    kept = false;
    const QFileInfo input(job.inputPath);
    log(QStringLiteral("Input file: %1").arg(input.absoluteFilePath()));
    if (job.inputPath.isEmpty() || !input.isFile() || !input.isReadable()) {
        log(QStringLiteral("Input file is not readable!"));
        return false;
    }
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(job.inputFormat));
    if (!reader) {
        log(QStringLiteral("Unsuported input file type!"));
        return false;
    }
    const QFileInfo output(job.outputPath);
    log(QStringLiteral("Output file: %1").arg(output.absoluteFilePath()));
    std::unique_ptr<Qor::FileWriter> writer(Qor::FileWriter::create(job.outputFormat));
    if (!writer) {
        log(QStringLiteral("Unsuported output file type!"));
        return false;
    }
    // The output is built aside and replaces an existing one only once the
    // whole recording is written; still, no file read by this run may be
    // among those it replaces.
    const QStringList written = filesWritten(output.absoluteFilePath(), job.outputFormat);
    if (overlaps(filesRead(input.absoluteFilePath(), job.inputFormat), written)) {
        log(QStringLiteral("Output file is the input file!"));
        return false;
    }
    kept = std::any_of(written.cbegin(), written.cend(),
                       [](const QString& file) { return QFileInfo(file).isFile(); });
    // The system's reason, said as a failed write says it.
    const auto refuseOutput = [&](const QString& reason) {
        writeProblem = reason;
        reader->close();
        log(writeProblem.isEmpty() ? QStringLiteral("Failed to open output file!")
                                   : QStringLiteral("Failed to open output file! %1").arg(writeProblem));
        return false;
    };
    // A place the output may not take is refused before any packet is read,
    // with the reason its commit would give (which checks again).
    if (job.outputPath.isEmpty())
        return refuseOutput(QString());
    QString refused;
    for (const QString& file : written) {
        if (!Qor::SafeSave::checkTarget(file, &refused))
            return refuseOutput(refused);
    }
    Qor::StagedFiles staged(output.absolutePath());
    if (!staged.isValid())
        return refuseOutput(staged.errorString());
    if (!reader->open(input.absoluteFilePath(), job.inputFormat)) {
        log(QStringLiteral("Failed to open input file!"));
        return false;
    }
    // The output is opened with the first packet: an input read as the wrong
    // type yields none, and then no output is written over.
    const auto openOutput = [&] {
        return writer->isOpen() || writer->open(staged.filePath(output.fileName()), job.outputFormat)
            || refuseOutput(writer->errorString());
    };
    // The first failed write ends the conversion; its reason is said once.
    const auto failWrite = [&](const QString& reason) {
        writeProblem = reason;
        reader->close();
        log(QStringLiteral("Failed to write output file! %1").arg(writeProblem));
        return false;
    };

    // The program is quitting: the staging goes with `staged`, after the
    // files in it are closed.
    const auto quit = [&] {
        writer->close();
        reader->close();
        log(QStringLiteral("Conversion stopped: the program is quitting. The output file was left as it was."));
        return false;
    };

    while (!reader->atEnd() && reader->isOpen()) {
        if (QuitSignals::caught())
            return quit();
        DataPacket packet = reader->read();
        if (!packet.data.isEmpty()) {
            if (!openOutput())
                return false;
            ++packets;
            octets += static_cast<quint64>(packet.data.size());
            const std::unique_ptr<DataFrame> frame(createDataFrame(job.frameType, packet));
            packet.data = frame->payload;
            if (!writer->write(packet)) {
                const QString reason = writer->errorString();
                writer->close();
                return failWrite(reason);
            }
        }
        if (packets % 500 == 0) {
            log(QStringLiteral("%1 data pakcets converted.").arg(packets));
            progress();
        }
    }
    if (packets == 0 && input.size() > 0) {
        reader->close();
        log(QStringLiteral("No data packet found in %1 read as \"%2\": check the input file type. "
                           "No output file was written.")
                .arg(input.fileName(), Qor::RecFile::formatDescription(job.inputFormat)));
        return false;
    }
    // An empty input converts to an empty recording.
    if (!openOutput())
        return false;
    if (!writer->close())
        return failWrite(writer->errorString());
    if (QuitSignals::caught())
        return quit();
    if (!staged.commit()) {
        kept = kept && staged.targetsKept();
        return failWrite(staged.errorString());
    }
    reader->close();
    log(QStringLiteral("%1 data pakcets converted, size %2 bytes.").arg(packets).arg(octets));
    log(QStringLiteral("Convertion finish.\n\n"));
    return true;
}
