/*
 * Turns clipboard bytes into text and puts a header of byte offsets before HTML that lacks one.
 * FromMimeData drives the other two functions: a native flavour is only decoded, while plain HTML
 * is decoded, paired with an address and passed to WithHeader. No state is kept between calls.
 */
#include "shared/ClipboardHtml.h"

#include <QMimeData>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

namespace ClipboardHtml {

QString DecodeBytes(const QByteArray& bytes)
{
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    // Without a mark, bytes that hold NULs are the UTF-16 that browsers give their address
    // flavours in; anything else is UTF-8.
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    // A mark outranks the NUL test. Unmarked "hi" in UTF-16LE is 68 00 69 00, so its zero bytes
    // give it away.
    if (marked)
        encoding = *marked;
    else if (bytes.contains('\0'))
        encoding = QStringConverter::Utf16LE;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Terminating NULs would otherwise stay in the text, since trimmed() does not count them as
    // whitespace.
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QString WithHeader(const QString& html, const QString& sourceUrl)
{
    // Searched as bytes because QString positions count UTF-16 units: "é" is one unit but two
    // bytes.
    const QByteArray body = html.toUtf8();
    static const QByteArray startMark("<!--StartFragment-->");
    static const QByteArray endMark("<!--EndFragment-->");
    qsizetype fragmentStart = body.indexOf(startMark);
    qsizetype fragmentEnd = fragmentStart >= 0 ? body.indexOf(endMark, fragmentStart) : -1;
    if (fragmentStart >= 0 && fragmentEnd >= 0) {
        fragmentStart += startMark.size();
    } else {
        fragmentStart = 0;
        fragmentEnd = body.size();
    }
    const auto number = [](qsizetype n) { return QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0')); };
    // Every offset is ten digits, so the header's length does not depend on them.
    const auto header = [&](qsizetype startHtml) {
        return QStringLiteral("Version:0.9\r\nStartHTML:") + number(startHtml) + QStringLiteral("\r\nEndHTML:") +
               number(startHtml + body.size()) + QStringLiteral("\r\nStartFragment:") +
               number(startHtml + fragmentStart) + QStringLiteral("\r\nEndFragment:") +
               number(startHtml + fragmentEnd) + QStringLiteral("\r\nSourceURL:") + sourceUrl +
               QStringLiteral("\r\n");
    };
    // A first pass with offset 0 measures the header, in bytes as the address may hold non-ASCII
    // characters. For the HTML "é" and an empty address it is 117 bytes, giving StartHTML 117 and
    // EndHTML 119.
    const qsizetype headerBytes = header(0).toUtf8().size();
    return header(headerBytes) + html;
}

QString FromMimeData(const QMimeData& data)
{
    for (const QString& format : data.formats()) {
        if (format.contains(QLatin1String("\"HTML Format\"")))
            return DecodeBytes(data.data(format));
    }
    if (!data.hasFormat(QStringLiteral("text/html")))
        return QString();
    const QString html = DecodeBytes(data.data(QStringLiteral("text/html")));
    QString address;
    const QStringList addressFlavours{QStringLiteral("text/x-moz-url-priv"), QStringLiteral("chromium/x-source-url"),
                                      QStringLiteral("text/x-moz-url"), QStringLiteral("text/uri-list")};
    // Order is preference: a flavour that is absent or decodes to a blank first line passes the
    // search on to the next.
    for (const QString& flavour : addressFlavours) {
        if (!data.hasFormat(flavour))
            continue;
        // The first line; a Mozilla address is followed by the page's title.
        address = DecodeBytes(data.data(flavour)).section(QLatin1Char('\n'), 0, 0).trimmed();
        if (!address.isEmpty())
            break;
    }
    // With no address found, the SourceURL line is still written, with an empty value.
    return WithHeader(html, address);
}

} // namespace ClipboardHtml
