#ifndef QORANALYZER_RDCUDECOMPRESSION_H
#define QORANALYZER_RDCUDECOMPRESSION_H

#include <QFileInfo>
#include <QString>

#include <memory>

class QTemporaryDir;

// The decompressed copy of a compressed RDCU recording ("*.Z", the last
// suffix exactly "Z"), which gzip -cd reads whether compress or gzip made it.
//
// The copy lives in a private temporary directory of its own, named after the
// recording's base name (the name up to its first dot), and is removed with
// this object, or by the next decompress(). gzip is looked up in the
// program's directory and then on the system search path, never in the
// current working directory.
class RdcuDecompressedFile
{
public:
    // How long gzip may take, in milliseconds.
    static constexpr int timeoutMs = 30000;

    // True when `file` names a compressed recording.
    static bool isCompressed(const QFileInfo& file);

    RdcuDecompressedFile();
    ~RdcuDecompressedFile();
    RdcuDecompressedFile(const RdcuDecompressedFile&) = delete;
    RdcuDecompressedFile& operator=(const RdcuDecompressedFile&) = delete;

    // Decompresses `path`. True only when gzip was found, exited normally
    // with status 0 within timeoutMs, no quit signal came
    // (QuitSignals::caught()) and it left a readable copy; otherwise a child
    // still running is ended and nothing is left behind. Waits in a local
    // event loop that leaves user input for later.
    bool decompress(const QString& path);

    // The copy of the last successful decompress(); empty otherwise.
    QString filePath() const;

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString copy;
};

#endif
