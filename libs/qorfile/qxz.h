#ifndef QORFILE_QXZ_H
#define QORFILE_QXZ_H

#include "compressorprocess.h"
#include "qorfile_export.h"

#include <QObject>

// Compresses and decompresses whole files with the external xz program
// (operations and results: Qor::CompressorProcess). The in-place
// compressFile replaces src by src.xz; started without wait, its end and
// outcome arrive through finished(bool ok).
class QORFILE_EXPORT QXz : public Qor::CompressorProcess
{
    Q_OBJECT

public:
    explicit QXz(QObject* parent = nullptr);
    ~QXz() override;
};

#endif
