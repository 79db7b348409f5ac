/*
 * Implements the printer interface on top of Qt's QPrinter, with libcups filling in paper sources
 * and the printer's own defaults. Each QtPrinter asks CUPS lazily and once (loadCupsFacts), and
 * remembers the chosen bin and quality. beginDoc hands these to the CUPS engine as job options.
 * Papers with no platform code get codes from 257 up in m_extraPapers, and those codes are handed
 * out by papers(). QtPrinters lists the printer names once and builds a QtPrinter for a name only
 * when it is first used. While tracking is on, its current printer follows defaultIndex, which a
 * snapshot can cache.
 */
#include "paginex/platform/printer_qt.h"

#include <QPageLayout>
#include <QPrintEngine>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>

namespace pgx {

namespace {

constexpr int kUserPaper = 256;
constexpr int kDefaultBin = 7;
// The key under which Qt's CUPS print engine takes extra job options (name/value pairs).
constexpr auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

double twipsToMm(double twips) { return twips * 25.4 / 1440.0; }
double mmToTwips(double mm) { return mm * 1440.0 / 25.4; }

// Platform bin codes of the common IPP "media-source" keywords; others get codes from 257 on.
int binCodeOf(const QByteArray &keyword)
{
    // Keywords that share a platform code, such as "top" and "tray-1", map to the same code. Any
    // keyword not in the table gives 0.
    static const QHash<QByteArray, int> codes = {
        {"top", 1},       {"tray-1", 1},     {"bottom", 2},        {"tray-2", 2},
        {"middle", 3},    {"tray-3", 3},     {"manual", 4},        {"envelope", 5},
        {"auto", 7},      {"main", 7},       {"alternate", 8},     {"large-capacity", 11},
        {"cassette", 14}, {"by-pass-tray", 4}};
    return codes.value(keyword, 0);
}

// IPP print-quality (3 draft, 4 normal, 5 high) and the platform's quality classes.
int qualityClassOf(int ippQuality)
{
    // Anything other than 3 or 5 counts as normal (-3).
    switch (ippQuality) {
    case 3: return -1;
    case 5: return -4;
    default: return -3;
    }
}

QByteArray ippQualityOf(int qualityClass)
{
    // Classes -1 and -2 both become draft, so a -2 read back through qualityClassOf comes out as
    // -1.
    switch (qualityClass) {
    case -1: case -2: return "3";
    case -4: return "5";
    default: return "4";
    }
}

struct CupsDest {
    cups_dest_t *dest = nullptr;
    cups_dinfo_t *info = nullptr;
    explicit CupsDest(const QString &name)
    {
        // Owns the CUPS destination and its info and frees both in the destructor. The info is
        // fetched only when the destination exists.
        dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
        if (dest)
            info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    }
    ~CupsDest()
    {
        if (info)
            cupsFreeDestInfo(info);
        if (dest)
            cupsFreeDests(1, dest);
    }
    CupsDest(const CupsDest &) = delete;
    CupsDest &operator=(const CupsDest &) = delete;

    QByteArray option(const char *name) const
    {
        // The precondition is that dest is non-null. Each caller checks cups.dest first. The
        // destination's own options are tried first, then the default the printer reports. Integer
        // and enum defaults come back as decimal text.
        const char *value = cupsGetOption(name, dest->num_options, dest->options);
        if (value)
            return value;
        ipp_attribute_t *attr = info ? cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, name) : nullptr;
        if (!attr)
            return {};
        if (ippGetValueTag(attr) == IPP_TAG_ENUM || ippGetValueTag(attr) == IPP_TAG_INTEGER)
            return QByteArray::number(ippGetInteger(attr, 0));
        const char *text = ippGetString(attr, 0, nullptr);
        return text ? QByteArray(text) : QByteArray();
    }
};

} // namespace

QtPrinter::QtPrinter(const QPrinterInfo &info)
    : m_info(info), m_printer(info, QPrinter::HighResolution)
{
    m_printer.setFullPage(false);
    applyPageSize(m_printer.pageLayout().pageSize());
}

