/*
 * Gives the base class gzip's arguments: compress to stdout, compress in place, decompress to
 * stdout.
 */
#include "qgzip.h"

QGzip::QGzip(QObject* parent)
    : Qor::CompressorProcess(QStringLiteral("gzip"),
                             {{QStringLiteral("-c9")}, {QStringLiteral("-9")}, {QStringLiteral("-cd")}}, parent)
{
}

QGzip::~QGzip() = default;
