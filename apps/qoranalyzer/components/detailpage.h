#ifndef QORANALYZER_DETAILPAGE_H
#define QORANALYZER_DETAILPAGE_H

#include <qorcodec.h>

#include <QString>

// The HTML detail page of one data item or one data record, assembled from
// what the codec renders, under a CSS theme compiled in as a resource
// (":/resource/css/<theme file>"). Text pieces are escaped before they enter
// the page; the codec's HTML pieces escape their own data texts.
namespace DetailPage {

// "qrc:///resource/css/<cssFile>", the address the page head links to.
QString themeUrl(const QString& cssFile);
// ":/resource/css/<cssFile>", the same theme as a resource path.
QString themeResource(const QString& cssFile);

// Heading, summary, hexadecimal and binary tables and, when the codec has
// one, the detailed description of the item, between the page head and the
// references.
QString itemPage(const qor_dataitem_t& item, const QString& cssFile);

// The record's hexadecimal table and item list, then the sections of each
// of its items in order.
QString recordPage(const qor_datarecord_t& record, const QString& cssFile);

// The page as a file of its own: the link to the theme `cssFile` replaced
// by a style element holding `themeText`, and map images whose address
// carries a map service key left out (the key must not travel with files
// that users pass on).
QString exportHtml(const QString& page, const QString& cssFile, const QString& themeText);

}  // namespace DetailPage

#endif
