/*
 * Converts platform paper codes to and from twip sizes using QPageSize's tables, and gives the
 * Printer base its border arithmetic and Printers its name lookup and default-printer cache. It
 * also holds the single process facility. The cache runs on two globals. PrinterSnapshot bumps a
 * reading number and counts open snapshots. Each Printers object keeps its last default index
 * together with the reading it was asked in, and reuses it only while a snapshot is open and that
 * reading is still the current one.
 */
#include "paginex/platform/printer.h"
#include "paginex/platform/printer_qt.h"
#include "paginex/platform/printer_test.h"

#include <QPageSize>

#include <cmath>

namespace pgx {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr int kUserPaper = 256;

// A Didot point is taken as 0.375 mm and a cicero as 4.5 mm. A unit the switch does not name gives
// 0. Example: 210 mm becomes 210 * 1440 / 25.4 = 11905.5 twips.
double toTwips(double value, QPageSize::Unit unit)
{
    switch (unit) {
    case QPageSize::Millimeter: return value * kTwipsPerInch / 25.4;
    case QPageSize::Point: return value * 20.0;
    case QPageSize::Inch: return value * kTwipsPerInch;
    case QPageSize::Pica: return value * 240.0;
    case QPageSize::Didot: return value * 0.375 * kTwipsPerInch / 25.4;
    case QPageSize::Cicero: return value * 4.5 * kTwipsPerInch / 25.4;
    }
    return 0;
}

std::unique_ptr<Printers> &installed()
{
    static std::unique_ptr<Printers> facility;
    return facility;
}

// Open snapshots, and the number of the current reading (0 before the first snapshot).
int g_snapshots = 0;
std::uint64_t g_reading = 0;

} // namespace

QSizeF paperSizeTwips(int paperCode)
{
    // Codes of zero or below and the user-size code 256 have no fixed size, so they give an empty
    // size.
    if (paperCode <= 0 || paperCode == kUserPaper)
        return {};
    const QPageSize::PageSizeId id = QPageSize::id(paperCode);
    if (id == QPageSize::Custom)
        return {};
    const QSizeF size = QPageSize::definitionSize(id);
    const QPageSize::Unit unit = QPageSize::definitionUnits(id);
    return {toTwips(size.width(), unit), toTwips(size.height(), unit)};
}

int paperCodeOfSize(QSizeF twips)
{
    // Half a millimetre is about 28.3 twips.
    const double toleranceTwips = kTwipsPerInch / 25.4 / 2;
    // Sorting the sides puts the size into portrait, so a landscape A4 of 16838 x 11906 twips
    // still matches code 9. The lowest matching code wins.
    const double w = std::min(twips.width(), twips.height());
    const double h = std::max(twips.width(), twips.height());
    for (int code = 1; code < kUserPaper; ++code) {
        const QSizeF size = paperSizeTwips(code);
        if (size.isEmpty())
            continue;
        if (std::abs(size.width() - w) <= toleranceTwips && std::abs(size.height() - h) <= toleranceTwips)
            return code;
    }
    return kUserPaper;
}

Printer::~Printer() = default;
Printers::~Printers() = default;

double Printer::borderLeft() const
{
    // At 600 dpi a pixel is 2.4 twips, so an offset of 100 pixels gives a 240-twip border.
    return std::max(0.0, physicalOffsetX() * twipsPerPixelX());
}

double Printer::borderTop() const
{
    return std::max(0.0, physicalOffsetY() * twipsPerPixelY());
}

double Printer::borderRight() const
{
    // The right border is the paper width left over beyond the right edge of the printable area.
    return std::max(0.0, width() - (physicalOffsetX() + horzRes()) * twipsPerPixelX());
}

double Printer::borderBottom() const
{
    return std::max(0.0, height() - (physicalOffsetY() + vertRes()) * twipsPerPixelY());
}

int Printers::find(const QString &name) const
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        if (deviceName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Printers::defaultIndex() const
{
    // The cached answer is used only inside a snapshot and only if it was read in the current
    // reading. Outside a snapshot the print system is asked every time and nothing is stored.
    if (g_snapshots > 0 && m_reading == g_reading)
        return m_default;
    const int index = systemDefault();
    if (g_snapshots > 0) {
        m_reading = g_reading;
        m_default = index;
    }
    return index;
}

PrinterSnapshot::PrinterSnapshot(Reading reading)
{
    // Only the outermost snapshot, or a Fresh one, starts a new reading. Each cache filled in an
    // older reading then goes stale.
    if (g_snapshots == 0 || reading == Reading::Fresh)
        ++g_reading;
    ++g_snapshots;
}

PrinterSnapshot::~PrinterSnapshot()
{
    --g_snapshots;
}

Printers &printers()
{
    std::unique_ptr<Printers> &facility = installed();
    if (!facility) {
        // The environment variable is read only on the first call made while nothing is installed.
        if (qgetenv("PAGINEX_PRINTER") == "test")
            facility = std::make_unique<TestPrinters>();
        else
            facility = std::make_unique<QtPrinters>();
    }
    return *facility;
}

void setPrinters(std::unique_ptr<Printers> facility)
{
    // Replacing the facility destroys the previous one, so earlier references from printers() no
    // longer hold. Passing nullptr makes the next printers() call build a fresh facility.
    installed() = std::move(facility);
}

} // namespace pgx
