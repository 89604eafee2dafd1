#ifndef QORANALYZER_RECORDINGCONVERTER_H
#define QORANALYZER_RECORDINGCONVERTER_H

#include "frametype.h"

#include <recfile.h>

#include <QString>

#include <functional>

// Rewrites one recording into another recording format, taking the chosen
// link-layer frame off every packet's data. Runs to the end of the input
// (only a quit signal stops it); every message goes to the log function, and the progress function is
// called every 500 packets so the caller can keep its window responsive.
class RecordingConverter
{
public:
    using Log = std::function<void(const QString&)>;
    using Progress = std::function<void()>;

    struct Job {
        QString inputPath;
        Qor::RecFile::Format inputFormat = Qor::RecFile::Unknown;
        FrameType frameType = FrameNone;
        QString outputPath;
        Qor::RecFile::Format outputFormat = Qor::RecFile::Unknown;
    };

    RecordingConverter(Log log, Progress progress);

    // Converts the job; false when it did not convert (its reason logged).
    // The output is built aside (Qor::StagedFiles) and takes the place of an
    // existing output only once every packet is written: a failed write ends
    // the conversion at once, logged once with the system's reason, and an
    // existing output stays as it was. An output that would replace a file
    // the conversion reads (the input, a recording an input index lists, or
    // the data file of a Lyvern version 1 output) is refused before anything
    // is written, and so is one whose place the safe save refuses (a file no
    // one may write, a folder, a missing folder), with the system's reason,
    // before the input is opened. A non-empty input that yields no packet
    // (most often an input of another type than the one chosen) is a
    // failure too, and leaves no output file; an empty input gives an empty
    // recording. A quit signal (QuitSignals::caught()) before the output
    // takes its place stops the conversion at the next packet: false, with
    // no write error, nothing left beside the output and an existing
    // output as it was.
    bool convert(const Job& job);

    // Why the output could not be opened or written in the last conversion;
    // empty when neither failed.
    QString writeError() const { return writeProblem; }

    // Non-empty packets converted and their octets as read (frames
    // included), of the last conversion.
    quint64 packetCount() const { return packets; }
    quint64 octetCount() const { return octets; }

    // Whether the last conversion found an output file (or the data file of
    // a Lyvern version 1 output) to replace and left it as it was; false
    // when there was none, and when a failed commit could not put back a
    // file it had already replaced (writeError() then says where its
    // content is).
    bool outputKept() const { return kept; }

private:
    Log log;
    Progress progress;
    quint64 packets = 0;
    quint64 octets = 0;
    QString writeProblem;
    bool kept = true;
};

#endif
