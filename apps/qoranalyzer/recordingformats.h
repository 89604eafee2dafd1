#ifndef QORANALYZER_RECORDINGFORMATS_H
#define QORANALYZER_RECORDINGFORMATS_H

#include <recfile.h>

#include <QList>

// The recording formats the analyzer reads, in the order its Open dialog
// and the converter's input list offer them.
inline const QList<Qor::RecFile::Format>& readableFormats()
{
    using Qor::RecFile;
    static const QList<RecFile::Format> formats{RecFile::Rex,  RecFile::Rez,    RecFile::Rei,
                                                RecFile::Pcap, RecFile::Vast,   RecFile::Rdcu,
                                                RecFile::Airnet, RecFile::KelATM, RecFile::Dis,
                                                RecFile::Cap};
    return formats;
}

#endif
