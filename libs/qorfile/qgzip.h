#ifndef QORFILE_QGZIP_H
#define QORFILE_QGZIP_H

#include "compressorprocess.h"
#include "qorfile_export.h"

#include <QObject>

// Compresses and decompresses whole files with the external gzip program
// (operations and results: Qor::CompressorProcess). The in-place
// compressFile replaces src by src.gz.
class QORFILE_EXPORT QGzip : public Qor::CompressorProcess
{
    Q_OBJECT

public:
    explicit QGzip(QObject* parent = nullptr);
    ~QGzip() override;
};

#endif
