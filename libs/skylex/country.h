#ifndef SKYLEX_COUNTRY_H
#define SKYLEX_COUNTRY_H

#include "skylex_global.h"

#include <QString>

#include "qorcodec.h"

namespace Skylex {

// A country with its ISO 3166 codes. Filled only by the dictionaries; an
// invalid country has empty texts.
class SKYLEX_EXPORT Country
{
public:
    Country();

    bool isValid() const;
    const QString& isoCode2() const;
    const QString& isoCode3() const;
    const QString& name() const;
    const QString& fullName() const;
    const QString& chineseName() const;

    // The codec's country record. For an invalid country: valid false and
    // null texts. For a valid one the texts are Latin-1 copies (characters
    // outside Latin-1 become '?', texts longer than 255 octets are cut)
    // held in one fixed store for the whole process: the next call, on any
    // Country, overwrites them in place. Not for use from two threads.
    _qor_country_t toQorCountry() const;

private:
    friend class CountryDictionary;
    friend class StreamCodec;

    bool m_valid;
    QString m_isoCode2;
    QString m_isoCode3;
    QString m_name;
    QString m_fullName;
    QString m_chineseName;
};

} // namespace Skylex

#endif // SKYLEX_COUNTRY_H
