#include "recfile.h"

#include <QFileInfo>

namespace Qor {

namespace {

struct FormatText {
    const char* description;
    const char* wildcard;
    const char* suffix;   // the last suffix that names the format, if one does
};

// Indexed by RecFile::Format.
constexpr FormatText kFormats[] = {
    {"Unknown File", "", nullptr},
    {"Qorkit Recording", "*.rex", "rex"},
    {"Qorkit Compressed Recording", "*.rez *.rex.xz", "rez"},
    {"Qorkit Index", "*.rei", "rei"},
    {"tcpdump Capture", "*.pcap", "pcap"},
    {"RDCU Recording", "*", nullptr},
    {"AirNet Log", "*.rad*", "rad"},
    {"Raw ASTERIX Recording", "*.ast", "ast"},
    {"KelATM Recording", "*.rec", "rec"},
    {"DISCC Log", "*.log", "log"},
    {"CaptMsjLAN Recording", "*.cap", "cap"},
    {"Lyvern Recording Version 1", "*.idx", "idx"},
};
constexpr int kFormatCount = int(sizeof(kFormats) / sizeof(kFormats[0]));

const FormatText* formatText(RecFile::Format format)
{
    const int index = int(format);
    return index > 0 && index < kFormatCount ? &kFormats[index] : nullptr;
}

// RDCU recordings carry no suffix: their names are twenty decimal digits.
bool isRdcuName(const QString& name)
{
    if (name.size() != 20)
        return false;
    for (const QChar ch : name) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

RecFile::RecFile(QObject* parent)
    : QObject(parent)
{
}

RecFile::~RecFile() = default;

QString RecFile::formatDescription(const Format& format)
{
    const FormatText* text = formatText(format);
    return QString::fromLatin1(text ? text->description : kFormats[Unknown].description);
}

QString RecFile::formatWildcard(const Format& format)
{
    const FormatText* text = formatText(format);
    return text ? QString::fromLatin1(text->wildcard) : QString();
}

QString RecFile::formatNameFilter(const Format& format)
{
    // The description of Unknown already ends in "File"; its filter reads
    // "Unknown File ()", not "Unknown File File ()".
    const FormatText* text = formatText(format);
    const QString name = text ? QString::fromLatin1(text->description) : QStringLiteral("Unknown");
    return QStringLiteral("%1 File (%2)").arg(name, formatWildcard(format));
}

QString RecFile::formatNameFilter(const QList<Format>& formats)
{
    if (formats.isEmpty())
        return QString();
    if (formats.size() == 1)
        return formatNameFilter(formats.first());

    QString all = QStringLiteral("All Supported File (");
    QString each;
    for (const Format& format : formats) {
        all += formatWildcard(format) + QLatin1Char(' ');
        each += QStringLiteral(";;") + formatNameFilter(format);
    }
    all[all.size() - 1] = QLatin1Char(')');
    return all + each;
}

RecFile::Format RecFile::formatFromFileName(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    for (int index = 1; index < kFormatCount; ++index) {
        if (kFormats[index].suffix && suffix == QLatin1String(kFormats[index].suffix))
            return Format(index);
    }
    const QString name = info.fileName();
    // The recorder names its files from a date pattern that may hold points,
    // so every name ending in .rex.xz counts, not only a complete suffix.
    if (name.endsWith(QLatin1String(".rex.xz")))
        return Rez;
    if (isRdcuName(name))
        return Rdcu;
    return Unknown;
}

} // namespace Qor