// m_cupsLoaded is set before any query, so a printer CUPS cannot find is never asked again for
// this object. Qt's defaults are written first, and CUPS values overwrite them only when present.
void QtPrinter::loadCupsFacts() const
{
    if (m_cupsLoaded)
        return;
    m_cupsLoaded = true;
    m_defaults = PrinterDefaults{};
    m_defaults.paperSize = m_info.defaultPageSize().windowsId() > 0 ? m_info.defaultPageSize().windowsId() : 1;
    m_defaults.colorMode = m_info.defaultColorMode() == QPrinter::GrayScale ? 1 : 2;

    CupsDest cups(m_info.printerName());
    // If CUPS does not know the printer, the defaults stay invalid and only the auto bin (code 7)
    // is offered.
    if (!cups.dest) {
        m_bins = {{kDefaultBin, QStringLiteral("auto")}};
        m_binKeywords = {QStringLiteral("auto")};
        return;
    }
    m_defaults.valid = true;
    if (cups.info) {
        ipp_attribute_t *sources = cupsFindDestSupported(CUPS_HTTP_DEFAULT, cups.dest, cups.info, "media-source");
        // Sources with no table code are numbered in the order CUPS lists them, 257, 258 and so
        // on. These codes are separate from the extra paper codes.
        int extra = kUserPaper + 1;
        for (int i = 0, n = sources ? ippGetCount(sources) : 0; i < n; ++i) {
            const QByteArray keyword = ippGetString(sources, i, nullptr);
            int code = binCodeOf(keyword);
            if (code == 0)
                code = extra++;
            // m_bins and m_binKeywords stay index-parallel. beginDoc and the default lookup find a
            // bin's keyword through this shared index.
            m_bins.append({code, QString::fromUtf8(keyword)});
            m_binKeywords.append(QString::fromUtf8(keyword));
        }
    }
    if (m_bins.isEmpty()) {
        m_bins = {{kDefaultBin, QStringLiteral("auto")}};
        m_binKeywords = {QStringLiteral("auto")};
    }
    const QByteArray source = cups.option("media-source");
    const int sourceIndex = m_binKeywords.indexOf(QString::fromUtf8(source));
    // A source the bin list does not contain falls back to the default bin 7.
    m_defaults.paperBin = sourceIndex >= 0 ? m_bins[sourceIndex].code : kDefaultBin;
    const QByteArray quality = cups.option("print-quality");
    m_defaults.printQuality = quality.isEmpty() ? -3 : qualityClassOf(quality.toInt());
    const QByteArray colour = cups.option("print-color-mode");
    if (!colour.isEmpty())
        m_defaults.colorMode = colour == "monochrome" || colour == "bi-level" ? 1 : 2;
    const QByteArray media = cups.option("media");
    // PWG media sizes are in hundredths of a millimetre. "iso_a4_210x297mm" gives 21000 x 29700,
    // which is 210 x 297 mm, which is code 9.
    if (pwg_media_t *pwg = media.isEmpty() ? nullptr : pwgMediaForPWG(media.constData())) {
        const QSizeF twips(mmToTwips(pwg->width / 100.0), mmToTwips(pwg->length / 100.0));
        m_defaults.paperSize = paperCodeOfSize(twips);
    }
}

QString QtPrinter::port() const
{
    // Each call opens a new CUPS destination, which is one round trip to the server. The port is
    // the device URI, or the printer name when CUPS gives none.
    CupsDest cups(m_info.printerName());
    const QByteArray uri = cups.dest ? cups.option("device-uri") : QByteArray();
    return uri.isEmpty() ? m_info.printerName() : QString::fromUtf8(uri);
}

bool QtPrinter::applyPageSize(const QPageSize &size)
{
    // A refused size leaves the page size and margins as they were.
    if (!size.isValid() || !m_printer.setPageSize(size))
        return false;
    // The drawing origin is the corner of the printable area: margins are the hardware's.
    m_printer.setPageMargins(m_printer.pageLayout().minimumMargins(), QPageLayout::Millimeter);
    return true;
}

