/*
 * Simulates printers from TestPrinterSpec so that reports can run without a print server. Paper
 * lengths come from paperSizeTwips, or from a user size seeded from the previous paper. The
 * printable area is the paper in spec-dpi pixels minus the spec's pixel borders, turned for
 * landscape. A job draws through one painter into a list of pages, and m_failure can make it fail
 * at begin or at end. TestPrinters counts its systemDefault calls, so tests can check how
 * snapshots cache the default.
 */
#include "paginex/platform/printer_test.h"

#include <cmath>

namespace pgx {

namespace {
constexpr int kUserPaper = 256;
}

TestPrinter::TestPrinter(TestPrinterSpec spec)
    : m_spec(std::move(spec)), m_paperSize(m_spec.paperSize)
{
}

QSizeF TestPrinter::portraitTwips() const
{
    return m_paperSize == kUserPaper ? m_userSize : paperSizeTwips(m_paperSize);
}

int TestPrinter::pixels(double twips) const
{
    // The small epsilon stops an exact value from losing a pixel to rounding. A4's 11905.5 twips
    // at 300 dpi gives 2480.3, so 2480 pixels.
    return int(std::floor(twips * m_spec.dpi / 1440.0 + 1e-6));
}

bool TestPrinter::setOrientation(int orientation)
{
    // Portrait is always accepted; landscape only when the spec allows it.
    if (orientation != 1 && !(orientation == 2 && m_spec.landscape))
        return false;
    m_orientation = orientation;
    return true;
}

bool TestPrinter::setPaperSize(int code)
{
    if (code == kUserPaper) {
        if (!m_spec.userSizes)
            return false;
        // On switching to a user size, the current paper's lengths are copied in so that setting
        // one side keeps the other.
        if (m_paperSize != kUserPaper)
            m_userSize = portraitTwips();
        m_paperSize = code;
        return true;
    }
    for (const PrinterChoice &paper : m_spec.papers) {
        if (paper.code == code) {
            m_paperSize = code;
            return true;
        }
    }
    return false;
}

double TestPrinter::width() const
{
    const QSizeF size = portraitTwips();
    return m_orientation == 2 ? size.height() : size.width();
}

double TestPrinter::height() const
{
    const QSizeF size = portraitTwips();
    return m_orientation == 2 ? size.width() : size.height();
}

bool TestPrinter::setWidth(double twips)
{
    // A user size must leave some printable area inside the borders.
    const double minimum = (m_spec.borderLeft + m_spec.borderRight + 1) * 1440.0 / m_spec.dpi;
    // The minimum is the two borders plus one pixel, in twips. With 300 dpi and 50-pixel borders
    // that is 101 * 4.8 = 484.8 twips. The negated test also rejects NaN.
    if (!m_spec.userSizes || !(twips >= minimum) || twips > 1440.0 * 100)
        return false;
    if (!setPaperSize(kUserPaper))
        return false;
    // In landscape the visible width is the portrait height.
    if (m_orientation == 2)
        m_userSize.setHeight(twips);
    else
        m_userSize.setWidth(twips);
    return true;
}

bool TestPrinter::setHeight(double twips)
{
    const double minimum = (m_spec.borderTop + m_spec.borderBottom + 1) * 1440.0 / m_spec.dpi;
    if (!m_spec.userSizes || !(twips >= minimum) || twips > 1440.0 * 100)
        return false;
    if (!setPaperSize(kUserPaper))
        return false;
    if (m_orientation == 2)
        m_userSize.setWidth(twips);
    else
        m_userSize.setHeight(twips);
    return true;
}

bool TestPrinter::setPaperBin(int bin)
{
    // Only bins listed in the spec are accepted, including the default bin.
    for (const PrinterChoice &choice : m_spec.bins) {
        if (choice.code == bin) {
            m_paperBin = bin;
            return true;
        }
    }
    return false;
}

bool TestPrinter::setColorMode(int mode)
{
    if (mode != 1 && mode != 2)
        return false;
    m_colorMode = mode;
    return true;
}

bool TestPrinter::setPrintQuality(int quality)
{
    // Any dpi value is accepted, along with classes down to -4.
    if (quality < -4)
        return false;
    m_quality = quality;
    return true;
}

bool TestPrinter::setDuplex(int duplex)
{
    if (duplex < 0 || duplex > 3)
        return false;
    m_duplex = duplex;
    return true;
}

bool TestPrinter::setCopies(int copies)
{
    if (copies < 1)
        return false;
    m_copies = copies;
    return true;
}

int TestPrinter::physicalOffsetX() const
{
    // Landscape turns the page, so the spec's top border becomes the left offset and its right
    // border the top offset.
    return m_orientation == 2 ? m_spec.borderTop : m_spec.borderLeft;
}

int TestPrinter::physicalOffsetY() const
{
    return m_orientation == 2 ? m_spec.borderRight : m_spec.borderTop;
}

int TestPrinter::horzRes() const
{
    const int borders = m_orientation == 2 ? m_spec.borderTop + m_spec.borderBottom
                                           : m_spec.borderLeft + m_spec.borderRight;
    // The pixel width minus the borders along that axis, never below 0.
    return std::max(0, pixels(width()) - borders);
}

int TestPrinter::vertRes() const
{
    const int borders = m_orientation == 2 ? m_spec.borderLeft + m_spec.borderRight
                                           : m_spec.borderTop + m_spec.borderBottom;
    return std::max(0, pixels(height()) - borders);
}

bool TestPrinter::beginDoc(const QString &title)
{
    if (m_printing || m_failure == JobFailure::AtBegin)
        return false;
    // Pages of the previous job stay readable until the next job starts.
    m_pages.clear();
    m_pages.emplace_back();
    m_painter.begin(&m_pages.back());
    m_title = title;
    m_printing = true;
    m_finished = m_killed = false;
    return true;
}

bool TestPrinter::newPage()
{
    if (!m_printing)
        return false;
    // Painting on the finished page ends before the next page is added and the painter moves to
    // it.
    m_painter.end();
    m_pages.emplace_back();
    m_painter.begin(&m_pages.back());
    return true;
}

bool TestPrinter::endDoc()
{
    if (!m_printing)
        return false;
    m_painter.end();
    m_printing = false;
    // A failure at the end still closes the job, matching the interface: false means the job was
    // lost.
    m_finished = m_failure != JobFailure::AtEnd;
    return m_finished;
}

void TestPrinter::killDoc()
{
    if (!m_printing)
        return;
    m_painter.end();
    m_printing = false;
    m_killed = true;
    // A killed job leaves no pages behind.
    m_pages.clear();
}

QPainter *TestPrinter::painter()
{
    return m_printing ? &m_painter : nullptr;
}

TestPrinters::TestPrinters()
    : TestPrinters(QList<TestPrinterSpec>{TestPrinterSpec{}})
{
}

TestPrinters::TestPrinters(const QList<TestPrinterSpec> &specs)
{
    for (const TestPrinterSpec &spec : specs)
        m_printers.push_back(std::make_unique<TestPrinter>(spec));
}

QString TestPrinters::deviceName(int index) const
{
    return index >= 0 && index < count() ? m_printers[index]->deviceName() : QString();
}

QString TestPrinters::port(int index) const
{
    return index >= 0 && index < count() ? m_printers[index]->port() : QString();
}

Printer *TestPrinters::current()
{
    if (m_printers.empty())
        return nullptr;
    return m_printers[m_track ? defaultIndex() : m_current].get();
}

bool TestPrinters::select(int index)
{
    if (index < 0 || index >= count())
        return false;
    m_current = index;
    m_track = false;
    return true;
}

void TestPrinters::setTrackDefault(bool track)
{
    if (!track && m_track)
        m_current = defaultIndex();
    m_track = track;
}

int TestPrinters::systemDefault() const
{
    // Each question is counted, because tests use the count to see how often the print system
    // would be asked.
    ++m_defaultQueries;
    // A configured default out of range falls back to 0, as the interface requires.
    return m_systemDefault >= 0 && m_systemDefault < count() ? m_systemDefault : 0;
}

TestPrinter *TestPrinters::printer(int index)
{
    return index >= 0 && index < count() ? m_printers[index].get() : nullptr;
}

} // namespace pgx
