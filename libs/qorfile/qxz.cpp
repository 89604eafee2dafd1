/*
 * Gives the base class xz's arguments: compress to stdout, compress in place (none needed, xz
 * replaces its input), decompress to stdout.
 */
#include "qxz.h"

QXz::QXz(QObject* parent)
    : Qor::CompressorProcess(QStringLiteral("xz"),
                             {{QStringLiteral("--stdout"), QStringLiteral("--keep")},
                              {},
                              {QStringLiteral("--decompress"), QStringLiteral("--stdout"), QStringLiteral("--keep")}},
                             parent)
{
}

QXz::~QXz() = default;
