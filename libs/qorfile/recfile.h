#ifndef QORFILE_RECFILE_H
#define QORFILE_RECFILE_H

#include "qorfile_export.h"

#include <QList>
#include <QObject>
#include <QString>

namespace Qor {

// Common base of the readers and writers; owns the list of recording formats
// and the helpers that name them, derive them from file names and build the
// filters of file dialogs.
class QORFILE_EXPORT RecFile : public QObject
{
    Q_OBJECT

public:
    // Held in an int, so a value from outside (a setting, a file) that names no
    // format is still a valid Format, answered as Unknown.
    enum Format : int {
        Unknown = 0,
        Rex = 1,
        Rez = 2,
        Rei = 3,
        Pcap = 4,
        Rdcu = 5,
        Airnet = 6,
        Vast = 7,
        KelATM = 8,
        Dis = 9,
        Cap = 10,
        LyvV1 = 11
    };

    explicit RecFile(QObject* parent = nullptr);
    ~RecFile() override;

    // "Qorkit Recording" for Rex...; "Unknown File" for Unknown and any value
    // outside the enumeration.
    static QString formatDescription(const Format& format);
    // Patterns separated by one space ("*.rez *.rex.xz"); empty for Unknown
    // and any value outside the enumeration.
    static QString formatWildcard(const Format& format);
    // "Qorkit Recording File (*.rex)"; "Unknown File ()" for Unknown.
    static QString formatNameFilter(const Format& format);
    // Empty for no format, the single filter for one, otherwise
    // "All Supported File (<every wildcard>)" followed by ";;<filter>" per format.
    static QString formatNameFilter(const QList<Format>& formats);
    // The format the file's name implies; the file is never opened.
    static Format formatFromFileName(const QString& path);
};

} // namespace Qor

#endif