int QtPrinter::orientation() const
{
    return m_printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

bool QtPrinter::setOrientation(int orientation)
{
    if (orientation != 1 && orientation != 2)
        return false;
    return m_printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int QtPrinter::paperSize() const
{
    // Extra papers are matched first, but the map is filled only by papers(). Before that, a paper
    // with no platform code reports 256.
    const QPageSize size = m_printer.pageLayout().pageSize();
    for (auto it = m_extraPapers.cbegin(); it != m_extraPapers.cend(); ++it) {
        if (it.value().isEquivalentTo(size))
            return it.key();
    }
    return size.windowsId() > 0 && size.id() != QPageSize::Custom ? size.windowsId() : kUserPaper;
}

bool QtPrinter::setPaperSize(int code)
{
    if (code == kUserPaper)
        return true;  // a user size is made by setting the lengths
    if (m_extraPapers.contains(code))
        return applyPageSize(m_extraPapers.value(code));
    const QPageSize::PageSizeId id = QPageSize::id(code);
    // Extra codes are known only after papers() has handed them out. Any other code must have a
    // QPageSize id.
    return id != QPageSize::Custom && applyPageSize(QPageSize(id));
}

double QtPrinter::width() const
{
    return mmToTwips(m_printer.pageLayout().fullRect(QPageLayout::Millimeter).width());
}

double QtPrinter::height() const
{
    return mmToTwips(m_printer.pageLayout().fullRect(QPageLayout::Millimeter).height());
}

bool QtPrinter::setWidth(double twips)
{
    // The negated test also rejects NaN. Lengths are limited to 200 inches.
    if (!(twips > 0) || twips > 1440.0 * 200)
        return false;
    const QSizeF portrait = m_printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    QSizeF size = portrait;
    // The page size is stored in portrait, so in landscape the visible width is the portrait
    // height. Example: landscape with 15840 twips sets the portrait height to 279.4 mm.
    if (orientation() == 2)
        size.setHeight(twipsToMm(twips));
    else
        size.setWidth(twipsToMm(twips));
    // An exact-match custom size keeps the lengths as given, and the minimum margins are reapplied
    // through applyPageSize.
    return applyPageSize(QPageSize(size, QPageSize::Millimeter, {}, QPageSize::ExactMatch));
}

bool QtPrinter::setHeight(double twips)
{
    if (!(twips > 0) || twips > 1440.0 * 200)
        return false;
    QSizeF size = m_printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    if (orientation() == 2)
        size.setWidth(twipsToMm(twips));
    else
        size.setHeight(twipsToMm(twips));
    return applyPageSize(QPageSize(size, QPageSize::Millimeter, {}, QPageSize::ExactMatch));
}

bool QtPrinter::setPaperBin(int bin)
{
    // The default bin is accepted without asking CUPS. Any other bin must be among bins(), which
    // loads the CUPS facts. The bin is only remembered here and takes effect at beginDoc.
    if (bin == kDefaultBin) {
        m_bin = bin;
        return true;
    }
    for (const PrinterChoice &choice : bins()) {
        if (choice.code == bin) {
            m_bin = bin;
            return true;
        }
    }
    return false;
}

int QtPrinter::colorMode() const
{
    return m_printer.colorMode() == QPrinter::GrayScale ? 1 : 2;
}

bool QtPrinter::setColorMode(int mode)
{
    if (mode != 1 && mode != 2)
        return false;
    m_printer.setColorMode(mode == 1 ? QPrinter::GrayScale : QPrinter::Color);
    return true;
}

bool QtPrinter::setPrintQuality(int quality)
{
    // A positive value is a resolution in dpi and must be one the printer supports. Classes -1 to
    // -4, and 0, are only stored and change nothing on the printer.
    if (quality > 0) {
        if (!m_printer.supportedResolutions().contains(quality))
            return false;
        m_printer.setResolution(quality);
    } else if (quality < -4) {
        return false;
    }
    m_quality = quality;
    return true;
}

int QtPrinter::duplex() const
{
    switch (m_printer.duplex()) {
    case QPrinter::DuplexNone: return 1;
    case QPrinter::DuplexLongSide: return 2;
    case QPrinter::DuplexShortSide: return 3;
    // Qt's automatic mode and any other mode report 0.
    default: return 0;
    }
}

bool QtPrinter::setDuplex(int duplex)
{
    // The table is indexed by the platform duplex code, so the range check must come before the
    // lookup.
    static const QPrinter::DuplexMode modes[] = {QPrinter::DuplexAuto, QPrinter::DuplexNone,
                                                 QPrinter::DuplexLongSide, QPrinter::DuplexShortSide};
    if (duplex < 0 || duplex > 3)
        return false;
    m_printer.setDuplex(modes[duplex]);
    return true;
}

bool QtPrinter::setCopies(int copies)
{
    if (copies < 1)
        return false;
    m_printer.setCopyCount(copies);
    return true;
}

QRect QtPrinter::paintRectPixels() const
{
    // The page keeps the hardware's minimum margins, so the paint rectangle at the printer's
    // resolution is the printable area. The offsets and resolutions below read its corner and
    // size.
    return m_printer.pageLayout().paintRectPixels(m_printer.resolution());
}

int QtPrinter::physicalOffsetX() const { return paintRectPixels().left(); }
int QtPrinter::physicalOffsetY() const { return paintRectPixels().top(); }
int QtPrinter::horzRes() const { return paintRectPixels().width(); }
int QtPrinter::vertRes() const { return paintRectPixels().height(); }

QList<PrinterChoice> QtPrinter::papers() const
{
    QList<PrinterChoice> list;
    int extra = kUserPaper + 1;
    for (const QPageSize &size : m_info.supportedPageSizes()) {
        // A size with a platform code uses it. Any other size reuses the code it already has in
        // m_extraPapers, or takes the lowest free code from 257. This keeps each paper's code the
        // same across calls.
        int code = size.id() != QPageSize::Custom ? size.windowsId() : 0;
        if (code <= 0) {
            code = m_extraPapers.key(size, 0);
            if (code == 0) {
                while (m_extraPapers.contains(extra))
                    ++extra;
                code = extra;
                m_extraPapers.insert(code, size);
            }
        }
        list.append({code, size.name()});
    }
    return list;
}

QList<PrinterChoice> QtPrinter::bins() const
{
    loadCupsFacts();
    return m_bins;
}

QList<QSize> QtPrinter::resolutions() const
{
    QList<QSize> list;
    // Qt gives one dpi value per resolution, so each is reported as square.
    for (int dpi : m_printer.supportedResolutions())
        list.append({dpi, dpi});
    return list;
}

PrinterDefaults QtPrinter::defaults() const
{
    loadCupsFacts();
    return m_defaults;
}

bool QtPrinter::beginDoc(const QString &title)
{
    // A second job cannot start while one is open.
    if (m_painter.isActive())
        return false;
    m_printer.setDocName(title);
    QStringList options;
    // The default bin sends no media-source, which leaves the choice to the printer. A bin code
    // with no keyword sends nothing.
    if (m_bin != kDefaultBin) {
        loadCupsFacts();
        for (qsizetype i = 0; i < m_bins.size(); ++i) {
            if (m_bins[i].code == m_bin) {
                options << QStringLiteral("media-source") << m_binKeywords.value(i);
                break;
            }
        }
    }
    // Only quality classes become a print-quality option; a dpi value already set the resolution.
    if (m_quality < 0)
        options << QStringLiteral("print-quality") << QString::fromLatin1(ippQualityOf(m_quality));
    // The options go to the engine before QPainter::begin, which opens the job.
    if (!options.isEmpty() && m_printer.printEngine())
        m_printer.printEngine()->setProperty(kCupsOptionsKey, options);
    return m_painter.begin(&m_printer);
}

bool QtPrinter::newPage()
{
    return m_painter.isActive() && m_printer.newPage();
}

bool QtPrinter::endDoc()
{
    // Ending the painter finishes the job. The state is checked afterwards because a job can fail
    // while it is handed over.
    return m_painter.isActive() && m_painter.end() && m_printer.printerState() != QPrinter::Error;
}

void QtPrinter::killDoc()
{
    if (!m_painter.isActive())
        return;
    // Aborting before ending the painter keeps the partly drawn job from being submitted.
    m_printer.abort();
    m_painter.end();
}

QtPrinters::QtPrinters()
    : m_names(QPrinterInfo::availablePrinterNames())
{
    m_printers.resize(m_names.size());
}

QString QtPrinters::deviceName(int index) const
{
    return index >= 0 && index < count() ? m_names[index] : QString();
}

QString QtPrinters::port(int index) const
{
    if (index < 0 || index >= count())
        return {};
    // printerAt is non-const because it may create the printer on first use, hence the cast.
    return const_cast<QtPrinters *>(this)->printerAt(index)->port();
}

int QtPrinters::systemDefault() const
{
    // A default name that is not installed (index -1) becomes 0.
    return std::max(0, int(m_names.indexOf(QPrinterInfo::defaultPrinterName())));
}

QtPrinter *QtPrinters::printerAt(int index)
{
    // The caller must pass an index in range; it is not checked here. The printer's description is
    // fetched only when its slot is first used.
    if (!m_printers[index])
        m_printers[index] = std::make_unique<QtPrinter>(QPrinterInfo::printerInfo(m_names[index]));
    return m_printers[index].get();
}

Printer *QtPrinters::current()
{
    if (m_names.isEmpty())
        return nullptr;
    // While tracking, the current printer is whatever defaultIndex reports, which is one answer
    // per snapshot.
    return printerAt(m_track ? defaultIndex() : m_current);
}

bool QtPrinters::select(int index)
{
    if (index < 0 || index >= count())
        return false;
    m_current = index;
    m_track = false;
    return true;
}

void QtPrinters::setTrackDefault(bool track)
{
    // Turning tracking off fixes the current printer at the default of that moment, so the current
    // printer does not jump to m_current's old value.
    if (!track && m_track)
        m_current = defaultIndex();
    m_track = track;
}

} // namespace pgx
