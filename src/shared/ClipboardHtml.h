#pragma once

#include <QByteArray>
#include <QString>

class QMimeData;

// The clipboard's "HTML Format" flavour: a header of name-and-value lines (the byte
// offsets of the HTML and of the copied fragment, and the page's address), then the HTML.
// Windows gives it as it stands; elsewhere browsers give the HTML and the page's address
// as separate flavours, from which the same text is built.
namespace ClipboardHtml {

// Text of a flavour's bytes: by their byte-order mark, else UTF-8.
QString DecodeBytes(const QByteArray& bytes);
// The header and the HTML, with offsets counted in UTF-8 bytes as the format has them;
// the fragment is what stands between the StartFragment and EndFragment comments, or the
// whole HTML without them.
QString WithHeader(const QString& html, const QString& sourceUrl);
// The flavour from what the clipboard holds: the native one where there is one, else
// built from the HTML and the first address of the browser's address flavours. Empty when
// the clipboard holds no HTML.
QString FromMimeData(const QMimeData& data);

} // namespace ClipboardHtml
